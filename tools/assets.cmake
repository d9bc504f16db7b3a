# The game's data built from the repository's sources, into ${CMAKE_BINARY_DIR}/data/:
#   art/NAME.png   every texture the content names, rendered from assets/art/NAME.svg
#   sfx/NAME.wav   every clip the content names, synthesised from assets/sfx/NAME.sfx with the
#                  duration the content gives (tools/sfxgen.cpp)
#   fonts/         the game's font, from Debian's fonts-comfortaa
# Needs rsvg-convert (librsvg2-bin), the font and stb_image for the tests: ./tools/setup.sh --window.

set(TAVERNOLA_DATA_DIR ${CMAKE_BINARY_DIR}/data)
if(EMSCRIPTEN)
  # The web build takes its data from a native build's data folder.
  return()
endif()

# The synthesiser is plain C++ and is built on every host, so the recipes are checked everywhere.
add_executable(sfxgen ${CMAKE_SOURCE_DIR}/tools/sfxgen.cpp)

if(NOT TAVERNOLA_ASSETS)
  return()
endif()

find_program(TAVERNOLA_RSVG rsvg-convert)
if(NOT TAVERNOLA_RSVG)
  message(FATAL_ERROR "TAVERNOLA_ASSETS needs rsvg-convert: run ./tools/setup.sh --window (Debian package librsvg2-bin)")
endif()
find_file(TAVERNOLA_FONT Comfortaa-Bold.ttf PATHS /usr/share/fonts/truetype/comfortaa NO_DEFAULT_PATH)
if(NOT TAVERNOLA_FONT)
  message(FATAL_ERROR "TAVERNOLA_ASSETS needs the Comfortaa font: run ./tools/setup.sh --window (Debian package fonts-comfortaa)")
endif()

# Every texture and clip named by the content's asset tables; a new name needs a re-configure,
# which CMake does by itself when a table changes.
file(GLOB ASSET_TABLES ${CMAKE_SOURCE_DIR}/content/assets*.json)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ASSET_TABLES})
file(GLOB ART_PARTS CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/art/parts/*.svg)
set(ASSET_OUTPUTS)
foreach(table ${ASSET_TABLES})
  file(READ ${table} json)
  foreach(kind textures clips)
    string(JSON count ERROR_VARIABLE missing LENGTH "${json}" ${kind})
    if(missing OR count EQUAL 0)
      continue()
    endif()
    math(EXPR last "${count} - 1")
    foreach(i RANGE ${last})
      string(JSON name MEMBER "${json}" ${kind} ${i})
      if(kind STREQUAL "textures")
        string(JSON file GET "${json}" textures ${name})
        get_filename_component(stem ${file} NAME_WE)
        set(src ${CMAKE_SOURCE_DIR}/assets/art/${stem}.svg)
        set(out ${TAVERNOLA_DATA_DIR}/${file})
        add_custom_command(OUTPUT ${out}
          COMMAND ${CMAKE_COMMAND} -E make_directory ${TAVERNOLA_DATA_DIR}/art
          COMMAND ${TAVERNOLA_RSVG} --format=png --output=${out} ${src}
          DEPENDS ${src} ${ART_PARTS}
          COMMENT "art ${stem}" VERBATIM)
      else()
        string(JSON file GET "${json}" clips ${name} file)
        string(JSON duration GET "${json}" clips ${name} duration)
        get_filename_component(stem ${file} NAME_WE)
        set(src ${CMAKE_SOURCE_DIR}/assets/sfx/${stem}.sfx)
        set(out ${TAVERNOLA_DATA_DIR}/${file})
        add_custom_command(OUTPUT ${out}
          COMMAND ${CMAKE_COMMAND} -E make_directory ${TAVERNOLA_DATA_DIR}/sfx
          COMMAND sfxgen ${src} ${duration} ${out}
          DEPENDS ${src} sfxgen
          COMMENT "sound ${stem}" VERBATIM)
      endif()
      list(APPEND ASSET_OUTPUTS ${out})
    endforeach()
  endforeach()
endforeach()

set(FONT_OUT ${TAVERNOLA_DATA_DIR}/fonts/Comfortaa-Bold.ttf)
add_custom_command(OUTPUT ${FONT_OUT}
  COMMAND ${CMAKE_COMMAND} -E copy ${TAVERNOLA_FONT} ${FONT_OUT}
  DEPENDS ${TAVERNOLA_FONT} VERBATIM)
list(APPEND ASSET_OUTPUTS ${FONT_OUT})
if(EXISTS /usr/share/doc/fonts-comfortaa/copyright)
  set(FONT_LICENCE ${TAVERNOLA_DATA_DIR}/fonts/Comfortaa.copyright)
  add_custom_command(OUTPUT ${FONT_LICENCE}
    COMMAND ${CMAKE_COMMAND} -E copy /usr/share/doc/fonts-comfortaa/copyright ${FONT_LICENCE}
    VERBATIM)
  list(APPEND ASSET_OUTPUTS ${FONT_LICENCE})
endif()

add_custom_target(assets ALL DEPENDS ${ASSET_OUTPUTS})

if(TAVERNOLA_TESTS)
  find_path(TAVERNOLA_STB_INCLUDE stb_image.h PATH_SUFFIXES stb)
  if(NOT TAVERNOLA_STB_INCLUDE)
    message(FATAL_ERROR "the asset tests need stb_image.h: run ./tools/setup.sh --window (Debian package libstb-dev)")
  endif()
  add_executable(asset_build_tests ${CMAKE_SOURCE_DIR}/tests/assets/built_test.cpp)
  target_include_directories(asset_build_tests PRIVATE ${CMAKE_SOURCE_DIR})
  target_include_directories(asset_build_tests SYSTEM PRIVATE ${TAVERNOLA_STB_INCLUDE})
  target_link_libraries(asset_build_tests PRIVATE nlohmann_json::nlohmann_json GTest::gtest_main)
  target_compile_definitions(asset_build_tests PRIVATE
    GAME_CONTENT_DIR="${CMAKE_SOURCE_DIR}/content"
    ASSET_SOURCE_DIR="${CMAKE_SOURCE_DIR}/assets"
    ASSET_DATA_DIR="${TAVERNOLA_DATA_DIR}")
  add_dependencies(asset_build_tests assets)
  tavernola_discover_tests(asset_build_tests)
endif()

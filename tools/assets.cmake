# The game's data built from the repository's sources, into ${CMAKE_BINARY_DIR}/data/:
#   art/NAME.png   every texture the content names, rendered from assets/art/NAME.svg at the
#                  largest size it is drawn at on a 2560 x 1440 screen (assets/art/sizes.txt,
#                  written by the art_sizes tool), else at the size the SVG gives
#   sfx/NAME.ogg   every clip the content names, synthesised from assets/sfx/NAME.sfx with the
#                  duration the content gives (tools/sfxgen.cpp) into sfx-wav/NAME.wav beside
#                  data/, then encoded as Ogg Vorbis (oggenc); a clip named NAME.wav stays a WAV;
#                  the tunes (music-NAME) are encoded smaller (TAVERNOLA_MUSIC_OGG_QUALITY)
#   fonts/         the game's font, from Debian's fonts-comfortaa, cut to the characters the game
#                  can show: printable ASCII and every other character in the content and in the
#                  sources' texts (pyftsubset); a character outside the cut is drawn as "?"
# Needs rsvg-convert (librsvg2-bin), the font, oggenc (vorbis-tools), pyftsubset (fonttools) and
# stb_image for the tests: ./tools/setup.sh --window.

set(TAVERNOLA_DATA_DIR ${CMAKE_BINARY_DIR}/data)
# Ogg Vorbis quality of the sounds (oggenc's -1..10): 3 keeps the synthesised effects clean.
set(TAVERNOLA_OGG_QUALITY 3 CACHE STRING "oggenc quality of the built sounds")
# The tunes (clips named music-*) are long: a lower quality, and no bits spent above their own
# 5 kHz low-pass, keep them small to download.
set(TAVERNOLA_MUSIC_OGG_QUALITY 0 CACHE STRING "oggenc quality of the built tunes")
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
find_program(TAVERNOLA_OGGENC oggenc)
if(NOT TAVERNOLA_OGGENC)
  message(FATAL_ERROR "TAVERNOLA_ASSETS needs oggenc: run ./tools/setup.sh --window (Debian package vorbis-tools)")
endif()
find_program(TAVERNOLA_PYFTSUBSET pyftsubset)
if(NOT TAVERNOLA_PYFTSUBSET)
  message(FATAL_ERROR "TAVERNOLA_ASSETS needs pyftsubset: run ./tools/setup.sh --window (Debian package fonttools)")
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
# Each picture's size on a 2560 x 1440 screen: "NAME WIDTH HEIGHT" lines.
set(ART_SIZES ${CMAKE_SOURCE_DIR}/assets/art/sizes.txt)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ART_SIZES})
file(STRINGS ${ART_SIZES} size_lines REGEX "^[a-z0-9-]+ [0-9]+ [0-9]+$")
foreach(line ${size_lines})
  string(REPLACE " " ";" fields "${line}")
  list(GET fields 0 name)
  list(GET fields 1 w)
  list(GET fields 2 h)
  set(ART_SIZE_${name} --width=${w} --height=${h})
endforeach()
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
          COMMAND ${TAVERNOLA_RSVG} --format=png ${ART_SIZE_${stem}} --output=${out} ${src}
          DEPENDS ${src} ${ART_PARTS} ${ART_SIZES}
          COMMENT "art ${stem}" VERBATIM)
      else()
        string(JSON file GET "${json}" clips ${name} file)
        string(JSON duration GET "${json}" clips ${name} duration)
        get_filename_component(stem ${file} NAME_WE)
        get_filename_component(ext ${file} LAST_EXT)
        set(src ${CMAKE_SOURCE_DIR}/assets/sfx/${stem}.sfx)
        set(out ${TAVERNOLA_DATA_DIR}/${file})
        if(ext STREQUAL ".ogg")
          # The synthesiser's own samples stay beside data/ for the asset tests.
          set(wav ${CMAKE_BINARY_DIR}/sfx-wav/${stem}.wav)
          # A WAV left in data/ by an older build would go into the page's download.
          file(REMOVE ${TAVERNOLA_DATA_DIR}/sfx/${stem}.wav)
          set(ogg_options --quality=${TAVERNOLA_OGG_QUALITY})
          if(stem MATCHES "^music-")
            set(ogg_options --quality=${TAVERNOLA_MUSIC_OGG_QUALITY} --advanced-encode-option lowpass_frequency=5)
          endif()
          add_custom_command(OUTPUT ${out} BYPRODUCTS ${wav}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${TAVERNOLA_DATA_DIR}/sfx ${CMAKE_BINARY_DIR}/sfx-wav
            COMMAND sfxgen ${src} ${duration} ${wav}
            COMMAND ${TAVERNOLA_OGGENC} --quiet ${ogg_options} --discard-comments -o ${out} ${wav}
            DEPENDS ${src} sfxgen
            COMMENT "sound ${stem}" VERBATIM)
        else()
          add_custom_command(OUTPUT ${out}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${TAVERNOLA_DATA_DIR}/sfx
            COMMAND sfxgen ${src} ${duration} ${out}
            DEPENDS ${src} sfxgen
            COMMENT "sound ${stem}" VERBATIM)
        endif()
      endif()
      list(APPEND ASSET_OUTPUTS ${out})
    endforeach()
  endforeach()
endforeach()

# The font, cut to the characters the game can show. pyftsubset keeps every character of the
# text file it is given, so the file is simply all the content and every source the texts come
# from; printable ASCII is always kept, so numbers, names and anything typed still draw.
file(GLOB_RECURSE FONT_TEXT_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/*.json
  ${CMAKE_SOURCE_DIR}/game/*.cpp ${CMAKE_SOURCE_DIR}/game/*.h ${CMAKE_SOURCE_DIR}/app/*.cpp
  ${CMAKE_SOURCE_DIR}/engine/*.cpp ${CMAKE_SOURCE_DIR}/engine/*.h)
set(FONT_TEXT ${CMAKE_BINARY_DIR}/font-text.txt)
set(FONT_OUT ${TAVERNOLA_DATA_DIR}/fonts/Comfortaa-Bold.ttf)
add_custom_command(OUTPUT ${FONT_OUT}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TAVERNOLA_DATA_DIR}/fonts
  COMMAND ${CMAKE_COMMAND} -E cat ${FONT_TEXT_SOURCES} > ${FONT_TEXT}
  COMMAND ${TAVERNOLA_PYFTSUBSET} ${TAVERNOLA_FONT} --text-file=${FONT_TEXT} --unicodes=U+0020-007E,U+00A0,U+FFFD
    --no-hinting --output-file=${FONT_OUT}
  DEPENDS ${TAVERNOLA_FONT} ${FONT_TEXT_SOURCES}
  COMMENT "font cut to the game's characters")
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
    ASSET_DATA_DIR="${TAVERNOLA_DATA_DIR}" ASSET_WAV_DIR="${CMAKE_BINARY_DIR}/sfx-wav")
  add_dependencies(asset_build_tests assets)
  tavernola_discover_tests(asset_build_tests)
endif()

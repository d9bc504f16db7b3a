# What this build contains. Each of TAVERNOLA_WINDOW, TAVERNOLA_ASSETS, TAVERNOLA_TESTS and
# TAVERNOLA_BENCH is ON (required: configuring fails without what it needs), OFF, or AUTO (the
# default): built when what it needs is on this machine, and otherwise left out with a word about
# what is missing and which Debian package brings it. A plain `cmake -DCMAKE_BUILD_TYPE=Release`
# on a machine with the libraries therefore builds the game as players get it: the window, its
# art, sound and font.
# After this file each of the four is a plain ON or OFF.

set(_tavernola_left_out)

# tavernola_feature(VAR WHAT MISSING_LIST PACKAGES): resolves AUTO to ON when nothing is missing.
macro(tavernola_feature var what missing packages)
  set_property(CACHE ${var} PROPERTY STRINGS AUTO ON OFF)
  if(${var} STREQUAL "AUTO")
    if("${${missing}}" STREQUAL "")
      set(${var} ON)
    else()
      set(${var} OFF)
      list(JOIN ${missing} ", " _m)
      list(APPEND _tavernola_left_out "${what}: missing ${_m} (Debian packages: ${packages})")
    endif()
  elseif(${var})
    set(${var} ON)
  else()
    set(${var} OFF)
  endif()
endmacro()

if(EMSCRIPTEN)
  # The browser build has a backend of its own and takes its data from a native build.
  foreach(v TAVERNOLA_WINDOW TAVERNOLA_ASSETS TAVERNOLA_TESTS TAVERNOLA_BENCH)
    set(${v} OFF)
  endforeach()
  return()
endif()

find_package(PkgConfig QUIET)
set(_missing)
if(TAVERNOLA_WINDOW STREQUAL "AUTO")
  if(NOT PKG_CONFIG_FOUND)
    list(APPEND _missing pkg-config)
  else()
    foreach(m glfw3 glesv2 egl openal)
      pkg_check_modules(_probe_${m} QUIET ${m})
      if(NOT _probe_${m}_FOUND)
        list(APPEND _missing ${m})
      endif()
    endforeach()
  endif()
  find_path(_probe_stb stb/stb_image.h)
  if(NOT _probe_stb)
    list(APPEND _missing stb_image.h)
  endif()
endif()
tavernola_feature(TAVERNOLA_WINDOW "the window (the program plays headless only)" _missing
  "pkg-config libglfw3-dev libgles-dev libegl-dev libopenal-dev libstb-dev")

set(_missing)
if(TAVERNOLA_ASSETS STREQUAL "AUTO")
  find_program(_probe_rsvg rsvg-convert)
  if(NOT _probe_rsvg)
    list(APPEND _missing rsvg-convert)
  endif()
  if(NOT EXISTS /usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf)
    list(APPEND _missing "the Comfortaa font")
  endif()
endif()
tavernola_feature(TAVERNOLA_ASSETS "the art, sound and font (the window would draw plain shapes, silent)" _missing
  "librsvg2-bin fonts-comfortaa")

set(_missing)
if(TAVERNOLA_TESTS STREQUAL "AUTO")
  find_package(GTest QUIET)
  if(NOT GTest_FOUND)
    list(APPEND _missing GoogleTest)
  endif()
endif()
tavernola_feature(TAVERNOLA_TESTS "the tests" _missing "libgtest-dev libgmock-dev")

set(_missing)
if(TAVERNOLA_BENCH STREQUAL "AUTO")
  find_package(benchmark QUIET)
  if(NOT benchmark_FOUND)
    list(APPEND _missing "Google Benchmark")
  endif()
endif()
tavernola_feature(TAVERNOLA_BENCH "the benchmarks" _missing "libbenchmark-dev")

message(STATUS "Tavernola ${PROJECT_VERSION}: window ${TAVERNOLA_WINDOW}, art and sound ${TAVERNOLA_ASSETS}, "
  "tests ${TAVERNOLA_TESTS}, benchmarks ${TAVERNOLA_BENCH}")
foreach(l ${_tavernola_left_out})
  message(WARNING "Tavernola: this build leaves out ${l}")
endforeach()

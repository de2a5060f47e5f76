# Finds the test and benchmark libraries. VELMYR_TESTS and VELMYR_BENCHMARKS: ON requires them, OFF
# leaves them out, AUTO builds them when their libraries are there and says in one line what to
# install otherwise. Sets velmyr_build_tests, velmyr_have_mpfr and velmyr_build_benchmarks.

# "AUTO", or ON or OFF in any of CMake's spellings.
function(velmyr_mode variable out)
  if("${${variable}}" STREQUAL "AUTO")
    set(${out} AUTO PARENT_SCOPE)
  elseif(${variable})
    set(${out} ON PARENT_SCOPE)
  else()
    set(${out} OFF PARENT_SCOPE)
  endif()
endfunction()
velmyr_mode(VELMYR_TESTS velmyr_tests_mode)
velmyr_mode(VELMYR_BENCHMARKS velmyr_benchmarks_mode)

set(velmyr_build_tests OFF)
set(velmyr_have_mpfr OFF)
set(velmyr_build_benchmarks OFF)

# GoogleTest: the installed package, or else built here from Debian's sources (libgtest-dev puts them
# in /usr/src/googletest), which is how a cross build gets it for its target.
set(VELMYR_GOOGLETEST_SOURCES /usr/src/googletest CACHE PATH "GoogleTest's sources, used when no package is found")
if(NOT velmyr_tests_mode STREQUAL "OFF")
  if(velmyr_tests_mode STREQUAL "ON" AND NOT EXISTS ${VELMYR_GOOGLETEST_SOURCES}/CMakeLists.txt)
    find_package(GTest REQUIRED)
  else()
    find_package(GTest QUIET)
  endif()
  if(NOT GTest_FOUND AND EXISTS ${VELMYR_GOOGLETEST_SOURCES}/CMakeLists.txt)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
    add_subdirectory(${VELMYR_GOOGLETEST_SOURCES} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    # Its own code, not this project's: built without this project's warnings.
    target_compile_options(gtest PRIVATE -w)
    target_compile_options(gtest_main PRIVATE -w)
    if(NOT TARGET GTest::gtest)
      add_library(GTest::gtest ALIAS gtest)
      add_library(GTest::gtest_main ALIAS gtest_main)
    endif()
    set(GTest_FOUND TRUE)
  endif()
  if(GTest_FOUND)
    set(velmyr_build_tests ON)
  else()
    message(STATUS "velmyr: tests not built; to build them install libgtest-dev libgmock-dev libmpfr-dev libx11-dev")
  endif()
endif()

# GNU MPFR, the reference of the software arithmetic's differential test. A cross build does without
# it: the arithmetic vectors check its software arithmetic instead.
if(velmyr_build_tests AND NOT EMSCRIPTEN)
  find_package(PkgConfig QUIET)
  if(PkgConfig_FOUND)
    pkg_check_modules(MPFR QUIET IMPORTED_TARGET mpfr)
  endif()
  if(MPFR_FOUND)
    set(velmyr_have_mpfr ON)
  elseif(velmyr_tests_mode STREQUAL "ON" AND NOT CMAKE_CROSSCOMPILING)
    message(FATAL_ERROR "velmyr: the tests need GNU MPFR (install libmpfr-dev and pkg-config)")
  elseif(NOT CMAKE_CROSSCOMPILING)
    message(STATUS "velmyr: the MPFR differential test not built; to build it install libmpfr-dev")
  endif()
endif()

if(NOT velmyr_benchmarks_mode STREQUAL "OFF" AND velmyr_build_tests AND VELMYR_DESKTOP AND NOT VELMYR_SANITIZE
   AND NOT VELMYR_TSAN AND NOT EMSCRIPTEN)
  if(velmyr_benchmarks_mode STREQUAL "ON")
    find_package(benchmark REQUIRED)
  else()
    find_package(benchmark QUIET)
  endif()
  if(benchmark_FOUND)
    set(velmyr_build_benchmarks ON)
  else()
    message(STATUS "velmyr: benchmarks not built; to build them install libbenchmark-dev")
  endif()
endif()

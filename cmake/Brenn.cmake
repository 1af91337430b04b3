# Helpers shared by every folder of the project.

set(BRENN_WARNINGS -Wall -Wextra)
if(BRENN_WERROR)
  list(APPEND BRENN_WARNINGS -Werror)
endif()

# Adds every immediate sub-folder of the current source folder that has a
# CMakeLists.txt, in name order, so that a new component needs no edit here.
function(brenn_add_subdirectories)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
       ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child}
       AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

function(brenn_warnings target)
  target_compile_options(${target} PRIVATE ${BRENN_WARNINGS})
endfunction()

# brenn_component(NAME SOURCES ... [DEPS ...] [PRIVATE_DEPS ...])
# A static library of the plug-in. Headers are included from the source root,
# e.g. #include "foundation/xml/XmlElement.h".
function(brenn_component name)
  cmake_parse_arguments(C "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${C_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${C_DEPS} PRIVATE ${C_PRIVATE_DEPS})
  brenn_warnings(${name})
  if(BRENN_FUZZ)
    # Coverage instrumentation in the libraries too, so that the fuzzer is
    # guided by the readers' branches and not only by the entry point's.
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
  set_property(GLOBAL APPEND PROPERTY BRENN_COMPONENTS ${name})
endfunction()

# brenn_test(NAME SOURCES ... [LIBS ...])
# A GoogleTest executable registered with CTest. Tests run from the build folder
# with BRENN_TEST_DATA pointing at tests/data.
function(brenn_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE
    BRENN_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data"
    BRENN_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    BRENN_BINARY_DIR="${PROJECT_BINARY_DIR}")
  brenn_warnings(${name})
  # A test's own code is compiled unoptimized: it runs briefly (the code it tests
  # keeps the build's optimization), and optimizing its expanded assertions took
  # most of the test build's time.
  target_compile_options(${name} PRIVATE -O0)
  # GoogleTest's headers and the standard library's, parsed once into a header
  # every test's sources share: they were most of the time a small test file
  # took to compile. The tests' own definitions (BRENN_TEST_DATA, paths of
  # programs) come after it and differ freely.
  if(NOT TARGET brenn_test_pch)
    add_library(brenn_test_pch OBJECT ${PROJECT_SOURCE_DIR}/tests/support/Precompiled.cpp)
    target_link_libraries(brenn_test_pch PRIVATE GTest::gtest GTest::gmock)
    # Compiled as the tests' programs are (position-independent for a program,
    # not for a library), which a header shared with them must be.
    set_target_properties(brenn_test_pch PROPERTIES POSITION_INDEPENDENT_CODE OFF)
    target_compile_options(brenn_test_pch PRIVATE -O0 ${CMAKE_CXX_COMPILE_OPTIONS_PIE})
    brenn_warnings(brenn_test_pch)
    # A header without the time it was made, so that a compiler cache can take
    # it (and the sources built over it) for the same one in every build.
    if(CMAKE_CXX_COMPILER_ID MATCHES "Clang")
      target_compile_options(brenn_test_pch PRIVATE -Xclang -fno-pch-timestamp)
    endif()
    target_precompile_headers(brenn_test_pch PRIVATE
      <gmock/gmock.h> <gtest/gtest.h>
      <algorithm> <array> <cctype> <cmath> <cstdint> <cstdio> <cstdlib> <cstring>
      <filesystem> <fstream> <functional> <iostream> <iterator> <limits> <map> <memory>
      <optional> <set> <sstream> <stdexcept> <string> <tuple> <utility> <vector>)
  endif()
  target_precompile_headers(${name} REUSE_FROM brenn_test_pch)
  # Value-parameterized tests are named by their case names alone, not by a
  # printout of the value (which may hold addresses): a test's name is then the
  # same in every build, so that CTest finds its cost and starts long tests first.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES TIMEOUT 300)
endfunction()

# brenn_fuzz(NAME SOURCES ... [LIBS ...])
# With BRENN_FUZZ a libFuzzer binary; always a replay test that feeds every file
# of fuzz/corpus/NAME (and fuzz/crashes/NAME) to the same entry point.
function(brenn_fuzz name)
  cmake_parse_arguments(F "" "" "SOURCES;LIBS" ${ARGN})
  if(BRENN_FUZZ)
    add_executable(fuzz_${name} ${F_SOURCES})
    target_compile_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(fuzz_${name} PRIVATE -fsanitize=fuzzer)
  else()
    # The replay driver is the same for every target: compiled once.
    if(NOT TARGET brenn_fuzz_replay_main)
      add_library(brenn_fuzz_replay_main OBJECT ${PROJECT_SOURCE_DIR}/fuzz/ReplayMain.cpp)
      brenn_warnings(brenn_fuzz_replay_main)
    endif()
    add_executable(fuzz_${name} ${F_SOURCES} $<TARGET_OBJECTS:brenn_fuzz_replay_main>)
    if(BRENN_TESTS)
      add_test(NAME fuzz_replay.${name}
               COMMAND fuzz_${name} ${PROJECT_SOURCE_DIR}/fuzz/corpus/${name}
                       ${PROJECT_SOURCE_DIR}/fuzz/crashes/${name})
      set_tests_properties(fuzz_replay.${name} PROPERTIES TIMEOUT 600)
    endif()
  endif()
  target_include_directories(fuzz_${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(fuzz_${name} PRIVATE ${F_LIBS})
  brenn_warnings(fuzz_${name})
endfunction()

# brenn_bench(NAME SOURCES ... [LIBS ...])
function(brenn_bench name)
  cmake_parse_arguments(B "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(bench_${name} ${B_SOURCES})
  target_include_directories(bench_${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(bench_${name} PRIVATE ${B_LIBS} benchmark::benchmark benchmark::benchmark_main)
  brenn_warnings(bench_${name})
endfunction()

# brenn_cgns_reader_beside(TARGET): the CGNS reader program, which code linked into
# TARGET starts only from beside the file it was loaded from, is linked there once
# TARGET is built (a program of the build that reads CGNS files apart).
function(brenn_cgns_reader_beside target)
  add_dependencies(${target} brenn_cgns_reader)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E create_symlink $<TARGET_FILE:brenn_cgns_reader>
            $<TARGET_FILE_DIR:${target}>/brenn_cgns_reader
    VERBATIM)
endfunction()

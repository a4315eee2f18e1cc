# Precompiled headers. The JSON library's header costs about as much to compile as one of our
# typical source files, and nearly every file includes it through platform/core/Json.h; GoogleTest
# is the same for every test file. They are compiled once per build, in the two holder targets
# below, and every library and test program reuses them. A reusing target must see the headers
# with the same flags and macros as its holder; GCC's -Winvalid-pch (which CMake adds) says when it
# does not. It is on by default for GCC's Debug builds (CI's sanitizer builds) only: clang refuses
# a precompiled header when the reusing target defines other macros, and with it GCC 12's -O2
# array-bounds check misfires on std::string. Configure with -DZOVA_PCH=OFF to check that every
# file includes what it uses.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_BUILD_TYPE STREQUAL "Debug")
  option(ZOVA_PCH "Precompile the widely included third-party headers" ON)
else()
  option(ZOVA_PCH "Precompile the widely included third-party headers" OFF)
endif()

if(ZOVA_PCH)
  # Written only when its text changes, so that configuring again rebuilds nothing.
  set(ZOVA_PCH_SOURCE ${CMAKE_BINARY_DIR}/generated/zova_pch.cpp)
  file(CONFIGURE OUTPUT ${ZOVA_PCH_SOURCE} CONTENT "// Holds the precompiled headers that the other targets reuse.\n")
  set(ZOVA_PCH_HEADERS <nlohmann/json.hpp> <functional> <memory> <optional> <string> <vector>)
  add_library(zova_pch STATIC ${ZOVA_PCH_SOURCE})
  target_link_libraries(zova_pch PRIVATE nlohmann_json::nlohmann_json Threads::Threads)
  target_precompile_headers(zova_pch PRIVATE ${ZOVA_PCH_HEADERS})
  add_library(zova_test_pch STATIC ${ZOVA_PCH_SOURCE})
  target_link_libraries(zova_test_pch PRIVATE nlohmann_json::nlohmann_json Threads::Threads GTest::gtest)
  target_precompile_headers(zova_test_pch PRIVATE ${ZOVA_PCH_HEADERS} <gtest/gtest.h>)
endif()

# zova_precompile(<target> <holder>): `target` reuses the headers precompiled by `holder`.
function(zova_precompile target holder)
  if(ZOVA_PCH)
    target_precompile_headers(${target} REUSE_FROM ${holder})
  endif()
endfunction()

# zova_library(<target> DEPS <targets...>)
# Builds every .cpp file of the current folder (not its subfolders) into one static library.
# Headers are included by their path from the source root: #include "platform/core/RunLoop.h".
# With ZOVA_UNITY the files are compiled in batches of sixteen, so names at file scope (anonymous
# namespaces included) must be unique within a folder.
function(zova_library target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
    zova_precompile(${target} zova_pch)
    if(ZOVA_UNITY)
      set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
    endif()
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# zova_tests(<name> DEPS <targets...>)
# One test program per test folder. Files ending in IntegrationTest.cpp form a second program
# labelled "integration"; files ending in SnapshotTest.cpp a third labelled "snapshot"; files ending
# in WebTest.cpp a fourth labelled "web" (they start a real browser, so keep them few); the rest are
# labelled "unit". The thread-sanitizer build runs the tests whose suite name contains
# "Concurrency" (ctest -R Concurrency) and builds only the programs that hold such suites: the
# target `concurrency_tests` (tests/CMakeLists.txt) depends on them. Which files hold them is read
# when CMake configures.
function(zova_tests name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(unit ${all})
  set(integration ${all})
  set(snapshot ${all})
  set(web ${all})
  list(FILTER unit EXCLUDE REGEX "(Integration|Snapshot|Web)Test\\.cpp$")
  list(FILTER integration INCLUDE REGEX "IntegrationTest\\.cpp$")
  list(FILTER snapshot INCLUDE REGEX "SnapshotTest\\.cpp$")
  list(FILTER web INCLUDE REGEX "WebTest\\.cpp$")
  foreach(kind unit integration snapshot web)
    if(${kind})
      set(exe test_${name}_${kind})
      add_executable(${exe} ${${kind}})
      target_link_libraries(${exe} PRIVATE ${ARG_DEPS} zova_test_support GTest::gmock GTest::gtest_main)
      zova_precompile(${exe} zova_test_pch)
      if(ZOVA_UNITY)
        set_target_properties(${exe} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
      endif()
      foreach(source ${${kind}})
        file(STRINGS ${source} suites REGEX "^(TEST|TEST_F|TEST_P)\\([A-Za-z0-9_]*Concurrency")
        if(suites)
          set_property(GLOBAL APPEND PROPERTY ZOVA_CONCURRENCY_TESTS ${exe})
          break()
        endif()
      endforeach()
      gtest_discover_tests(${exe}
        PROPERTIES LABELS ${kind}
        ENVIRONMENT "ZOVA_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
        DISCOVERY_TIMEOUT 60)
    endif()
  endforeach()
endfunction()

# zova_benchmark(<name> SOURCES <files> DEPS <targets...>)
function(zova_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(bench_${name} ${ARG_SOURCES})
  target_link_libraries(bench_${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
  set_property(GLOBAL APPEND PROPERTY ZOVA_BENCHMARKS bench_${name})
endfunction()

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

# zova_library(<target> DEPS <targets...> [FOLDERS <subfolders...>])
# Builds every .cpp file of the current folder (not its subfolders, except those named in
# FOLDERS) into one static library.
# Headers are included by their path from the source root: #include "platform/core/RunLoop.h".
# With ZOVA_UNITY the files are compiled in batches of up to 48 (fewer, larger units repeat less
# header work), so names at file scope (anonymous namespaces included) must be unique within a
# folder.
function(zova_library target)
  cmake_parse_arguments(ARG "" "" "DEPS;FOLDERS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(folder ${ARG_FOLDERS})
    file(GLOB more CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND sources ${more})
  endforeach()
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
    zova_precompile(${target} zova_pch)
    if(ZOVA_UNITY)
      set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 48)
    endif()
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# zova_tests(<name> DEPS <targets...>)
# With ZOVA_TEST_SHARDS each test program runs as a few processes of about 16 tests each (8 for
# the slower integration and snapshot programs; GoogleTest's sharding) instead of one process per
# test: a
# sanitizer build spends about 0.4 s of CPU starting each test process, which for a thousand
# tests costs more than the tests themselves. CTest then names shards, not tests
# ("test_app_unit.0"), so run single tests by the program's --gtest_filter.
option(ZOVA_TEST_SHARDS "Run each test program in shards instead of one process per test" OFF)

# zova_add_test_shards(<program> <label> <sources...>): the shards of one program, as many as its
# sources' TEST lines call for (a parameterised test counts once).
function(zova_add_test_shards exe label)
  set(count 0)
  foreach(source ${ARGN})
    file(STRINGS ${source} tests REGEX "^(TEST|TEST_F|TEST_P)\\(")
    list(LENGTH tests found)
    math(EXPR count "${count} + ${found}")
  endforeach()
  if(label STREQUAL "unit")
    set(perShard 16)
  else()
    set(perShard 8)
  endif()
  math(EXPR shards "(${count} + ${perShard} - 1) / ${perShard}")
  if(shards LESS 1)
    set(shards 1)
  endif()
  math(EXPR last "${shards} - 1")
  foreach(index RANGE ${last})
    add_test(NAME ${exe}.${index} COMMAND ${exe})
    set_tests_properties(${exe}.${index} PROPERTIES LABELS ${label} ENVIRONMENT
      "ZOVA_SOURCE_DIR=${CMAKE_SOURCE_DIR};GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${index}")
  endforeach()
endfunction()

option(ZOVA_CONCURRENCY_ONLY "Build each test program from its files with concurrency suites only" OFF)

# One test program per test folder. Files ending in IntegrationTest.cpp form a second program
# labelled "integration"; files ending in SnapshotTest.cpp a third labelled "snapshot"; files ending
# in WebTest.cpp a fourth labelled "web" (they start a real browser, so keep them few); the rest are
# labelled "unit". The thread-sanitizer build runs the tests whose suite name contains
# "Concurrency" (ctest -R Concurrency) and builds only the programs that hold such suites: the
# target `concurrency_tests` (tests/CMakeLists.txt) depends on them. Which files hold them is read
# when CMake configures; with ZOVA_CONCURRENCY_ONLY each program is built from those files alone.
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
    set(sources ${${kind}})
    set(concurrent "")
    set(support "")
    foreach(source ${sources})
      file(STRINGS ${source} suites REGEX "^(TEST|TEST_F|TEST_P)\\([A-Za-z0-9_]*Concurrency")
      file(STRINGS ${source} tests REGEX "^(TEST|TEST_F|TEST_P)\\(")
      if(suites)
        list(APPEND concurrent ${source})
      elseif(NOT tests)
        list(APPEND support ${source})  # fixtures and helpers
      endif()
    endforeach()
    if(ZOVA_CONCURRENCY_ONLY)
      if(concurrent)
        set(sources ${concurrent} ${support})
      else()
        set(sources "")
      endif()
    endif()
    if(sources)
      set(exe test_${name}_${kind})
      add_executable(${exe} ${sources})
      target_link_libraries(${exe} PRIVATE ${ARG_DEPS} zova_test_support GTest::gmock GTest::gtest_main)
      zova_precompile(${exe} zova_test_pch)
      if(ZOVA_UNITY)
        set_target_properties(${exe} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 48)
      endif()
      if(concurrent)
        set_property(GLOBAL APPEND PROPERTY ZOVA_CONCURRENCY_TESTS ${exe})
      endif()
      if(ZOVA_TEST_SHARDS)
        zova_add_test_shards(${exe} ${kind} ${sources})
      else()
        gtest_discover_tests(${exe}
          PROPERTIES LABELS ${kind}
          ENVIRONMENT "ZOVA_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
          DISCOVERY_TIMEOUT 60)
      endif()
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

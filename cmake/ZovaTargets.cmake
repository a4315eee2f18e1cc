# zova_library(<target> DEPS <targets...>)
# Builds every .cpp file of the current folder (not its subfolders) into one static library.
# Headers are included by their path from the source root: #include "platform/core/RunLoop.h".
function(zova_library target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(sources)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
    target_link_libraries(${target} PUBLIC ${ARG_DEPS})
  else()
    add_library(${target} INTERFACE)
    target_include_directories(${target} INTERFACE ${CMAKE_SOURCE_DIR} ${CMAKE_BINARY_DIR}/generated)
    target_link_libraries(${target} INTERFACE ${ARG_DEPS})
  endif()
endfunction()

# zova_tests(<name> DEPS <targets...>)
# One test program per test folder. Files ending in IntegrationTest.cpp form a second program
# labelled "integration"; files ending in SnapshotTest.cpp a third labelled "snapshot"; the rest
# are labelled "unit". The thread-sanitizer build runs the tests whose suite name contains
# "Concurrency" (ctest -R Concurrency).
function(zova_tests name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(unit ${all})
  set(integration ${all})
  set(snapshot ${all})
  list(FILTER unit EXCLUDE REGEX "(Integration|Snapshot)Test\\.cpp$")
  list(FILTER integration INCLUDE REGEX "IntegrationTest\\.cpp$")
  list(FILTER snapshot INCLUDE REGEX "SnapshotTest\\.cpp$")
  foreach(kind unit integration snapshot)
    if(${kind})
      set(exe test_${name}_${kind})
      add_executable(${exe} ${${kind}})
      target_link_libraries(${exe} PRIVATE ${ARG_DEPS} zova_test_support GTest::gmock GTest::gtest_main)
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

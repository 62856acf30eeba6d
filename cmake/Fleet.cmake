# vorn-fleet: grades a population of PCs with the library's own code on the simulated PC, and
# compares two sets of override files over it. Host builds with g++ only (the clang build is
# the fuzzing target alone).
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  return()
endif()

file(GLOB VORN_FLEET_SOURCES CONFIGURE_DEPENDS tools/vorn-fleet/*.cpp)
list(REMOVE_ITEM VORN_FLEET_SOURCES ${CMAKE_SOURCE_DIR}/tools/vorn-fleet/main.cpp)
add_library(vorn_fleet STATIC ${VORN_FLEET_SOURCES})
target_include_directories(vorn_fleet PUBLIC tools/vorn-fleet)
target_compile_options(vorn_fleet PRIVATE ${VORN_COMMON_FLAGS} ${VORN_SANITIZER_FLAGS})
target_link_libraries(vorn_fleet PUBLIC vorn_profiles vorn_core vorn_sim)

add_executable(vorn-fleet tools/vorn-fleet/main.cpp)
target_compile_options(vorn-fleet PRIVATE ${VORN_COMMON_FLAGS} ${VORN_SANITIZER_FLAGS})
target_link_libraries(vorn-fleet PRIVATE vorn_fleet)
target_link_options(vorn-fleet PRIVATE ${VORN_SANITIZER_FLAGS})
vorn_ship_host_tool(vorn-fleet)

# A made-up population for the tests and the benchmark.
add_executable(fleet-population tools/fleet-population/main.cpp)
target_compile_options(fleet-population PRIVATE ${VORN_COMMON_FLAGS} ${VORN_SANITIZER_FLAGS})
target_link_libraries(fleet-population PRIVATE vorn_profiles)
target_link_options(fleet-population PRIVATE ${VORN_SANITIZER_FLAGS})
vorn_ship_host_tool(fleet-population)

file(GLOB VORN_FLEET_TEST_SOURCES CONFIGURE_DEPENDS tests/fleet/*.cpp)
add_executable(vorn_fleet_tests ${VORN_FLEET_TEST_SOURCES})
target_compile_options(vorn_fleet_tests PRIVATE ${VORN_COMMON_FLAGS} ${VORN_SANITIZER_FLAGS})
target_link_libraries(vorn_fleet_tests PRIVATE vorn_fleet gtest gtest_main)
target_include_directories(vorn_fleet_tests PRIVATE tests/support)
target_link_options(vorn_fleet_tests PRIVATE ${VORN_SANITIZER_FLAGS})
target_compile_definitions(vorn_fleet_tests PRIVATE VORN_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
  VORN_FLEET_PROGRAM="$<TARGET_FILE:vorn-fleet>" VORN_SIM_PROGRAM="$<TARGET_FILE:vorn-sim>"
  VORN_POPULATION_PROGRAM="$<TARGET_FILE:fleet-population>" VORN_ARTEFACT_DIR="${CMAKE_BINARY_DIR}/artefacts")
add_dependencies(vorn_fleet_tests vorn-fleet vorn-sim fleet-population)
include(GoogleTest)
gtest_discover_tests(vorn_fleet_tests DISCOVERY_TIMEOUT 60
  PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1;UBSAN_OPTIONS=print_stacktrace=1")

# The sample of .\evalPerformance.ini made from the PCI ID database: the tool
# (tools/sample-overrides), the sample it writes into the build folder and into
# dist/evalPerformance.sample.ini, and its tests (tests/sample-overrides), which grade the
# examples with the sample.
# Compiled by clang (preset fuzz), the host build is the fuzzing target alone.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  return()
endif()

set(VORN_PCI_IDS /usr/share/misc/pci.ids CACHE FILEPATH
    "PCI ID database the sample override file is made from (Debian's pci.ids package)")
if(NOT EXISTS ${VORN_PCI_IDS})
  message(FATAL_ERROR "${VORN_PCI_IDS} is missing: install Debian's pci.ids package (scripts/install-deps)")
endif()

file(GLOB VORN_SAMPLE_SOURCES CONFIGURE_DEPENDS tools/sample-overrides/*.cpp)
list(FILTER VORN_SAMPLE_SOURCES EXCLUDE REGEX "/main\\.cpp$")
add_library(vorn_sample_overrides STATIC ${VORN_SAMPLE_SOURCES})
target_include_directories(vorn_sample_overrides PUBLIC tools/sample-overrides)
target_compile_options(vorn_sample_overrides PRIVATE -Wall -Wextra ${VORN_SANITIZER_FLAGS})

add_executable(sample-overrides tools/sample-overrides/main.cpp)
target_compile_options(sample-overrides PRIVATE -Wall -Wextra ${VORN_SANITIZER_FLAGS})
target_link_libraries(sample-overrides PRIVATE vorn_sample_overrides)
target_link_options(sample-overrides PRIVATE ${VORN_SANITIZER_FLAGS})

set(VORN_SAMPLE_INI ${CMAKE_BINARY_DIR}/evalPerformance.sample.ini)
add_custom_command(OUTPUT ${VORN_SAMPLE_INI}
  COMMAND sample-overrides ${VORN_PCI_IDS} ${VORN_SAMPLE_INI}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_SOURCE_DIR}/dist
  COMMAND ${CMAKE_COMMAND} -E copy ${VORN_SAMPLE_INI} ${CMAKE_SOURCE_DIR}/dist/evalPerformance.sample.ini
  DEPENDS sample-overrides ${VORN_PCI_IDS}
  COMMENT "Making evalPerformance.sample.ini from ${VORN_PCI_IDS}")
add_custom_target(sample-overrides-ini ALL DEPENDS ${VORN_SAMPLE_INI})

# Narrow literals stay UTF-8 here: the tests compare with vorn-sim's --utf8 output.
file(GLOB VORN_SAMPLE_TEST_SOURCES CONFIGURE_DEPENDS tests/sample-overrides/*.cpp)
add_executable(sample_overrides_tests ${VORN_SAMPLE_TEST_SOURCES})
target_compile_options(sample_overrides_tests PRIVATE -Wall -Wextra ${VORN_SANITIZER_FLAGS})
target_link_libraries(sample_overrides_tests PRIVATE vorn_sample_overrides gtest gtest_main)
target_include_directories(sample_overrides_tests PRIVATE tests/support)
target_link_options(sample_overrides_tests PRIVATE ${VORN_SANITIZER_FLAGS})
target_compile_definitions(sample_overrides_tests PRIVATE
  VORN_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
  VORN_SIM_PROGRAM="$<TARGET_FILE:vorn-sim>"
  SAMPLE_OVERRIDES_PROGRAM="$<TARGET_FILE:sample-overrides>"
  VORN_SAMPLE_INI="${VORN_SAMPLE_INI}"
  VORN_PCI_IDS="${VORN_PCI_IDS}"
  SAMPLE_OVERRIDES_DATA="${CMAKE_SOURCE_DIR}/tests/sample-overrides/data")
add_dependencies(sample_overrides_tests vorn-sim sample-overrides-ini)

gtest_discover_tests(sample_overrides_tests DISCOVERY_TIMEOUT 60
  PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1;UBSAN_OPTIONS=print_stacktrace=1")

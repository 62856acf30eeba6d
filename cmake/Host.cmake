# Host build: the library's sources against the simulated Windows PC, as a 32-bit process,
# with AddressSanitizer and UndefinedBehaviorSanitizer.
# Compiled by clang (preset fuzz), the host build is the fuzzing target alone.
if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  include(${CMAKE_CURRENT_LIST_DIR}/Fuzz.cmake)
  return()
endif()
option(VORN_SANITIZE "Build host code and tests with ASan and UBSan" ON)
# The release's host tools are optimised builds without sanitizers (preset tools); the
# sanitizer builds stay the test builds.
option(VORN_SHIP_TOOLS "Copy the host tools into dist/host" OFF)
function(vorn_ship_host_tool target)
  if(VORN_SHIP_TOOLS)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_SOURCE_DIR}/dist/host
      COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:${target}> ${CMAKE_SOURCE_DIR}/dist/host/${target})
  endif()
endfunction()
if(VORN_SANITIZE)
  set(VORN_SANITIZER_FLAGS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_compile_options(vorn_core PRIVATE ${VORN_SANITIZER_FLAGS})
endif()

file(GLOB VORN_SIM_SOURCES CONFIGURE_DEPENDS sim/*.cpp)
add_library(vorn_sim STATIC ${VORN_SIM_SOURCES})
target_include_directories(vorn_sim PUBLIC sim src/platform)
target_compile_options(vorn_sim PRIVATE ${VORN_COMMON_FLAGS} ${VORN_SANITIZER_FLAGS})
target_link_libraries(vorn_core PUBLIC vorn_sim)

# GBK and UTF-8, as the library speaks and as profiles, terminals and reports are written.
add_library(vorn_text_encoding STATIC tools/text-encoding/text_encoding.cpp tools/text-encoding/gbk_conversion_iconv.cpp)
target_include_directories(vorn_text_encoding PUBLIC tools/text-encoding)
target_compile_options(vorn_text_encoding PRIVATE -Wall -Wextra ${VORN_SANITIZER_FLAGS})

# Machine profiles: the PCs that vorn-sim, the tests and the benchmark grade, read from and
# written to INI profiles and JSON Lines.
file(GLOB VORN_PROFILES_SOURCES CONFIGURE_DEPENDS tools/profiles/*.cpp)
add_library(vorn_profiles STATIC ${VORN_PROFILES_SOURCES})
target_include_directories(vorn_profiles PUBLIC tools/profiles)
target_compile_options(vorn_profiles PRIVATE ${VORN_COMMON_FLAGS} ${VORN_SANITIZER_FLAGS})
target_link_libraries(vorn_profiles PUBLIC vorn_sim vorn_text_encoding)

include(${CMAKE_CURRENT_LIST_DIR}/Capture.cmake)
add_library(vorn_capture STATIC ${VORN_CAPTURE_SOURCES})
target_include_directories(vorn_capture PUBLIC tools/capture)
target_compile_options(vorn_capture PRIVATE ${VORN_COMMON_FLAGS} ${VORN_SANITIZER_FLAGS})
target_link_libraries(vorn_capture PUBLIC vorn_core vorn_profiles vorn_sim)

# vorn-sim: the real library code on a simulated PC described by a profile.
add_executable(vorn-sim tools/vorn-sim/main.cpp)
target_compile_options(vorn-sim PRIVATE ${VORN_COMMON_FLAGS} ${VORN_SANITIZER_FLAGS})
target_link_libraries(vorn-sim PRIVATE vorn_profiles vorn_commentary vorn_core vorn_sim)
target_link_options(vorn-sim PRIVATE ${VORN_SANITIZER_FLAGS})
vorn_ship_host_tool(vorn-sim)

# The JSON libraries measured against each other (scripts/bench-json); not a test.
add_executable(json_readers EXCLUDE_FROM_ALL tests/bench/json_readers.cpp)
target_compile_options(json_readers PRIVATE ${VORN_COMMON_FLAGS} ${VORN_SANITIZER_FLAGS})
target_link_libraries(json_readers PRIVATE vorn_profiles simdjson)
target_link_options(json_readers PRIVATE ${VORN_SANITIZER_FLAGS})

include(${CMAKE_CURRENT_LIST_DIR}/Explain.cmake)
file(GLOB VORN_HOST_TEST_SOURCES CONFIGURE_DEPENDS tests/host/*.cpp)
add_executable(vorn_host_tests ${VORN_HOST_TEST_SOURCES})
target_compile_options(vorn_host_tests PRIVATE ${VORN_COMMON_FLAGS} ${VORN_SANITIZER_FLAGS})
target_include_directories(vorn_host_tests PRIVATE tests/host tests/support tools/vornlv)
# vornlv.exe is a Windows program; its reading of arguments is plain code, tested here.
target_sources(vorn_host_tests PRIVATE tools/vornlv/options.cpp)
target_link_libraries(vorn_host_tests PRIVATE vorn_capture vorn_core vorn_sim vorn_profiles gtest gtest_main)
target_link_options(vorn_host_tests PRIVATE ${VORN_SANITIZER_FLAGS})
target_compile_definitions(vorn_host_tests PRIVATE VORN_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
  VORN_SIM_PROGRAM="$<TARGET_FILE:vorn-sim>")
add_dependencies(vorn_host_tests vorn-sim)

include(GoogleTest)
gtest_discover_tests(vorn_host_tests DISCOVERY_TIMEOUT 60
  PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1;UBSAN_OPTIONS=print_stacktrace=1")

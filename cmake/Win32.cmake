# Windows build: the real platform. The library is compiled with the win32 thread model;
# GoogleTest needs std::mutex, which only the posix thread-model compiler has, so the
# test programs are compiled and linked with that one (same compiler version and ABI).
target_sources(vorn_core PRIVATE src/platform/output_win32.cpp)
target_compile_definitions(vorn_core PUBLIC _WIN32_WINNT=0x0501 WINVER=0x0501)

set(VORN_POSIX_LAUNCHER ${CMAKE_SOURCE_DIR}/cmake/posix-thread-model)
function(vorn_use_posix_thread_model target)
  set_target_properties(${target} PROPERTIES
    CXX_COMPILER_LAUNCHER ${VORN_POSIX_LAUNCHER}
    RULE_LAUNCH_LINK ${VORN_POSIX_LAUNCHER})
endfunction()
vorn_use_posix_thread_model(gtest)
vorn_use_posix_thread_model(gtest_main)

set(VORN_WINE_RUN ${CMAKE_SOURCE_DIR}/scripts/wine-run)

file(GLOB VORN_WINE_TEST_SOURCES CONFIGURE_DEPENDS tests/wine/*.cpp)
add_executable(vorn_wine_tests ${VORN_WINE_TEST_SOURCES})
vorn_use_posix_thread_model(vorn_wine_tests)
target_compile_options(vorn_wine_tests PRIVATE ${VORN_COMMON_FLAGS})
target_link_libraries(vorn_wine_tests PRIVATE vorn_core vorn_code_page_936 gtest)
target_link_options(vorn_wine_tests PRIVATE -static -static-libgcc -static-libstdc++)

# One Xvfb serves the prefixes of all the Wine tests: started before the first of them,
# stopped after the last.
add_test(NAME wine.display.start COMMAND ${CMAKE_SOURCE_DIR}/scripts/xvfb-display ${CMAKE_BINARY_DIR})
add_test(NAME wine.display.stop COMMAND ${CMAKE_SOURCE_DIR}/scripts/xvfb-display ${CMAKE_BINARY_DIR} --stop)
set_tests_properties(wine.display.start PROPERTIES FIXTURES_SETUP wine_display)
set_tests_properties(wine.display.stop PROPERTIES FIXTURES_CLEANUP wine_display)

# Each scenario runs in a process of its own: Wine's Direct3D reads its board settings
# when it loads. Each has its own folder, wine-tests/NAME, made anew, with its own prefix
# (tests/wine/scenario), so they run in parallel. A SIMULATED scenario is first graded by
# vorn-sim on the profile vornlv.exe captures of the same Wine PC (tests/wine/with-simulated-pc).
function(vorn_wine_test name filter)
  cmake_parse_arguments(ARG "SIMULATED" "" "ENV" ${ARGN})
  set(work ${CMAKE_BINARY_DIR}/wine-tests/${name})
  set(command ${VORN_WINE_RUN} $<TARGET_FILE:vorn_wine_tests> --gtest_filter=${filter})
  if(ARG_SIMULATED)
    set(command ${CMAKE_SOURCE_DIR}/tests/wine/with-simulated-pc $<TARGET_FILE:vornlv>
        ${CMAKE_SOURCE_DIR}/dist/host/vorn-sim ${work}/simulated -- ${command})
  endif()
  add_test(NAME wine.${name} COMMAND ${CMAKE_SOURCE_DIR}/tests/wine/scenario ${work} -- ${command})
  set_tests_properties(wine.${name} PROPERTIES
    FIXTURES_REQUIRED wine_display TIMEOUT 600
    ENVIRONMENT "VORN_BUILD_DIR=${CMAKE_BINARY_DIR};${ARG_ENV}")
endfunction()
include(${CMAKE_SOURCE_DIR}/tests/wine/scenarios.cmake)
include(${CMAKE_SOURCE_DIR}/cmake/Win32Release.cmake)

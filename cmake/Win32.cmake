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
target_link_libraries(vorn_wine_tests PRIVATE vorn_core gtest)
target_link_options(vorn_wine_tests PRIVATE -static -static-libgcc -static-libstdc++)

# Each scenario runs in a process of its own: Wine's Direct3D reads its board settings
# when it loads. All share one prefix, so they run one at a time.
function(vorn_wine_test name filter)
  cmake_parse_arguments(ARG "" "" "ENV" ${ARGN})
  add_test(NAME wine.${name}
           COMMAND ${VORN_WINE_RUN} $<TARGET_FILE:vorn_wine_tests> --gtest_filter=${filter}
           WORKING_DIRECTORY ${CMAKE_BINARY_DIR})
  set_tests_properties(wine.${name} PROPERTIES
    RESOURCE_LOCK wineprefix TIMEOUT 600
    ENVIRONMENT "VORN_BUILD_DIR=${CMAKE_BINARY_DIR};${ARG_ENV}")
endfunction()
include(${CMAKE_SOURCE_DIR}/tests/wine/scenarios.cmake)

# --- The release: Vorn.dll, its header and import libraries, and vornlv.exe -------------
set(VORN_DIST_DIR ${CMAKE_SOURCE_DIR}/dist/win32)
# Windows XP SP3 and later: PE OS and subsystem version 5.1, runtime linked in.
set(VORN_XP_LINK_FLAGS -static-libgcc -static-libstdc++
    -Wl,--major-os-version=5,--minor-os-version=1,--major-subsystem-version=5,--minor-subsystem-version=1)

add_library(Vorn SHARED EXCLUDE_FROM_ALL src/entry/dllmain.cpp src/entry/version.rc src/entry/Vorn.def)
set_target_properties(Vorn PROPERTIES PREFIX "" OUTPUT_NAME Vorn IMPORT_PREFIX "lib" IMPORT_SUFFIX ".dll.a")
target_link_libraries(Vorn PRIVATE vorn_core)
target_link_options(Vorn PRIVATE ${VORN_XP_LINK_FLAGS})
add_custom_command(TARGET Vorn POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VORN_DIST_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:Vorn> $<TARGET_LINKER_FILE:Vorn> ${VORN_DIST_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/include/vorn.h ${CMAKE_SOURCE_DIR}/src/entry/Vorn.def
          ${VORN_DIST_DIR}
  COMMAND llvm-dlltool -m i386 -d ${CMAKE_SOURCE_DIR}/src/entry/Vorn.def -D Vorn.dll -l ${VORN_DIST_DIR}/Vorn.lib
  VERBATIM)

add_executable(vornlv EXCLUDE_FROM_ALL tools/vornlv/vornlv.c)
target_compile_options(vornlv PRIVATE -Wall -Wextra)
target_link_options(vornlv PRIVATE ${VORN_XP_LINK_FLAGS})
add_custom_command(TARGET vornlv POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VORN_DIST_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:vornlv> ${VORN_DIST_DIR}
  VERBATIM)

# What makes the release the same bytes wherever and whenever it is built, and what keeps its
# debug information out of the files a player gets.
#   - Paths: in the builds whose binaries are released (windows, bridge, the tools build), every
#     path the compiler writes (debug information, __FILE__) names the checkout /vorn, wherever
#     it is, so two clones in different folders write the same bytes and a debug file names a
#     source as /vorn/core/entry/grading.cpp. Build folders are inside the checkout (the
#     presets' build/PRESET), so one map covers them too.
#   - Time: the PE linker writes no link time (the COFF header and the export directory). The
#     stripping writes the PE header anew with the time SOURCE_DATE_EPOCH gives it, which is
#     VORN_SOURCE_DATE_EPOCH: scripts/build sets it to the commit's time, so a crash dump's
#     module time says which commit was built, and only a new commit changes it.
#   - Archives: members in the order of their sources, without owners or times.
#   - Debug information: the shipped binaries are built with -g and stripped after the link;
#     what was stripped goes to debug/NAME.debug beside them, named by the binary's
#     .gnu_debuglink (vorn_split_debug).
foreach(language C CXX)
  set(CMAKE_${language}_ARCHIVE_CREATE "<CMAKE_AR> qcD <TARGET> <LINK_FLAGS> <OBJECTS>")
  set(CMAKE_${language}_ARCHIVE_APPEND "<CMAKE_AR> qD <TARGET> <LINK_FLAGS> <OBJECTS>")
  set(CMAKE_${language}_ARCHIVE_FINISH "<CMAKE_RANLIB> -D <TARGET>")
endforeach()

# The builds whose binaries the release ships.
set(VORN_RELEASE_BUILD OFF)
if(VORN_BUILD STREQUAL "windows" OR VORN_BUILD STREQUAL "bridge" OR VORN_SHIP_TOOLS)
  set(VORN_RELEASE_BUILD ON)
endif()

if(VORN_BUILD STREQUAL "windows" OR VORN_BUILD STREQUAL "bridge")
  add_link_options(-Wl,--no-insert-timestamp)
endif()
# The release builds carry debug information for their debug files (-g changes no code) and
# name their sources from /vorn; the host, bench and fuzzing builds keep the checkout's own
# paths, which a failing test or sanitizer report then names.
if(VORN_RELEASE_BUILD)
  add_compile_options(-g -ffile-prefix-map=${CMAKE_SOURCE_DIR}=/vorn)
endif()

set(VORN_SOURCE_DATE_EPOCH 0 CACHE STRING
    "The time in the released PE files' headers, in seconds since 1970 (scripts/build: the commit's)")
if(NOT VORN_SOURCE_DATE_EPOCH MATCHES "^[0-9]+$")
  message(FATAL_ERROR "VORN_SOURCE_DATE_EPOCH is '${VORN_SOURCE_DATE_EPOCH}', not a number of seconds")
endif()

if(NOT CMAKE_OBJCOPY)
  message(FATAL_ERROR "no objcopy for this build's binaries (scripts/install-deps)")
endif()

# The programs the release ships (vorn_program splits their debug information); each build's
# Vorn.dll calls vorn_split_debug itself.
set(VORN_RELEASED_PROGRAMS vornlv vorn-host vorn-sim vorn-fleet vorn-explain fleet-population)

# vorn_split_debug(TARGET...): after each link, the target's debug information goes to
# debug/NAME.debug in the target's folder with its symbols, and the target keeps its code and
# data (what a process loads, exports included) and a debug link to that file: the build's own
# tests then run the bytes the release ships.
# Only in the release builds.
function(vorn_split_debug)
  if(NOT VORN_RELEASE_BUILD)
    return()
  endif()
  foreach(target ${ARGN})
    set(binary $<TARGET_FILE:${target}>)
    set(debug $<TARGET_FILE_DIR:${target}>/debug/$<TARGET_FILE_NAME:${target}>.debug)
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E make_directory $<TARGET_FILE_DIR:${target}>/debug
      COMMAND ${CMAKE_OBJCOPY} --only-keep-debug ${binary} ${debug}
      COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${VORN_SOURCE_DATE_EPOCH}
              ${CMAKE_OBJCOPY} --strip-all --add-gnu-debuglink=${debug} ${binary}
      VERBATIM)
  endforeach()
endfunction()

# The CMake package of the Windows releases (cmake/package/VornConfig.cmake) and its version
# file, from the project's one version; the version file also refuses a game of the other word
# size (CMAKE_SIZEOF_VOID_P).
include(CMakePackageConfigHelpers)
set(VORN_PACKAGE_FILES ${CMAKE_SOURCE_DIR}/cmake/package/VornConfig.cmake
    ${CMAKE_BINARY_DIR}/package/VornConfigVersion.cmake)
if(VORN_BUILD STREQUAL "windows" OR VORN_BUILD STREQUAL "bridge")
  write_basic_package_version_file(${CMAKE_BINARY_DIR}/package/VornConfigVersion.cmake
    VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
endif()

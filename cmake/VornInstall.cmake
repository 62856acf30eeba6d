# What each build puts into the release, dist/ (the presets' install folder): scripts/build
# runs `cmake --install build/PRESET` for tools, win32 and win64. A build writes only into its
# own folder, where the tests run its programs; installing copies them, unchanged.
#   host/     the tools build's host tools (VORN_SHIP_TOOLS: optimised, without sanitizers)
#   evalPerformance.sample.ini, made by the same build from the PCI ID database
#   win32/    Vorn.dll, vorn.h, Vorn.def, libVorn.dll.a, Vorn.lib, vornlv.exe, and cmake/ (the
#             CMake package: VornConfig.cmake and its version file)
#   win64/    the 64-bit release as the win64 build puts it together and tests it (bridge/dll/)
#   debug/    what was stripped from each binary above, at the same path with .debug added;
#             for reading crash addresses, not shipped to players (vorn_split_debug)
if(VORN_BUILD STREQUAL "host" AND VORN_SHIP_TOOLS)
  set(tools vorn-sim vorn-fleet vorn-explain fleet-population)
  install(TARGETS ${tools} RUNTIME DESTINATION host)
  list(TRANSFORM tools PREPEND ${CMAKE_BINARY_DIR}/debug/)
  list(TRANSFORM tools APPEND .debug)
  install(FILES ${tools} DESTINATION debug/host)
  install(FILES ${VORN_SAMPLE_INI} DESTINATION .)
elseif(VORN_BUILD STREQUAL "windows")
  install(TARGETS Vorn vornlv RUNTIME DESTINATION win32 ARCHIVE DESTINATION win32)
  install(FILES ${CMAKE_SOURCE_DIR}/include/vorn.h ${CMAKE_SOURCE_DIR}/core/entry/Vorn.def
                ${CMAKE_BINARY_DIR}/Vorn.lib DESTINATION win32)
  install(FILES ${VORN_PACKAGE_FILES} DESTINATION win32/cmake)
  install(FILES ${CMAKE_BINARY_DIR}/debug/Vorn.dll.debug ${CMAKE_BINARY_DIR}/debug/vornlv.exe.debug
          DESTINATION debug/win32)
elseif(VORN_BUILD STREQUAL "bridge")
  install(DIRECTORY ${VORN_WIN64_RELEASE_DIR}/ DESTINATION win64 USE_SOURCE_PERMISSIONS)
  install(DIRECTORY ${VORN_WIN64_DEBUG_DIR}/ DESTINATION debug/win64)
endif()

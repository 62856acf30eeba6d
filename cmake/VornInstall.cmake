# What each build puts into the release, dist/ (the presets' install folder): scripts/build
# runs `cmake --install build/PRESET` for tools, win32 and win64. A build writes only into its
# own folder, where the tests run its programs; installing copies them, unchanged.
#   host/     the tools build's host tools (VORN_SHIP_TOOLS: optimised, without sanitizers)
#   evalPerformance.sample.ini, made by the same build from the PCI ID database
#   win32/    Vorn.dll, vorn.h, Vorn.def, libVorn.dll.a, Vorn.lib, vornlv.exe
#   win64/    the 64-bit release as the win64 build puts it together and tests it (bridge/dll/)
if(VORN_BUILD STREQUAL "host" AND VORN_SHIP_TOOLS)
  install(TARGETS vorn-sim vorn-fleet vorn-explain fleet-population RUNTIME DESTINATION host)
  install(FILES ${VORN_SAMPLE_INI} DESTINATION .)
elseif(VORN_BUILD STREQUAL "windows")
  install(TARGETS Vorn vornlv RUNTIME DESTINATION win32 ARCHIVE DESTINATION win32)
  install(FILES ${CMAKE_SOURCE_DIR}/include/vorn.h ${CMAKE_SOURCE_DIR}/core/entry/Vorn.def
                ${CMAKE_BINARY_DIR}/Vorn.lib DESTINATION win32)
elseif(VORN_BUILD STREQUAL "bridge")
  install(DIRECTORY ${VORN_WIN64_RELEASE_DIR}/ DESTINATION win64 USE_SOURCE_PERMISSIONS)
endif()

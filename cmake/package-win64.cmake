# Puts the 64-bit release together in DIST (cmake -P, from the win64 build; DIST is its release/,
# which its tests test and cmake --install copies into dist/win64):
#   DIST/          FILES: the 64-bit Vorn.dll, its import libraries, vorn.h and Vorn.def
#   DIST/HELPER_FOLDER/  the win32 build's Vorn.dll and vorn-host.exe (as HELPER_PROGRAM), which
#                  the 64-bit library runs to grade
#   DIST/cmake/    PACKAGE_FILES: the CMake package
# The release holds these files and no others. DEBUG_DIST gets the debug files of its binaries
# at the same paths (DEBUG_FILES: the 64-bit library's), installed as dist/debug/win64.
foreach(variable DIST DEBUG_DIST WIN32_BUILD HELPER_FOLDER HELPER_PROGRAM FILES PACKAGE_FILES DEBUG_FILES)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "package-win64: ${variable} is not given")
  endif()
endforeach()
set(grading ${WIN32_BUILD}/Vorn.dll ${WIN32_BUILD}/vorn-host.exe
    ${WIN32_BUILD}/debug/Vorn.dll.debug ${WIN32_BUILD}/debug/vorn-host.exe.debug)
foreach(file ${grading})
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "package-win64: ${file} is missing: build the win32 preset first (cmake --build --preset win32)")
  endif()
endforeach()

file(REMOVE_RECURSE ${DIST})
file(MAKE_DIRECTORY ${DIST}/${HELPER_FOLDER})
file(COPY ${FILES} DESTINATION ${DIST})
file(COPY ${WIN32_BUILD}/Vorn.dll DESTINATION ${DIST}/${HELPER_FOLDER})
file(COPY_FILE ${WIN32_BUILD}/vorn-host.exe ${DIST}/${HELPER_FOLDER}/${HELPER_PROGRAM})
file(MAKE_DIRECTORY ${DIST}/cmake)
file(COPY ${PACKAGE_FILES} DESTINATION ${DIST}/cmake)

file(REMOVE_RECURSE ${DEBUG_DIST})
file(MAKE_DIRECTORY ${DEBUG_DIST}/${HELPER_FOLDER})
file(COPY ${DEBUG_FILES} DESTINATION ${DEBUG_DIST})
file(COPY ${WIN32_BUILD}/debug/Vorn.dll.debug DESTINATION ${DEBUG_DIST}/${HELPER_FOLDER})
file(COPY_FILE ${WIN32_BUILD}/debug/vorn-host.exe.debug ${DEBUG_DIST}/${HELPER_FOLDER}/${HELPER_PROGRAM}.debug)

# Vorn.dll for a game built with CMake. With the release folder (dist/win32 for a 32-bit game,
# dist/win64 for a 64-bit one) in CMAKE_PREFIX_PATH or Vorn_DIR naming this folder:
#   find_package(Vorn CONFIG REQUIRED)
#   target_link_libraries(game PRIVATE Vorn::Vorn)
#   vorn_copy_runtime(game)   # what the game ships, beside its program after each build
# Vorn::Vorn is the DLL with its import library (Vorn.lib for MSVC's linkers, libVorn.dll.a
# for mingw's) and vorn.h's folder. The version file beside this one refuses a release of the
# other word size, so a game that names both folders gets the one it can load.
get_filename_component(VORN_RELEASE_DIR "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)

if(NOT TARGET Vorn::Vorn)
  if(MSVC)
    set(_vorn_import_library "${VORN_RELEASE_DIR}/Vorn.lib")
  else()
    set(_vorn_import_library "${VORN_RELEASE_DIR}/libVorn.dll.a")
  endif()
  add_library(Vorn::Vorn SHARED IMPORTED)
  set_target_properties(Vorn::Vorn PROPERTIES
    IMPORTED_LOCATION "${VORN_RELEASE_DIR}/Vorn.dll"
    IMPORTED_IMPLIB "${_vorn_import_library}"
    INTERFACE_INCLUDE_DIRECTORIES "${VORN_RELEASE_DIR}")
  unset(_vorn_import_library)
endif()

# What a game ships: Vorn.dll, and for a 64-bit game the folder vorn32/ beside it, which holds
# the 32-bit library that grades and the helper program that calls it.
set(Vorn_RUNTIME_FILES "${VORN_RELEASE_DIR}/Vorn.dll")
if(IS_DIRECTORY "${VORN_RELEASE_DIR}/vorn32")
  list(APPEND Vorn_RUNTIME_FILES "${VORN_RELEASE_DIR}/vorn32")
endif()

# vorn_copy_runtime(TARGET): after each build of TARGET, the files it ships are copied beside
# its program, keeping their layout.
function(vorn_copy_runtime target)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different "${VORN_RELEASE_DIR}/Vorn.dll" "$<TARGET_FILE_DIR:${target}>"
    VERBATIM)
  if(IS_DIRECTORY "${VORN_RELEASE_DIR}/vorn32")
    add_custom_command(TARGET ${target} POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy_directory "${VORN_RELEASE_DIR}/vorn32" "$<TARGET_FILE_DIR:${target}>/vorn32"
      VERBATIM)
  endif()
endfunction()

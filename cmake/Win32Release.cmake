# --- The release: Vorn.dll, its header and import libraries, and vornlv.exe -------------
set(VORN_DIST_DIR ${CMAKE_SOURCE_DIR}/dist/win32)
# Windows XP SP3 and later: PE OS and subsystem version 5.1, runtime linked in.
set(VORN_XP_LINK_FLAGS -static-libgcc -static-libstdc++
    -Wl,--major-os-version=5,--minor-os-version=1,--major-subsystem-version=5,--minor-subsystem-version=1)

add_library(Vorn SHARED src/entry/dllmain.cpp src/entry/version.rc src/entry/Vorn.def)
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

# vornlv.exe grades through Vorn.dll, and describes the PC through its own copy of the
# library's probes (Vorn.dll keeps its one export). The profile writer and the English
# commentary convert GBK through code page 936 here, where the host uses iconv.
add_library(vorn_code_page_936 STATIC tools/win32/code_page_936.cpp)
target_include_directories(vorn_code_page_936 PUBLIC tools/win32)
target_compile_options(vorn_code_page_936 PRIVATE -Wall -Wextra)

add_library(vorn_text_encoding_win32 STATIC tools/text-encoding/text_encoding.cpp
  tools/text-encoding/win32/gbk_conversion.cpp)
target_include_directories(vorn_text_encoding_win32 PUBLIC tools/text-encoding)
target_compile_options(vorn_text_encoding_win32 PRIVATE -Wall -Wextra)
target_link_libraries(vorn_text_encoding_win32 PUBLIC vorn_code_page_936)

add_library(vorn_profiles_win32 STATIC
  tools/profiles/profile.cpp tools/profiles/profile_fields.cpp tools/profiles/profile_values.cpp
  tools/profiles/field_values.cpp tools/profiles/json_line_writer.cpp sim/machine_registry.cpp)
target_include_directories(vorn_profiles_win32 PUBLIC tools/profiles sim)
target_compile_options(vorn_profiles_win32 PRIVATE ${VORN_COMMON_FLAGS})
target_link_libraries(vorn_profiles_win32 PUBLIC vorn_core vorn_text_encoding_win32)

file(GLOB VORN_COMMENTARY_WIN32_SOURCES CONFIGURE_DEPENDS tools/commentary/*.cpp)
add_library(vorn_commentary_win32 STATIC ${VORN_COMMENTARY_WIN32_SOURCES})
target_include_directories(vorn_commentary_win32 PUBLIC tools/commentary)
target_compile_options(vorn_commentary_win32 PRIVATE -finput-charset=UTF-8 -Wall -Wextra)
target_link_libraries(vorn_commentary_win32 PUBLIC vorn_text_encoding_win32)

include(${CMAKE_SOURCE_DIR}/cmake/Capture.cmake)
file(GLOB VORNLV_SOURCES CONFIGURE_DEPENDS tools/vornlv/*.cpp)
add_executable(vornlv ${VORNLV_SOURCES} ${VORN_CAPTURE_SOURCES})
target_include_directories(vornlv PRIVATE tools/capture tools/vornlv)
target_compile_options(vornlv PRIVATE ${VORN_COMMON_FLAGS})
target_link_libraries(vornlv PRIVATE vorn_profiles_win32 vorn_commentary_win32 vorn_core)
target_link_options(vornlv PRIVATE ${VORN_XP_LINK_FLAGS})
add_custom_command(TARGET vornlv POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VORN_DIST_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:vornlv> ${VORN_DIST_DIR}
  VERBATIM)

# --- Programs the Wine tests of the release use --------------------------------------------
set(VORN_CALLERS_DIR ${CMAKE_BINARY_DIR}/tests-callers)

add_library(fake_nvapi SHARED tests/wine/doubles/fake_nvapi.cpp tests/wine/doubles/fake_nvapi.def)
set_target_properties(fake_nvapi PROPERTIES PREFIX "" OUTPUT_NAME nvapi
  RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests-doubles)
target_include_directories(fake_nvapi PRIVATE src/platform)
target_link_options(fake_nvapi PRIVATE -static-libgcc -static-libstdc++)

add_executable(c_caller tests/wine/callers/c_caller.c)
set_target_properties(c_caller PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${VORN_CALLERS_DIR})
target_include_directories(c_caller PRIVATE include)
target_link_libraries(c_caller PRIVATE Vorn)

# The MSVC ABI: clang for i686-pc-windows-msvc, lld-link against Vorn.lib, no C runtime.
set(VORN_MSVC_CALLER ${VORN_CALLERS_DIR}/msvc_caller.exe)
add_custom_command(OUTPUT ${VORN_MSVC_CALLER}
  COMMAND clang-14 --target=i686-pc-windows-msvc -O1 -I${CMAKE_SOURCE_DIR}/include
          -c ${CMAKE_SOURCE_DIR}/tests/wine/callers/msvc_caller.c -o ${VORN_CALLERS_DIR}/msvc_caller.obj
  COMMAND lld-link /nologo /entry:start /subsystem:console /safeseh:no /nodefaultlib
          ${VORN_CALLERS_DIR}/msvc_caller.obj ${VORN_DIST_DIR}/Vorn.lib /usr/i686-w64-mingw32/lib/libkernel32.a
          /out:${VORN_MSVC_CALLER}
  DEPENDS tests/wine/callers/msvc_caller.c include/vorn.h Vorn
  VERBATIM)
add_custom_target(msvc_caller ALL DEPENDS ${VORN_MSVC_CALLER})

add_test(NAME dll.pe_tables
         COMMAND ${CMAKE_SOURCE_DIR}/tests/dll/check-pe-tables $<TARGET_FILE:Vorn>
                 ${CMAKE_SOURCE_DIR}/tests/dll/xp-imports.txt)
# vornlv.exe runs on the same Windows as the library: the same allow-list for its imports.
add_test(NAME dll.pe_tables.vornlv
         COMMAND ${CMAKE_SOURCE_DIR}/tests/dll/check-pe-tables --program $<TARGET_FILE:vornlv>
                 ${CMAKE_SOURCE_DIR}/tests/dll/xp-imports.txt)
foreach(dll_case nvidia-driver winxp callers vornlv-refusals
                 "vorn-sim nvidia" "vorn-sim nvidia-no-nvapi" "vorn-sim amd" "vorn-sim intel"
                 "vorn-sim intel-override" "vorn-sim unknown-vendor" "vorn-sim winxp" "vorn-sim win7")
  separate_arguments(dll_case_args UNIX_COMMAND "${dll_case}")
  string(REPLACE ";" "." dll_case_name "${dll_case_args}")
  add_test(NAME wine.release.${dll_case_name} COMMAND ${CMAKE_SOURCE_DIR}/tests/wine/dll-case ${dll_case_args})
  set_tests_properties(wine.release.${dll_case_name} PROPERTIES FIXTURES_REQUIRED wine_display TIMEOUT 900
    ENVIRONMENT "VORN_BUILD_DIR=${CMAKE_BINARY_DIR};VORN_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endforeach()
include(${CMAKE_SOURCE_DIR}/cmake/Win32Evidence.cmake)
include(${CMAKE_SOURCE_DIR}/cmake/Win32PeCheck.cmake)

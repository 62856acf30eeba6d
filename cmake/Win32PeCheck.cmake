# --- DLLs the PE table check must refuse, and the tests that show it does -------------------
# Needs VORN_XP_LINK_FLAGS. Each DLL differs from an acceptable one in a single way.
set(VORN_PE_CHECK_DIR ${CMAKE_BINARY_DIR}/tests-pe-check)
set(VORN_BAD_IMPORTS ${CMAKE_SOURCE_DIR}/tests/dll/bad-imports)

add_custom_command(OUTPUT ${VORN_PE_CHECK_DIR}/libws2_32_by_ordinal.a
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VORN_PE_CHECK_DIR}
  COMMAND ${CMAKE_DLLTOOL} -k -d ${VORN_BAD_IMPORTS}/ws2_32_by_ordinal.def -l ${VORN_PE_CHECK_DIR}/libws2_32_by_ordinal.a
  DEPENDS ${VORN_BAD_IMPORTS}/ws2_32_by_ordinal.def
  VERBATIM)
add_custom_target(ws2_32_by_ordinal DEPENDS ${VORN_PE_CHECK_DIR}/libws2_32_by_ordinal.a)
add_library(bad_import_by_ordinal SHARED ${VORN_BAD_IMPORTS}/by_ordinal.c)
set_target_properties(bad_import_by_ordinal PROPERTIES PREFIX "" OUTPUT_NAME by_ordinal
  RUNTIME_OUTPUT_DIRECTORY ${VORN_PE_CHECK_DIR} ARCHIVE_OUTPUT_DIRECTORY ${VORN_PE_CHECK_DIR})
add_dependencies(bad_import_by_ordinal ws2_32_by_ordinal)
target_link_libraries(bad_import_by_ordinal PRIVATE ${VORN_PE_CHECK_DIR}/libws2_32_by_ordinal.a)
target_link_options(bad_import_by_ordinal PRIVATE ${VORN_XP_LINK_FLAGS})

# GNU ld 2.40 links a dlltool delay-import library without filling in the Delay Import
# Directory, so this DLL is linked by lld, which does; clang compiles it for lld-link.
set(VORN_DELAY_LOADED_DLL ${VORN_PE_CHECK_DIR}/delay_loaded.dll)
add_custom_command(OUTPUT ${VORN_DELAY_LOADED_DLL}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${VORN_PE_CHECK_DIR}
  COMMAND llvm-dlltool -m i386 -k -d ${VORN_BAD_IMPORTS}/user32.def -l ${VORN_PE_CHECK_DIR}/user32.lib
  COMMAND clang-14 --target=i686-pc-windows-msvc -O1 -c ${VORN_BAD_IMPORTS}/delay_loaded.c
          -o ${VORN_PE_CHECK_DIR}/delay_loaded.obj
  COMMAND lld-link /nologo /dll /noentry /nodefaultlib /safeseh:no /subsystem:windows,5.01 /osversion:5.1
          /delayload:USER32.dll ${VORN_PE_CHECK_DIR}/delay_loaded.obj ${VORN_PE_CHECK_DIR}/user32.lib
          /usr/i686-w64-mingw32/lib/libkernel32.a /out:${VORN_DELAY_LOADED_DLL}
  DEPENDS ${VORN_BAD_IMPORTS}/delay_loaded.c ${VORN_BAD_IMPORTS}/user32.def
  VERBATIM)
add_custom_target(bad_import_delay_loaded ALL DEPENDS ${VORN_DELAY_LOADED_DLL})

function(vorn_pe_refusal name dll expected)
  add_test(NAME dll.pe_tables.refuses_${name}
           COMMAND ${CMAKE_SOURCE_DIR}/tests/dll/expect-refusal ${expected}
                   ${CMAKE_SOURCE_DIR}/tests/dll/check-pe-tables ${dll} ${CMAKE_SOURCE_DIR}/tests/dll/xp-imports.txt)
endfunction()
vorn_pe_refusal(import_by_ordinal $<TARGET_FILE:bad_import_by_ordinal> "import by ordinal not allowed: WS2_32.DLL!#111")
vorn_pe_refusal(delay_load ${VORN_DELAY_LOADED_DLL} "delay-loaded DLL not allowed: USER32.DLL")
# A program is spared the export rule only: its imports are held to the list all the same.
add_test(NAME dll.pe_tables.program_refuses_import_by_ordinal
         COMMAND ${CMAKE_SOURCE_DIR}/tests/dll/expect-refusal "import by ordinal not allowed: WS2_32.DLL!#111"
                 ${CMAKE_SOURCE_DIR}/tests/dll/check-pe-tables --program $<TARGET_FILE:bad_import_by_ordinal>
                 ${CMAKE_SOURCE_DIR}/tests/dll/xp-imports.txt)

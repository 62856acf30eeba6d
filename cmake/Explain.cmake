# The commentary in English: the table of the library's texts and its reader
# (vorn_commentary), and vorn-explain, which support staff run on a player's commentary.
# Its texts are UTF-8 in the program as in the sources, not GBK like the library's.
file(GLOB VORN_COMMENTARY_SOURCES CONFIGURE_DEPENDS tools/commentary/*.cpp)
add_library(vorn_commentary STATIC ${VORN_COMMENTARY_SOURCES})
target_include_directories(vorn_commentary PUBLIC tools/commentary)
target_compile_options(vorn_commentary PRIVATE -finput-charset=UTF-8 -Wall -Wextra ${VORN_SANITIZER_FLAGS})
target_link_libraries(vorn_commentary PUBLIC vorn_text_encoding)

add_executable(vorn-explain tools/vorn-explain/main.cpp)
target_compile_options(vorn-explain PRIVATE -finput-charset=UTF-8 -Wall -Wextra ${VORN_SANITIZER_FLAGS})
target_link_libraries(vorn-explain PRIVATE vorn_commentary)
target_link_options(vorn-explain PRIVATE ${VORN_SANITIZER_FLAGS})
vorn_ship_host_tool(vorn-explain)

# The host tests are defined after this file is included; they gain the table and the
# program once the whole directory has been read.
function(vorn_link_commentary_tests)
  target_link_libraries(vorn_host_tests PRIVATE vorn_commentary)
  target_compile_definitions(vorn_host_tests PRIVATE VORN_EXPLAIN_PROGRAM="$<TARGET_FILE:vorn-explain>")
  add_dependencies(vorn_host_tests vorn-explain)
endfunction()
cmake_language(DEFER CALL vorn_link_commentary_tests)

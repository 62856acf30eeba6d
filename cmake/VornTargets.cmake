# How every target of the project is made, in each of the four builds (VORN_BUILD, which the
# presets set):
#   host     g++ -m32 on Linux, the library over the simulated PC (presets host, tools, bench)
#   windows  mingw-w64 i686, the real DLL, its programs and the Wine tests (preset win32)
#   bridge   mingw-w64 x86_64, the 64-bit Vorn.dll that grades through the 32-bit one, and its
#            Wine tests (preset win64)
#   fuzz     clang-14 -m32 under libFuzzer (preset fuzz)
# A folder's CMakeLists.txt lists its sources once and calls these; the build decides the rest.
set(VORN_BUILDS host windows bridge fuzz)
set(VORN_BUILD "" CACHE STRING "The kind of build: host, windows, bridge or fuzz (set by the presets)")
set_property(CACHE VORN_BUILD PROPERTY STRINGS ${VORN_BUILDS})
if(NOT VORN_BUILD IN_LIST VORN_BUILDS)
  string(REPLACE ";" ", " known "${VORN_BUILDS}")
  message(FATAL_ERROR "VORN_BUILD is '${VORN_BUILD}', not one of ${known}: configure with a preset (cmake --preset host)")
endif()
# The Windows builds need their own compiler: a build of the wrong one would fail far from here.
if(VORN_BUILD STREQUAL "windows" AND NOT (WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 4))
  message(FATAL_ERROR "VORN_BUILD windows needs the mingw-w64 i686 toolchain (cmake/toolchain-mingw-i686.cmake)")
elseif(VORN_BUILD STREQUAL "bridge" AND NOT (WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 8))
  message(FATAL_ERROR "VORN_BUILD bridge needs the mingw-w64 x86_64 toolchain (cmake/toolchain-mingw-x86_64.cmake)")
elseif(VORN_BUILD STREQUAL "fuzz" AND NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "VORN_BUILD fuzz needs clang (libFuzzer)")
endif()

option(VORN_SANITIZE "Build host code and tests with ASan and UBSan" ON)
# The release's host tools are optimised builds without sanitizers (preset tools); the
# sanitizer builds stay the test builds.
option(VORN_SHIP_TOOLS "Install the host tools and the sample override file (cmake --install)" OFF)

# Sources are UTF-8. The library's narrow literals are written as GBK (code page 936), the
# encoding the commentary is read in; the tools' English texts and reports stay UTF-8.
set(VORN_GBK_TEXT_FLAGS -finput-charset=UTF-8 -fexec-charset=GBK)
set(VORN_UTF8_TEXT_FLAGS -finput-charset=UTF-8)

if(VORN_BUILD STREQUAL "fuzz")
  set(VORN_FUZZ_SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_compile_options(-O1 -g -Wall -Wextra ${VORN_FUZZ_SANITIZERS})
  add_link_options(${VORN_FUZZ_SANITIZERS})
else()
  add_compile_options(-Wall -Wextra)
  if(VORN_BUILD STREQUAL "host" AND VORN_SANITIZE)
    set(VORN_SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    add_compile_options(${VORN_SANITIZERS})
    add_link_options(${VORN_SANITIZERS})
  endif()
endif()

# clang writes narrow literals only as UTF-8, so the fuzzing build compiles a copy of each
# source whose characters outside ASCII are written as octal escapes of their GBK bytes
# (cmake/gbk-escape): the library then prints exactly the bytes of the other builds.
# Headers hold no such characters and are read where they are.
function(vorn_gbk_copies out_var)
  set(copies)
  foreach(source ${ARGN})
    get_filename_component(source ${source} ABSOLUTE)
    file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${source})
    set(copy ${CMAKE_BINARY_DIR}/gbk/${relative})
    get_filename_component(folder ${copy} DIRECTORY)
    add_custom_command(OUTPUT ${copy}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
      COMMAND perl ${CMAKE_SOURCE_DIR}/cmake/gbk-escape ${source} ${copy}
      DEPENDS ${source} ${CMAKE_SOURCE_DIR}/cmake/gbk-escape
      VERBATIM)
    list(APPEND copies ${copy})
  endforeach()
  set(${out_var} ${copies} PARENT_SCOPE)
endfunction()

# The sources of a target as this build compiles them, and the flags for their texts.
function(vorn_target_sources target texts)
  if(VORN_BUILD STREQUAL "fuzz" AND texts STREQUAL "GBK")
    vorn_gbk_copies(copies ${ARGN})
    target_sources(${target} PRIVATE ${copies})
    # A copy's own folder holds no headers: its includes are found beside the original.
    set(folders)
    foreach(source ${ARGN})
      get_filename_component(folder ${source} ABSOLUTE)
      get_filename_component(folder ${folder} DIRECTORY)
      list(APPEND folders ${folder})
    endforeach()
    list(REMOVE_DUPLICATES folders)
    target_include_directories(${target} PRIVATE ${folders})
  else()
    target_sources(${target} PRIVATE ${ARGN})
    if(texts STREQUAL "GBK")
      target_compile_options(${target} PRIVATE ${VORN_GBK_TEXT_FLAGS})
    else()
      target_compile_options(${target} PRIVATE ${VORN_UTF8_TEXT_FLAGS})
    endif()
  endif()
endfunction()

# The texts of a target's sources: GBK, the library's, unless UTF8_TEXTS was given.
function(vorn_texts out_var utf8)
  if(utf8)
    set(${out_var} UTF8 PARENT_SCOPE)
  else()
    set(${out_var} GBK PARENT_SCOPE)
  endif()
endfunction()

# vorn_library(NAME [UTF8_TEXTS] SOURCES ...): a static library of the project. Its texts are
# GBK unless UTF8_TEXTS says they are the tools' own UTF-8.
function(vorn_library name)
  cmake_parse_arguments(ARG "UTF8_TEXTS" "" "SOURCES" ${ARGN})
  add_library(${name} STATIC)
  vorn_texts(texts ${ARG_UTF8_TEXTS})
  vorn_target_sources(${name} ${texts} ${ARG_SOURCES})
  if(VORN_BUILD STREQUAL "fuzz")
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer-no-link)
  endif()
endfunction()

# vorn_program(NAME [UTF8_TEXTS] SOURCES ...): a program.
function(vorn_program name)
  cmake_parse_arguments(ARG "UTF8_TEXTS" "" "SOURCES" ${ARGN})
  add_executable(${name})
  vorn_texts(texts ${ARG_UTF8_TEXTS})
  vorn_target_sources(${name} ${texts} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${VORN_GENERATED_DIR})
  if(name IN_LIST VORN_RELEASED_PROGRAMS)
    vorn_split_debug(${name})
  endif()
endfunction()

# vorn_host_tests(NAME [UTF8_TEXTS] SOURCES ...): a GoogleTest program of the host build, its
# tests discovered into CTest.
function(vorn_host_tests name)
  vorn_program(${name} ${ARGN})
  target_link_libraries(${name} PRIVATE gtest gtest_main)
  # UBSan guards the library's arithmetic, whose code keeps it; in the tests' own code (gtest's
  # expansions, mostly) it found nothing and took half of the test build's time. ASan stays.
  if(VORN_SANITIZERS)
    target_compile_options(${name} PRIVATE -fno-sanitize=undefined)
  endif()
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
  target_compile_definitions(${name} PRIVATE VORN_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1;UBSAN_OPTIONS=print_stacktrace=1")
endfunction()

# vorn_msvc_import_library(MACHINE DEFINITION): Vorn.lib at the top of the build folder, the
# import library of MSVC's linkers, made from the export definition that made the DLL's own
# (MACHINE as llvm-dlltool names it: i386, i386:x86-64); its target vorn_msvc_import_library.
function(vorn_msvc_import_library machine definition)
  get_filename_component(definition ${definition} ABSOLUTE)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/Vorn.lib
    COMMAND llvm-dlltool -m ${machine} -d ${definition} -D Vorn.dll -l ${CMAKE_BINARY_DIR}/Vorn.lib
    DEPENDS ${definition}
    VERBATIM)
  add_custom_target(vorn_msvc_import_library ALL DEPENDS ${CMAKE_BINARY_DIR}/Vorn.lib)
endfunction()

# Fuzzing build (preset fuzz, clang): VornLV on the simulated PC under libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer, as a 32-bit process.
#
# clang writes narrow literals only as UTF-8, so every source is compiled from a copy whose
# characters outside ASCII are written as octal escapes of their GBK bytes: the library then
# prints exactly the bytes of the other builds.
set_target_properties(vorn_core PROPERTIES EXCLUDE_FROM_ALL TRUE)

set(VORN_GBK_DIR ${CMAKE_BINARY_DIR}/gbk)
file(GLOB_RECURSE VORN_FUZZ_HEADERS CONFIGURE_DEPENDS
     src/*.h sim/*.h include/*.h tests/fuzz/*.h tools/profiles/*.h tools/text-encoding/*.h)
file(GLOB VORN_FUZZ_SIM_SOURCES CONFIGURE_DEPENDS sim/*.cpp)
file(GLOB VORN_FUZZ_TARGET_SOURCES CONFIGURE_DEPENDS tests/fuzz/*.cpp)
# The seed writer reads the example profiles with the profiles library that vorn-sim uses.
file(GLOB VORN_FUZZ_PROFILE_SOURCES CONFIGURE_DEPENDS tools/profiles/*.cpp tools/text-encoding/*.cpp)

set(VORN_GBK_COPIES)
function(vorn_gbk_copy source out_var)
  file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${source})
  set(copy ${VORN_GBK_DIR}/${relative})
  get_filename_component(folder ${copy} DIRECTORY)
  add_custom_command(OUTPUT ${copy}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
    COMMAND perl ${CMAKE_SOURCE_DIR}/cmake/gbk-escape ${source} ${copy}
    DEPENDS ${source} ${CMAKE_SOURCE_DIR}/cmake/gbk-escape
    VERBATIM)
  set(${out_var} ${copy} PARENT_SCOPE)
endfunction()
function(vorn_gbk_copies out_var)
  set(copies)
  foreach(source ${ARGN})
    vorn_gbk_copy(${source} copy)
    list(APPEND copies ${copy})
  endforeach()
  set(${out_var} ${copies} PARENT_SCOPE)
endfunction()

vorn_gbk_copies(VORN_GBK_HEADERS ${VORN_FUZZ_HEADERS})
add_custom_target(vorn_gbk_headers DEPENDS ${VORN_GBK_HEADERS})
vorn_gbk_copies(VORN_GBK_LIBRARY_SOURCES ${VORN_CORE_SOURCES} ${VORN_FUZZ_SIM_SOURCES})
vorn_gbk_copies(VORN_GBK_TARGET_SOURCES ${VORN_FUZZ_TARGET_SOURCES} ${VORN_FUZZ_PROFILE_SOURCES})

set(VORN_FUZZ_SANITIZERS -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
set(VORN_FUZZ_FLAGS -O1 -g -Wall -Wextra ${VORN_FUZZ_SANITIZERS})

add_library(vorn_fuzz_library STATIC ${VORN_GBK_LIBRARY_SOURCES})
add_dependencies(vorn_fuzz_library vorn_gbk_headers)
target_include_directories(vorn_fuzz_library PUBLIC
  ${VORN_GBK_DIR}/src ${VORN_GBK_DIR}/src/platform ${VORN_GBK_DIR}/include ${VORN_GBK_DIR}/sim)
target_compile_definitions(vorn_fuzz_library PUBLIC VORN_STATIC)
target_compile_options(vorn_fuzz_library PRIVATE ${VORN_FUZZ_FLAGS} -fsanitize=fuzzer-no-link)

add_executable(vorn_fuzz ${VORN_GBK_TARGET_SOURCES})
add_dependencies(vorn_fuzz vorn_gbk_headers)
target_include_directories(vorn_fuzz PRIVATE ${VORN_GBK_DIR}/tests/fuzz ${VORN_GBK_DIR}/tools/profiles
  ${VORN_GBK_DIR}/tools/text-encoding)
target_compile_options(vorn_fuzz PRIVATE ${VORN_FUZZ_FLAGS} -fsanitize=fuzzer)
target_link_libraries(vorn_fuzz PRIVATE vorn_fuzz_library)
target_link_options(vorn_fuzz PRIVATE ${VORN_FUZZ_SANITIZERS} -fsanitize=fuzzer)

# The test command's share: a fixed number of runs from the committed seeds, with one seed
# for the random choices so that two runs of the same tree try the same inputs. New inputs
# go to a folder of the build, never into the committed corpus.
set(VORN_FUZZ_RUNS 20000 CACHE STRING "Inputs the fuzzing test runs")
set(VORN_FUZZ_WORK_CORPUS ${CMAKE_BINARY_DIR}/fuzz-corpus)
file(MAKE_DIRECTORY ${VORN_FUZZ_WORK_CORPUS})
add_test(NAME fuzz.vorn_lv
  COMMAND vorn_fuzz -runs=${VORN_FUZZ_RUNS} -seed=1 -max_len=16384 -timeout=10 -print_final_stats=1
          ${VORN_FUZZ_WORK_CORPUS} ${CMAKE_SOURCE_DIR}/tests/fuzz/corpus)
set_tests_properties(fuzz.vorn_lv PROPERTIES TIMEOUT 300 ENVIRONMENT "UBSAN_OPTIONS=print_stacktrace=1")

# The readers of machine profiles, INI and JSON Lines, under the same sanitizers: seeded with
# the example PCs in both formats.
file(GLOB VORN_PROFILE_FUZZ_SOURCES CONFIGURE_DEPENDS tests/fuzz-profiles/*.cpp)
vorn_gbk_copies(VORN_GBK_PROFILE_FUZZ_SOURCES ${VORN_PROFILE_FUZZ_SOURCES} ${VORN_FUZZ_PROFILE_SOURCES})
add_executable(profiles_fuzz ${VORN_GBK_PROFILE_FUZZ_SOURCES})
add_dependencies(profiles_fuzz vorn_gbk_headers)
target_include_directories(profiles_fuzz PRIVATE ${VORN_GBK_DIR}/tools/profiles ${VORN_GBK_DIR}/tools/text-encoding)
target_compile_options(profiles_fuzz PRIVATE ${VORN_FUZZ_FLAGS} -fsanitize=fuzzer)
target_link_libraries(profiles_fuzz PRIVATE vorn_fuzz_library)
target_link_options(profiles_fuzz PRIVATE ${VORN_FUZZ_SANITIZERS} -fsanitize=fuzzer)
set(VORN_PROFILE_FUZZ_WORK_CORPUS ${CMAKE_BINARY_DIR}/profiles-fuzz-corpus)
file(MAKE_DIRECTORY ${VORN_PROFILE_FUZZ_WORK_CORPUS})
add_test(NAME fuzz.profiles
  COMMAND profiles_fuzz -runs=${VORN_FUZZ_RUNS} -seed=1 -max_len=16384 -timeout=10 -print_final_stats=1
          ${VORN_PROFILE_FUZZ_WORK_CORPUS} ${CMAKE_SOURCE_DIR}/tests/fuzz-profiles/corpus)
set_tests_properties(fuzz.profiles PROPERTIES TIMEOUT 300 ENVIRONMENT "UBSAN_OPTIONS=print_stacktrace=1")

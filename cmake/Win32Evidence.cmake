# --- Evidence about the released Vorn.dll: endurance, DLL planting, the floor benchmark ------
# Needs the targets of the release (Vorn, vornlv, fake_nvapi) and VORN_XP_LINK_FLAGS.
set(VORN_EVIDENCE_DIR ${CMAKE_BINARY_DIR}/tests-evidence)

add_executable(vorn_endurance tests/wine/endurance/endurance.cpp)
set_target_properties(vorn_endurance PROPERTIES OUTPUT_NAME endurance RUNTIME_OUTPUT_DIRECTORY ${VORN_EVIDENCE_DIR})
target_compile_options(vorn_endurance PRIVATE -Wall -Wextra)
target_link_options(vorn_endurance PRIVATE ${VORN_XP_LINK_FLAGS})

add_executable(vorn_guest_caller tests/wine/callers/guest_caller.c)
set_target_properties(vorn_guest_caller PROPERTIES OUTPUT_NAME guest_caller RUNTIME_OUTPUT_DIRECTORY ${VORN_EVIDENCE_DIR})
target_compile_options(vorn_guest_caller PRIVATE -Wall -Wextra)
target_link_options(vorn_guest_caller PRIVATE -static-libgcc)

add_executable(vorn_bare_load tests/wine/planting/bare_load.c)
set_target_properties(vorn_bare_load PROPERTIES OUTPUT_NAME bare_load RUNTIME_OUTPUT_DIRECTORY ${VORN_EVIDENCE_DIR})
target_compile_options(vorn_bare_load PRIVATE -Wall -Wextra)

# One marker per DLL name a planted copy could take, each in a folder of its own.
foreach(planted nvapi ddraw d3d9)
  add_library(marker_${planted} SHARED tests/wine/planting/marker.c)
  set_target_properties(marker_${planted} PROPERTIES PREFIX "" OUTPUT_NAME ${planted}
    RUNTIME_OUTPUT_DIRECTORY ${VORN_EVIDENCE_DIR}/markers/${planted}
    ARCHIVE_OUTPUT_DIRECTORY ${VORN_EVIDENCE_DIR}/markers/${planted})
  target_compile_definitions(marker_${planted} PRIVATE MARKER_NAME="${planted}.dll")
  target_compile_options(marker_${planted} PRIVATE -Wall -Wextra)
  target_link_options(marker_${planted} PRIVATE -static-libgcc)
endforeach()

# The benchmark's programs; scripts/bench runs them, no test does.
add_executable(vorn_floor tests/bench/floor.cpp)
set_target_properties(vorn_floor PROPERTIES OUTPUT_NAME floor RUNTIME_OUTPUT_DIRECTORY ${VORN_EVIDENCE_DIR})
target_compile_options(vorn_floor PRIVATE -Wall -Wextra -O2)
target_link_options(vorn_floor PRIVATE -static-libgcc -static-libstdc++)

add_executable(vorn_timing tests/bench/vorn_timing.cpp)
set_target_properties(vorn_timing PROPERTIES OUTPUT_NAME vorn_timing RUNTIME_OUTPUT_DIRECTORY ${VORN_EVIDENCE_DIR})
target_compile_options(vorn_timing PRIVATE -Wall -Wextra -O2)
target_link_options(vorn_timing PRIVATE -static-libgcc -static-libstdc++)

# Sizes that keep these tests under three minutes under Wine (a call costs 0.4 s on the NVIDIA
# board, 1.5 s on the AMD board); scripts/endurance runs the full ones.
set(VORN_EVIDENCE_ENV "VORN_BUILD_DIR=${CMAKE_BINARY_DIR};VORN_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
    "VORN_DLL=$<TARGET_FILE:Vorn>;VORN_LV_EXE=$<TARGET_FILE:vornlv>;VORN_NVAPI_DOUBLE=$<TARGET_FILE:fake_nvapi>")
foreach(evidence_case "endurance nvidia calls 200" "endurance amd calls 25"
                      "endurance nvidia cycles 50" "endurance amd cycles 10" "planting"
                      "guest amd" "guest nvidia" "guest intel")
  separate_arguments(evidence_args UNIX_COMMAND "${evidence_case}")
  string(REPLACE ";" "." evidence_name "${evidence_args}")
  add_test(NAME wine.evidence.${evidence_name}
           COMMAND ${CMAKE_SOURCE_DIR}/tests/wine/evidence-case ${evidence_args})
  set_tests_properties(wine.evidence.${evidence_name} PROPERTIES FIXTURES_REQUIRED wine_display TIMEOUT 600
    ENVIRONMENT "${VORN_EVIDENCE_ENV}")
endforeach()

# The capture of a PC as a machine profile (tools/capture): the library's own probes asked
# for their raw answers, and the one conversion of those answers into a machine. vornlv.exe
# runs it on Windows; on the host it runs against the simulated PC, for its tests.
set(VORN_CAPTURE_SOURCES ${CMAKE_SOURCE_DIR}/tools/capture/capture.cpp
    ${CMAKE_SOURCE_DIR}/tools/capture/machine_of_answers.cpp)

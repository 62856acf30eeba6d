// Runs code and returns what it wrote to standard output.
#pragma once

#include <gtest/gtest.h>

#include <stdio.h>
#include <string>

template <typename Code>
std::string CaptureOutput(Code code) {
    fflush(stdout);
    testing::internal::CaptureStdout();
    code();
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

// Helpers of the Wine tests: what code wrote to standard output, and printf into a string.
#pragma once

#include <gtest/gtest.h>

#include <stdarg.h>
#include <stdio.h>
#include <string>

inline std::string Format(const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

template <typename Code>
std::string CaptureOutput(Code code) {
    fflush(stdout);
    testing::internal::CaptureStdout();
    code();
    fflush(stdout);
    return testing::internal::GetCapturedStdout();
}

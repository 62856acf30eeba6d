// Helpers of the Wine tests: what code wrote to standard output, printf into a string, and
// what the scenario hands the test (expected texts, files of the Unix side).
#pragma once

#include <gtest/gtest.h>

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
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

// A scenario variable, "" when unset. A CMake list cannot hold a tab, so the scenarios
// write it as \t.
inline std::string ScenarioText(const char* variable) {
    const char* value = getenv(variable);
    std::string text = value == nullptr ? "" : value;
    for (size_t tab; (tab = text.find("\\t")) != std::string::npos;) text.replace(tab, 2, "\t");
    return text;
}

// A file that the scenario wrote on the Unix side, byte for byte; Wine shows the Unix root
// as drive Z:. `*ok` tells whether it could be read.
inline std::string ReadUnixFile(const std::string& path, bool* ok) {
    std::string windowsPath = !path.empty() && path[0] == '/' ? "Z:" + path : path;
    std::string bytes;
    FILE* file = fopen(windowsPath.c_str(), "rb");
    *ok = file != nullptr;
    if (file == nullptr) return bytes;
    char buffer[4096];
    for (size_t length; (length = fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, length);
    fclose(file);
    return bytes;
}

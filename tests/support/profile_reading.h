// A simulated PC from a profile's text, for tests that expect the text to read.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "json_lines.h"
#include "ini_profile.h"

inline machine::Machine FromIni(const std::string& text) {
    ProfileReading reading = ParseProfile("pc.ini", text);
    EXPECT_TRUE(reading.Ok) << DescribeProfileError(reading.Error) << "\n" << text;
    return reading.Machine;
}

inline machine::Machine FromJson(const std::string& line) {
    PcReading reading = ParseJsonLine("pcs.jsonl", 1, line);
    EXPECT_TRUE(reading.Ok) << DescribeProfileError(reading.Error) << "\n" << line;
    return reading.Machine;
}

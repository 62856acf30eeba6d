// A fresh simulated PC per test, in a scratch current directory for override files.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "floating_point.h"
#include "sim.h"

class SimTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Installs `machine` (after the test has filled it in) and forgets earlier output.
    void Install() { sim::Install(machine); }
    // Writes a file into the scratch current directory.
    void WriteFile(const std::string& name, const std::string& content);
    // Every object and library the code created or loaded has been released, the driver's
    // initialisations balanced, and no registry key created.
    void ExpectNothingHeld();

    machine::Machine machine;

private:
    std::string previousDirectory_;
    std::string scratch_;
    uint16_t x87ControlWord_ = 0;
    uint32_t mxcsr_ = 0;
};

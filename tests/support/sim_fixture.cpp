// Gives each test a fresh simulated PC in a scratch current directory, with helpers to write
// override files and to check that nothing is left held.
#include "sim_fixture.h"

#include <fstream>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

void SimTest::SetUp() {
    char buffer[4096];
    previousDirectory_ = getcwd(buffer, sizeof buffer) ? buffer : ".";
    char pattern[] = "/tmp/vorn-test-XXXXXX";
    char* made = mkdtemp(pattern);
    ASSERT_NE(made, nullptr);
    scratch_ = made;
    ASSERT_EQ(chdir(scratch_.c_str()), 0);
    machine = machine::Machine();
    sim::Install(machine);
    x87ControlWord_ = sim::X87ControlWord();
    mxcsr_ = sim::Mxcsr();
}

void SimTest::TearDown() {
    // Probes called on their own leave what the simulated Direct3D set; the next test starts
    // from the process's own settings.
    sim::SetX87ControlWord(x87ControlWord_);
    sim::SetMxcsr(mxcsr_);
    if (chdir(previousDirectory_.c_str()) != 0) ADD_FAILURE() << "cannot return to " << previousDirectory_;
    std::error_code ignored;
    std::filesystem::remove_all(scratch_, ignored);
}

void SimTest::WriteFile(const std::string& name, const std::string& content) {
    std::ofstream(name, std::ios::binary) << content;
}

void SimTest::ExpectNothingHeld() {
    EXPECT_EQ(sim::LiveObjects(), 0) << "COM objects or registry keys left open";
    EXPECT_EQ(sim::LoadedLibraries(), 0) << "libraries left loaded";
    EXPECT_EQ(sim::NvapiInitializations(), 0) << "NvAPI_Initialize and NvAPI_Unload do not balance";
    EXPECT_TRUE(sim::Traced().KeysCreated.empty()) << "a registry key was created";
}

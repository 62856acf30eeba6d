// The commentary is read as code page 936: a build that writes its literals in any other
// charset must fail here, whatever the rest of the tests compare against.
#include "probes/processor.h"

#include <string>

#include "sim_fixture.h"

namespace {

class GbkTest : public SimTest {};

TEST_F(GbkTest, TheProcessorNameLineIsWrittenInGbk) {
    machine::SetRegistryString(machine, machine::kProcessorKey, "ProcessorNameString", "X");
    Install();
    ProcessorFacts facts = {};
    ProbeProcessor(&facts);
    // "CPU名称: X\n"
    const unsigned char expected[] = {0x43, 0x50, 0x55, 0xC3, 0xFB, 0xB3, 0xC6, 0x3A, 0x20, 0x58, 0x0A};
    std::string line = sim::Output().substr(0, sizeof expected);
    EXPECT_EQ(line, std::string(reinterpret_cast<const char*>(expected), sizeof expected));
}

}  // namespace

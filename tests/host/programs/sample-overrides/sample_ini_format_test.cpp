// The sample's text, as an operator and GetPrivateProfileIntA read it: the header names the
// database version and how to make the sample again, each entry sits under a comment line of its own with the device's name,
// keys are the device IDs in lower-case hexadecimal of at least four digits, sorted.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "pci_ids.h"
#include "sample_ini.h"

namespace {

std::string Sample(const std::string& database) {
    std::istringstream in(database);
    std::vector<std::string> problems;
    PciDatabase read = ReadPciIds(in, "db", &problems);
    EXPECT_EQ(problems, std::vector<std::string>());
    return MakeSampleIni(read, nullptr);
}

// The sections and their entries with the name above each, without the comments that
// explain the file and each section.
std::string Body(const std::string& sample) {
    std::vector<std::string> lines;
    std::istringstream in(sample);
    for (std::string line; std::getline(in, line);) lines.push_back(line + "\n");
    std::string body;
    for (size_t i = 0; i < lines.size(); ++i) {
        bool entry = lines[i].find('=') != std::string::npos;
        bool name = lines[i][0] == ';' && !entry && i + 1 < lines.size() && lines[i + 1].find('=') != std::string::npos;
        if (lines[i][0] == '[' || entry || name) body += lines[i];
    }
    return body;
}

TEST(SampleIniFormat, EntriesUnderTheirNamesWithFourDigitLowerCaseKeysInOrder) {
    std::string sample = Sample(
        "#\tVersion: 2099.01.02\n"
        "10DE  NVIDIA Corporation\n"
        "\t0A20  GT216 [GeForce GT 220]\n"
        "\t0020  NV4 [Riva TNT]\n"
        "\t0191  G80 [GeForce 8800 GTX]\n"
        "8086  Intel Corporation\n"
        "\t0412  Xeon E3-1200 v3/4th Gen Core Processor Integrated Graphics Controller\n");
    EXPECT_EQ(Body(sample),
              "[legacyNV]\r\n"
              "; G80 [GeForce 8800 GTX]\r\n"
              "0191=1\r\n"
              "; GT216 [GeForce GT 220]\r\n"
              "0a20=1\r\n"
              "[10de]\r\n"
              "; NV4 [Riva TNT]\r\n"
              ";0020=3\r\n"
              "[1002]\r\n"
              "[8086]\r\n"
              "; Xeon E3-1200 v3/4th Gen Core Processor Integrated Graphics Controller\r\n"
              ";0412=2\r\n");
    EXPECT_NE(sample.find("pci.ids) version 2099.01.02.\r\n"), std::string::npos) << sample;
    // How to make it again: the program's sources, and where scripts/build (the tools preset) puts it.
    EXPECT_NE(sample.find("; Made by programs/sample-overrides from the PCI ID database (pci.ids) version 2099.01.02.\r\n"
                          "; To make it again from a newer database: install it (Debian's pci.ids package) and run\r\n"
                          "; scripts/build, which writes dist/evalPerformance.sample.ini, or run the program it builds:\r\n"
                          ";   build/tools/sample-overrides /usr/share/misc/pci.ids evalPerformance.sample.ini\r\n"),
              std::string::npos)
        << sample;
    EXPECT_TRUE(std::filesystem::is_directory(std::string(VORN_SOURCE_DIR) + "/programs/sample-overrides"));
}

TEST(SampleIniFormat, SaysSoWhenTheDatabaseHasNoVersion) {
    std::string sample = Sample("10de  NVIDIA Corporation\n");
    EXPECT_NE(sample.find("version (no version in its header)"), std::string::npos) << sample;
}

}  // namespace

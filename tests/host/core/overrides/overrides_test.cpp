// The override values are read from their own file, section and key, at the moment of the read,
// whatever the case of the names.
#include "overrides/overrides.h"

#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "sim_fixture.h"

namespace {

AdapterIdentity Board(uint32_t vendor, uint32_t device, const char* vendorKey, const char* deviceKey) {
    AdapterIdentity identity = {};
    identity.VendorId = vendor;
    identity.DeviceId = device;
    strcpy(identity.VendorKey, vendorKey);
    strcpy(identity.DeviceKey, deviceKey);
    return identity;
}

const AdapterIdentity Gtx970 = Board(0x10DE, 0x13C2, "10de", "13c2");
const AdapterIdentity Rx480 = Board(0x1002, 0x67DF, "1002", "67df");
const AdapterIdentity Gt240 = Board(0x10DE, 0x0A20, "10de", "0a20");

class OverridesTest : public SimTest {
protected:
    struct Reads {
        uint32_t Legacy;
        uint32_t Nvidia;
        uint32_t Amd;
        uint32_t Cap;
    };
    Reads ReadAll() {
        Reads reads;
        reads.Legacy = ReadLegacyNvidiaFlag(Gtx970);
        GraphicsRoute route = {};
        reads.Nvidia = ReadBoardOverride(Gtx970, 3, &route);
        reads.Amd = ReadBoardOverride(Rx480, 4, &route);
        reads.Cap = ReadEightGigabyteCap();
        return reads;
    }
};

TEST_F(OverridesTest, EachValueIsAskedOfItsFileSectionAndKey) {
    ReadAll();
    const std::vector<std::string> expected = {
        ".\\evalPerformance.ini|legacyNV|13c2",
        ".\\evalPerformance.ini|10de|13c2",
        ".\\evalPerformance.ini|1002|67df",
        ".\\Tolkgameset.ini|BV|8gmax",
    };
    EXPECT_EQ(sim::Traced().ProfileReads, expected);
}

TEST_F(OverridesTest, WithoutFilesEveryDefaultApplies) {
    Reads reads = ReadAll();
    EXPECT_EQ(reads.Legacy, 0u);
    EXPECT_EQ(reads.Nvidia, 3u);
    EXPECT_EQ(reads.Amd, 4u);
    EXPECT_EQ(reads.Cap, 0u);
}

TEST_F(OverridesTest, SectionsAndKeysMatchWhateverTheirCase) {
    WriteFile("evalPerformance.ini", "[LegacyNV]\r\n13C2=1\r\n[10DE]\r\n13C2=7\r\n[1002]\r\n67DF=9\r\n");
    WriteFile("Tolkgameset.ini", "[bv]\r\n8GMAX=6\r\n");
    Reads reads = ReadAll();
    EXPECT_EQ(reads.Legacy, 1u);
    EXPECT_EQ(reads.Nvidia, 7u);
    EXPECT_EQ(reads.Amd, 9u);
    EXPECT_EQ(reads.Cap, 6u);
}

TEST_F(OverridesTest, ADeviceIsListedUnderItsPaddedKey) {
    WriteFile("evalPerformance.ini", "[legacyNV]\na20=1\n[10de]\na20=8\n");
    EXPECT_EQ(ReadLegacyNvidiaFlag(Gt240), 0u);
    GraphicsRoute route = {};
    EXPECT_EQ(ReadBoardOverride(Gt240, 3, &route), 3u);
    WriteFile("evalPerformance.ini", "[legacyNV]\n0a20=1\n[10de]\n0a20=8\n");
    EXPECT_EQ(ReadLegacyNvidiaFlag(Gt240), 1u);
    EXPECT_EQ(ReadBoardOverride(Gt240, 3, &route), 8u);
    EXPECT_TRUE(route.ReadOverride);
    EXPECT_EQ(route.OverrideValue, 8u);
}

TEST_F(OverridesTest, TheFilesAreSeenInTheCurrentDirectoryAtTheMomentOfTheRead) {
    ASSERT_EQ(mkdir("client", 0700), 0);
    std::string machineFile = "[BV]\n8gmax=6\n";
    std::string boardFile = "[legacyNV]\n13c2=1\n[10de]\n13c2=5\n[1002]\n67df=8\n";
    WriteFile("client/evalPerformance.ini", boardFile);
    WriteFile("client/Tolkgameset.ini", machineFile);

    Reads elsewhere = ReadAll();
    EXPECT_EQ(elsewhere.Legacy, 0u);
    EXPECT_EQ(elsewhere.Nvidia, 3u);
    EXPECT_EQ(elsewhere.Amd, 4u);
    EXPECT_EQ(elsewhere.Cap, 0u);

    ASSERT_EQ(chdir("client"), 0);
    Reads inside = ReadAll();
    EXPECT_EQ(inside.Legacy, 1u);
    EXPECT_EQ(inside.Nvidia, 5u);
    EXPECT_EQ(inside.Amd, 8u);
    EXPECT_EQ(inside.Cap, 6u);

    WriteFile("Tolkgameset.ini", "[BV]\n8gmax=65536\n");
    EXPECT_EQ(ReadEightGigabyteCap(), 65536u) << "a changed file is seen as changed";
    unlink("Tolkgameset.ini");
    EXPECT_EQ(ReadEightGigabyteCap(), 0u);
}

}  // namespace

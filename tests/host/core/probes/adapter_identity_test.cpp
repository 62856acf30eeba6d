// Display adapter 0's identity: its IDs and keys, and an unidentified board when Direct3D 9 cannot
// say.
#include "probes/adapter_identity.h"

#include "sim_fixture.h"

namespace {

class AdapterIdentityTest : public SimTest {};

struct IdentityCase {
    uint32_t VendorId;
    uint32_t DeviceId;
    const char* VendorKey;
    const char* DeviceKey;
};

TEST_F(AdapterIdentityTest, KeysAreLowerCaseHexWithTheDeviceKeyPaddedToFourDigits) {
    const IdentityCase cases[] = {
        {0x10DE, 0x13C2, "10de", "13c2"}, {0x10DE, 0x0A20, "10de", "0a20"}, {0x1002, 0x0050, "1002", "0050"},
        {0x8086, 0x0005, "8086", "0005"}, {0x00A0, 0x0000, "a0", "0000"},     {0x1002, 0x67DF, "1002", "67df"},
        {0x10DE, 0x1180, "10de", "1180"}, {0xFFFF, 0xFFFFF, "ffff", "fffff"},
    };
    for (const IdentityCase& c : cases) {
        machine.D3D9.VendorId = c.VendorId;
        machine.D3D9.DeviceId = c.DeviceId;
        Install();
        AdapterIdentity identity;
        QueryAdapterIdentity(&identity);
        EXPECT_EQ(identity.VendorId, c.VendorId);
        EXPECT_EQ(identity.DeviceId, c.DeviceId);
        EXPECT_STREQ(identity.VendorKey, c.VendorKey);
        EXPECT_STREQ(identity.DeviceKey, c.DeviceKey);
        EXPECT_EQ(sim::Output(), std::string("VEN ID: ") + c.VendorKey + "\tDEV ID: " + c.DeviceKey + "\n");
        ExpectNothingHeld();
        EXPECT_TRUE(sim::Traced().BareNameLoads.empty());
    }
}

TEST_F(AdapterIdentityTest, WithoutAnIdentifierTheBoardIsUnidentified) {
    struct Failure {
        const char* What;
        void (*Apply)(machine::Machine&);
    } failures[] = {
        {"no d3d9.dll", [](machine::Machine& m) { m.D3D9.DllPresent = false; }},
        {"Direct3DCreate9 gives NULL", [](machine::Machine& m) { m.D3D9.CreateReturnsNull = true; }},
        {"identifier query fails", [](machine::Machine& m) { m.D3D9.IdentifierResult = E_FAIL; }},
    };
    for (const Failure& failure : failures) {
        machine = machine::Machine();
        machine.D3D9.VendorId = 0x10DE;
        machine.D3D9.DeviceId = 0x13C2;
        failure.Apply(machine);
        Install();
        AdapterIdentity identity;
        memset(&identity, 0x5A, sizeof identity);
        QueryAdapterIdentity(&identity);
        EXPECT_EQ(identity.VendorId, 0u) << failure.What;
        EXPECT_EQ(identity.DeviceId, 0u) << failure.What;
        EXPECT_EQ(sim::Output(), "VEN ID: 0\tDEV ID: 0000\n") << failure.What;
        ExpectNothingHeld();
    }
}

TEST_F(AdapterIdentityTest, Direct3DComesFromTheSystemDirectoryOnOlderKernelsToo) {
    machine.Kernel.SupportsSearchSystem32 = false;
    machine.D3D9.VendorId = 0x8086;
    machine.D3D9.DeviceId = 0x0412;
    Install();
    AdapterIdentity identity;
    QueryAdapterIdentity(&identity);
    EXPECT_EQ(identity.VendorId, 0x8086u);
    ASSERT_EQ(sim::Traced().LibraryLoads.size(), 1u);
    EXPECT_EQ(sim::Traced().LibraryLoads[0], "C:\\windows\\system32\\d3d9.dll");
    EXPECT_TRUE(sim::Traced().BareNameLoads.empty());
    ExpectNothingHeld();
}

}  // namespace

// VornLV as a game calls it: the whole commentary in order, the return codes and levels it writes,
// and nothing held after the call.
#include "vorn.h"

#include "graphics_boards.h"
#include "sim_fixture.h"
#include "system_pc.h"

namespace {

class VornLVTest : public SimTest {
protected:
    // An Intel board on a quad-core PC with 8 GB: DX9C graphics 2 and system 10; DX11
    // graphics 0 and system 5.
    void DescribeIntelPc(DWORD registryMajor, DWORD registryMinor, DWORD versionExMajor) {
        machine.D3D9.VendorId = 0x8086;
        machine.D3D9.DeviceId = 0x0412;
        system_pc::Describe(machine, {"Intel(R) Core(TM) i5", 4, 4, 3000, 8192, registryMajor, registryMinor, true});
        machine.Kernel.VersionExMajor = versionExMajor;
    }

    int Call(unsigned short* dx9, unsigned short* dx11) {
        *dx9 = *dx11 = 0xFFFF;
        int result = VornLV(dx9, dx11);
        ExpectNothingHeld();
        return result;
    }
};

const char* const kIntelIdentity = "VEN ID: 8086\tDEV ID: 0412\n本机为intel集成显卡\n";
const char* const kProcessorLines =
    "CPU名称: Intel(R) Core(TM) i5\nCPU物理核心数:4\nCPU核心频率: 3000 MHZ\n物理内存大小: 8192 M\n";

TEST_F(VornLVTest, WritesTheWholeCommentaryInOrderWhenBothTiersAreGraded) {
    DescribeIntelPc(10, 0, 6);
    Install();
    unsigned short dx9, dx11;
    EXPECT_EQ(Call(&dx9, &dx11), 3);
    EXPECT_EQ(dx9, 2);
    EXPECT_EQ(dx11, 0);
    EXPECT_EQ(sim::Output(), std::string(kIntelIdentity) + "DX9C显卡评分:2\n\n" + kProcessorLines +
                                 "操作系统版本: Windows 10 64位\nCPU,内存,系统评分:10\n\n" + kIntelIdentity +
                                 "DX11显卡评分:0\n\n" + kProcessorLines +
                                 "操作系统版本: Windows 10 64位\nCPU,内存,系统评分:5\n\n");
}

TEST_F(VornLVTest, ReturnCodesAgreeWithTheOutputs) {
    struct Case {
        const char* What;
        const char* IntelOverride;  // evalPerformance.ini body, or null
        DWORD RegistryMajor, RegistryMinor, VersionExMajor;
        BOOL VersionExResult;
        int Result;
        unsigned short Dx9, Dx11;
        bool Dx11Graded;
    } cases[] = {
        {"both tiers", nullptr, 10, 0, 6, TRUE, 3, 2, 0, true},
        {"a stronger Intel board", "[8086]\n0412=7\n", 10, 0, 6, TRUE, 3, 7, 0, true},
        {"Windows XP stops after DX9C", nullptr, 5, 1, 5, TRUE, 1, 2, 0, false},
        {"a DX9C score of 0 stops at once", "[8086]\n0412=0\n", 10, 0, 6, TRUE, 0, 0, 0, false},
        {"XP with a DX9C level of 0 still returns 0", "[8086]\n0412=0\n", 5, 1, 5, TRUE, 0, 0, 0, false},
        {"a failing version call grades both tiers", nullptr, 10, 0, 5, FALSE, 3, 2, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.What);
        machine = machine::Machine();
        DescribeIntelPc(c.RegistryMajor, c.RegistryMinor, c.VersionExMajor);
        machine.Kernel.VersionExResult = c.VersionExResult;
        Install();
        if (c.IntelOverride) WriteFile("evalPerformance.ini", c.IntelOverride);
        else std::remove("evalPerformance.ini");
        unsigned short dx9, dx11;
        EXPECT_EQ(Call(&dx9, &dx11), c.Result);
        EXPECT_EQ(dx9, c.Dx9);
        EXPECT_EQ(dx11, c.Dx11);
        EXPECT_EQ(sim::Output().find("DX11显卡评分") != std::string::npos, c.Dx11Graded);
        EXPECT_EQ(sim::Output().find("DX9C显卡评分:"), sim::Output().find("\n") + 1 + strlen("本机为intel集成显卡\n"));
        // The version gate asks the platform only once the DX9C level is above 0.
        EXPECT_EQ(sim::Traced().VersionExCalls, c.Dx9 == 0 ? 0 : 1);
    }
}

TEST_F(VornLVTest, LoadsDirect3DOncePerCallAndHoldsNothingAfterIt) {
    DescribeIntelPc(10, 0, 6);
    machine.DDraw.DllPresent = true;
    Install();
    unsigned short dx9, dx11;
    for (int call = 0; call < 2; ++call) {
        EXPECT_EQ(Call(&dx9, &dx11), 3);
        EXPECT_EQ(sim::Traced().ModulesMapped, std::vector<std::string>(call + 1, "d3d9.dll"));
        EXPECT_TRUE(sim::Traced().BareNameLoads.empty());
    }
}

TEST_F(VornLVTest, TheLevelIsTheSmallerScoreOfItsTier) {
    // An NVIDIA board without its driver library scores by memory only, at most 3; an XP
    // system scores 4 here: the smaller is 3. With a 1 GB board and an override of 9 the
    // board scores 8 and the system 4 wins instead.
    struct Case {
        DWORD VideoBytes;
        const char* Override;
        unsigned short Dx9;
    } cases[] = {{2u << 30, nullptr, 3}, {1u << 30, "[10de]\n0a20=9\n", 4}};
    for (const Case& c : cases) {
        machine = machine::Machine();
        machine.D3D9.VendorId = 0x10DE;
        machine.D3D9.DeviceId = 0x0A20;
        machine.DDraw.DllPresent = true;
        machine.DDraw.Devices.push_back(machine::DirectDrawDevice{false, {}, "DirectDraw HAL", "display", nullptr});
        machine.DDraw.TotalLocalBytes = c.VideoBytes;
        system_pc::Describe(machine, {"Intel(R) Pentium(R) 4", 1, 2, 3000, 1024, 5, 1, false});
        machine.Kernel.VersionExMajor = 5;
        Install();
        if (c.Override) WriteFile("evalPerformance.ini", c.Override);
        unsigned short dx9, dx11;
        EXPECT_EQ(Call(&dx9, &dx11), 1);
        EXPECT_EQ(dx9, c.Dx9);
        EXPECT_EQ(dx11, 0);
    }
}

TEST_F(VornLVTest, TheDx11LevelIsTheSmallerOfTheDx11GraphicsAndSystemScores) {
    // Boards that reach the DX11 tier, on PCs chosen so that the graphics score is above the
    // system score in some rows and below it in others: the level must follow the smaller
    // one in both directions.
    const system_pc::Pc quadCore8GB = {"Intel(R) Core(TM) i5", 4, 4, 3000, 8192, 10, 0, true};      // DX11 5
    const system_pc::Pc quadCore4GB = {"Intel(R) Core(TM) i5", 4, 4, 3000, 4096, 10, 0, true};      // DX11 1
    const system_pc::Pc eightCore16GB = {"Intel(R) Core(TM) i7", 8, 16, 3600, 16320, 10, 0, true};  // DX11 8
    const struct {
        const char* What;
        void (*Board)(machine::Machine&);
        system_pc::Pc Pc;
        unsigned short Dx9, Dx11Graphics, Dx11System, Dx11;
    } cases[] = {
        {"NVIDIA Maxwell board on a quad core with 8 GB",
         [](machine::Machine& m) { graphics_boards::Nvidia(m, 0x17C8, "GeForce GTX 980 Ti", 12288, 3072, 384); },
         quadCore8GB, 10, 10, 5, 5},
        {"NVIDIA Kepler board on an eight-core PC with 16 GB",
         [](machine::Machine& m) { graphics_boards::Nvidia(m, 0x1180, "GeForce GTX 680", 4096, 1536, 256); },
         eightCore16GB, 10, 7, 8, 7},
        {"AMD GCN board on a quad core with 4 GB",
         [](machine::Machine& m) { graphics_boards::Amd(m, 0x6798, true, 32, 3072, 384, 1050, 1500); },
         quadCore4GB, 7, 5, 1, 1},
        {"AMD 5 and 6 series board on an eight-core PC with 16 GB",
         [](machine::Machine& m) { graphics_boards::Amd(m, 0x6718, false, 20, 2048, 256, 880, 1200); },
         eightCore16GB, 9, 3, 8, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        machine = machine::Machine();
        c.Board(machine);
        system_pc::Describe(machine, c.Pc);
        machine.Kernel.VersionExMajor = 10;
        Install();
        unsigned short dx9, dx11;
        EXPECT_EQ(Call(&dx9, &dx11), 3);
        EXPECT_EQ(dx9, c.Dx9);
        EXPECT_EQ(dx11, c.Dx11);
        const std::string& output = sim::Output();
        EXPECT_NE(output.find("DX11显卡评分:" + std::to_string(c.Dx11Graphics) + "\n\n"), std::string::npos) << output;
        const std::string systemLine = "CPU,内存,系统评分:" + std::to_string(c.Dx11System) + "\n\n";
        ASSERT_GE(output.size(), systemLine.size());
        EXPECT_EQ(output.substr(output.size() - systemLine.size()), systemLine) << output;
    }
}

}  // namespace

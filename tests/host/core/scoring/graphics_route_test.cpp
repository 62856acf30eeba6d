// The route each graphics scorer records: the rule that decided the score, whether a DX11 gate
// refused the board, and the board entry read on the way, for a board of each kind.
#include <set>
#include <string>

#include "graphics_boards.h"
#include "scoring/scores.h"
#include "sim_fixture.h"

namespace {

using namespace graphics_boards;

class GraphicsRouteTest : public SimTest {};

struct TierRoute {
    const char* Route;
    bool GateFailed;
    bool ReadOverride;
    uint32_t OverrideValue;
};

std::string Describe(const GraphicsRoute& route) {
    std::string text = GraphicsRouteText(route.Name);
    if (route.GateFailed) text += " gate failed";
    if (route.ReadOverride) text += " read " + std::to_string(route.OverrideValue);
    return text;
}

std::string Describe(const TierRoute& route) {
    std::string text = route.Route;
    if (route.GateFailed) text += " gate failed";
    if (route.ReadOverride) text += " read " + std::to_string(route.OverrideValue);
    return text;
}

TEST_F(GraphicsRouteTest, EachKindOfBoardTakesItsRoute) {
    const struct {
        const char* What;
        void (*Describe)(machine::Machine& m);
        const char* BoardFile;  // nullptr: no override file
        TierRoute Dx9;
        TierRoute Dx11;
    } cases[] = {
        {"Intel board without an entry", [](machine::Machine& m) { m.D3D9.VendorId = 0x8086, m.D3D9.DeviceId = 0x0412; },
         nullptr, {"intel-override", false, true, 2}, {"intel", false, false, 0}},
        {"Intel board with an entry", [](machine::Machine& m) { m.D3D9.VendorId = 0x8086, m.D3D9.DeviceId = 0x0412; },
         "[8086]\n0412=7\n", {"intel-override", false, true, 7}, {"intel", false, false, 0}},
        {"unknown vendor", [](machine::Machine& m) { m.D3D9.VendorId = 0x1234, m.D3D9.DeviceId = 0x5678; },
         "[1234]\n5678=9\n", {"unknown-vendor", false, false, 0}, {"unknown-vendor", false, false, 0}},
        {"NVIDIA board without its driver interface",
         [](machine::Machine& m) {
             m.D3D9.VendorId = 0x10DE, m.D3D9.DeviceId = 0x13C2;
             DirectDrawMemory(m, 1024 * kMB);
         },
         "[10de]\n13c2=5\n", {"nvidia-memory-only", false, true, 5}, {"nvidia-no-shaders", false, false, 0}},
        {"NVIDIA board listed under legacyNV, short of memory for DX11",
         [](machine::Machine& m) { Nvidia(m, 0x0A20, "GeForce GT 240", 512, 96, 128); }, "[legacyNV]\n0a20=1\n",
         {"nvidia-legacy", false, false, 0}, {"nvidia-legacy", true, false, 0}},
        {"NVIDIA Kepler-class board", [](machine::Machine& m) { Nvidia(m, 0x1180, "GeForce GTX 680", 2048, 1536, 256); },
         nullptr, {"nvidia-kepler", false, false, 0}, {"nvidia-kepler", false, false, 0}},
        {"NVIDIA Maxwell-class board", [](machine::Machine& m) { Nvidia(m, 0x13C2, "GeForce GTX 970", 4096, 1664, 256); },
         nullptr, {"nvidia-kepler", false, false, 0}, {"nvidia-maxwell", false, false, 0}},
        {"NVIDIA Maxwell-class board on a 64-bit bus",
         [](machine::Machine& m) { Nvidia(m, 0x1287, "GeForce GT 730", 2048, 384, 64); }, nullptr,
         {"nvidia-kepler", false, false, 0}, {"nvidia-maxwell", true, false, 0}},
        {"AMD board over GINF", [](machine::Machine& m) { Amd(m, 0x67DF, true, 36, 8192, 256, 1266, 2000); },
         "[1002]\n67df=3\n", {"amd-ginf", false, false, 0}, {"amd-ginf", false, false, 0}},
        {"AMD board over GINF on a 64-bit bus", [](machine::Machine& m) { Amd(m, 0x6779, false, 2, 1024, 64, 650, 800); },
         nullptr, {"amd-ginf", false, false, 0}, {"amd-ginf", true, false, 0}},
        {"AMD board without GINF",
         [](machine::Machine& m) {
             AmdWithoutGinf(m, 0x68B8);
             DirectDrawMemory(m, 1024 * kMB);
         },
         "[1002]\n68b8=7\n", {"amd-memory-only", false, true, 7}, {"amd-override", false, true, 7}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        machine = machine::Machine();
        c.Describe(machine);
        Install();
        if (c.BoardFile != nullptr) WriteFile("evalPerformance.ini", c.BoardFile);
        else std::remove("evalPerformance.ini");
        GraphicsScore dx9 = ScoreDx9Graphics();
        GraphicsScore dx11 = ScoreDx11Graphics();
        EXPECT_EQ(Describe(dx9.Route), Describe(c.Dx9));
        EXPECT_EQ(Describe(dx11.Route), Describe(c.Dx11));
        for (const GraphicsRoute* route : {&dx9.Route, &dx11.Route}) {
            EXPECT_EQ(route->Board.VendorId, machine.D3D9.VendorId);
            EXPECT_EQ(route->Board.DeviceId, machine.D3D9.DeviceId);
            EXPECT_EQ(route->Entry, EntryUnknown) << "the library alone cannot tell";
        }
    }
}

TEST_F(GraphicsRouteTest, EveryRouteHasItsOwnName) {
    std::set<std::string> names;
    for (int name = RouteNotGraded; name <= RouteAmdGinf; ++name)
        names.insert(GraphicsRouteText((GraphicsRouteName)name));
    EXPECT_EQ(names.size(), (size_t)RouteAmdGinf + 1);
    EXPECT_EQ(std::string(GraphicsRouteText(RouteNotGraded)), "");
}

}  // namespace

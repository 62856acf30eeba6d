// VornLV as a guest in the game's process: the calling thread gets its floating-point
// settings back, overlapping calls each get their own answer, the registry is only read and
// the NVIDIA driver's initialisations are balanced.
#include <string>
#include <thread>
#include <vector>

#include "floating_point.h"
#include "graphics_boards.h"
#include "probes/amd_ginf.h"
#include "sim_fixture.h"
#include "system_pc.h"
#include "vorn.h"

namespace {

using namespace graphics_boards;

const system_pc::Pc kQuadCore = {"Intel(R) Core(TM) i5-4590 CPU @ 3.30GHz", 4, 4, 3300, 8128, 10, 0, true};

void AmdOverGinf(machine::Machine& m) {
    // 36 compute units, 8192 MB on a 256-bit bus; the last number is the memory clock.
    Amd(m, 0x67DF, true, 36, 8192, 256, 1340, 2000);
    system_pc::Describe(m, kQuadCore);
}
void AmdWithoutChannel(machine::Machine& m) {
    AmdWithoutGinf(m, 0x6719);
    // With no GINF channel to ask, the memory size has to come from DirectDraw.
    DirectDrawMemory(m, 2048 * kMB);
    system_pc::Describe(m, kQuadCore);
}
void NvidiaOverNvapi(machine::Machine& m) {
    Nvidia(m, 0x13C2, "GeForce GTX 970", 4096, 1664, 256);
    system_pc::Describe(m, kQuadCore);
}
void IntelBoard(machine::Machine& m) {
    m.D3D9.VendorId = 0x8086;
    m.D3D9.DeviceId = 0x0412;
    system_pc::Describe(m, kQuadCore);
}
void UnidentifiedBoard(machine::Machine& m) {
    m.D3D9.VendorId = 0x1234;
    system_pc::Describe(m, kQuadCore);
}
void AmdOnWindowsXp(machine::Machine& m) {
    Amd(m, 0x6719, false, 22, 2048, 256, 880, 1375);
    system_pc::Describe(m, {"Intel(R) Core(TM)2 Duo CPU E8400 @ 3.00GHz", 2, 2, 3000, 4032, 5, 1, false});
    // The kernel's version answer is set as well as the 5.1 given to Describe, and after it, so
    // that this value is the one that stands.
    m.Kernel.VersionExMajor = 5;
}

struct Board {
    const char* What;
    // Sets just what the board needs and resets nothing, so the caller must start from a fresh
    // Machine.
    void (*Describe)(machine::Machine&);
    int Result;  // what the call returns on this board: each early return is a path of its own
};

// The test of overlapping calls picks rows 0 and 2 by position, the GINF and the NVAPI board, so a
// row put in front of them changes what it covers.
const Board kBoards[] = {
    {"AMD board answering over GINF", AmdOverGinf, 3},
    {"AMD board without the GINF channel", AmdWithoutChannel, 3},
    {"NVIDIA board answering through NVAPI", NvidiaOverNvapi, 3},
    {"Intel board", IntelBoard, 3},
    {"unidentified board: return 0", UnidentifiedBoard, 0},
    {"Windows XP: return 1", AmdOnWindowsXp, 1},
};

struct CallerSettings {
    const char* What;
    uint16_t X87ControlWord;
    uint32_t Mxcsr;
};

// Each row catches a different wrong restore. A call that always loaded the process default 0x037F
// would fail on 0x027F, and one that simply cleared flush-to-zero would fail on the last row,
// where the caller itself has it set.
const CallerSettings kCallerSettings[] = {
    {"extended precision, the process default", 0x037F, 0x1F80},
    {"double precision", 0x027F, 0x1F80},
    {"rounding toward zero, flush-to-zero", 0x0F7F, 0x7F80 | sim::kMxcsrFlushToZero},
};

class GuestTest : public SimTest {
protected:
    struct Answer {
        int Result;
        unsigned short Dx9, Dx11;
        bool operator==(const Answer& other) const {
            return Result == other.Result && Dx9 == other.Dx9 && Dx11 == other.Dx11;
        }
    };

    static Answer Call() {
        Answer answer;
        // Both levels hold a value before the call, so comparing two answers does not depend on
        // VornLV writing both of them on each path.
        answer.Dx9 = answer.Dx11 = 0xFFFF;
        answer.Result = VornLV(&answer.Dx9, &answer.Dx11);
        return answer;
    }
};

TEST_F(GuestTest, TheSimulatedRuntimeChangesTheSettingsAsDirect3DDoes) {
    // Without this the tests below would pass whether or not the call restores anything.
    AmdOverGinf(machine);
    machine.D3D9.DriverSetsFlushToZero = true;
    Install();
    sim::SetX87ControlWord(0x037F);
    sim::SetMxcsr(0x1F80);
    // The channel is opened and closed directly and not through VornLV, so nothing puts the
    // settings back and the driver's change can be seen.
    OpenGinfChannelOrPrintWhy();
    CloseGinfChannel();
    // The two precision bits, 0x0300, are cleared: 0x037F becomes 0x007F, which is single
    // precision.
    EXPECT_EQ(sim::X87ControlWord(), 0x007F);
    EXPECT_EQ(sim::Mxcsr(), 0x1F80u | sim::kMxcsrFlushToZero | sim::kMxcsrDenormalsAreZero);
}

TEST_F(GuestTest, TheCallerGetsItsFloatingPointSettingsBackOnEveryPath) {
    for (const Board& board : kBoards) {
        for (const CallerSettings& settings : kCallerSettings) {
            SCOPED_TRACE(std::string(board.What) + ", " + settings.What);
            machine = machine::Machine();
            board.Describe(machine);
            // Set after the board is described, because the new Machine above has dropped the
            // value from the pass before.
            machine.D3D9.DriverSetsFlushToZero = true;
            Install();
            sim::SetX87ControlWord(settings.X87ControlWord);
            sim::SetMxcsr(settings.Mxcsr);
            Answer answer = Call();
            // Both registers are read straight after the call and before they are set to the
            // defaults. In the other order the checks would compare the defaults with themselves,
            // and would pass in the first row whatever the call had done.
            uint16_t controlWord = sim::X87ControlWord();
            uint32_t mxcsr = sim::Mxcsr();
            sim::SetX87ControlWord(0x037F);
            sim::SetMxcsr(0x1F80);
            EXPECT_EQ(answer.Result, board.Result);
            EXPECT_EQ(controlWord, settings.X87ControlWord);
            EXPECT_EQ(mxcsr, settings.Mxcsr);
            ExpectNothingHeld();
        }
    }
}

TEST_F(GuestTest, WithoutSseOnlyTheX87SettingsAreRestoredAndMxcsrIsNeverTouched) {
    // On a processor without SSE any access to MXCSR faults. The simulated driver's change
    // stays visible, which shows the library did not load the register.
    AmdOverGinf(machine);
    machine.Kernel.SseAvailable = false;
    machine.D3D9.DriverSetsFlushToZero = true;
    Install();
    // Not the process default, so the check tells the caller's own value apart from a reset to
    // 0x037F and from the 0x007F the driver leaves.
    sim::SetX87ControlWord(0x027F);
    sim::SetMxcsr(0x1F80);
    EXPECT_EQ(Call().Result, 3);
    EXPECT_EQ(sim::X87ControlWord(), 0x027F);
    EXPECT_EQ(sim::Mxcsr(), 0x1F80u | sim::kMxcsrFlushToZero | sim::kMxcsrDenormalsAreZero);
}

TEST_F(GuestTest, OverlappingCallsRunOneAtATimeAndEachGetsItsOwnAnswer) {
    const int kThreads = 8, kCallsEach = 50;
    for (const Board& board : {kBoards[0], kBoards[2]}) {
        SCOPED_TRACE(board.What);
        machine = machine::Machine();
        board.Describe(machine);
        Install();
        // The reference answer and commentary come from one call made before any thread starts.
        // TakeOutput also empties the output, so what is compared at the end comes from the
        // threads alone.
        const Answer alone = Call();
        const std::string commentary = sim::TakeOutput();

        // Sized before the threads start and not resized after, so each thread can append to its
        // own element without a lock.
        std::vector<std::vector<Answer>> answers(kThreads);
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&answers, t] {
                for (int call = 0; call < kCallsEach; ++call) answers[t].push_back(Call());
            });
        // The answers and the output may be read only after each thread has ended.
        for (std::thread& thread : threads) thread.join();

        for (const std::vector<Answer>& ofThread : answers)
            for (const Answer& answer : ofThread) EXPECT_TRUE(answer == alone);
        // Each call's commentary is whole: the output is the single call's, over and over.
        std::string expected;
        // 8 threads with 50 calls each give 400 copies. They are all alike, so the order in which
        // the threads take their turns does not matter, while a single line out of place does.
        for (int call = 0; call < kThreads * kCallsEach; ++call) expected += commentary;
        // Compared with EXPECT_TRUE, so a failure prints this message and not two texts of 400
        // commentaries.
        EXPECT_TRUE(sim::Output() == expected) << "the commentaries of overlapping calls are mixed";
        ExpectNothingHeld();
    }
}

TEST_F(GuestTest, ReadingTheRegistryNeverCreatesAKey) {
    const struct {
        const char* What;
        bool ProcessorKey, VersionKey;
        // With the version key missing, the score line follows the memory line directly, which
        // shows that no Windows version was printed between them.
        const char* Expected;  // a line that shows how the values were read
    } cases[] = {
        {"both keys present", true, true, "CPU名称: Intel(R) Core(TM) i5-4590 CPU @ 3.30GHz\n"},
        {"the processor key missing", false, true, "CPU名称: \n"},
        {"the version key missing", true, false, "物理内存大小: 8128 M\nCPU,内存,系统评分:"},
        {"both keys missing", false, false, "CPU核心频率: 0 MHZ\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        machine = machine::Machine();
        IntelBoard(machine);
        std::vector<machine::RegistryValue> kept;
        for (const machine::RegistryValue& value : machine.Reg.Values) {
            bool processor = value.Key == machine::kProcessorKey;
            // Every value that is not under the processor key counts as a version value, so a
            // value under a third key would come and go with VersionKey.
            if (processor ? c.ProcessorKey : c.VersionKey) kept.push_back(value);
        }
        machine.Reg.Values = kept;
        Install();
        // A missing key costs facts, not the grading: the call still runs through both tiers and
        // returns 3.
        EXPECT_EQ(Call().Result, 3);
        EXPECT_NE(sim::Output().find(c.Expected), std::string::npos) << sim::Output();
        EXPECT_TRUE(sim::Traced().KeysCreated.empty());
        EXPECT_EQ(sim::Current().Reg.Keys.size(), 0u);
        // One call opens a key four times, whether the key exists or not, and asks each time for
        // the right to query values and for nothing more.
        EXPECT_EQ(sim::Traced().KeyAccessAsked, std::vector<DWORD>(4, (DWORD)KEY_QUERY_VALUE));
        ExpectNothingHeld();
    }
}

TEST_F(GuestTest, EverySuccessfulNvapiInitialisationIsUnloaded) {
    const struct {
        const char* What;
        void (*Change)(machine::Nvapi& driver);
        // Each graphics tier initialises NVAPI for itself, hence 2. When both attempts fail there
        // is nothing to balance, and an unload would be one too many.
        int Initialisations, Unloads;  // over one call, both graphics tiers
    } cases[] = {
        {"a driver that answers everything", [](machine::Nvapi&) {}, 2, 2},
        {"a failing clock query", [](machine::Nvapi& d) { d.ClockStatus = NVAPI_ERROR; }, 2, 2},
        {"a failing initialisation is not unloaded", [](machine::Nvapi& d) { d.InitializeStatus = NVAPI_ERROR; }, 2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        machine = machine::Machine();
        NvidiaOverNvapi(machine);
        // Applied after the board is described, so that the failing status is the one that stands.
        c.Change(machine.NvidiaDriver);
        Install();
        EXPECT_EQ(Call().Result, 3);
        EXPECT_EQ(sim::Traced().NvapiInitializeCalls, c.Initialisations);
        EXPECT_EQ(sim::Traced().NvapiUnloadCalls, c.Unloads);
        ExpectNothingHeld();
    }
}

TEST_F(GuestTest, ADriverWithoutNvapiUnloadGradesAsOneWithIt) {
    NvidiaOverNvapi(machine);
    Install();
    const Answer withUnload = Call();
    const std::string commentary = sim::TakeOutput();

    // The rest of the machine stays as it was, so any difference from the first call comes from
    // the missing function.
    machine.NvidiaDriver.UnloadKnown = false;
    Install();
    EXPECT_TRUE(Call() == withUnload);
    EXPECT_EQ(sim::Output(), commentary);
    EXPECT_EQ(sim::Traced().NvapiUnloadCalls, 0);
    // With no unload function to call, the created objects must still be released and the library
    // still let go.
    EXPECT_EQ(sim::LiveObjects(), 0);
    EXPECT_EQ(sim::LoadedLibraries(), 0);
}

}  // namespace

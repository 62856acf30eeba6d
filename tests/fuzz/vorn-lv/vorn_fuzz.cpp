// libFuzzer target over the whole call: each input is a simulated PC with both override
// files, VornLV is called on it, and what every caller relies on is checked afterwards.
// Run with --write-seeds=DIR [PROFILE.ini ...] it writes the seed corpus instead.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "floating_point.h"
#include "fuzz_case.h"
#include "seed_cases.h"
#include "sim.h"
#include "vorn.h"

namespace {

const char* const kScoreWord = "评分";  // only the export's score lines carry it with a colon
const char* const kScoreMark = "评分:";

std::string g_home;     // where the fuzzer was started
std::string g_scratch;  // the current directory of every call, for the override files

// Aborting is what makes libFuzzer report the input as a crash and save it.
[[noreturn]] void Fail(const char* what, const std::string& output) {
    fprintf(stderr, "vorn_fuzz: %s\n--- output of the call (GBK) ---\n%s\n---\n", what, output.c_str());
    abort();
}

// The do-while makes the macro a single statement, so it can follow an if without braces, as in
// CheckCall. The condition's own text becomes the message.
#define VORN_CHECK(condition, output) \
    do {                              \
        if (!(condition)) Fail(#condition, output); \
    } while (0)

// Texts the library prints verbatim must not forge a score line of the export.
template <class Bytes>
void Scrub(Bytes& text) {
    // Replaces the word byte for byte, so the size stays the same. Writing the bound as at +
    // length keeps it from wrapping for texts shorter than the word.
    const size_t length = strlen(kScoreWord);
    for (size_t at = 0; at + length <= text.size(); ++at)
        if (memcmp(&text[at], kScoreWord, length) == 0) memset(&text[at], '?', length);
}

void ScrubPrintedTexts(machine::Machine& machine) {
    Scrub(machine.NvidiaDriver.FullName);
    Scrub(machine.NvidiaDriver.OtherGpus.FullName);
    for (machine::RegistryValue& value : machine.Reg.Values) Scrub(value.Data);
}

// The name is relative, so the scratch directory must already be current. An absent file is
// unlinked because the previous input may have left one; that there is none to remove is no error.
void PlaceFile(const char* name, const OverrideFile& file) {
    if (!file.Present) {
        unlink(name);
        return;
    }
    FILE* out = fopen(name, "wb");
    if (out == nullptr || fwrite(file.Bytes.data(), 1, file.Bytes.size(), out) != file.Bytes.size()) abort();
    fclose(out);
}

// rmdir needs an empty directory, so the files go first. The full paths make this work from
// whatever directory the process exits in.
void RemoveScratch() {
    unlink((g_scratch + "/evalPerformance.ini").c_str());
    unlink((g_scratch + "/Tolkgameset.ini").c_str());
    rmdir(g_scratch.c_str());
}

struct ScoreLine {
    std::string Label;
    unsigned Score;
};

// Every "<label>评分:<score>\n\n" of the output, in order.
std::vector<ScoreLine> ScoreLines(const std::string& output) {
    static const char* const labels[] = {"DX9C显卡", "DX11显卡", "CPU,内存,系统"};
    std::vector<ScoreLine> lines;
    const size_t markLength = strlen(kScoreMark);
    for (size_t at = output.find(kScoreMark); at != std::string::npos; at = output.find(kScoreMark, at + 1)) {
        ScoreLine line{"", 0};
        for (const char* label : labels) {
            size_t length = strlen(label);
            // The label is compared backwards from the mark; the length test keeps at - length
            // from wrapping near the start of the output.
            if (at >= length && output.compare(at - length, length, label) == 0) line.Label = label;
        }
        VORN_CHECK(!line.Label.empty(), output);
        size_t digit = at + markLength;
        size_t digits = 0;
        // Six digits at most keep the sum far from overflow. A seventh digit stops the loop and
        // then fails the check for the two line ends: "12\n\n" gives 12, "1234567\n\n" is
        // rejected.
        while (digit + digits < output.size() && output[digit + digits] >= '0' && output[digit + digits] <= '9' &&
               digits < 6)
            line.Score = line.Score * 10 + (unsigned)(output[digit + digits++] - '0');
        VORN_CHECK(digits > 0 && output.compare(digit + digits, 2, "\n\n") == 0, output);
        lines.push_back(line);
    }
    return lines;
}

void CheckScore(const ScoreLine& line, const char* label, unsigned low, unsigned high, const std::string& output) {
    VORN_CHECK(line.Label == label, output);
    VORN_CHECK(line.Score >= low && line.Score <= high, output);
}

unsigned Smaller(unsigned a, unsigned b) { return a < b ? a : b; }

struct CallResult {
    int Code;
    unsigned short Dx9Level;
    unsigned short Dx11Level;
    std::string Output;
    bool CallerStateKept;  // the x87 control word and, with SSE, MXCSR as before the call
};

CallResult CallOn(const machine::Machine& machine) {
    sim::Install(machine);
    CallResult result;
    // A level no call may return. If VornLV leaves either output unwritten, the comparisons in
    // CheckCall fail, as they allow 12 at most.
    result.Dx9Level = 0xBEEF;
    result.Dx11Level = 0xBEEF;
    // Read after Install and directly before the call, so that the comparison covers the call
    // alone.
    uint16_t controlWord = sim::X87ControlWord();
    uint32_t mxcsr = sim::Mxcsr();
    result.Code = VornLV(&result.Dx9Level, &result.Dx11Level);
    result.CallerStateKept = sim::X87ControlWord() == controlWord &&
                             (!machine.Kernel.SseAvailable || sim::Mxcsr() == mxcsr);
    // Put back even when the call lost them, so that a changed rounding mode or exception mask
    // does not affect the fuzzer's own code.
    sim::SetX87ControlWord(controlWord);
    sim::SetMxcsr(mxcsr);
    result.Output = sim::TakeOutput();
    return result;
}

// Reads the simulation's counters as well as the result, so it has to run before the next Install.
void CheckCall(const CallResult& call) {
    const std::string& out = call.Output;
    VORN_CHECK(call.Code == 0 || call.Code == 1 || call.Code == 3, out);
    VORN_CHECK(sim::LiveObjects() == 0, out);
    VORN_CHECK(sim::LoadedLibraries() == 0, out);
    VORN_CHECK(sim::NvapiInitializations() == 0 || !sim::Current().NvidiaDriver.UnloadKnown, out);
    VORN_CHECK(sim::Traced().KeysCreated.empty(), out);
    VORN_CHECK(call.CallerStateKept, out);

    std::vector<ScoreLine> lines = ScoreLines(out);
    // Must come before the indexing below: code 3 prints a second pair of lines, the other codes
    // just one pair.
    VORN_CHECK(lines.size() == (call.Code == 3 ? 4u : 2u), out);
    CheckScore(lines[0], "DX9C显卡", 0, 12, out);
    CheckScore(lines[1], "CPU,内存,系统", 1, 10, out);
    // The level is the weaker of the two scores: graphics 7 and system 5 give 5.
    VORN_CHECK(call.Dx9Level == Smaller(lines[0].Score, lines[1].Score), out);
    if (call.Code == 0) {
        // The system score is at least 1 here, so a level of 0 means that the graphics score was
        // 0.
        VORN_CHECK(call.Dx9Level == 0 && call.Dx11Level == 0, out);
    } else {
        VORN_CHECK(call.Dx9Level >= 1, out);
    }
    if (call.Code == 1) VORN_CHECK(call.Dx11Level == 0, out);
    if (call.Code == 3) {
        CheckScore(lines[2], "DX11显卡", 0, 10, out);
        // The second pair has its own ranges, both starting at 0, so code 3 may come with a DX11
        // level of 0.
        CheckScore(lines[3], "CPU,内存,系统", 0, 9, out);
        VORN_CHECK(call.Dx11Level == Smaller(lines[2].Score, lines[3].Score), out);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    bool artifactPrefixGiven = false;
    for (int i = 1; i < *argc; ++i) {
        const char* flag = "--write-seeds=";
        // Exits before the scratch directory is made, so there is nothing to remove. All arguments
        // after this one are taken as profile paths.
        if (strncmp((*argv)[i], flag, strlen(flag)) == 0)
            exit(WriteSeedCorpus((*argv)[i] + strlen(flag), std::vector<std::string>((*argv) + i + 1, (*argv) + *argc)));
        if (strncmp((*argv)[i], "-artifact_prefix=", 17) == 0) artifactPrefixGiven = true;
    }
    char buffer[4096];
    // A writable array, since mkdtemp replaces the X characters in place.
    char pattern[] = "/tmp/vorn-fuzz-XXXXXX";
    if (getcwd(buffer, sizeof buffer) == nullptr || mkdtemp(pattern) == nullptr) {
        perror("vorn_fuzz: scratch directory");
        exit(1);
    }
    g_home = buffer;
    g_scratch = pattern;
    atexit(RemoveScratch);
    // Each input runs in the scratch directory; a crash report must still land where the
    // fuzzer was started.
    if (!artifactPrefixGiven) {
        // Static because libFuzzer goes on using the argument array after this function returns.
        // The closing null pointer is not counted in argc.
        static std::vector<char*> arguments((*argv), (*argv) + *argc);
        static std::string prefix = "-artifact_prefix=" + g_home + "/";
        arguments.push_back(&prefix[0]);
        arguments.push_back(nullptr);
        *argc = (int)arguments.size() - 1;
        *argv = arguments.data();
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    FuzzCase fuzzCase = DecodeFuzzCase(data, size);
    ScrubPrintedTexts(fuzzCase.Machine);
    // Has to precede PlaceFile and the calls, which find the override files through the current
    // directory.
    if (chdir(g_scratch.c_str()) != 0) abort();
    PlaceFile("evalPerformance.ini", fuzzCase.BoardFile);
    PlaceFile("Tolkgameset.ini", fuzzCase.MachineFile);

    CallResult first = CallOn(fuzzCase.Machine);
    CheckCall(first);
    // Nothing may carry over from one call to the next.
    CallResult second = CallOn(fuzzCase.Machine);
    // The second result is compared with the first, already checked one, so the same machine must
    // give the same code, levels and text.
    VORN_CHECK(second.Code == first.Code && second.Dx9Level == first.Dx9Level &&
                   second.Dx11Level == first.Dx11Level && second.Output == first.Output,
               first.Output + "\n--- second call ---\n" + second.Output);
    // Returns after each input so that relative paths given to the fuzzer, such as its corpus
    // directory, keep working.
    if (chdir(g_home.c_str()) != 0) abort();
    return 0;
}

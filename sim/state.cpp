// The simulated PC's state (the installed machine, the captured output, the trace of calls, the
// counts of what is held) and its VornPrint and GetLastError.
#include <cstdarg>
#include <cstdio>
#include <utility>

#include "sim.h"

namespace sim {
namespace {
machine::Machine g_machine;
std::string g_output;
Trace g_trace;
int g_liveObjects = 0;
int g_nvapiInitializations = 0;
DWORD g_lastError = 0;
bool g_commentaryWanted = true;
const OverrideFiles* g_overrideFiles = nullptr;
bool g_callsRecorded = false;
bool g_entriesRecorded = false;
std::vector<EntryAsked> g_entriesAsked;
}  // namespace

void SetCommentaryWanted(bool wanted) { g_commentaryWanted = wanted; }
void UseOverrideFiles(const OverrideFiles* files) {
    g_overrideFiles = files;
    detail::ReadOverrideFiles(files);
}
void SetCallsRecorded(bool recorded) { g_callsRecorded = recorded; }
void SetEntriesRecorded(bool recorded) { g_entriesRecorded = recorded; }

std::vector<EntryAsked> TakeEntriesAsked() {
    std::vector<EntryAsked> taken;
    taken.swap(g_entriesAsked);
    return taken;
}

namespace detail {
const OverrideFiles* OverrideFilesInUse() { return g_overrideFiles; }
bool CallsRecorded() { return g_callsRecorded; }

void RecordCall(const char* name, const char* argument, const char* second) {
    if (!g_callsRecorded) return;
    std::string call = name;
    for (const char* part : {argument, second})
        if (part != nullptr) call.append(" ").append(part);
    g_trace.Calls.push_back(call);
}

// A grading asks for a handful of entries, some twice (both tiers read the board's): a look
// along the few kept is cheaper than any index.
void RecordEntryAsked(const char* fileName, const char* section, const char* key) {
    if (!g_entriesRecorded) return;
    EntryAsked entry{fileName, ComparedProfileName(section), ComparedProfileName(key)};
    for (const EntryAsked& kept : g_entriesAsked)
        if (kept == entry) return;
    g_entriesAsked.push_back(std::move(entry));
}
}  // namespace detail

int LoadedLibraryReferences();  // libraries.cpp
void ForgetLoadedLibraries();    // libraries.cpp

void Install(const machine::Machine& machine) {
    g_machine = machine;
    g_output.clear();
    // The profile reads' list keeps its room from one PC to the next: each grading fills it anew.
    std::vector<std::string> reads = std::move(g_trace.ProfileReads);
    reads.clear();
    g_trace = Trace();
    g_trace.ProfileReads = std::move(reads);
    g_entriesAsked.clear();
    g_liveObjects = 0;
    g_nvapiInitializations = 0;
    g_lastError = 0;
    ForgetLoadedLibraries();
}

machine::Machine& Current() { return g_machine; }
const std::string& Output() { return g_output; }

std::string TakeOutput() {
    std::string taken;
    taken.swap(g_output);
    return taken;
}

int LiveObjects() { return g_liveObjects; }
int LoadedLibraries() { return LoadedLibraryReferences(); }
int NvapiInitializations() { return g_nvapiInitializations; }
const Trace& Traced() { return g_trace; }

namespace detail {
Trace& MutableTrace() { return g_trace; }
std::string& MutableOutput() { return g_output; }
void ObjectCreated() { ++g_liveObjects; }
void ObjectReleased() { --g_liveObjects; }
void NvapiInitialized() { ++g_nvapiInitializations; }
void NvapiUnloaded() { --g_nvapiInitializations; }
void SetLastError(DWORD error) { g_lastError = error; }
}  // namespace detail

}  // namespace sim

DWORD WINAPI GetLastError() { return sim::g_lastError; }

void VornPrint(const char* format, ...) {
    if (!sim::g_commentaryWanted) return;
    va_list args;
    va_start(args, format);
    // Measuring uses up an argument list, so it gets a copy and args stays fresh for the real
    // write.
    va_list measure;
    va_copy(measure, args);
    int length = std::vsnprintf(nullptr, 0, format, measure);
    va_end(measure);
    if (length > 0) {
        std::string& out = sim::detail::MutableOutput();
        size_t start = out.size();
        // One byte extra for the final NUL, cut off again below: 12 bytes held and 5 new grow to
        // 18, then 17.
        out.resize(start + length + 1);
        std::vsnprintf(&out[start], length + 1, format, args);
        out.resize(start + length);
    }
    va_end(args);
}

void VornFlushOutput() {}

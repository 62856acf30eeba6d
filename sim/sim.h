// The simulated Windows PC, as tests and tools drive it. One machine is installed at a time,
// process-wide, as a real process has one PC under it.
#pragma once

#include <string>
#include <vector>

#include "machine.h"

namespace sim {

// Replaces the simulated PC and forgets all output, counters and traces of the last one.
void Install(const machine::Machine& machine);
machine::Machine& Current();

// Settings of the process that survive Install, for tools that grade many PCs in a row.
// Whether VornPrint formats the commentary at all: grading that wants only the levels skips
// the formatting, which is most of a call's cost; the levels are those of a full call.
void SetCommentaryWanted(bool wanted);
// Override files held in memory, each under the name the library passes, such as
// ".\\evalPerformance.ini"; a name not listed is a missing file. While a set is in use the
// disk is not read. The files are read when the set is put in use: after changing one, put
// the set in use again. nullptr: read the files in the current directory.
struct OverrideFiles {
    std::vector<std::pair<std::string, std::string>> Files;  // name, content
};
void UseOverrideFiles(const OverrideFiles* files);
// Whether GetPrivateProfileIntA, asked now for [section] key of the file, would answer from the
// file rather than with the caller's default. Nothing is traced.
bool ProfileFileAnswers(const char* fileName, const char* section, const char* key);
// Whether Traced().Calls lists the platform calls; off until asked for, as grading many PCs
// in a row would pay for every entry.
void SetCallsRecorded(bool recorded);

// An override entry a grading asked for: the file as the library names it (".\\Tolkgameset.ini"),
// the section and the key as the platform compares them (OverrideFileIndex's rule: lower case,
// up to a NUL, without the blanks around them), so that names Windows takes for one are one.
struct EntryAsked {
    std::string File, Section, Key;
    bool operator==(const EntryAsked& other) const {
        return File == other.File && Section == other.Section && Key == other.Key;
    }
};
// Whether the entries GetPrivateProfileIntA is asked for are kept, for a tool that grades again
// only the PCs that read a changed entry; far cheaper than the calls' record, and off until
// asked for.
void SetEntriesRecorded(bool recorded);
// The entries asked for since the last Install or TakeEntriesAsked, each once, in the order
// first asked.
std::vector<EntryAsked> TakeEntriesAsked();
// A section's or key's name as the profile functions compare it.
std::string ComparedProfileName(const std::string& name);

// Bytes written through VornPrint since the last Install or TakeOutput.
const std::string& Output();
std::string TakeOutput();

// What the library still holds: COM objects and registry keys not released, and
// references to simulated DLLs not freed.
int LiveObjects();
int LoadedLibraries();
// Successful NvAPI_Initialize calls not yet balanced by NvAPI_Unload.
int NvapiInitializations();

// What the library asked of the platform, for tests that check how it asked.
struct Trace {
    std::vector<std::string> ProfileReads;   // "file|section|key" for each GetPrivateProfileIntA
    std::vector<std::string> LibraryLoads;   // each name passed to LoadLibraryA or LoadLibraryExA
    std::vector<std::string> BareNameLoads;  // loads that would search the application folder first
    std::vector<std::string> ModulesMapped;  // file name each time a DLL is loaded while not loaded
    int LogicalProcessorInformationCalls = 0;
    int IsWow64ProcessCalls = 0;
    int VersionExCalls = 0;
    int DirectDrawCreateCalls = 0;
    bool DirectDrawCreateGuidNull = false;  // the last DirectDrawCreate named the primary driver
    GUID DirectDrawCreateGuid = {};
    std::vector<uint32_t> GinfCommands;     // command codes the driver saw, answered or not
    int SurfacesReleasedLocked = 0;         // surfaces whose last reference went while locked
    std::vector<std::string> KeysCreated;   // registry keys RegCreateKeyA created
    std::vector<DWORD> KeyAccessAsked;      // access rights of each RegOpenKeyExA
    int NvapiInitializeCalls = 0;
    int NvapiUnloadCalls = 0;
    // While SetCallsRecorded(true): every platform call in the order made, as its name and
    // what it asked, such as "GetProcAddress d3d9.dll Direct3DCreate9" or
    // "IDirect3DSurface9::UnlockRect GINF 2". Not listed: the objects' reference counting
    // (LiveObjects counts it), GetLastError, and what the library calls outside its call
    // lock, the thread primitives and IsProcessorFeaturePresent.
    std::vector<std::string> Calls;
};
const Trace& Traced();

// Internal bookkeeping shared by the simulated platform's source files.
namespace detail {
Trace& MutableTrace();
std::string& MutableOutput();
void ObjectCreated();
void ObjectReleased();
void NvapiInitialized();
void NvapiUnloaded();
void SetLastError(DWORD error);
const OverrideFiles* OverrideFilesInUse();
void ReadOverrideFiles(const OverrideFiles* files);  // private_profile.cpp
// Adds to Trace::Calls while calls are recorded: the name, then each argument after a space.
bool CallsRecorded();
// Keeps the entry while entries are recorded (SetEntriesRecorded).
void RecordEntryAsked(const char* fileName, const char* section, const char* key);
void RecordCall(const char* name, const char* argument = nullptr, const char* second = nullptr);
}  // namespace detail

}  // namespace sim

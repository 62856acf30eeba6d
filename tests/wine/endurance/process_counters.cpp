// Counts what a leak would make grow in this process, and tells whether two counts differ by more
// than noise.
#include "process_counters.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <tlhelp32.h>

namespace {

// Takes one reading of the process's figures at a time and judges a later reading against an
// earlier one. StartCounting must run first: it finds the memory call and tries each platform
// figure against one extra object, leaving the outcome in the caller's Counting. ReadCounters and
// AnyGrowth both follow those flags, so a figure that stood still is read as 0 and reported
// without being judged. Private memory and handles are counted a second way that needs no such
// trial, so a run still has a verdict on both.
struct MemoryCountersEx {  // PROCESS_MEMORY_COUNTERS_EX
    DWORD cb;
    DWORD PageFaultCount;
    SIZE_T PeakWorkingSetSize, WorkingSetSize, QuotaPeakPagedPoolUsage, QuotaPagedPoolUsage,
        QuotaPeakNonPagedPoolUsage, QuotaNonPagedPoolUsage, PagefileUsage, PeakPagefileUsage, PrivateUsage;
};

// Growth beyond the margins fails the run; they leave room for the platform's own caches, not
// for anything the library could keep per call.
const unsigned long long MemoryMargin = 64 * 1024;
const unsigned long long HandlesMargin = 4;
// Also the margin for the count of windows.
const unsigned long long GuiObjectsMargin = 2;
// One module more than after the first call is already growth.
const unsigned long long ModulesMargin = 0;

// What is committed and written to see whether the private usage moves.
const SIZE_T ProbeBytes = 1024 * 1024;

// Windows 7 and later have the call in kernel32; older systems only in psapi.dll.
GetProcessMemoryInfoFn FindGetProcessMemoryInfo() {
    FARPROC found = GetProcAddress(GetModuleHandleA("kernel32"), "K32GetProcessMemoryInfo");
    if (found == NULL) {
        char path[MAX_PATH];
        // The name appended below takes 11 bytes with its terminator, so a length of at most 247
        // ends within the 260 of MAX_PATH. A length at or above the size passed means the folder
        // did not fit.
        UINT length = GetSystemDirectoryA(path, MAX_PATH - 12);
        if (length == 0 || length >= MAX_PATH - 12) return NULL;
        strcpy(path + length, "\\psapi.dll");
        // Not freed again, since the returned pointer leads into it. StartCounting runs before the
        // first reading, so the module is in both counts.
        HMODULE psapi = LoadLibraryA(path);
        if (psapi != NULL) found = GetProcAddress(psapi, "GetProcessMemoryInfo");
    }
    return reinterpret_cast<GetProcessMemoryInfoFn>(reinterpret_cast<void*>(found));
}

bool PlatformPrivateUsage(GetProcessMemoryInfoFn getMemoryInfo, unsigned long long* bytes) {
    MemoryCountersEx memory;
    memset(&memory, 0, sizeof memory);
    // The call tells the extended structure from the shorter one by its size; PrivateUsage exists
    // only in the extended one.
    memory.cb = sizeof memory;
    if (!getMemoryInfo(GetCurrentProcess(), &memory, sizeof memory)) return false;
    *bytes = memory.PrivateUsage;
    return true;
}

// Adds to the earlier figure instead of subtracting from the later one: the values are unsigned,
// and a fall from 10 to 8 would otherwise wrap to a huge rise.
bool Moved(unsigned long long before, unsigned long long after, unsigned long long by) { return after >= before + by; }

// Commits and writes a megabyte; the figure must rise by at least half of it.
bool PrivateUsageMoves(GetProcessMemoryInfoFn getMemoryInfo) {
    unsigned long long before = 0, after = 0;
    if (!PlatformPrivateUsage(getMemoryInfo, &before)) return false;
    // Taken straight from the system, because a heap could serve the request from memory it had
    // already committed and the figure would rightly stay still.
    char* block = static_cast<char*>(VirtualAlloc(NULL, ProbeBytes, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
    if (block == NULL) return false;
    memset(block, 1, ProbeBytes);
    // Must be read while the block is still held; the block is released before the result is
    // judged, so the trial leaves nothing behind.
    bool read = PlatformPrivateUsage(getMemoryInfo, &after);
    VirtualFree(block, 0, MEM_RELEASE);
    return read && Moved(before, after, ProbeBytes / 2);
}

unsigned long long PlatformHandleCount() {
    DWORD count = 0;
    // A failed call gives 0, so in HandleCountMoves two failures compare as 0 against 0 + 1 and
    // the figure counts as not moving.
    return GetProcessHandleCount(GetCurrentProcess(), &count) ? count : 0;
}

bool HandleCountMoves() {
    unsigned long long before = PlatformHandleCount();
    HANDLE event = CreateEventA(NULL, TRUE, FALSE, NULL);
    unsigned long long after = PlatformHandleCount();
    if (event == NULL) return false;
    CloseHandle(event);
    return Moved(before, after, 1);
}

unsigned long long GuiObjects(DWORD kind) { return GetGuiResources(GetCurrentProcess(), kind); }

bool GdiObjectsMove() {
    unsigned long long before = GuiObjects(GR_GDIOBJECTS);
    HBRUSH brush = CreateSolidBrush(RGB(1, 2, 3));
    unsigned long long after = GuiObjects(GR_GDIOBJECTS);
    if (brush == NULL) return false;
    DeleteObject(brush);
    return Moved(before, after, 1);
}

bool UserObjectsMove() {
    unsigned long long before = GuiObjects(GR_USEROBJECTS);
    HMENU menu = CreatePopupMenu();
    unsigned long long after = GuiObjects(GR_USEROBJECTS);
    if (menu == NULL) return false;
    DestroyMenu(menu);
    return Moved(before, after, 1);
}

// Walks the address space region by region, adding up committed private ones. Reserved or free
// space, mapped files and module images are left out.
unsigned long long CountCommittedPrivateBytes() {
    SYSTEM_INFO system;
    GetSystemInfo(&system);
    unsigned long long total = 0;
    char* address = static_cast<char*>(system.lpMinimumApplicationAddress);
    MEMORY_BASIC_INFORMATION region;
    while (address < system.lpMaximumApplicationAddress && VirtualQuery(address, &region, sizeof region) != 0) {
        if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) total += region.RegionSize;
        // The next query starts where this region ends: a base of 0x10000 and a size of 0x3000
        // lead to 0x13000.
        address = static_cast<char*>(region.BaseAddress) + region.RegionSize;
    }
    return total;
}

// Handle values are multiples of 4; a process that keeps a few hundred handles uses low ones.
unsigned long long CountOpenHandles() {
    const UINT_PTR HighestProbed = 0x10000;
    unsigned long long count = 0;
    DWORD flags;
    // Probes 16384 values. One that is not an open handle only makes the call fail, so gaps
    // between handles do no harm.
    for (UINT_PTR value = 4; value <= HighestProbed; value += 4)
        if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) ++count;
    return count;
}

BOOL CALLBACK CountOwnWindow(HWND window, LPARAM context) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == GetCurrentProcessId()) ++*reinterpret_cast<unsigned long long*>(context);
    EnumChildWindows(window, CountOwnWindow, context);
    // FALSE would end the enumeration at this window.
    return TRUE;
}

unsigned long long CountWindows() {
    unsigned long long count = 0;
    EnumWindows(CountOwnWindow, reinterpret_cast<LPARAM>(&count));
    // EnumWindows does not list message-only windows, so they are walked here, each one found
    // being the start of the next search.
    for (HWND window = FindWindowExA(HWND_MESSAGE, NULL, NULL, NULL); window != NULL;
         window = FindWindowExA(HWND_MESSAGE, window, NULL, NULL))
        CountOwnWindow(window, reinterpret_cast<LPARAM>(&count));
    return count;
}

// One row of the report. First and Last are compared only when Measured is true.
struct Check {
    const char* Name;
    bool Measured;
    unsigned long long First, Last, Margin;
    const char* Instead;  // the check that counts the same where this one cannot, or NULL
};

bool Grew(const Check& check, std::string* notMeasured) {
    if (!check.Measured) {
        fprintf(stderr, "%-17s not measured here: the platform's figure does not move with what it counts%s%s\n",
                check.Name, check.Instead != NULL ? "; " : "", check.Instead != NULL ? check.Instead : "");
        // Separates the names without a leading comma, as in "handle count, GDI objects"; the
        // string is appended to, so the caller passes it in empty.
        if (!notMeasured->empty()) *notMeasured += ", ";
        *notMeasured += check.Name;
        return false;
    }
    // Growth equal to the margin still passes: with 100 handles first and a margin of 4, 104
    // passes and 105 fails. A fall is not growth.
    bool grew = check.Last > check.First + check.Margin;
    fprintf(stderr, "%-17s after the first call %10llu, at the end %10llu (margin %llu)%s\n", check.Name, check.First,
            check.Last, check.Margin, grew ? "  GREW" : "");
    return grew;
}

}  // namespace

// A figure that does not move is no failure here; only a lacking memory call is.
bool StartCounting(Counting* counting) {
    counting->GetMemoryInfo = FindGetProcessMemoryInfo();
    if (counting->GetMemoryInfo == NULL) {
        fprintf(stderr, "no GetProcessMemoryInfo on this system\n");
        return false;
    }
    counting->PrivateUsage = PrivateUsageMoves(counting->GetMemoryInfo);
    counting->Handles = HandleCountMoves();
    counting->GdiObjects = GdiObjectsMove();
    counting->UserObjects = UserObjectsMove();
    return true;
}

// Fails only when a private usage that moved in the trial can no longer be read; the other fields
// are then left unset.
bool ReadCounters(const Counting& counting, ProcessCounters* counters) {
    counters->PrivateUsage = 0;
    if (counting.PrivateUsage && !PlatformPrivateUsage(counting.GetMemoryInfo, &counters->PrivateUsage)) return false;
    counters->CommittedPrivate = CountCommittedPrivateBytes();
    counters->Handles = counting.Handles ? PlatformHandleCount() : 0;
    counters->OpenHandles = CountOpenHandles();
    counters->GdiObjects = counting.GdiObjects ? GuiObjects(GR_GDIOBJECTS) : 0;
    counters->UserObjects = counting.UserObjects ? GuiObjects(GR_USEROBJECTS) : 0;
    counters->Windows = CountWindows();
    counters->Modules = LoadedModules().size();
    return true;
}

bool AnyGrowth(const Counting& counting, const ProcessCounters& first, const ProcessCounters& last,
               std::string* notMeasured) {
    // Rows marked true are counted directly and so are judged on every platform.
    const Check checks[] = {
        {"private usage", counting.PrivateUsage, first.PrivateUsage, last.PrivateUsage, MemoryMargin,
         "committed private counts the private memory from the address space"},
        {"committed private", true, first.CommittedPrivate, last.CommittedPrivate, MemoryMargin, NULL},
        {"handle count", counting.Handles, first.Handles, last.Handles, HandlesMargin,
         "open handles counts the handles one by one"},
        {"open handles", true, first.OpenHandles, last.OpenHandles, HandlesMargin, NULL},
        {"GDI objects", counting.GdiObjects, first.GdiObjects, last.GdiObjects, GuiObjectsMargin, NULL},
        {"USER objects", counting.UserObjects, first.UserObjects, last.UserObjects, GuiObjectsMargin, NULL},
        {"windows", true, first.Windows, last.Windows, GuiObjectsMargin, NULL},
        {"modules", true, first.Modules, last.Modules, ModulesMargin, NULL},
    };
    bool grew = false;
    // The |= evaluates Grew for each row even after one has grown, so the report and the list of
    // unmeasured names are complete.
    for (const Check& check : checks) grew |= Grew(check, notMeasured);
    return grew;
}

// Gives the full paths of the loaded modules, or an empty set when no snapshot can be taken.
ModuleSet LoadedModules() {
    ModuleSet modules;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, GetCurrentProcessId());
    if (snapshot == INVALID_HANDLE_VALUE) return modules;
    MODULEENTRY32 module;
    // Module32First fails unless the size is set beforehand.
    module.dwSize = sizeof module;
    // Paths are lowered in place before insertion, so two sets can be compared by plain lookup
    // whatever case the system reports.
    for (BOOL more = Module32First(snapshot, &module); more; more = Module32Next(snapshot, &module))
        modules.insert(CharLowerA(module.szExePath));
    CloseHandle(snapshot);
    return modules;
}

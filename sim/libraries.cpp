// The DLLs of the simulated PC: which exist, how they are found, and what they export.
#include <cstring>
#include <strings.h>

#include "exports.h"
#include "sim.h"

namespace sim {
namespace {

// The values index both kModules and g_references, and ModuleCount sizes the two arrays. A new
// module needs its enumerator before ModuleCount, a row at the same position in kModules, and
// cases in Installed and LookUpExport.
enum ModuleId { ModuleKernel32, ModuleD3d9, ModuleNvapi, ModuleDdraw, ModuleCount };

struct ModuleInfo {
    const char* FileName;
    HMODULE Handle;  // never dereferenced
};

// Rows stand in ModuleId order. The handles must differ from each other, because FindByHandle
// identifies a module by its handle alone.
const ModuleInfo kModules[ModuleCount] = {
    {"kernel32.dll", reinterpret_cast<HMODULE>(0x7c800000)},
    {"d3d9.dll", reinterpret_cast<HMODULE>(0x4fdf0000)},
    {"nvapi.dll", reinterpret_cast<HMODULE>(0x10000000)},
    {"ddraw.dll", reinterpret_cast<HMODULE>(0x73760000)},
};

// Loads not yet matched by a FreeLibrary, per module. The kernel32 slot stays 0: that module
// counts as loaded at all times, so each check of a count exempts it.
int g_references[ModuleCount] = {};

// Asks the current machine on every call, so a change of machine takes effect at the next load;
// references already held are not touched.
bool Installed(int module) {
    const machine::Machine& machine = Current();
    switch (module) {
        case ModuleKernel32: return true;
        case ModuleD3d9: return machine.D3D9.DllPresent;
        case ModuleNvapi: return machine.NvidiaDriver.DllPresent;
        case ModuleDdraw: return machine.DDraw.DllPresent;
    }
    return false;
}

int FindByFileName(const char* name) {
    for (int i = 0; i < ModuleCount; ++i)
        if (strcasecmp(name, kModules[i].FileName) == 0) return i;
    return -1;
}

int FindByHandle(HMODULE handle) {
    for (int i = 0; i < ModuleCount; ++i)
        if (kModules[i].Handle == handle) return i;
    return -1;
}

// Takes the index ResolvePath gives, including its -1, so an unknown name and a DLL the machine
// lacks fail alike with ERROR_MOD_NOT_FOUND.
HMODULE Load(int module) {
    if (module < 0 || !Installed(module)) {
        detail::SetLastError(ERROR_MOD_NOT_FOUND);
        return nullptr;
    }
    // Only the step from 0 to 1 counts as a mapping: two loads in a row add one entry to
    // ModulesMapped, while load, free, load adds two.
    if (module != ModuleKernel32 && g_references[module]++ == 0)
        detail::MutableTrace().ModulesMapped.push_back(kModules[module].FileName);
    return kModules[module].Handle;
}

// A name with a folder is found only in the system directory: nothing else on the
// simulated PC holds the DLLs.
int ResolvePath(const char* path) {
    const char* slash = std::strrchr(path, '\\');
    if (slash == nullptr) return FindByFileName(path);
    const std::string& system = Current().Kernel.SystemDirectory;
    size_t folderLength = (size_t)(slash - path);
    // The lengths are compared first so that strncasecmp covers the whole folder and not just a
    // shared beginning. With the system directory C:\Windows\System32 (19 characters),
    // c:\windows\system32\d3d9.dll has its last backslash at index 19 and matches; a folder
    // written with a trailing backslash in the machine would not.
    if (folderLength != system.size() || strncasecmp(path, system.c_str(), folderLength) != 0) return -1;
    return FindByFileName(slash + 1);
}

FARPROC Export(void* function) { return reinterpret_cast<FARPROC>(function); }

// A plain load, searching the application folder first.
HMODULE LoadSearchingEverywhere(const char* fileName) {
    // Recorded before the name is resolved, so the trace also holds loads that fail.
    detail::MutableTrace().LibraryLoads.push_back(fileName);
    if (std::strchr(fileName, '\\') == nullptr) detail::MutableTrace().BareNameLoads.push_back(fileName);
    return Load(ResolvePath(fileName));
}

const char* FileNameOf(HMODULE module) {
    int id = FindByHandle(module);
    return id < 0 ? "(not a module)" : kModules[id].FileName;
}

}  // namespace

// Counts the loads still to be freed; kernel32 never adds to the sum.
int LoadedLibraryReferences() {
    int total = 0;
    for (int count : g_references) total += count;
    return total;
}

// Drops the counts only: the trace keeps its entries, and the next load of a module is recorded as
// a new mapping.
void ForgetLoadedLibraries() {
    for (int& count : g_references) count = 0;
}

// Export names are compared with regard to case, unlike file names. An export the machine does not
// offer gives nullptr just as an unknown name does. Whether the module is loaded is not checked
// here; GetProcAddress does that first.
FARPROC LookUpExport(int module, const char* name) {
    const machine::Machine& machine = Current();
    switch (module) {
        case ModuleKernel32:
            if (std::strcmp(name, "GetLogicalProcessorInformation") == 0 &&
                machine.Kernel.ProcessorInformation.Exported)
                return Export(reinterpret_cast<void*>(&GetLogicalProcessorInformationSim));
            if (std::strcmp(name, "IsWow64Process") == 0 && machine.Kernel.IsWow64ProcessExported)
                return Export(reinterpret_cast<void*>(&IsWow64ProcessSim));
            if (std::strcmp(name, "AddDllDirectory") == 0 && machine.Kernel.SupportsSearchSystem32)
                return Export(reinterpret_cast<void*>(&AddDllDirectorySim));
            return nullptr;
        case ModuleD3d9:
            if (std::strcmp(name, "Direct3DCreate9") == 0)
                return Export(reinterpret_cast<void*>(&Direct3DCreate9Sim));
            return nullptr;
        case ModuleNvapi:
            if (std::strcmp(name, "nvapi_QueryInterface") == 0 && machine.NvidiaDriver.QueryInterfaceExported)
                return Export(reinterpret_cast<void*>(&NvapiQueryInterfaceSim));
            return nullptr;
        case ModuleDdraw:
            if (std::strcmp(name, "DirectDrawEnumerateExA") == 0 && machine.DDraw.EnumerateExExported)
                return Export(reinterpret_cast<void*>(&DirectDrawEnumerateExASim));
            if (std::strcmp(name, "DirectDrawCreate") == 0 && machine.DDraw.CreateExported)
                return Export(reinterpret_cast<void*>(&DirectDrawCreateSim));
            return nullptr;
    }
    return nullptr;
}

}  // namespace sim

HMODULE WINAPI LoadLibraryA(LPCSTR fileName) {
    sim::detail::RecordCall("LoadLibraryA", fileName);
    if (fileName == nullptr) return nullptr;
    return sim::LoadSearchingEverywhere(fileName);
}

HMODULE WINAPI LoadLibraryExA(LPCSTR fileName, HANDLE reserved, DWORD flags) {
    bool systemFolder = (flags & LOAD_LIBRARY_SEARCH_SYSTEM32) != 0;
    sim::detail::RecordCall("LoadLibraryExA", fileName, systemFolder ? "LOAD_LIBRARY_SEARCH_SYSTEM32" : nullptr);
    if (fileName == nullptr || reserved != nullptr) return nullptr;
    if (!systemFolder) return sim::LoadSearchingEverywhere(fileName);
    sim::detail::MutableTrace().LibraryLoads.push_back(fileName);
    // A system without the flag refuses the call as a bad parameter, whether or not the DLL
    // exists. The attempt is already in LibraryLoads by then, but not in BareNameLoads.
    if (!sim::Current().Kernel.SupportsSearchSystem32) {
        sim::detail::SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return sim::Load(sim::ResolvePath(fileName));
}

BOOL WINAPI FreeLibrary(HMODULE module) {
    sim::detail::RecordCall("FreeLibrary", sim::FileNameOf(module));
    int id = sim::FindByHandle(module);
    // Freeing a module with no reference left fails instead of taking its count below zero.
    if (id < 0 || (id != sim::ModuleKernel32 && sim::g_references[id] == 0)) return FALSE;
    if (id != sim::ModuleKernel32) --sim::g_references[id];
    return TRUE;
}

HMODULE WINAPI GetModuleHandleA(LPCSTR moduleName) {
    sim::detail::RecordCall("GetModuleHandleA", moduleName);
    if (moduleName == nullptr) return nullptr;
    std::string name = moduleName;
    // A name without a dot gets the default extension: "kernel32" is looked up as "kernel32.dll".
    if (name.find('.') == std::string::npos) name += ".dll";
    int id = sim::FindByFileName(name.c_str());
    // An installed DLL that nobody has loaded is not found. A handle given out here adds no
    // reference, so it needs no FreeLibrary.
    if (id < 0 || (id != sim::ModuleKernel32 && sim::g_references[id] == 0)) return nullptr;
    return sim::kModules[id].Handle;
}

FARPROC WINAPI GetProcAddress(HMODULE module, LPCSTR procName) {
    sim::detail::RecordCall("GetProcAddress", sim::FileNameOf(module), procName);
    int id = sim::FindByHandle(module);
    if (id < 0 || procName == nullptr || (id != sim::ModuleKernel32 && sim::g_references[id] == 0)) return nullptr;
    return sim::LookUpExport(id, procName);
}

// Prints a vorn-sim profile of the PC it runs on, read from the platform directly, so that
// vorn-sim can be checked against Vorn.dll on the same facts. It knows the facts Wine can
// have: no NVIDIA driver library, no GINF channel.
#include <stdio.h>
#include <string>
#include <windows.h>
#include <ddraw.h>
#include <d3d9.h>

namespace {

// Processor 0 speaks for the whole PC; the other processors' keys are not read.
const char* const kProcessorKey = "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0";
const char* const kVersionKey = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";

// Gives the raw bytes of a value without asking for its type, so the caller must know what it
// reads. `size` goes in as the room in the buffer and comes back as the bytes stored. A value
// longer than 512 bytes counts as a failure, and `bytes` is then left as it was.
bool ReadValue(const char* path, const char* name, std::string* bytes) {
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, path, 0, KEY_READ, &key) != ERROR_SUCCESS) return false;
    char buffer[512];
    DWORD size = sizeof buffer;
    bool ok = RegQueryValueExA(key, name, nullptr, nullptr, reinterpret_cast<BYTE*>(buffer), &size) == ERROR_SUCCESS;
    RegCloseKey(key);
    if (ok) bytes->assign(buffer, size);
    return ok;
}

// A value that is missing or shorter than four bytes prints no line at all, rather than a zero.
void PrintDwordValue(const char* path, const char* name, const char* key) {
    std::string bytes;
    if (!ReadValue(path, name, &bytes) || bytes.size() < 4) return;
    printf("%s=%lu\n", key, *reinterpret_cast<const unsigned long*>(bytes.data()));
}

void PrintStringValue(const char* path, const char* name, const char* key) {
    std::string bytes;
    if (!ReadValue(path, name, &bytes)) return;
    // The stored size usually includes the string's terminating null; c_str() ends the text there,
    // so it does not reach the profile.
    printf("%s=\"%s\"\n", key, bytes.c_str());
}

// Returns -1 when the platform lacks the function, which makes main leave out the Cores line, and
// 0 when the query itself fails, which is printed.
int CountCores() {
    typedef BOOL(WINAPI * Fn)(PSYSTEM_LOGICAL_PROCESSOR_INFORMATION, DWORD*);
    Fn get = reinterpret_cast<Fn>(reinterpret_cast<void*>(
        GetProcAddress(GetModuleHandleA("kernel32"), "GetLogicalProcessorInformation")));
    if (get == nullptr) return -1;
    // The first call has no buffer and is expected to fail; it is made for the length it writes
    // back.
    DWORD length = 0;
    get(nullptr, &length);
    std::string buffer(length, '\0');
    auto* entries = reinterpret_cast<SYSTEM_LOGICAL_PROCESSOR_INFORMATION*>(&buffer[0]);
    if (!get(entries, &length)) return 0;
    int cores = 0;
    // The records also describe caches, packages and NUMA nodes. Each physical core has one record
    // of this kind, so four cores with two threads each count as 4, while LogicalProcessors shows
    // 8.
    for (DWORD i = 0; i < length / sizeof *entries; ++i) cores += entries[i].Relationship == RelationProcessorCore;
    return cores;
}

// `total` is meaningful only when this returns true. GetAvailableVidMem is asked through
// IDirectDraw7, whose version takes DDSCAPS2, and both interfaces are released whether or not it
// succeeds.
bool DirectDrawTotal(DWORD* total) {
    IDirectDraw* draw = nullptr;
    if (FAILED(DirectDrawCreate(nullptr, &draw, nullptr))) return false;
    IDirectDraw7* draw7 = nullptr;
    bool ok = false;
    if (SUCCEEDED(draw->QueryInterface(IID_IDirectDraw7, reinterpret_cast<void**>(&draw7)))) {
        DDSCAPS2 caps = {};
        caps.dwCaps = DDSCAPS_VIDEOMEMORY | DDSCAPS_LOCALVIDMEM;
        ok = SUCCEEDED(draw7->GetAvailableVidMem(&caps, total, nullptr));
        draw7->Release();
    }
    draw->Release();
    return ok;
}

}  // namespace

int main() {
    IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
    // Without Direct3D 9 the section's header is left out too, unlike [DirectDraw], whose header
    // is printed in any case.
    if (d3d != nullptr) {
        D3DADAPTER_IDENTIFIER9 id = {};
        d3d->GetAdapterIdentifier(0, 0, &id);
        printf("[Direct3D9]\nVendorId=0x%lx\nDeviceId=0x%lx\n", id.VendorId, id.DeviceId);
        d3d->Release();
    }
    DWORD total = 0;
    printf("[DirectDraw]\n");
    if (DirectDrawTotal(&total)) printf("LocalVideoMemoryBytes=%lu\n", total);

    SYSTEM_INFO system;
    GetSystemInfo(&system);
    printf("[Processor]\n");
    PrintStringValue(kProcessorKey, "ProcessorNameString", "NameString");
    PrintDwordValue(kProcessorKey, "~MHz", "MHz");
    printf("LogicalProcessors=%lu\n", system.dwNumberOfProcessors);
    int cores = CountCores();
    if (cores >= 0) printf("Cores=%d\n", cores);

    MEMORYSTATUSEX memory = {};
    // The platform reads the size first and refuses the call when it is not set.
    memory.dwLength = sizeof memory;
    GlobalMemoryStatusEx(&memory);
    printf("[Memory]\nTotalPhysBytes=%llu\n", memory.ullTotalPhys);

    OSVERSIONINFOA version = {};
    version.dwOSVersionInfoSize = sizeof version;
    GetVersionExA(&version);
    printf("[Windows]\n");
    // The registry and GetVersionExA can disagree, as the latter may answer according to the
    // program's compatibility settings, so both are printed.
    PrintDwordValue(kVersionKey, "CurrentMajorVersionNumber", "CurrentMajorVersionNumber");
    PrintDwordValue(kVersionKey, "CurrentMinorVersionNumber", "CurrentMinorVersionNumber");
    PrintStringValue(kVersionKey, "CurrentVersion", "CurrentVersion");
    printf("VersionExMajor=%lu\n", version.dwMajorVersion);
    typedef BOOL(WINAPI * IsWow64Fn)(HANDLE, BOOL*);
    IsWow64Fn isWow64 = reinterpret_cast<IsWow64Fn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32"), "IsWow64Process")));
    BOOL wow64 = FALSE;
    // There are four outcomes: no line when the function is absent, "fail" when the call fails,
    // otherwise 1 or 0. The call is the outer condition, so it has filled `wow64` before the inner
    // one reads it.
    if (isWow64 != nullptr) printf("Wow64=%s\n", isWow64(GetCurrentProcess(), &wow64) ? (wow64 ? "1" : "0") : "fail");
    return 0;
}

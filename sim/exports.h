// The functions the simulated DLLs export by name, for GetProcAddress.
#pragma once

#include "platform.h"

namespace sim {

// LookUpExport in sim/libraries.cpp hands out these addresses by name as untyped pointers, so each
// signature and calling convention must stay what callers cast the pointer back to.
BOOL WINAPI GetLogicalProcessorInformationSim(PSYSTEM_LOGICAL_PROCESSOR_INFORMATION buffer, DWORD* length);
BOOL WINAPI IsWow64ProcessSim(HANDLE process, BOOL* wow64);
BOOL WINAPI AddDllDirectorySim(const wchar_t* directory);
IDirect3D9* WINAPI Direct3DCreate9Sim(UINT sdkVersion);
void* NVAPI_CALL NvapiQueryInterfaceSim(uint32_t interfaceId);
HRESULT WINAPI DirectDrawEnumerateExASim(LPDDENUMCALLBACKEXA callback, LPVOID context, DWORD flags);
HRESULT WINAPI DirectDrawCreateSim(GUID* guid, LPDIRECTDRAW* directDraw, IUnknown* outer);

}  // namespace sim

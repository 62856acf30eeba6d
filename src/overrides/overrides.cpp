/*
 * Looks up board and machine overrides in two ini files in the current directory through
 * GetPrivateProfileIntA, which answers with the default passed in when the file, section or key is
 * absent.
 */
#include "overrides/overrides.h"

#include "platform.h"

namespace {
const char* const kBoardOverrideFile = ".\\evalPerformance.ini";
const char* const kMachineOverrideFile = ".\\Tolkgameset.ini";
}  // namespace

uint32_t ReadLegacyNvidiaFlag(const AdapterIdentity& identity) {
    return GetPrivateProfileIntA("legacyNV", identity.DeviceKey, 0, kBoardOverrideFile);
}

uint32_t ReadBoardOverride(const AdapterIdentity& identity, uint32_t defaultValue) {
    return GetPrivateProfileIntA(identity.VendorKey, identity.DeviceKey, (INT)defaultValue, kBoardOverrideFile);
}

uint32_t ReadEightGigabyteCap() { return GetPrivateProfileIntA("BV", "8gmax", 0, kMachineOverrideFile); }

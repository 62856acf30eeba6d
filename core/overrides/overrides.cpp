// Reads the operator's override values from the override files, one GetPrivateProfileIntA each.
#include "overrides/overrides.h"

#include "platform.h"

// Each lookup reads one integer by section and key, using the text keys made in AdapterIdentity,
// and yields the passed default when the entry is absent.
uint32_t ReadLegacyNvidiaFlag(const AdapterIdentity& identity) {
    return GetPrivateProfileIntA("legacyNV", identity.DeviceKey, 0, kBoardOverrideFile);
}

uint32_t ReadBoardOverride(const AdapterIdentity& identity, uint32_t defaultValue, GraphicsRoute* route) {
    uint32_t value = GetPrivateProfileIntA(identity.VendorKey, identity.DeviceKey, (INT)defaultValue, kBoardOverrideFile);
    // Set even when the file has no such entry, so OverrideValue may simply be the default.
    route->ReadOverride = true;
    route->OverrideValue = value;
    return value;
}

uint32_t ReadEightGigabyteCap() { return GetPrivateProfileIntA("BV", "8gmax", 0, kMachineOverrideFile); }

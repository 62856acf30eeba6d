/*
 * Asks Direct3D 9 for the default adapter's vendor and device ids and turns them into the
 * lower-case hex strings that the override lookups use as section and key.
 */
#include "probes/adapter_identity.h"

#include <stdio.h>
#include <string.h>

#include "platform.h"
#include "probes/direct3d.h"

namespace {

void FormatHexKey(char key[8], uint32_t value) {
    snprintf(key, 8, "%x", (unsigned)value);
}

// Each step formats into the field from a copy of the old key.
void PadDeviceKey(char key[8]) {
    char old[8];
    static const char* const kPadding[] = {"000%s", "00%s", "0%s"};
    // A key padded in one pass has four characters, so no later pass matches it: "a5" becomes
    // "00a5" in the second and stays so.
    for (size_t length = 1; length <= 3; ++length) {
        if (strlen(key) != length) continue;
        memcpy(old, key, sizeof old);
        snprintf(key, 8, kPadding[length - 1], old);
    }
}

}  // namespace

void AskAdapterIdentifier(AdapterIdentifierAnswer* answer) {
    D3DADAPTER_IDENTIFIER9 identifier;
    memset(&identifier, 0, sizeof identifier);
    memset(answer, 0, sizeof *answer);
    Direct3D direct3d;
    answer->Direct3DCreated = CreateDirect3D(&direct3d);
    if (answer->Direct3DCreated) {
        answer->IdentifierResult = direct3d.Object->GetAdapterIdentifier(D3DADAPTER_DEFAULT, 0, &identifier);
        ReleaseDirect3D(&direct3d);
    }
    // Without Direct3D the cleared identifier gives ids of 0, which QueryAdapterIdentity turns
    // into the keys "0" for the vendor and "0000" for the device.
    answer->VendorId = identifier.VendorId;
    answer->DeviceId = identifier.DeviceId;
}

void QueryAdapterIdentity(AdapterIdentity* identity) {
    AdapterIdentifierAnswer answer;
    AskAdapterIdentifier(&answer);
    identity->VendorId = answer.VendorId;
    identity->DeviceId = answer.DeviceId;
    FormatHexKey(identity->VendorKey, identity->VendorId);
    FormatHexKey(identity->DeviceKey, identity->DeviceId);
    PadDeviceKey(identity->DeviceKey);
    VornPrint("VEN ID: %s\tDEV ID: %s\n", identity->VendorKey, identity->DeviceKey);
}

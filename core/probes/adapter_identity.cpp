// Asks Direct3D 9 which board display adapter 0 is and makes the keys the override files list it
// by.
#include "probes/adapter_identity.h"

#include <stdio.h>
#include <string.h>

#include "platform.h"
#include "probes/direct3d.h"

// Direct3D is opened and released within a single query, and the IDs are copied from a zeroed
// identifier, so they are defined on every path. QueryAdapterIdentity builds on that answer and
// turns both IDs into text keys.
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
    answer->VendorId = identifier.VendorId;
    answer->DeviceId = identifier.DeviceId;
}

void QueryAdapterIdentity(AdapterIdentity* identity) {
    AdapterIdentifierAnswer answer;
    AskAdapterIdentifier(&answer);
    identity->VendorId = answer.VendorId;
    identity->DeviceId = answer.DeviceId;
    snprintf(identity->VendorKey, sizeof identity->VendorKey, "%x", (unsigned)identity->VendorId);
    // Padding matters because the key must match the file's spelling: device 0x5 becomes "0005",
    // while a vendor ID such as 0x10DE is written plainly as "10de".
    snprintf(identity->DeviceKey, sizeof identity->DeviceKey, "%04x", (unsigned)identity->DeviceId);
    VornPrint("VEN ID: %s\tDEV ID: %s\n", identity->VendorKey, identity->DeviceKey);
}

// Which board display adapter 0 is, as Direct3D 9 identifies it, with the keys the override files
// list it by.
#pragma once

#include <stdint.h>

#include "platform.h"

enum : uint32_t { VendorNvidia = 0x10DE, VendorAmd = 0x1002, VendorIntel = 0x8086 };

struct AdapterIdentity {
    uint32_t VendorId;
    uint32_t DeviceId;
    char VendorKey[8];  // lower-case hexadecimal, no leading zeros
    char DeviceKey[8];  // lower-case hexadecimal, at least four digits
};

// What Direct3D 9 answers about display adapter 0.
struct AdapterIdentifierAnswer {
    bool Direct3DCreated;
    HRESULT IdentifierResult;  // when Direct3DCreated
    uint32_t VendorId;         // as the query left them: 0 when it wrote nothing
    uint32_t DeviceId;
};

// Asks Direct3D 9 for adapter 0's identifier. Prints nothing.
void AskAdapterIdentifier(AdapterIdentifierAnswer* answer);

// Identifies display adapter 0 and prints "VEN ID: ...\tDEV ID: ...". Without Direct3D 9,
// or when the identifier query fails, both IDs are 0.
void QueryAdapterIdentity(AdapterIdentity* identity);

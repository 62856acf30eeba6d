// A grading's result put on the wire and read back, every value held to what grading gives.
#include "grading/result_wire.h"

#include <cstring>

#include "grading/levels.h"
#include "grading/route_table.h"

namespace {

// The graphics scores' ranges: DX9C 0 to 12, DX11 0 to 10.
const uint32_t kHighestDx9Graphics = 12;
const uint32_t kHighestDx11Graphics = 10;

// The seven numbers of a route, in the order ReadRoute takes them back. Nothing in the record
// names a field, so a field added or moved here must move there too.
void PutRoute(std::string* record, const GraphicsRoute& route) {
    for (uint32_t field : {(uint32_t)route.Name, (uint32_t)route.GateFailed, (uint32_t)route.ReadOverride,
                           route.OverrideValue, (uint32_t)route.Entry, route.Board.VendorId, route.Board.DeviceId})
        PutNumber(record, field);
}

// A number no larger than `highest`.
bool ReadUpTo(WireReader& record, uint32_t highest, uint32_t* value) {
    // The number is compared only once it has been read; callers use the value only after true.
    return record.Number(value) && *value <= highest;
}

// The enumerations and flags go through locals, so that a number is checked before it is cast to a
// type that may have no such value. The override value and the two IDs can be any number and go
// straight into the route, which may therefore be partly filled on false.
bool ReadRoute(WireReader& record, GraphicsRoute* route) {
    uint32_t name, gate, read, entry;
    if (!ReadUpTo(record, kLastRouteName, &name) || !ReadUpTo(record, 1, &gate) || !ReadUpTo(record, 1, &read) ||
        !record.Number(&route->OverrideValue) || !ReadUpTo(record, EntryMissing, &entry) ||
        !record.Number(&route->Board.VendorId) || !record.Number(&route->Board.DeviceId))
        return false;
    route->Name = (GraphicsRouteName)name;
    route->GateFailed = gate != 0;
    route->ReadOverride = read != 0;
    route->Entry = (OverrideEntry)entry;
    return true;
}

}  // namespace

// Eight numbers, then the two routes of seven each: ReadGradingResult expects the same 22 in the
// same order.
void PutGradingResult(std::string* record, const GradingResult& result) {
    for (uint32_t field : {(uint32_t)result.Return, (uint32_t)result.Dx9Level, (uint32_t)result.Dx11Level,
                           (uint32_t)result.Dx9Graphics, (uint32_t)result.Dx9System, (uint32_t)result.Dx11Graded,
                           (uint32_t)result.Dx11Graphics, (uint32_t)result.Dx11System})
        PutNumber(record, field);
    PutRoute(record, result.Dx9Route);
    PutRoute(record, result.Dx11Route);
}

// On false the result may be partly filled and is not to be used.
bool ReadGradingResult(WireReader& record, GradingResult* result) {
    uint32_t code, dx9, dx11, dx9Graphics, dx9System, graded, dx11Graphics, dx11System;
    // Clears what the record does not carry, such as the boards' keys. This needs GradingResult to
    // stay a plain struct: a std::string member would be overwritten by it.
    std::memset(result, 0, sizeof *result);
    // The level counts include level 0, so the highest level is one less: 11 DX9C levels allow 0
    // to 10. A return code of 2 is refused, and so is -1, which arrives as 4294967295.
    if (!record.Number(&code) || (code != 0 && code != 1 && code != 3) || !ReadUpTo(record, kDx9Levels - 1, &dx9) ||
        !ReadUpTo(record, kDx11Levels - 1, &dx11) || !ReadUpTo(record, kHighestDx9Graphics, &dx9Graphics) ||
        !ReadUpTo(record, kDx9Levels - 1, &dx9System) || !ReadUpTo(record, 1, &graded) ||
        !ReadUpTo(record, kHighestDx11Graphics, &dx11Graphics) || !ReadUpTo(record, kDx11Levels - 1, &dx11System) ||
        !ReadRoute(record, &result->Dx9Route) || !ReadRoute(record, &result->Dx11Route))
        return false;
    result->Return = (int)code;
    result->Dx9Level = (uint16_t)dx9;
    result->Dx11Level = (uint16_t)dx11;
    result->Dx9Graphics = (uint16_t)dx9Graphics;
    result->Dx9System = (uint16_t)dx9System;
    result->Dx11Graded = graded != 0;
    result->Dx11Graphics = (uint16_t)dx11Graphics;
    result->Dx11System = (uint16_t)dx11System;
    return true;
}

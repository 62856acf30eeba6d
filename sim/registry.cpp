// HKEY_LOCAL_MACHINE from the machine description.
#include <cstring>
#include <strings.h>

#include "sim.h"

namespace sim {

namespace {

// An open key is a heap object so that ASan catches a handle used after RegCloseKey.
struct OpenKey {
    std::string Path;
};

bool KeyExists(const char* path) {
    for (const std::string& key : Current().Reg.Keys)
        if (strcasecmp(key.c_str(), path) == 0) return true;
    for (const machine::RegistryValue& value : Current().Reg.Values)
        if (strcasecmp(value.Key.c_str(), path) == 0) return true;
    return false;
}

}  // namespace
}  // namespace sim

namespace sim {
namespace {

HKEY Open(const char* path) {
    detail::ObjectCreated();
    return reinterpret_cast<HKEY>(new OpenKey{path});
}

}  // namespace
}  // namespace sim

// A game with administrator rights: a missing key is created, as the real call does.
LONG WINAPI RegCreateKeyA(HKEY key, LPCSTR subKey, PHKEY result) {
    sim::detail::RecordCall("RegCreateKeyA", subKey);
    if (result == nullptr || key != HKEY_LOCAL_MACHINE || subKey == nullptr) return ERROR_INVALID_PARAMETER;
    if (!sim::KeyExists(subKey)) {
        sim::Current().Reg.Keys.push_back(subKey);
        sim::detail::MutableTrace().KeysCreated.push_back(subKey);
    }
    *result = sim::Open(subKey);
    return ERROR_SUCCESS;
}

// Keys under HKEY_LOCAL_MACHINE may be read, not changed.
LONG WINAPI RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD options, REGSAM desired, PHKEY result) {
    sim::detail::RecordCall("RegOpenKeyExA", subKey);
    if (result == nullptr || key != HKEY_LOCAL_MACHINE || subKey == nullptr || options != 0)
        return ERROR_INVALID_PARAMETER;
    sim::detail::MutableTrace().KeyAccessAsked.push_back(desired);
    if ((desired & ~(DWORD)KEY_READ) != 0) return ERROR_ACCESS_DENIED;
    if (!sim::KeyExists(subKey)) return ERROR_FILE_NOT_FOUND;
    *result = sim::Open(subKey);
    return ERROR_SUCCESS;
}

LONG WINAPI RegCloseKey(HKEY key) {
    sim::detail::RecordCall("RegCloseKey");
    if (key == nullptr || key == HKEY_LOCAL_MACHINE) return ERROR_INVALID_PARAMETER;
    delete reinterpret_cast<sim::OpenKey*>(key);
    sim::detail::ObjectReleased();
    return ERROR_SUCCESS;
}

// Windows semantics: no buffer asks for the size; a buffer too small gets ERROR_MORE_DATA,
// the needed size and undefined contents, which the simulation makes visible as 0xCD bytes.
LONG WINAPI RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type, LPBYTE data,
                             LPDWORD dataSize) {
    sim::detail::RecordCall("RegQueryValueExA", valueName ? valueName : "", data == nullptr ? "(size)" : nullptr);
    if (key == nullptr || reserved != nullptr) return ERROR_INVALID_PARAMETER;
    if (data != nullptr && dataSize == nullptr) return ERROR_INVALID_PARAMETER;
    const std::string& path = reinterpret_cast<sim::OpenKey*>(key)->Path;
    const char* name = valueName ? valueName : "";
    for (const machine::RegistryValue& value : sim::Current().Reg.Values) {
        // The short name first: the keys of a PC's values are long and mostly alike.
        if (strcasecmp(value.Name.c_str(), name) != 0 || strcasecmp(value.Key.c_str(), path.c_str()) != 0) continue;
        DWORD size = (DWORD)value.Data.size();
        if (type) *type = value.Type;
        if (data == nullptr) {
            if (dataSize) *dataSize = size;
            return ERROR_SUCCESS;
        }
        if (*dataSize < size) {
            std::memset(data, 0xCD, *dataSize);
            *dataSize = size;
            return ERROR_MORE_DATA;
        }
        if (size) std::memcpy(data, value.Data.data(), size);
        *dataSize = size;
        return ERROR_SUCCESS;
    }
    return ERROR_FILE_NOT_FOUND;
}

// Registry values of a machine description. Built for Windows too, where the profile writer
// describes a real PC in the same record.
#include "machine.h"

#include <strings.h>

#include <utility>

namespace machine {

const char* const kProcessorKey = "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0";
const char* const kVersionKey = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";

namespace {

// Everything moved in, not copied: a profile reader stores a few values for every PC it reads.
void StoreRegistryValue(Machine& machine, std::string&& key, std::string&& name, DWORD type,
                        std::vector<unsigned char>&& data) {
    for (RegistryValue& value : machine.Reg.Values) {
        // The short name first: a processor's values, and a Windows version's, share their key.
        if (strcasecmp(value.Name.c_str(), name.c_str()) == 0 && strcasecmp(value.Key.c_str(), key.c_str()) == 0) {
            value.Type = type;
            value.Data = std::move(data);
            return;
        }
    }
    // A processor's and a Windows version's values, without growing the list for each.
    if (machine.Reg.Values.empty()) machine.Reg.Values.reserve(8);
    machine.Reg.Values.push_back(RegistryValue{std::move(key), std::move(name), type, std::move(data)});
}

}  // namespace

void SetRegistryRaw(Machine& machine, const std::string& key, const std::string& name, DWORD type,
                    const std::vector<unsigned char>& data) {
    StoreRegistryValue(machine, std::string(key), std::string(name), type, std::vector<unsigned char>(data));
}

void SetRegistryDword(Machine& machine, std::string key, std::string name, DWORD value) {
    std::vector<unsigned char> bytes(4);
    for (int i = 0; i < 4; ++i) bytes[i] = (unsigned char)(value >> (8 * i));
    StoreRegistryValue(machine, std::move(key), std::move(name), REG_DWORD, std::move(bytes));
}

void SetRegistryString(Machine& machine, std::string key, std::string name, const std::string& text, bool terminated) {
    std::vector<unsigned char> bytes;
    bytes.reserve(text.size() + 1);
    bytes.assign(text.begin(), text.end());
    if (terminated) bytes.push_back(0);
    StoreRegistryValue(machine, std::move(key), std::move(name), REG_SZ, std::move(bytes));
}

}  // namespace machine

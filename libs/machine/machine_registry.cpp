// Registry values of a machine description. Built for Windows too, where the profile writer
// describes a real PC in the same record.
#include "machine.h"

#include <strings.h>

namespace machine {

const char* const kProcessorKey = "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0";
const char* const kVersionKey = "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion";

void SetRegistryRaw(Machine& machine, const std::string& key, const std::string& name, DWORD type,
                    const std::vector<unsigned char>& data) {
    for (RegistryValue& value : machine.Reg.Values) {
        if (strcasecmp(value.Key.c_str(), key.c_str()) == 0 && strcasecmp(value.Name.c_str(), name.c_str()) == 0) {
            value.Type = type;
            value.Data = data;
            return;
        }
    }
    machine.Reg.Values.push_back(RegistryValue{key, name, type, data});
}

void SetRegistryDword(Machine& machine, const std::string& key, const std::string& name, DWORD value) {
    std::vector<unsigned char> bytes(4);
    for (int i = 0; i < 4; ++i) bytes[i] = (unsigned char)(value >> (8 * i));
    SetRegistryRaw(machine, key, name, REG_DWORD, bytes);
}

void SetRegistryString(Machine& machine, const std::string& key, const std::string& name, const std::string& text,
                       bool terminated) {
    std::vector<unsigned char> bytes(text.begin(), text.end());
    if (terminated) bytes.push_back(0);
    SetRegistryRaw(machine, key, name, REG_SZ, bytes);
}

}  // namespace machine

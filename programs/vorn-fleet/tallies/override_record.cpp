// The record of an override set: its folder and each file's SHA-256.
#include "tallies/override_record.h"

#include "sha256_hex.h"

OverrideRecord RecordOverrideSet(const std::string& folder, const OverrideSet& set) {
    OverrideRecord record;
    record.Folder = folder;
    // The library asks for ".\NAME"; the folder holds NAME.
    for (const auto& file : set.Files.Files) {
        std::string name = file.first.rfind(".\\", 0) == 0 ? file.first.substr(2) : file.first;
        record.Files[name] = Sha256Hex(file.second);
    }
    return record;
}

// The records of the held population's requests and answers.
#include "console/population_wire.h"

#include "grading/result_wire.h"

namespace console {

void PutLevelsOf(std::string* record, const Levels& levels) {
    // The code is signed but travels as unsigned: -1 goes out as 4294967295, and the cast in
    // ReadLevelsOf brings it back as -1.
    PutNumber(record, (uint32_t)levels.Return);
    PutNumber(record, levels.Dx9);
    PutNumber(record, levels.Dx11);
}

bool ReadLevelsOf(WireReader& record, Levels* levels) {
    uint32_t code;
    if (!record.Number(&code) || !record.Number(&levels->Dx9) || !record.Number(&levels->Dx11)) return false;
    levels->Return = (int)code;
    return true;
}

// The bytes serve as the key of Population::Kinds, so PCs with the same baseline levels and the
// same result are counted together, and ReadKind can recover both from the key.
std::string KindOf(const Levels& baseline, const GradingResult& now) {
    std::string kind;
    PutLevelsOf(&kind, baseline);
    PutGradingResult(&kind, now);
    return kind;
}

bool ReadKind(const std::string& kind, Levels* baseline, GradingResult* now) {
    WireReader record(kind);
    // Bytes left over make the kind damaged, just as missing ones do.
    return ReadLevelsOf(record, baseline) && ReadGradingResult(record, now) && record.AtEnd();
}

void PutSet(std::string* record, const OverrideSet& set) {
    PutNumber(record, (uint32_t)set.Files.Files.size());
    for (const auto& file : set.Files.Files) {
        PutBytes(record, file.first);
        PutBytes(record, file.second);
    }
}

bool ReadSet(WireReader& record, OverrideSet* set) {
    uint32_t files;
    // The count is checked before the list is sized, so a damaged number cannot ask for a huge
    // allocation.
    if (!record.Number(&files) || files > 2) return false;
    set->Files.Files.assign(files, {});
    for (auto& file : set->Files.Files)
        if (!record.Bytes(&file.first) || !record.Bytes(&file.second)) return false;
    return true;
}

void PutEntry(std::string* record, const EntryName& entry) {
    PutBytes(record, entry.File);
    PutBytes(record, entry.Section);
    PutBytes(record, entry.Key);
}

// The order is the request, the set, the number of entries and then the entries; a reader must
// take them in the same order.
std::string ChangeRequest(Request request, const OverrideSet& set, const std::vector<EntryName>& changed) {
    std::string record;
    PutNumber(&record, request);
    PutSet(&record, set);
    PutNumber(&record, (uint32_t)changed.size());
    for (const EntryName& entry : changed) PutEntry(&record, entry);
    return record;
}

bool ReadEntry(WireReader& record, EntryName* entry) {
    // The fields come in PutEntry's order, and reading stops at the first that fails, which may
    // leave the entry partly filled.
    return record.Bytes(&entry->File) && record.Bytes(&entry->Section) && record.Bytes(&entry->Key);
}

}  // namespace console

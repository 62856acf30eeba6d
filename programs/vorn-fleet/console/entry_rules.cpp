// Checks an edit against what the library reads, with the platform's own reading of values.
#include "console/entry_rules.h"

namespace console {

namespace {

// Digits only, without a leading zero: what the journal and the saved file hold is then the
// number itself, and no reader takes it otherwise (a sign, a prefix, blanks or quotes).
bool IsPlainWholeNumber(const std::string& value) {
    if (value.empty() || value.size() > 10 || (value[0] == '0' && value.size() > 1)) return false;
    for (char c : value)
        if (c < '0' || c > '9') return false;
    return true;
}

// A value in a refusal, cut short and with nothing that could break the line it is on.
std::string Quoted(const std::string& value) {
    const size_t kLongest = 20;
    std::string shown;
    for (size_t i = 0; i < value.size() && i < kLongest; ++i) {
        unsigned char c = (unsigned char)value[i];
        shown += c < 0x20 || c == 0x7f ? '?' : (char)c;
    }
    return "\"" + shown + (value.size() > kLongest ? "...\"" : "\"");
}

// The library asks for names of letters and digits; the platform would also match one with
// blanks around it or anything after a NUL, which the journal could not hold as given.
bool IsPlainName(const std::string& name) {
    for (char c : name)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) return false;
    return !name.empty();
}

}  // namespace

const sim::OverrideFileName* OverrideFileNamed(const std::string& file) {
    for (const sim::OverrideFileName& name : sim::kOverrideFileNames)
        if (file == name.InFolder) return &name;
    return nullptr;
}

bool CheckEdit(const EntryEdit& edit, const sim::OverrideFileName** file, sim::EntryRead* entry, std::string* refusal) {
    *file = OverrideFileNamed(edit.Entry.File);
    if (*file == nullptr) {
        *refusal = Quoted(edit.Entry.File) + ": not an override file: the library reads evalPerformance.ini and "
                                             "Tolkgameset.ini";
        return false;
    }
    for (const std::string* name : {&edit.Entry.Section, &edit.Entry.Key})
        if (!IsPlainName(*name)) {
            *refusal = Quoted(*name) + ": not a name the library asks for (its sections and keys are letters and digits)";
            return false;
        }
    if (!sim::FindEntryRead(**file, edit.Entry.Section, edit.Entry.Key, entry, refusal)) return false;
    if (edit.Remove) return true;
    if (!IsPlainWholeNumber(edit.Value)) {
        *refusal = "[" + entry->Section + "] " + entry->Key + ": the value " + Quoted(edit.Value) +
                   " is not a plain whole number (digits only, as 5)";
        return false;
    }
    *refusal = sim::EntryValueProblem(**file, *entry, edit.Value);
    return refusal->empty();
}

}  // namespace console

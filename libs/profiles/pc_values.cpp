// Collects a PC's field values and builds the machine they describe, with each absent field's
// default.
#include "pc_values.h"

#include "value_text.h"

namespace {

struct AbsentValues {
    bool Given[kProfileFieldCount] = {};
    FieldValue Values[kProfileFieldCount];
};

// The table's absent values, read as a profile would give them.
const AbsentValues& TheAbsentValues() {
    static const AbsentValues absent = [] {
        AbsentValues read;
        for (size_t f = 0; f < kProfileFieldCount; ++f) {
            std::string what;
            const char* text = kProfileFields[f].AbsentValue;
            read.Given[f] = text != nullptr && ReadFieldValue(kProfileFields[f].Type, text, &read.Values[f], &what);
        }
        return read;
    }();
    return absent;
}

bool SameValue(const FieldValue& a, const FieldValue& b) { return a.Number == b.Number && a.Text == b.Text; }

}  // namespace

machine::Machine BuildMachine(const ProfileValues& values) {
    const AbsentValues& absent = TheAbsentValues();
    machine::Machine machine;
    for (size_t s = 0; s < kProfileSectionCount; ++s) {
        const ProfileSection& section = kProfileSections[s];
        bool present = values.SectionGiven[s];
        if (section.Open != nullptr) {
            section.Open(machine, present);
            if (!present) continue;
        }
        for (size_t f = 0; f < kProfileFieldCount; ++f) {
            const ProfileField& field = kProfileFields[f];
            if (field.Section != s) continue;
            if (values.FieldGiven[f]) field.Put(machine, &values.Fields[f]);
            else field.Put(machine, absent.Given[f] ? &absent.Values[f] : nullptr);
        }
    }
    return machine;
}

ProfileValues DescribeMachine(const machine::Machine& machine) {
    const AbsentValues& absent = TheAbsentValues();
    ProfileValues values;
    for (size_t s = 0; s < kProfileSectionCount; ++s) {
        const ProfileSection& section = kProfileSections[s];
        if (section.IsOpen != nullptr && !section.IsOpen(machine)) continue;
        values.SectionGiven[s] = section.IsOpen != nullptr;
        for (size_t f = 0; f < kProfileFieldCount; ++f) {
            const ProfileField& field = kProfileFields[f];
            if (field.Section != s) continue;
            FieldValue value;
            if (!field.Take(machine, &value)) continue;
            if (absent.Given[f] && SameValue(value, absent.Values[f])) continue;
            values.FieldGiven[f] = true;
            values.Fields[f] = value;
            values.SectionGiven[s] = true;
        }
    }
    return values;
}

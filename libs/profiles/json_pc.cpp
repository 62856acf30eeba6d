// Decides what each member of a JSON line says of a PC, and refuses what it cannot be.
#include "json_pc.h"

#include <strings.h>

#include "value_text.h"

namespace {

bool Refuse(JsonPc& pc, const std::string& what) {
    pc.What = what;
    return false;
}

bool HasNul(std::string_view name) { return name.find('\0') != std::string_view::npos; }

bool IsId(std::string_view name) { return name.size() == 2 && strncasecmp(name.data(), "id", 2) == 0; }

}  // namespace

bool TakeJsonMember(JsonPc& pc, std::string_view name, JsonType type, std::string_view text) {
    // Reset before anything else, so that after an id or a refusal no earlier section is still
    // current.
    pc.Section = -1;
    if (HasNul(name)) return Refuse(pc, "a section name with a NUL byte");
    if (IsId(name)) {
        if (pc.IdGiven) return Refuse(pc, "id given twice");
        if (type != JsonType::String) return Refuse(pc, "id is not a string");
        if (HasNul(text)) return Refuse(pc, "an id with a NUL byte");
        pc.IdGiven = true;
        pc.Id.assign(text.data(), text.size());
        return true;
    }
    int section = FindProfileSection(name.data(), name.size());
    if (section < 0) return Refuse(pc, "unknown section [" + EchoInput(name) + "]");
    std::string documented = kProfileSections[section].Name;
    if (pc.Values.SectionGiven[section]) return Refuse(pc, "section [" + documented + "] given twice");
    if (type != JsonType::Object) return Refuse(pc, "section [" + documented + "] is not a JSON object");
    // Marked as soon as the object opens, so that an empty `{}` counts as a section too.
    pc.Values.SectionGiven[section] = true;
    pc.Section = section;
    return true;
}

bool TakeJsonField(JsonPc& pc, std::string_view key, JsonType type, std::string_view text) {
    // Indexes with pc.Section unchecked: the last TakeJsonMember call must have accepted an
    // Object.
    const char* section = kProfileSections[pc.Section].Name;
    if (HasNul(key)) return Refuse(pc, "a key name with a NUL byte");
    int field = FindProfileField((size_t)pc.Section, key.data(), key.size());
    if (field < 0) return Refuse(pc, "unknown key " + EchoInput(key) + " in [" + section + "]");
    const ProfileField& documented = kProfileFields[field];
    auto where = [&] { return std::string(documented.Key) + " in [" + section + "]: "; };
    if (pc.Values.FieldGiven[field])
        return Refuse(pc, "key " + EchoInput(key) + " given twice in [" + section + "]");
    if (type != JsonType::String && type != JsonType::Number) return Refuse(pc, where() + "expected a number or a string");
    std::string what;
    // 5058 and "5058" arrive here as the same characters and so read alike.
    if (!ReadFieldValue(documented.Type, text, &pc.Values.Fields[field], &what))
        return Refuse(pc, where() + what);
    // Set only after a good read; a refused value may have left something in Fields, but it never
    // counts as given.
    pc.Values.FieldGiven[field] = true;
    return true;
}

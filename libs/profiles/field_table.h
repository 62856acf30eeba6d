// The one description of every field a machine profile can give: its section and key, what
// values it takes, what its absence means and where it goes in machine::Machine. The INI reader,
// the JSON Lines reader, both writers and the format's description all work from this table,
// so the formats cannot come to mean different things.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "machine.h"

enum class FieldKind { Unsigned, Signed, Word, Text };

struct FieldType {
    FieldKind Kind;
    uint64_t Max;               // Unsigned: the largest value
    const char* const* Words;   // Word: the words, ended by nullptr
    bool WrittenInHex;          // the writers give the number as 0x...
};

// A field's value once read. Signed codes keep their 32-bit pattern; a word is its index.
struct FieldValue {
    uint64_t Number = 0;
    std::string Text;  // Text fields, in GBK
};

struct ProfileField {
    size_t Section;  // index in kProfileSections
    const char* Key;
    FieldType Type;
    const char* Meaning;
    // The value an absent key takes, written as a profile would write it; nullptr when the
    // absence means something no value says (AbsentMeans tells what).
    const char* AbsentValue;
    const char* AbsentMeans;
    // Sets the machine from the key; `value` is nullptr only for an absent key without an
    // AbsentValue.
    void (*Put)(machine::Machine& machine, const FieldValue* value);
    // The key's value on the machine; false when the machine is as the key's absence makes it.
    bool (*Take)(const machine::Machine& machine, FieldValue* value);
};

struct ProfileSection {
    const char* Name;
    // What the section's absence means; nullptr: no more than every key absent.
    const char* AbsentMeans;
    // For sections with an AbsentMeans: sets what their presence or absence says.
    void (*Open)(machine::Machine& machine, bool present);
    bool (*IsOpen)(const machine::Machine& machine);
};

constexpr size_t kProfileSectionCount = 7;
constexpr size_t kProfileFieldCount = 34;
extern const ProfileSection kProfileSections[kProfileSectionCount];
// Grouped by section in the order of kProfileSections, and within a section in the order the
// machine is built: a DirectDraw device sits on the monitor Direct3D 9 reports, and registry
// values are stored in this order.
extern const ProfileField kProfileFields[kProfileFieldCount];

// Names match without regard to case. -1 when unknown.
int FindProfileSection(const char* name, size_t length);
int FindProfileField(size_t section, const char* name, size_t length);

// "0 to 0xFFFF", "ok or fail", ...: what a value of the type may be.
std::string DescribeFieldRange(const FieldType& type);

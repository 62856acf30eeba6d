// Reads an INI machine profile into a machine and writes a machine as one.
#include "ini_profile.h"

#include "bounded_file.h"
#include "value_text.h"
#include "pc_values.h"
#include "text_encoding.h"

namespace {

const char* const kLineForms = "cannot parse: expected [Section] or Key = Value";

struct IniReading {
    ProfileValues Values;
    unsigned SectionLine[kProfileSectionCount] = {};
    unsigned FieldLine[kProfileFieldCount] = {};
    int Section = -1;  // the section the lines belong to; -1 before the first
};

// One line's share of the profile. False with `*what` at the line's first fault.
bool ReadLine(const std::string& raw, unsigned lineNumber, IniReading& reading, std::string* what) {
    if (!IsValidUtf8(raw)) return (*what = "not valid UTF-8", false);
    std::string line = TrimBlanks(WithoutIniComment(raw));
    if (line.empty()) return true;
    if (line[0] == '[') {
        if (line.back() != ']') return (*what = kLineForms, false);
        std::string name = TrimBlanks(line.substr(1, line.size() - 2));
        if (name.find('\0') != std::string::npos) return (*what = "a section name with a NUL byte", false);
        int section = FindProfileSection(name.data(), name.size());
        if (section < 0) return (*what = "unknown section [" + EchoInput(name) + "]", false);
        const char* documented = kProfileSections[section].Name;
        if (reading.Values.SectionGiven[section])
            return (*what = "section [" + std::string(documented) + "] given twice (first on line " +
                            std::to_string(reading.SectionLine[section]) + ")",
                    false);
        reading.Values.SectionGiven[section] = true;
        reading.SectionLine[section] = lineNumber;
        reading.Section = section;
        return true;
    }
    size_t equals = line.find('=');
    std::string key = equals == std::string::npos ? "" : TrimBlanks(line.substr(0, equals));
    if (key.empty()) return (*what = kLineForms, false);
    if (key.find('\0') != std::string::npos) return (*what = "a key name with a NUL byte", false);
    if (reading.Section < 0) return (*what = "key " + EchoInput(key) + " is outside any section", false);
    std::string section = kProfileSections[reading.Section].Name;
    int field = FindProfileField((size_t)reading.Section, key.data(), key.size());
    if (field < 0) return (*what = "unknown key " + EchoInput(key) + " in [" + section + "]", false);
    if (reading.Values.FieldGiven[field])
        return (*what = "key " + EchoInput(key) + " given twice in [" + section + "] (first on line " +
                        std::to_string(reading.FieldLine[field]) + ")",
                false);
    const ProfileField& documented = kProfileFields[field];
    if (!ReadFieldValue(documented.Type, TrimBlanks(line.substr(equals + 1)), &reading.Values.Fields[field], what)) {
        *what = std::string(documented.Key) + ": " + *what;
        return false;
    }
    reading.Values.FieldGiven[field] = true;
    reading.FieldLine[field] = lineNumber;
    return true;
}

ProfileError TooLarge(const std::string& fileName) {
    return ProfileError{fileName, 0, "larger than " + std::to_string(kMaxProfileBytes >> 20) + " MiB"};
}

}  // namespace

std::string DescribeProfileError(const ProfileError& error) {
    if (error.Line == 0) return error.File + ": " + error.What;
    return error.File + ":" + std::to_string(error.Line) + ": " + error.What;
}

ProfileReading ParseProfile(const std::string& fileName, const std::string& text) {
    ProfileReading reading;
    if (text.size() > kMaxProfileBytes) {
        reading.Error = TooLarge(fileName);
        return reading;
    }
    IniReading ini;
    size_t start = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    for (unsigned lineNumber = 1; start <= text.size(); ++lineNumber) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string what;
        if (!ReadLine(text.substr(start, end - start), lineNumber, ini, &what)) {
            reading.Error = ProfileError{fileName, lineNumber, what};
            return reading;
        }
        start = end + 1;
    }
    reading.Machine = BuildMachine(ini.Values);
    reading.Ok = true;
    return reading;
}

ProfileReading ReadProfile(const std::string& path) {
    FileReading file = ReadBoundedFile(path, kMaxProfileBytes);
    ProfileReading reading;
    switch (file.Result) {
    case FileReading::Read: return ParseProfile(path, file.Text);
    case FileReading::NotAFile:  // only a reading of regular files tells this
    case FileReading::CannotOpen: reading.Error = ProfileError{path, 0, "cannot open"}; break;
    case FileReading::CannotRead: reading.Error = ProfileError{path, 0, "cannot read"}; break;
    case FileReading::TooLarge: reading.Error = TooLarge(path); break;
    }
    return reading;
}

std::string WriteIniProfile(const machine::Machine& machine) {
    ProfileValues values = DescribeMachine(machine);
    std::string text;
    for (size_t s = 0; s < kProfileSectionCount; ++s) {
        if (!values.SectionGiven[s]) continue;
        text += std::string(text.empty() ? "" : "\n") + "[" + kProfileSections[s].Name + "]\n";
        for (size_t f = 0; f < kProfileFieldCount; ++f) {
            if (kProfileFields[f].Section != s || !values.FieldGiven[f]) continue;
            std::string value;
            WriteFieldValue(kProfileFields[f].Type, values.Fields[f], &value);
            text += std::string(kProfileFields[f].Key) + " = " + value + "\n";
        }
    }
    return text;
}

/*
 * Turns the text of an INI profile into a filled sim::Machine, or into the fault nearest the top
 * of the file. ParseProfile first has SplitSections cut the text into sections and entries, then
 * runs the builders in kSections order, and last reports entries that no builder asked for.
 * Builders read through a SectionReader, which checks values and marks entries as used. All three
 * steps share one Problems, so a fault doesn't stop the work and a later step can still find an
 * earlier one. A builder runs even when its section is absent, because absence also describes the
 * PC.
 */
#include "profile.h"

#include <cinttypes>
#include <cstdio>
#include <strings.h>
#include <vector>

#include "sim.h"
#include "text_encoding.h"

namespace {

// One Key = Value line. Key is as typed until a reader finds it; Value is trimmed but keeps its
// quotes, which only SectionReader::Text takes off.
struct Entry {
    std::string Key;
    std::string Value;
    unsigned Line = 0;
    bool Used = false;  // a section's reader asked for it; the rest are unknown keys
};

// Name holds the spelling from kSections, not the one typed, so FindSection can compare it
// exactly.
struct Section {
    std::string Name;
    unsigned Line = 0;
    std::vector<Entry> Entries;
};

// Keeps the fault that comes first in the file, whichever step finds it.
struct Problems {
    std::string File;
    bool Found = false;
    ProfileError First;

    void Report(unsigned line, const std::string& what) {
        if (Found && First.Line <= line) return;
        Found = true;
        First = ProfileError{File, line, what};
    }
};

bool SameName(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// A trailing carriage return goes too, because SplitSections cuts only at the newline and CRLF
// files would otherwise keep it in each value. Text that is all blanks gives "".
std::string Trim(const std::string& text) {
    size_t begin = 0, end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t' || text[end - 1] == '\r')) --end;
    return text.substr(begin, end - begin);
}

// Each quote flips the state and there is no escape, so `"A;B" ; note` keeps `"A;B" `. After an
// unclosed quote the semicolon no longer counts and the comment stays in the value.
std::string WithoutComment(const std::string& line) {
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') quoted = !quoted;
        if (line[i] == ';' && !quoted) return line.substr(0, i);
    }
    return line;
}

std::string Hex(uint64_t value) {
    // The longest result is 0x, 16 digits and the terminator, 19 bytes.
    char text[32];
    std::snprintf(text, sizeof text, "0x%" PRIX64, value);
    return text;
}

enum class NumberText { Valid, NotANumber, TooLarge };

// Decimal, or hexadecimal after 0x; at most 64 bits.
NumberText ReadNumber(const std::string& text, uint64_t* value) {
    // Needs a digit after the prefix: a bare "0x" is read as decimal and refused at the x.
    bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    size_t start = hex ? 2 : 0;
    if (text.size() == start) return NumberText::NotANumber;
    unsigned base = hex ? 16 : 10;
    bool tooLarge = false;
    uint64_t result = 0;
    for (size_t i = start; i < text.size(); ++i) {
        char c = text[i];
        unsigned digit;
        if (c >= '0' && c <= '9') digit = (unsigned)(c - '0');
        else if (hex && c >= 'a' && c <= 'f') digit = (unsigned)(c - 'a' + 10);
        else if (hex && c >= 'A' && c <= 'F') digit = (unsigned)(c - 'A' + 10);
        else return NumberText::NotANumber;
        // Tests before multiplying, since the product would wrap unnoticed. In decimal,
        // 1844674407370955161 may still take the digit 5, which makes UINT64_MAX, but not 6. The
        // loop goes on after an overflow, so a bad character further along still gives NotANumber.
        if (result > (UINT64_MAX - digit) / base) tooLarge = true;
        result = result * base + digit;
    }
    *value = result;
    // With TooLarge the stored value has wrapped, and with NotANumber none is stored, so callers
    // must look at the result before the value.
    return tooLarge ? NumberText::TooLarge : NumberText::Valid;
}

bool IsHex(const std::string& text) { return text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'); }

// What one section's builder asks of the file. Every key asked for is known; an absent
// section answers every question with "absent".
class SectionReader {
public:
    // Holds a pointer and a reference, so the section and the problems must outlive the reader. A
    // null section stands for one the file doesn't have.
    SectionReader(Section* section, Problems& problems) : section_(section), problems_(problems) {}

    bool Present() const { return section_ != nullptr; }

    // Asking also marks the key as used, so a builder that only tests a key has already made it a
    // known one.
    bool Has(const char* key) { return Find(key) != nullptr; }

    // A faulty value is reported and then answered with `absent`, so the builder can carry on.
    // `absent` itself isn't checked against `max`.
    uint64_t Unsigned(const char* key, uint64_t max, uint64_t absent) {
        Entry* entry = Find(key);
        if (entry == nullptr) return absent;
        if (entry->Value.empty()) return Fault(*entry, "no value", absent);
        uint64_t value;
        NumberText number = ReadNumber(entry->Value, &value);
        if (number == NumberText::NotANumber) return Fault(*entry, "not a number: " + entry->Value, absent);
        if (number == NumberText::TooLarge || value > max) {
            // Wide limits read better in hexadecimal: the message says "0 to 0xFFFF" for a 16-bit
            // key but "0 to 64" for a count.
            std::string range = max >= 0xFFFF ? Hex(max) : std::to_string(max);
            return Fault(*entry, entry->Value + " is out of range (0 to " + range + ")", absent);
        }
        return value;
    }

    // A 32-bit signed code: decimal with an optional minus, or its bit pattern in hexadecimal.
    int32_t Signed(const char* key, int32_t absent) {
        Entry* entry = Find(key);
        if (entry == nullptr) return absent;
        const std::string& text = entry->Value;
        if (text.empty()) return Fault(*entry, "no value", absent);
        bool negative = !text.empty() && text[0] == '-';
        std::string digits = negative ? text.substr(1) : text;
        uint64_t magnitude;
        NumberText number = ReadNumber(digits, &magnitude);
        if (number == NumberText::NotANumber) return Fault(*entry, "not a number: " + text, absent);
        // The limit depends on how the number is written. 0xFFFFFFFF passes as a bit pattern and
        // becomes -1, while 4294967295 is refused; with a minus the magnitude may reach
        // 2147483648.
        uint64_t limit = negative ? 0x80000000u : IsHex(digits) ? 0xFFFFFFFFu : 0x7FFFFFFFu;
        if (number == NumberText::TooLarge || magnitude > limit)
            return Fault(*entry, text + " is out of range (-2147483648 to 2147483647)", absent);
        // Negates in unsigned arithmetic, because the magnitude 2147483648 has no positive
        // int32_t. It gives the pattern 0x80000000, which is -2147483648; a magnitude of 1 gives
        // 0xFFFFFFFF, or -1.
        uint32_t pattern = negative ? 0u - (uint32_t)magnitude : (uint32_t)magnitude;
        return (int32_t)pattern;
    }

    // The text in GBK; "" when absent.
    std::string Text(const char* key) {
        // Unlike the number and word readers, this one accepts an empty value and returns "". A
        // builder that must tell that from an absent key has to call Has.
        Entry* entry = Find(key);
        if (entry == nullptr) return "";
        std::string text = entry->Value;
        if (!text.empty() && text[0] == '"') {
            // A lone quote is both first and last character, so the length test is what catches
            // it.
            if (text.size() < 2 || text.back() != '"') return Fault(*entry, "unterminated quote", std::string());
            text = text.substr(1, text.size() - 2);
        }
        std::string gbk;
        if (!Utf8ToGbk(text, &gbk)) return Fault(*entry, "has characters GBK cannot write", std::string());
        return gbk;
    }

    // The index of the value among `words`, or `absent`.
    int Word(const char* key, const std::vector<const char*>& words, int absent) {
        Entry* entry = Find(key);
        if (entry == nullptr) return absent;
        if (entry->Value.empty()) return Fault(*entry, "no value", absent);
        std::string expected;
        for (size_t i = 0; i < words.size(); ++i) {
            if (SameName(entry->Value, words[i])) return (int)i;
            // Builds the list for the message: {"1", "0", "fail"} becomes "1, 0 or fail", and two
            // words are joined by "or" alone.
            expected += i == 0 ? "" : i + 1 == words.size() ? " or " : ", ";
            expected += words[i];
        }
        return Fault(*entry, "expected " + expected + ", not " + entry->Value, absent);
    }

    // An absent key or an unknown word counts as ok; the unknown word has been reported by then.
    bool Fails(const char* key) { return Word(key, {"ok", "fail"}, 0) == 1; }

private:
    // Returns the first entry of that name. A repeated one stays unused, but the later "unknown
    // key" report can't replace "given twice", which SplitSections already made for the same line.
    Entry* Find(const char* key) {
        if (section_ == nullptr) return nullptr;
        for (Entry& entry : section_->Entries) {
            if (!SameName(entry.Key, key)) continue;
            entry.Used = true;
            entry.Key = key;  // messages name the key as documented
            return &entry;
        }
        return nullptr;
    }

    // Returns `absent` so that a reader can report and answer in one statement; T follows the type
    // of that argument.
    template <typename T>
    T Fault(const Entry& entry, const std::string& what, T absent) {
        problems_.Report(entry.Line, entry.Key + ": " + what);
        return absent;
    }

    Section* section_;
    Problems& problems_;
};

// The limits passed to Unsigned. They make the builders' casts to DWORD and uint32_t lossless, so
// a narrower target needs a smaller limit.
const uint64_t kMax16 = 0xFFFF;
const uint64_t kMax32 = 0xFFFFFFFF;
const uint64_t kMax64 = UINT64_MAX;
// GetLogicalProcessorInformation describes one processor group, at most 64 logical processors.
const uint64_t kMaxCoreEntries = 64;
const uint64_t kMaxNvidiaGpus = 64;

// Doesn't return early when the section is absent: the reader then answers 0 for both IDs and ok
// for both results, and only CreateReturnsNull differs.
void BuildDirect3D9(SectionReader& read, sim::Machine& machine) {
    sim::Direct3D9& d3d9 = machine.D3D9;
    d3d9.CreateReturnsNull = !read.Present();
    d3d9.VendorId = (DWORD)read.Unsigned("VendorId", kMax16, 0);
    d3d9.DeviceId = (DWORD)read.Unsigned("DeviceId", kMax16, 0);
    if (read.Fails("CreateDevice")) d3d9.CreateDeviceResult = E_FAIL;
    if (read.Fails("Identifier")) d3d9.IdentifierResult = E_FAIL;
}

void BuildDirectDraw(SectionReader& read, sim::Machine& machine) {
    sim::DirectDraw& ddraw = machine.DDraw;
    ddraw.DllPresent = read.Present();
    if (!read.Present()) return;
    sim::DirectDrawDevice device;
    device.Guid = GUID{0x5a1c0de0, 0x0001, 0x0001, {0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x01}};
    device.Description = "Display adapter";
    device.DriverName = "display";
    device.Monitor = machine.D3D9.Monitor;
    ddraw.Devices = {device};
    // Has separates a given 0 from no key at all: `LocalVideoMemoryBytes = 0` is a query that
    // succeeds with 0 bytes, while a missing key makes the query fail.
    if (read.Has("LocalVideoMemoryBytes")) {
        ddraw.TotalLocalBytes = (DWORD)read.Unsigned("LocalVideoMemoryBytes", kMax32, 0);
        ddraw.FreeLocalBytes = ddraw.TotalLocalBytes;
    } else {
        ddraw.VidMemResult = E_FAIL;
    }
    if (read.Fails("Create")) ddraw.CreateResult = E_FAIL;
}

// Leaves the answer untouched when the key is absent, so the status that sim::Nvapi starts with
// stands. A given 0 is a successful answer.
void ReadNvapiAnswer(SectionReader& read, const char* key, sim::NvapiAnswer* answer) {
    if (!read.Has(key)) return;
    answer->Status = NVAPI_OK;
    answer->Value = (uint32_t)read.Unsigned(key, kMax32, 0);
}

void BuildNvapi(SectionReader& read, sim::Machine& machine) {
    sim::Nvapi& nvapi = machine.NvidiaDriver;
    nvapi.DllPresent = read.Present();
    if (!read.Present()) return;
    nvapi.InitializeStatus = read.Signed("InitializeStatus", NVAPI_OK);
    // The enumeration succeeds even with `GpuCount = 0`, which describes a driver that finds no
    // GPU rather than one that fails.
    nvapi.GpuCount.Status = NVAPI_OK;
    nvapi.GpuCount.Value = (uint32_t)read.Unsigned("GpuCount", kMaxNvidiaGpus, 1);
    ReadNvapiAnswer(read, "GpuCoreCount", &nvapi.CoreCount);
    ReadNvapiAnswer(read, "PhysicalFrameBufferKB", &nvapi.FrameBufferKB);
    ReadNvapiAnswer(read, "BusWidthBits", &nvapi.BusWidthBits);
    // Read as signed and stored as its bit pattern, so -1 becomes 0xFFFFFFFF. ReadNvapiAnswer
    // would refuse the minus sign.
    if (read.Has("MemoryType")) {
        nvapi.MemoryType.Status = NVAPI_OK;
        nvapi.MemoryType.Value = (uint32_t)read.Signed("MemoryType", 0);
    }
    if (read.Has("FullName")) {
        nvapi.NameStatus = NVAPI_OK;
        nvapi.FullName = read.Text("FullName");
    }
    nvapi.GraphicsClockKHz = (uint32_t)read.Unsigned("GraphicsClockKHz", kMax32, 0);
    nvapi.MemoryClockKHz = (uint32_t)read.Unsigned("MemoryClockKHz", kMax32, 0);
    nvapi.ClockStatus = read.Signed("ClockStatus", NVAPI_OK);
}

void BuildGinf(SectionReader& read, sim::Machine& machine) {
    sim::GinfDriver& ginf = machine.D3D9.Ginf;
    ginf.FormatSupported = read.Present();
    if (!read.Present()) return;
    ginf.Commands[0] = sim::GinfAnswer{true, S_OK, (uint32_t)read.Unsigned("Version", kMax32, 0x10000), true};
    // The position decides the command: command n takes entry n - 1, so command 4 answers with
    // BusWidthBits. Reordering the names would swap the answers.
    static const char* const kCommandKeys[] = {"MemoryMB",     "SimdGroups",  "ComputeUnits",
                                               "BusWidthBits", "CoreClockMHz", "MemoryClockMHz"};
    for (int command = 1; command <= 6; ++command) {
        const char* key = kCommandKeys[command - 1];
        sim::GinfAnswer& answer = ginf.Commands[command];
        // Set for an absent key too: the driver then answers the command, but with E_FAIL.
        answer.Answered = true;
        if (read.Has(key)) answer.Value = (uint32_t)read.Unsigned(key, kMax32, 0);
        else answer.Status = E_FAIL;
    }
    if (read.Fails("Surface")) ginf.SurfaceResult = E_FAIL;
}

// Needs no test for the section, since an absent one makes each key absent. Registry values are
// written only for given keys; writing a default would turn a missing value into an existing one.
void BuildProcessor(SectionReader& read, sim::Machine& machine) {
    if (read.Has("NameString"))
        sim::SetRegistryString(machine, sim::kProcessorKey, "ProcessorNameString", read.Text("NameString"));
    if (read.Has("MHz"))
        sim::SetRegistryDword(machine, sim::kProcessorKey, "~MHz", (DWORD)read.Unsigned("MHz", kMax32, 0));
    machine.Kernel.NumberOfProcessors = (DWORD)read.Unsigned("LogicalProcessors", kMax32, 1);
    sim::LogicalProcessorInformation& information = machine.Kernel.ProcessorInformation;
    // `Cores = 0` exports the function with an empty list, whereas no Cores key means that it
    // isn't exported.
    information.Exported = read.Has("Cores");
    size_t cores = (size_t)read.Unsigned("Cores", kMaxCoreEntries, 0);
    information.Entries.assign(cores, RelationProcessorCore);
}

void BuildMemory(SectionReader& read, sim::Machine& machine) {
    machine.Kernel.TotalPhysBytes = (DWORDLONG)read.Unsigned("TotalPhysBytes", kMax64, 0);
}

void BuildWindows(SectionReader& read, sim::Machine& machine) {
    for (const char* name : {"CurrentMajorVersionNumber", "CurrentMinorVersionNumber"})
        if (read.Has(name)) sim::SetRegistryDword(machine, sim::kVersionKey, name, (DWORD)read.Unsigned(name, kMax32, 0));
    if (read.Has("CurrentVersion"))
        sim::SetRegistryString(machine, sim::kVersionKey, "CurrentVersion", read.Text("CurrentVersion"));
    machine.Kernel.VersionExMajor = (DWORD)read.Unsigned("VersionExMajor", kMax32, 6);
    sim::Kernel32& kernel = machine.Kernel;
    // The result is an index into the list, not the number written: "1" gives 0, "0" gives 1,
    // "fail" gives 2, and an absent key gives -1. So "fail" is exported, returns FALSE and leaves
    // Wow64 FALSE.
    int wow64 = read.Word("Wow64", {"1", "0", "fail"}, -1);
    kernel.IsWow64ProcessExported = wow64 >= 0;
    kernel.IsWow64ProcessResult = wow64 == 2 ? FALSE : TRUE;
    kernel.Wow64 = wow64 == 0 ? TRUE : FALSE;
}

struct SectionKind {
    const char* Name;
    void (*Build)(SectionReader& read, sim::Machine& machine);
};

// In building order: DirectDraw's device sits on the monitor Direct3D 9 reports.
const SectionKind kSections[] = {
    {"Direct3D9", BuildDirect3D9}, {"DirectDraw", BuildDirectDraw}, {"NVAPI", BuildNvapi},
    {"GINF", BuildGinf},           {"Processor", BuildProcessor},   {"Memory", BuildMemory},
    {"Windows", BuildWindows},
};

// Accepts any case but returns the table's own row, from which callers take the documented
// spelling. Null means an unknown section.
const SectionKind* FindSectionKind(const std::string& name) {
    for (const SectionKind& kind : kSections)
        if (SameName(name, kind.Name)) return &kind;
    return nullptr;
}

const char* const kLineForms = "cannot parse: expected [Section] or Key = Value";

// The file's sections, each once, under their documented names.
std::vector<Section> SplitSections(const std::string& text, Problems& problems) {
    std::vector<Section> sections;
    // Points into `sections`, which may move when it grows. That is why it is set again right
    // after each push_back and entries are added only in between.
    Section* current = nullptr;
    // Keys under an unknown heading are skipped, as the heading has already been reported; they
    // must still have the form Key = Value.
    bool inUnknownSection = false;
    size_t start = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    // `start` may equal the size, for empty text or after a final newline. That gives one empty
    // line, which is skipped, and then `start` passes the size and the loop ends.
    for (unsigned lineNumber = 1; start <= text.size(); ++lineNumber) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string raw = text.substr(start, end - start);
        start = end + 1;
        // Checks the line before its comment is cut, so a bad byte in a comment is refused as
        // well.
        if (!IsValidUtf8(raw)) {
            problems.Report(lineNumber, "not valid UTF-8");
            continue;
        }
        std::string line = Trim(WithoutComment(raw));
        if (line.empty()) continue;
        if (line[0] == '[') {
            // A lone "[" fails here too, so the name below is cut from at least two characters.
            if (line.back() != ']') {
                problems.Report(lineNumber, kLineForms);
                continue;
            }
            std::string name = Trim(line.substr(1, line.size() - 2));
            const SectionKind* kind = FindSectionKind(name);
            current = nullptr;
            inUnknownSection = kind == nullptr;
            if (kind == nullptr) {
                problems.Report(lineNumber, "unknown section [" + name + "]");
                continue;
            }
            for (const Section& earlier : sections)
                if (earlier.Name == kind->Name)
                    problems.Report(lineNumber, "section [" + earlier.Name + "] given twice (first on line " +
                                                    std::to_string(earlier.Line) + ")");
            // A repeated section is added as well, so that its lines are still checked.
            // FindSection returns the first one, and the fault already reported makes the whole
            // reading fail.
            sections.push_back(Section{kind->Name, lineNumber, {}});
            current = &sections.back();
            continue;
        }
        // Only the first equals sign separates, so `FullName = a=b` has the value `a=b`. An empty
        // key, as in `= 5`, is reported like a line without the sign.
        size_t equals = line.find('=');
        std::string key = equals == std::string::npos ? "" : Trim(line.substr(0, equals));
        if (key.empty()) {
            problems.Report(lineNumber, kLineForms);
            continue;
        }
        if (inUnknownSection) continue;
        if (current == nullptr) {
            problems.Report(lineNumber, "key " + key + " is outside any section");
            continue;
        }
        for (const Entry& earlier : current->Entries)
            if (SameName(earlier.Key, key))
                problems.Report(lineNumber, "key " + key + " given twice in [" + current->Name + "] (first on line " +
                                                std::to_string(earlier.Line) + ")");
        current->Entries.push_back(Entry{key, Trim(line.substr(equals + 1)), lineNumber, false});
    }
    return sections;
}

// Returns null for a section the file doesn't have, which SectionReader takes as absent.
Section* FindSection(std::vector<Section>& sections, const char* name) {
    for (Section& section : sections)
        if (section.Name == name) return &section;
    return nullptr;
}

}  // namespace

std::string DescribeProfileError(const ProfileError& error) {
    if (error.Line == 0) return error.File + ": " + error.What;
    return error.File + ":" + std::to_string(error.Line) + ": " + error.What;
}

ProfileReading ParseProfile(const std::string& fileName, const std::string& text) {
    Problems problems;
    problems.File = fileName;
    std::vector<Section> sections = SplitSections(text, problems);
    ProfileReading reading;
    for (const SectionKind& kind : kSections) {
        SectionReader read(FindSection(sections, kind.Name), problems);
        kind.Build(read, reading.Machine);
    }
    // Must follow the builders, since their questions are what set Used.
    for (const Section& section : sections)
        for (const Entry& entry : section.Entries)
            if (!entry.Used) problems.Report(entry.Line, "unknown key " + entry.Key + " in [" + section.Name + "]");
    if (problems.Found) {
        // Drops what the builders filled in, so a failed reading carries a default machine and not
        // half a profile.
        reading.Machine = sim::Machine();
        reading.Error = problems.First;
        return reading;
    }
    reading.Ok = true;
    return reading;
}

ProfileReading ReadProfile(const std::string& path) {
    ProfileReading reading;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        reading.Error = ProfileError{path, 0, "cannot open"};
        return reading;
    }
    std::string text;
    char buffer[4096];
    size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, got);
    // fread returns 0 both at the end and on an error, so the stream must be asked which it was,
    // before it is closed.
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        reading.Error = ProfileError{path, 0, "cannot read"};
        return reading;
    }
    return ParseProfile(path, text);
}

// Edits an override file line by line, finding lines as the platform reads them
// (override_file_index.h) so that the line changed is the one the players' PCs read.
#include "console/override_text_edit.h"

#include <stdint.h>

#include <vector>

#include "override_file_index.h"
#include "override_file_text.h"

namespace console {

namespace {

// A file's text as units: the bytes of an ANSI file, or the 16-bit units of a UTF-16LE file
// after its mark. An odd last byte of a UTF-16LE file, which Windows does not read, stays last.
struct FileUnits {
    size_t Start = 0;  // after the mark
    size_t Width = 1;
    size_t End = 0;    // before an odd last byte
};

FileUnits UnitsOf(const std::string& bytes) {
    FileUnits units;
    if (bytes.compare(0, 2, "\xFF\xFE", 2) == 0) {
        units.Start = 2;
        units.Width = 2;
        units.End = bytes.size() - (bytes.size() % 2);
    } else {
        units.End = bytes.size();
    }
    return units;
}

uint32_t UnitAt(const std::string& bytes, const FileUnits& units, size_t offset) {
    if (units.Width == 1) return (uint8_t)bytes[offset];
    return (uint8_t)bytes[offset] | (uint32_t)(uint8_t)bytes[offset + 1] << 8;
}

// ASCII text in the file's encoding.
std::string Encoded(const FileUnits& units, const std::string& ascii) {
    if (units.Width == 1) return ascii;
    std::string bytes;
    for (char c : ascii) bytes += std::string{c, '\0'};
    return bytes;
}

bool IsBlank(uint32_t unit) { return unit == ' ' || (unit >= '\t' && unit <= '\r') || unit == 0x1a; }

// One line: its text from Begin to End (byte offsets), then its line end up to Next.
struct FileLine {
    size_t Begin, End, Next;
    sim::ProfileLine Read;  // as the platform reads it; Read.Line is 0 for a blank line
};

std::vector<FileLine> LinesOf(const std::string& bytes, const FileUnits& units) {
    std::vector<FileLine> lines;
    size_t at = units.Start;
    while (at < units.End) {
        FileLine line{at, at, at, {}};
        while (line.End < units.End && UnitAt(bytes, units, line.End) != '\r' && UnitAt(bytes, units, line.End) != '\n')
            line.End += units.Width;
        line.Next = line.End;
        if (line.Next < units.End) {
            bool cr = UnitAt(bytes, units, line.Next) == '\r';
            line.Next += units.Width;
            if (cr && line.Next < units.End && UnitAt(bytes, units, line.Next) == '\n') line.Next += units.Width;
        }
        line.Read.Line = 0;
        lines.push_back(line);
        at = line.Next;
    }
    // The platform's text has the file's line ends where the file has them, and counts lines
    // as these are split, so each line it reads is the line of that number here.
    sim::ForEachProfileLine(sim::OverrideFileText(bytes), [&lines](const sim::ProfileLine& read) {
        if (read.Line >= 1 && (size_t)read.Line <= lines.size()) lines[read.Line - 1].Read = read;
    });
    return lines;
}

// The line end new lines take: the file's first, or CRLF as Windows writes.
std::string LineEnd(const std::string& bytes, const FileUnits& units, const std::vector<FileLine>& lines) {
    for (const FileLine& line : lines)
        if (line.Next > line.End) return bytes.substr(line.End, line.Next - line.End);
    return Encoded(units, "\r\n");
}

// Where the entry is, as the platform finds it.
struct EntryPlace {
    int Section = -1;    // the header of the first section of its name
    int LastEntry = -1;  // that section's last key line that is no comment
    std::vector<int> Keys;  // its key lines of the entry's name, the first one read
};

EntryPlace PlaceOf(const std::vector<FileLine>& lines, const sim::EntryRead& entry) {
    EntryPlace place;
    std::string section = sim::ComparedProfileName(entry.Section), key = sim::ComparedProfileName(entry.Key);
    bool inSection = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        const sim::ProfileLine& read = lines[i].Read;
        if (read.Line == 0) continue;
        if (read.IsSection) {
            // Only the first section of a name is searched.
            inSection = place.Section < 0 && read.Name == section;
            if (inSection) place.Section = place.LastEntry = (int)i;
            continue;
        }
        if (!inSection || sim::IsWrittenAsComment(read)) continue;
        place.LastEntry = (int)i;
        if (read.Name == key) place.Keys.push_back((int)i);
    }
    return place;
}

// The line with its value replaced, or "=value" added after its key.
std::string LineWithValue(const std::string& bytes, const FileUnits& units, const FileLine& line,
                          const std::string& value) {
    size_t equals = line.Begin;
    while (equals < line.End && UnitAt(bytes, units, equals) != '=') equals += units.Width;
    size_t from, to;
    std::string written = value;
    if (equals < line.End) {
        from = equals + units.Width;
        to = line.End;
        while (from < to && IsBlank(UnitAt(bytes, units, from))) from += units.Width;
        while (to > from && IsBlank(UnitAt(bytes, units, to - units.Width))) to -= units.Width;
    } else {
        from = to = line.End;
        while (from > line.Begin && IsBlank(UnitAt(bytes, units, from - units.Width))) from -= units.Width;
        to = from;
        written = "=" + value;
    }
    return bytes.substr(line.Begin, from - line.Begin) + Encoded(units, written) + bytes.substr(to, line.Next - to);
}

}  // namespace

std::string WithEntrySet(const std::string& bytes, const sim::EntryRead& entry, const std::string& value) {
    FileUnits units = UnitsOf(bytes);
    std::vector<FileLine> lines = LinesOf(bytes, units);
    EntryPlace place = PlaceOf(lines, entry);
    std::string end = LineEnd(bytes, units, lines), keyLine = Encoded(units, entry.Key + "=" + value);
    if (!place.Keys.empty()) {
        const FileLine& line = lines[place.Keys.front()];
        return bytes.substr(0, line.Begin) + LineWithValue(bytes, units, line, value) + bytes.substr(line.Next);
    }
    size_t at = units.End;
    std::string added = Encoded(units, "[" + entry.Section + "]") + end + keyLine;
    if (place.Section >= 0) {
        at = lines[place.LastEntry].Next;
        added = keyLine;
    }
    // A last line without its line end gets one before the new line, which then has none.
    bool unended = at == units.End && !lines.empty() && lines.back().Next == lines.back().End;
    return bytes.substr(0, at) + (unended ? end + added : added + end) + bytes.substr(at);
}

bool WithEntryRemoved(const std::string& bytes, const sim::EntryRead& entry, std::string* edited) {
    FileUnits units = UnitsOf(bytes);
    std::vector<FileLine> lines = LinesOf(bytes, units);
    EntryPlace place = PlaceOf(lines, entry);
    if (place.Keys.empty()) return false;
    edited->clear();
    size_t kept = 0;
    for (int i : place.Keys) {
        edited->append(bytes, kept, lines[i].Begin - kept);
        kept = lines[i].Next;
    }
    edited->append(bytes, kept, std::string::npos);
    return true;
}

}  // namespace console

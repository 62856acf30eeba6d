// Machine profiles as JSON Lines, one PC a line, the shape a telemetry pipeline exports:
//   {"id": "pc-000123", "Direct3D9": {"VendorId": "0x10de", "DeviceId": 5058}, "NVAPI": {...}}
// Sections and keys are those of the INI profile (ini_profile.h) and match without regard to
// case, as there. A value is a JSON number, read as the same characters in an INI value
// would be (so only integers fit), or a JSON string holding exactly what the INI value would
// hold ("0x10de", "ok", a text, a text in quotes); an absent section or key means what it
// means in an INI profile. `id` is a string (its name too matches without regard to case);
// a PC without one is named FILE:LINE. Blank lines are skipped.
//
// A line that cannot be read is reported as FILE:LINE: what is wrong, and the lines after it
// are read all the same. No line is held past kMaxProfileBytes. vorn-fleet's parent takes the
// lines unparsed (ReadNextJsonLine) and leaves the parsing to its workers.
#pragma once

#include <istream>
#include <string>

#include "bounded_lines.h"
#include "ini_profile.h"

struct PcReading {
    bool Ok = false;
    std::string Id;        // when Ok: the line's id, or FILE:LINE
    machine::Machine Machine;  // when Ok
    ProfileError Error;    // when not Ok
};

struct JsonLinesReader {
    BoundedLines Lines;
    std::string Name;   // names the stream in ids and messages
    unsigned Line = 0;  // the last line read
    std::string Text;   // that line
    bool Failed = false;
};

// `stream` must outlive the reader.
JsonLinesReader StartJsonLines(std::istream& stream, const std::string& name);

// The next line that is not blank, unparsed: in reader.Text, numbered reader.Line. TooLong:
// that line went past kMaxProfileBytes; Failed: the stream could not be read there, and End
// follows.
LineRead ReadNextJsonLine(JsonLinesReader& reader);

// The next PC, good or bad; false once the stream has no more lines.
bool ReadNextPc(JsonLinesReader& reader, PcReading* pc);

// One line on its own, without its line break.
PcReading ParseJsonLine(const std::string& fileName, unsigned lineNumber, const std::string& line);

// The line (without a line break) that reads back as the machine with that id (UTF-8), for
// a machine that a profile describes, as WriteIniProfile.
std::string WriteJsonLine(const std::string& id, const machine::Machine& machine);

// A JSON string of `text` (UTF-8) at the end of `out`, control characters escaped.
void AppendJsonString(std::string& out, const std::string& text);

// The same line without an id, which a reader then names FILE:LINE.
std::string WriteJsonLineWithoutId(const machine::Machine& machine);

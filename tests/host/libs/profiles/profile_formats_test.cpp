// Machine profiles in both formats: a PC read, written and read again is the same PC in
// either format and across them; JSON Lines mean what the INI profile means; every refused
// line is reported as FILE:LINE while the lines around it are still read; no input is held
// past 1 MiB; and the format's description in ini_profile.h is the table's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "json_lines.h"
#include "machine_difference.h"
#include "ini_profile.h"
#include "profile_reading.h"
#include "value_text.h"
#include "field_table.h"
#include "program_run.h"

namespace {

namespace fs = std::filesystem;

// Written in either format and read back, directly or by way of the other format.
void ExpectRoundTrips(const machine::Machine& original, const std::string& label) {
    // Both texts come from the same machine and the id is fixed at "pc-1", so texts written later
    // from the machines read back can be compared with these byte for byte.
    std::string ini = WriteIniProfile(original);
    std::string json = WriteJsonLine("pc-1", original);
    machine::Machine fromIni = FromIni(ini);
    machine::Machine fromJson = FromJson(json);
    EXPECT_EQ(MachineDifference(original, fromIni), "") << label << "\n" << ini;
    EXPECT_EQ(MachineDifference(original, fromJson), "") << label << "\n" << json;
    // The crossed paths: JSON to machine to INI to machine here, and INI to machine to JSON to
    // machine on the next line. They fail if one format loses something that the other needs.
    EXPECT_EQ(MachineDifference(original, FromIni(WriteIniProfile(fromJson))), "") << label << "\n" << json;
    EXPECT_EQ(MachineDifference(original, FromJson(WriteJsonLine("pc-1", fromIni))), "") << label << "\n" << ini;
    // Comparing the written texts as well as the machines shows that writing is stable: the
    // machine read from one format gives the same text in the other as the original did.
    EXPECT_EQ(WriteIniProfile(fromJson), ini) << label;
    EXPECT_EQ(WriteJsonLine("pc-1", fromIni), json) << label;
}

std::vector<fs::path> Examples() { return test_support::ExampleProfiles(VORN_SOURCE_DIR); }

TEST(ProfileFormats, EveryExampleSurvivesARoundTripInBothFormats) {
    std::vector<fs::path> examples = Examples();
    // Without a lower bound, an empty or misplaced examples folder would leave the loop nothing to
    // do and the test would pass.
    EXPECT_GE(examples.size(), 10u);
    for (const fs::path& example : examples) {
        ProfileReading reading = ReadProfile(example.string());
        // The machine is used only after a successful reading; a failure ends the test with the
        // parser's own message.
        ASSERT_TRUE(reading.Ok) << DescribeProfileError(reading.Error);
        ExpectRoundTrips(reading.Machine, example.filename().string());
    }
}

TEST(ProfileFormats, EdgeCasesSurviveARoundTripInBothFormats) {
    // The numbers sit at the ends of their ranges: -2147483648 and 2147483647 for a signed status,
    // 0xFFFFFFFFFFFFFFFF for the 64-bit memory size, and 0 where a careless writer could take a
    // given zero for an absent key. The texts hold what INI treats specially: outer spaces,
    // semicolons, quotes within quotes, a tab and a backslash, besides empty values.
    const char* const profiles[] = {
        "",
        "[Direct3D9]\n[DirectDraw]\n[NVAPI]\n[GINF]\n[Processor]\n[Memory]\n[Windows]\n",
        "[Direct3D9]\nCreateDevice = fail\nIdentifier = fail\n[DirectDraw]\nCreate = fail\n[GINF]\nSurface = fail\n",
        "[NVAPI]\nInitializeStatus = -2147483648\nMemoryType = 0xFFFFFFFF\nClockStatus = -9\nGpuCount = 0\n",
        "[NVAPI]\nInitializeStatus = 2147483647\nMemoryType = 0\nGpuCount = 64\n",
        "[Direct3D9]\nVendorId = 0xFFFF\n[Memory]\nTotalPhysBytes = 0xFFFFFFFFFFFFFFFF\n",
        "[GINF]\nVersion = 0x10000\nMemoryMB = 0\nMemoryClockMHz = 4294967295\n",
        "[Processor]\nCores = 0\nLogicalProcessors = 0\n[Windows]\nWow64 = 0\nVersionExMajor = 6\n",
        "[Windows]\nWow64 = fail\nCurrentMajorVersionNumber = 0\n",
        "[NVAPI]\nFullName = \"  GeForce GTX 970; rev A1  \"\n",
        "[NVAPI]\nFullName = a\"b;c\n",
        "[NVAPI]\nFullName = \"\"quoted\"\"\n",
        "[NVAPI]\nFullName = \"\"\"\n[Processor]\nNameString = \"\"\n[Windows]\nCurrentVersion =\n",
        "[NVAPI]\nFullName = \"tab\there\"\n[Processor]\nNameString = back\\slash and \"quotes\" inside\n",
        // u8: the profile is UTF-8 while plain literals here are compiled to GBK.
        u8"[Processor]\nNameString = 英特尔 酷睿 i5; 第四代\n[NVAPI]\nFullName = \"显卡；“引号”\"\n",
    };
    for (const char* profile : profiles) {
        ProfileReading reading = ParseProfile("pc.ini", profile);
        ASSERT_TRUE(reading.Ok) << DescribeProfileError(reading.Error) << "\n" << profile;
        ExpectRoundTrips(reading.Machine, profile);
    }
}

TEST(ProfileFormats, AJsonLineMeansWhatTheSameInIniMeans) {
    struct Case {
        const char* Ini;
        const char* Json;
    };
    // Section names, keys and the word "fail" match in any case, and a number may be a JSON number
    // or a string. MemoryType takes -1 as 0xFFFFFFFF, and InitializeStatus takes "0xFFFFFFFC" as
    // -4, the same 32 bits read as signed. Quotes inside a JSON string are stripped as in INI, so
    // both spellings of "  GeForce  " give the same name. An id does not change the machine.
    const Case cases[] = {
        {"", "{}"},
        {"", "  { }  "},
        {"[GINF]\n", "{\"GINF\": {}}"},
        {"[direct3d9]\nvendorid = 0x10de\nDEVICEID = 5058\n",
         "{\"DIRECT3D9\": {\"VENDORID\": \"0x10de\", \"deviceid\": 5058}}"},
        {"[Direct3D9]\nVendorId = 4318\n", "{\"Direct3D9\": {\"VendorId\": \"4318\"}}"},
        {"[Windows]\nWow64 = FAIL\n", "{\"windows\": {\"wow64\": \"Fail\"}}"},
        {"[Windows]\nWow64 = 1\n", "{\"Windows\": {\"Wow64\": 1}}"},
        {"[NVAPI]\nInitializeStatus = -4\nMemoryType = 0xFFFFFFFF\n",
         "{\"NVAPI\": {\"InitializeStatus\": -4, \"MemoryType\": -1}}"},
        {"[NVAPI]\nInitializeStatus = -4\n", "{\"NVAPI\": {\"InitializeStatus\": \"0xFFFFFFFC\"}}"},
        {"[NVAPI]\nFullName = \"  GeForce  \"\n", "{\"NVAPI\": {\"FullName\": \"  GeForce  \"}}"},
        {"[NVAPI]\nFullName = \"  GeForce  \"\n", "{\"NVAPI\": {\"FullName\": \"\\\"  GeForce  \\\"\"}}"},
        {"[NVAPI]\nFullName = 123\n", "{\"NVAPI\": {\"FullName\": 123}}"},
        {u8"[Processor]\nNameString = 英特尔\n", "{\"Processor\": {\"NameString\": \"\\u82f1\\u7279\\u5c14\"}}"},
        {"[Memory]\nTotalPhysBytes = 18446744073709551615\n",
         "{\"id\": \"pc-1\", \"Memory\": {\"TotalPhysBytes\": 18446744073709551615}}"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MachineDifference(FromIni(c.Ini), FromJson(c.Json)), "") << c.Json;
}

// Every kind of line the JSON reader refuses, with its message after "pcs.jsonl:LINE: ".
struct Refusal {
    // A std::string, not a pointer, because one line holds a NUL byte that would cut a C string
    // short; that entry gives its length of 12 explicitly.
    std::string Line;
    // Kept without file and line, because the same list is used at a fixed line number in one test
    // and at changing ones in the stream test.
    std::string Message;
};

std::vector<Refusal> Refusals() {
    return {
        {"[1, 2]", "not a JSON object"},
        {"\"pc-1\"", "not a JSON object"},
        {"{\"id\": \"pc-1\",", "bad JSON: Missing a name for object member. (at byte 15)"},
        {"{\"Memory\": {}} x", "bad JSON: The document root must not be followed by other values. (at byte 16)"},
        {"{\"id\": \"\xC0\xAF\"}", "bad JSON: Invalid encoding in string. (at byte 9)"},
        {std::string("{\"id\": \"a\0\"}", 12), "bad JSON: a NUL byte"},
        {"{\"id\": \"a\tb\"}", "bad JSON: control character in a string (at byte 10)"},
        {"{\"id\": \"\x01\"}", "bad JSON: control character in a string (at byte 9)"},
        {"{\"Memory\": {\"TotalPhysBytes\": \"\x1b\"}}", "bad JSON: control character in a string (at byte 32)"},
        {"{\"id\": \"a\\qb\"}", "bad JSON: Invalid escape character in string. (at byte 10)"},
        {"\xEF\xBB\xBF{\"id\": \"pc-1\"}", "bad JSON: Invalid value. (at byte 1)"},  // a BOM starts no line but the first
        {"{\"Memory\": {\"TotalPhysBytes\": 1x}}", "bad JSON: Missing a comma or '}' after an object member. (at byte 32)"},
        // Lines that a shortcut through plain lines could read otherwise than the JSON library.
        {"{\"Memory\": {\"TotalPhysBytes\": 012}}", "bad JSON: Missing a comma or '}' after an object member. (at byte 32)"},
        {"{\"Memory\": {\"TotalPhysBytes\": -}}", "bad JSON: Invalid value. (at byte 32)"},
        {"{\"Memory\": {\"TotalPhysBytes\": 1,}}", "bad JSON: Missing a name for object member. (at byte 33)"},
        {"{\"Memory\": {},}", "bad JSON: Missing a name for object member. (at byte 15)"},
        {"{\"Memory\" {}}", "bad JSON: Missing a colon after a name of object member. (at byte 11)"},
        {"{\"Memory\": {\"TotalPhysBytes\": 1}", "bad JSON: Missing a comma or '}' after an object member. (at byte 33)"},
        {"{\"id\": \"pc", "bad JSON: Missing a closing quotation mark in string. (at byte 11)"},
        {"{\"Processor\": {\"MHz\": \"x\"}, oops}", "MHz in [Processor]: not a number: x"},
        {"{\"Direct3D9\": {\"VendorId\": 65536x}}", "VendorId in [Direct3D9]: 65536 is out of range (0 to 0xFFFF)"},
        {"{\"Memory\": {\"TotalPhysBytes\": -0}}", "TotalPhysBytes in [Memory]: not a number: -0"},
        {"{\"Memory\": {\"TotalPhysBytes\": 99999999999999999999}}",
         "TotalPhysBytes in [Memory]: 99999999999999999999 is out of range (0 to 0xFFFFFFFFFFFFFFFF)"},
        {"{\"Processor\": {\"MHz\": \"3\\u0035\"}, \"Memory\": {\"TotalPhysBytes\": 1.}}",
         "bad JSON: Miss fraction part in number. (at byte 66)"},
        {"{\"Graphics\": {}}", "unknown section [Graphics]"},
        {"{\"Graph\\u0007ics\": {}}", "unknown section [Graph\\x07ics]"},
        {"{\"NVAPI\": {\"CoreCount\": 5}}", "unknown key CoreCount in [NVAPI]"},
        {"{\"Memory\": {}, \"memory\": {}}", "section [Memory] given twice"},
        {"{\"Memory\": {\"TotalPhysBytes\": 1, \"totalphysbytes\": 2}}",
         "key totalphysbytes given twice in [Memory]"},
        {"{\"id\": \"a\", \"ID\": \"b\"}", "id given twice"},
        {"{\"Mem\\u0000ory\": {}}", "a section name with a NUL byte"},
        {"{\"Memory\": {\"Total\\u0000PhysBytes\": 1}}", "a key name with a NUL byte"},
        {"{\"id\": \"pc\\u00001\"}", "an id with a NUL byte"},
        {"{\"id\": 7}", "id is not a string"},
        {"{\"Direct3D9\": []}", "section [Direct3D9] is not a JSON object"},
        {"{\"Direct3D9\": \"ok\"}", "section [Direct3D9] is not a JSON object"},
        {"{\"Direct3D9\": {\"CreateDevice\": true}}", "CreateDevice in [Direct3D9]: expected a number or a string"},
        {"{\"Direct3D9\": {\"CreateDevice\": null}}", "CreateDevice in [Direct3D9]: expected a number or a string"},
        {"{\"Direct3D9\": {\"VendorId\": [1]}}", "VendorId in [Direct3D9]: expected a number or a string"},
        {"{\"Direct3D9\": {\"VendorId\": {}}}", "VendorId in [Direct3D9]: expected a number or a string"},
        {"{\"Direct3D9\": {\"VendorId\": 65536}}", "VendorId in [Direct3D9]: 65536 is out of range (0 to 0xFFFF)"},
        {"{\"Direct3D9\": {\"VendorId\": \"0x10000\"}}",
         "VendorId in [Direct3D9]: 0x10000 is out of range (0 to 0xFFFF)"},
        {"{\"Memory\": {\"TotalPhysBytes\": 18446744073709551616}}",
         "TotalPhysBytes in [Memory]: 18446744073709551616 is out of range (0 to 0xFFFFFFFFFFFFFFFF)"},
        {"{\"NVAPI\": {\"ClockStatus\": 2147483648}}",
         "ClockStatus in [NVAPI]: 2147483648 is out of range (-2147483648 to 2147483647)"},
        {"{\"GINF\": {\"BusWidthBits\": -1}}", "BusWidthBits in [GINF]: -1 is out of range (0 to 0xFFFFFFFF)"},
        {"{\"Memory\": {\"TotalPhysBytes\": -1}}",
         "TotalPhysBytes in [Memory]: -1 is out of range (0 to 0xFFFFFFFFFFFFFFFF)"},
        {"{\"Direct3D9\": {\"VendorId\": \"-2\"}}", "VendorId in [Direct3D9]: -2 is out of range (0 to 0xFFFF)"},
        {"{\"Direct3D9\": {\"VendorId\": \"-0\"}}", "VendorId in [Direct3D9]: not a number: -0"},
        {"{\"Processor\": {\"MHz\": 3.5}}", "MHz in [Processor]: not a whole number: 3.5"},
        {"{\"Memory\": {\"TotalPhysBytes\": 8.0}}", "TotalPhysBytes in [Memory]: not a whole number: 8.0"},
        {"{\"Memory\": {\"TotalPhysBytes\": 1e10}}", "TotalPhysBytes in [Memory]: not a whole number: 1e10"},
        {"{\"Memory\": {\"TotalPhysBytes\": 2E+3}}", "TotalPhysBytes in [Memory]: not a whole number: 2E+3"},
        {"{\"NVAPI\": {\"ClockStatus\": -1.5e-2}}", "ClockStatus in [NVAPI]: not a whole number: -1.5e-2"},
        {"{\"Processor\": {\"MHz\": \"-\"}}", "MHz in [Processor]: not a number: -"},
        {"{\"Processor\": {\"MHz\": \"e\"}}", "MHz in [Processor]: not a number: e"},
        {"{\"Processor\": {\"MHz\": \"1-2\"}}", "MHz in [Processor]: not a number: 1-2"},
        {"{\"Processor\": {\"MHz\": \" 3500\"}}", "MHz in [Processor]: not a number:  3500"},
        {"{\"NVAPI\": {\"GpuCount\": \"\"}}", "GpuCount in [NVAPI]: no value"},
        {"{\"Direct3D9\": {\"CreateDevice\": \"maybe\\u0001\\n\"}}",
         "CreateDevice in [Direct3D9]: expected ok or fail, not maybe\\x01\\x0A"},
        {"{\"NVAPI\": {\"FullName\": \"two\\nlines\"}}", "FullName in [NVAPI]: a text that no INI line can hold"},
        {"{\"NVAPI\": {\"FullName\": \"\\\"GeForce\"}}", "FullName in [NVAPI]: unterminated quote"},
        {"{\"Processor\": {\"NameString\": \"Ryzen \\ud83d\\ude00\"}}",
         "NameString in [Processor]: has characters GBK cannot write"},
    };
}

TEST(ProfileFormats, RefusesEveryBadJsonLineWithItsFault) {
    for (const Refusal& refusal : Refusals()) {
        // The line number is only passed through to the message: ParseJsonLine sees a single line
        // and cannot count, so any number would do.
        PcReading reading = ParseJsonLine("pcs.jsonl", 7, refusal.Line);
        EXPECT_FALSE(reading.Ok) << refusal.Line;
        EXPECT_EQ(DescribeProfileError(reading.Error), "pcs.jsonl:7: " + refusal.Message) << refusal.Line;
    }
}

// A value that is a sign alone, at the very start of its buffer as a reader may hand it on: the
// reading of it stays within its byte (the sanitizers see a read before it).
TEST(ProfileFormats, ASignAloneIsReadWithinItsByte) {
    // Both kinds are tried, since a sign means something different to each: a signed field may be
    // negative, while an unsigned one has to refuse or convert a minus.
    const FieldType kinds[] = {{FieldKind::Unsigned, 0xFFFF, nullptr, false}, {FieldKind::Signed, 0, nullptr, false}};
    for (const FieldType& type : kinds) {
        for (char sign : {'-', '+'}) {
            // A heap block of exactly one byte, without a terminator. A string literal would have
            // a NUL after the sign, and a read one byte too far would go unnoticed.
            std::unique_ptr<char[]> value(new char[1]{sign});
            FieldValue read;
            std::string what;
            EXPECT_FALSE(ReadFieldValue(type, std::string_view(value.get(), 1), &read, &what));
            // The sign is quoted back in full, so the message too has to be built from the view's
            // length and not from a terminator.
            EXPECT_EQ(what, std::string("not a number: ") + sign);
        }
    }
}

TEST(ProfileFormats, AStreamReportsEachBadLineAndReadsAllTheOthers) {
    // Between every two refused lines a good one, and blank and CRLF lines on the way.
    std::vector<Refusal> refusals = Refusals();
    std::string text;
    for (size_t i = 0; i < refusals.size(); ++i) {
        // The index serves both as the id and as the memory size, so a reading that is lost,
        // doubled or mixed up with its neighbour shows up in the checks below.
        text += "{\"id\": \"pc-" + std::to_string(i) + "\", \"Memory\": {\"TotalPhysBytes\": " + std::to_string(i) + "}}\r\n";
        text += refusals[i].Line + "\n";
        // A line of only spaces and a tab gives no reading but still counts as a line. It follows
        // the refusals 0, 5, 10 and so on.
        if (i % 5 == 0) text += " \t\n";
    }
    // The x's alone already fill the limit, so the id's quotes and braces push the line past it.
    text += std::string("{\"id\": \"x") + std::string(kMaxProfileBytes, 'x') + "\"}\n";  // too long, never held
    text += "{\"Memory\": {\"TotalPhysBytes\": 42}}";  // no id, no line break at the end

    std::istringstream stream(text);
    JsonLinesReader reader = StartJsonLines(stream, "pcs.jsonl");
    std::vector<PcReading> readings;
    // One object is reused for all lines. ReadNextPc returns true for a refused line as well, with
    // Ok false and Error set; false means that the stream has ended, so a bad line does not stop
    // the loop.
    PcReading pc;
    while (ReadNextPc(reader, &pc)) readings.push_back(pc);

    // Two readings for each refusal, then the overlong line and the last one. The blank lines add
    // none. The test stops on a wrong count because the indexing below relies on it.
    ASSERT_EQ(readings.size(), 2 * refusals.size() + 2);
    // Follows the physical lines of the text. For i = 0 the good line is 1, the bad one 2 and the
    // blank one 3; for i = 1 they are 4 and 5, with no blank line after them.
    unsigned line = 0;
    for (size_t i = 0; i < refusals.size(); ++i) {
        const PcReading& good = readings[2 * i];
        const PcReading& bad = readings[2 * i + 1];
        ++line;
        ASSERT_TRUE(good.Ok) << DescribeProfileError(good.Error);
        EXPECT_EQ(good.Id, "pc-" + std::to_string(i));
        EXPECT_EQ(good.Machine.Kernel.TotalPhysBytes, i);
        ++line;
        EXPECT_FALSE(bad.Ok);
        EXPECT_EQ(DescribeProfileError(bad.Error), "pcs.jsonl:" + std::to_string(line) + ": " + refusals[i].Message);
        // Must use the same condition as the loop that built the text, or every later line number
        // is off by one.
        if (i % 5 == 0) ++line;
    }
    // The overlong line comes right after the last line counted, hence line + 1. That the final PC
    // is still read shows that the reader skips to the end of the long line instead of taking its
    // remainder for a new one.
    const PcReading& tooLong = readings[readings.size() - 2];
    EXPECT_FALSE(tooLong.Ok);
    EXPECT_EQ(DescribeProfileError(tooLong.Error), "pcs.jsonl:" + std::to_string(line + 1) + ": longer than 1 MiB");
    const PcReading& last = readings.back();
    ASSERT_TRUE(last.Ok) << DescribeProfileError(last.Error);
    // A PC without an id is named after its place, FILE:LINE.
    EXPECT_EQ(last.Id, "pcs.jsonl:" + std::to_string(line + 2));
    EXPECT_EQ(last.Machine.Kernel.TotalPhysBytes, 42u);
}

// A file saved by a Windows editor starts with a UTF-8 byte order mark: it is skipped there,
// and only there.
TEST(ProfileFormats, AByteOrderMarkStartingTheStreamIsSkipped) {
    const struct {
        std::string Text;
        // Comparing the whole list also checks the number of readings: in the third case the mark
        // is followed by an empty line, which yields no PC, so only "pc-2" is expected.
        std::vector<std::string> Read;  // each PC's id, or the message of a refused one
    } cases[] = {
        {"\xEF\xBB\xBF{\"id\": \"pc-1\"}\n{\"id\": \"pc-2\"}\n", {"pc-1", "pc-2"}},
        {"\xEF\xBB\xBF{\"id\": \"pc-1\"}\r\n", {"pc-1"}},
        {"\xEF\xBB\xBF\n{\"id\": \"pc-2\"}\n", {"pc-2"}},
        {"\xEF\xBB\xBF\xEF\xBB\xBF{}\n", {"pcs.jsonl:1: bad JSON: Invalid value. (at byte 1)"}},
        {"\xEF\xBB{}\n", {"pcs.jsonl:1: bad JSON: Invalid value. (at byte 1)"}},
        {"{}\n\xEF\xBB\xBF{}\n", {"pcs.jsonl:1", "pcs.jsonl:2: bad JSON: Invalid value. (at byte 1)"}},
    };
    for (const auto& c : cases) {
        std::istringstream stream(c.Text);
        JsonLinesReader reader = StartJsonLines(stream, "pcs.jsonl");
        std::vector<std::string> read;
        PcReading pc;
        while (ReadNextPc(reader, &pc)) read.push_back(pc.Ok ? pc.Id : DescribeProfileError(pc.Error));
        EXPECT_EQ(read, c.Read) << c.Text;
    }
}

// Filled out to exactly `bytes` with a comment (INI) or a long id (JSON).
std::string IniOfSize(size_t bytes) {
    // The fixed part has 29 bytes, and `bytes` must not be less: the subtraction is unsigned and
    // would wrap round to a huge length. The semicolon opens the comment that takes up the
    // filling.
    std::string text = "[Memory]\nTotalPhysBytes = 1\n;";
    return text + std::string(bytes - text.size(), 'x');
}

std::string JsonLineOfSize(size_t bytes) {
    std::string head = "{\"id\": \"", tail = "\"}";
    // Braces, key and quotes take 10 bytes, so a line of 1 MiB has an id of 1048566 x's. A smaller
    // `bytes` than 10 would wrap round here as well.
    return head + std::string(bytes - head.size() - tail.size(), 'x') + tail;
}

TEST(ProfileFormats, TakesOneMebibyteAndRefusesOneByteMore) {
    // Exactly at the limit the profile must also parse, not merely be let through, so the filling
    // has to be valid INI.
    EXPECT_TRUE(ParseProfile("pc.ini", IniOfSize(kMaxProfileBytes)).Ok);
    EXPECT_EQ(DescribeProfileError(ParseProfile("pc.ini", IniOfSize(kMaxProfileBytes + 1)).Error),
              "pc.ini: larger than 1 MiB");
    EXPECT_TRUE(ParseJsonLine("pcs.jsonl", 1, JsonLineOfSize(kMaxProfileBytes)).Ok);
    EXPECT_EQ(DescribeProfileError(ParseJsonLine("pcs.jsonl", 1, JsonLineOfSize(kMaxProfileBytes + 1)).Error),
              "pcs.jsonl:1: longer than 1 MiB");

    // The first line is full to the limit before its \r\n. It is accepted, so the line ending does
    // not count towards the limit; the second has one byte too many of its own.
    std::istringstream stream(JsonLineOfSize(kMaxProfileBytes) + "\r\n" + JsonLineOfSize(kMaxProfileBytes + 1) + "\n");
    JsonLinesReader reader = StartJsonLines(stream, "pcs.jsonl");
    PcReading pc;
    ASSERT_TRUE(ReadNextPc(reader, &pc));
    EXPECT_TRUE(pc.Ok) << DescribeProfileError(pc.Error);
    ASSERT_TRUE(ReadNextPc(reader, &pc));
    EXPECT_EQ(DescribeProfileError(pc.Error), "pcs.jsonl:2: longer than 1 MiB");
    // The refused line was the last, and skipping it leaves nothing behind that could be read as a
    // third PC.
    EXPECT_FALSE(ReadNextPc(reader, &pc));

    // mkstemp writes the chosen name over the X's, so this has to be a writable array and not a
    // pointer to a literal.
    char path[] = "/tmp/vorn-large-profile-XXXXXX";
    int descriptor = mkstemp(path);
    ASSERT_GE(descriptor, 0);
    // Only the name is needed from here on; the file is written through a stream that opens it
    // again.
    close(descriptor);
    // The stream is a temporary, destroyed at the end of this statement. That flushes and closes
    // the file, so ReadProfile on the next line finds all of its bytes.
    std::ofstream(path, std::ios::binary) << IniOfSize(kMaxProfileBytes + 1);
    ProfileReading large = ReadProfile(path);
    // Removed before the check, so the file is gone whether or not the expectation holds; the path
    // itself stays valid for the message.
    std::remove(path);
    EXPECT_EQ(DescribeProfileError(large.Error), std::string(path) + ": larger than 1 MiB");
}

std::string Padded(const std::string& text, size_t width) {
    // A text that fills the column or overruns it still gets one space, so it does not run into
    // the next column. With width 26, "VendorId" gets 18 spaces, while a text of 26 characters
    // grows to 27 and shifts the rest of its line.
    return text.size() >= width ? text + " " : text + std::string(width - text.size(), ' ');
}

// The fields of every section as the comment at the top of ini_profile.h lists them, one
// comment line per line.
std::string DescribeProfileFields() {
    std::string text;
    for (size_t s = 0; s < kProfileSectionCount; ++s) {
        const ProfileSection& section = kProfileSections[s];
        // A section without a text of its own for being absent falls back to "every key absent".
        text += "[" + std::string(section.Name) + "]  absent: " +
                (section.AbsentMeans != nullptr ? section.AbsentMeans : "every key absent") + "\n";
        for (size_t f = 0; f < kProfileFieldCount; ++f) {
            const ProfileField& field = kProfileFields[f];
            // Fields refer to their section by its index in kProfileSections. The whole field
            // table is gone through for each section, so fields appear in table order under their
            // heading, even if the table does not keep a section's fields together.
            if (field.Section != s) continue;
            // A concrete default value is preferred to a description in words. A field without
            // AbsentValue must have AbsentMeans, because a std::string cannot be made from a null
            // pointer.
            std::string absent = field.AbsentValue != nullptr ? field.AbsentValue : field.AbsentMeans;
            text += "  " + Padded(field.Key, 26) + Padded(DescribeFieldRange(field.Type), 26) + field.Meaning + "\n";
            // Indented by 2 + 26 characters, which puts "absent:" under the range column of the
            // line above.
            text += "  " + std::string(26, ' ') + "absent: " + absent + "\n";
        }
    }
    return text;
}

TEST(ProfileFormats, TheHeaderDescribesTheFieldsOfTheTable) {
    // Read from the source tree at run time. If the header cannot be opened, the text stays empty
    // and the search below fails, so a wrong path does not pass unnoticed.
    std::ifstream header(fs::path(VORN_SOURCE_DIR) / "libs/profiles/ini_profile.h");
    std::stringstream text;
    text << header.rdbuf();
    std::string expected, line;
    std::istringstream fields(DescribeProfileFields());
    while (std::getline(fields, line)) expected += "// " + line + "\n";
    // The list is searched for as one unbroken block, so order, padding and wording all have to
    // match. Whoever changes a field in the table must change the header's comment with it, and
    // the failure message prints the block to put there.
    EXPECT_NE(text.str().find(expected), std::string::npos) << "ini_profile.h should list the fields as:\n" << expected;
}

}  // namespace

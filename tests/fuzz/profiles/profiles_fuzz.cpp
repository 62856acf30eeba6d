// The readers of machine profiles under libFuzzer: every input is read as an INI profile and
// as a JSON Lines stream. Neither reader may crash, hold more than its bound or lose a line,
// and whatever a reader accepts must survive both writers: written and read again, in either
// format, it is the same PC.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>

#include "json_lines.h"
#include "ini_profile.h"

namespace {

[[noreturn]] void Fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "profiles_fuzz: %s\n%s\n", what, detail.c_str());
    std::abort();
}

// A machine is compared through its INI text: the writers give every field the table has.
void CheckRoundTrips(const machine::Machine& machine) {
    std::string ini = WriteIniProfile(machine);
    ProfileReading again = ParseProfile("again.ini", ini);
    if (!again.Ok) Fail("the INI writer wrote what its reader refuses", ini + DescribeProfileError(again.Error));
    if (WriteIniProfile(again.Machine) != ini) Fail("an INI round trip changed the PC", ini);
    std::string json = WriteJsonLine("pc", machine);
    PcReading fromJson = ParseJsonLine("again.jsonl", 1, json);
    if (!fromJson.Ok) Fail("the JSON writer wrote what its reader refuses", json + DescribeProfileError(fromJson.Error));
    if (fromJson.Id != "pc" || WriteIniProfile(fromJson.Machine) != ini) Fail("a JSON round trip changed the PC", json);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);

    ProfileReading ini = ParseProfile("input.ini", text);
    if (ini.Ok) CheckRoundTrips(ini.Machine);
    else if (ini.Error.File != "input.ini" || ini.Error.What.empty()) Fail("an INI fault without its place", text);

    std::istringstream stream(text);
    JsonLinesReader reader = StartJsonLines(stream, "input.jsonl");
    PcReading pc;
    unsigned lastLine = 0;
    while (ReadNextPc(reader, &pc)) {
        if (reader.Line <= lastLine) Fail("the JSON Lines reader went back", text);
        lastLine = reader.Line;
        if (pc.Ok) CheckRoundTrips(pc.Machine);
        else if (pc.Error.Line != reader.Line || pc.Error.What.empty()) Fail("a JSON fault without its line", text);
    }
    return 0;
}

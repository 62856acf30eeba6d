// vornlv.exe's arguments: each way of asking reads as the mode it names, and anything else
// is refused with the reason, before anything is graded or captured.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "options.h"

namespace {

// Turns lists of words into an argv, hands them to ReadVornlvOptions and compares the outcome with
// tables of cases. Read does the call and returns the verdict, the parsed options and the refusal
// text together in a Reading. One test walks the accepted command lines and compares the options;
// the other walks the refused ones and compares the reason.
struct Reading {
    bool Ok;
    VornlvOptions Options;
    std::string What;
};

Reading Read(std::vector<std::string> arguments) {
    // The program's name takes index 0, as in a real argv. It must go in before the pointers are
    // collected, since inserting moves the strings they point to.
    arguments.insert(arguments.begin(), "vornlv.exe");
    std::vector<char*> argv;
    for (std::string& argument : arguments) argv.push_back(&argument[0]);
    Reading reading;
    reading.Ok = ReadVornlvOptions((int)argv.size(), argv.data(), &reading.Options, &reading.What);
    return reading;
}

TEST(VornlvOptions, EachWayOfAskingReadsAsItsMode) {
    struct Case {
        std::vector<std::string> Arguments;
        VornlvMode Mode;
        bool Json, English;
        std::string Id, ProfileFile;
    };
    // A value after --id is taken as it stands, so "-x" becomes the Id and not an unknown option.
    // "--profile -" leaves ProfileFile empty, just as --profile alone does.
    const Case cases[] = {
        {{}, VornlvMode::Grade, false, false, "", ""},
        {{"--english"}, VornlvMode::Grade, false, true, "", ""},
        {{"--json", "--id", "pc 7", "--english"}, VornlvMode::Grade, true, true, "pc 7", ""},
        {{"--profile"}, VornlvMode::Profile, false, false, "", ""},
        {{"--profile", "C:\\support\\pc.ini"}, VornlvMode::Profile, false, false, "", "C:\\support\\pc.ini"},
        {{"--json", "--profile", "--id", "-x", "pc.jsonl"}, VornlvMode::Profile, true, false, "-x", "pc.jsonl"},
        {{"--profile", "-"}, VornlvMode::Profile, false, false, "", ""},
        {{"--version"}, VornlvMode::Version, false, false, "", ""},
    };
    for (const Case& c : cases) {
        std::string label = ::testing::PrintToString(c.Arguments);
        Reading reading = Read(c.Arguments);
        // Stops the whole test at a refused case, because its options would mean nothing in the
        // comparisons below.
        ASSERT_TRUE(reading.Ok) << label << ": " << reading.What;
        EXPECT_EQ(reading.Options.Mode, c.Mode) << label;
        EXPECT_EQ(reading.Options.Json, c.Json) << label;
        EXPECT_EQ(reading.Options.English, c.English) << label;
        EXPECT_EQ(reading.Options.Id, c.Id) << label;
        EXPECT_EQ(reading.Options.ProfileFile, c.ProfileFile) << label;
    }
}

TEST(VornlvOptions, RefusesWhatItCannotDoAndSaysWhy) {
    struct Case {
        std::vector<std::string> Arguments;
        std::string What;
    };
    // A first "-" uses up the one place for a file though ProfileFile stays empty, so a second is
    // unexpected. --version is refused with company on either side, even its own repeat.
    const Case cases[] = {
        {{"--profile", "--english"}, "--english is for the commentary; --profile grades nothing"},
        {{"--id", "pc"}, "--id names the JSON line or object; give --json"},
        {{"--json", "--id"}, "--id needs a value"},
        {{"--json", "--json"}, "--json given twice"},
        {{"--profile", "a.ini", "b.ini"}, "unexpected argument \"b.ini\""},
        {{"--profile", "-", "-"}, "unexpected argument \"-\""},
        {{"pc.ini"}, "unexpected argument \"pc.ini\""},
        {{"pc.ini", "--profile"}, "unexpected argument \"pc.ini\""},
        {{"--utf8"}, "unknown option --utf8"},
        {{"--version", "--json"}, "--version is asked alone"},
        {{"--profile", "--version"}, "--version is asked alone"},
        {{"--version", "--version"}, "--version is asked alone"},
    };
    for (const Case& c : cases) {
        Reading reading = Read(c.Arguments);
        EXPECT_FALSE(reading.Ok) << ::testing::PrintToString(c.Arguments);
        EXPECT_EQ(reading.What, c.What) << ::testing::PrintToString(c.Arguments);
    }
}

}  // namespace

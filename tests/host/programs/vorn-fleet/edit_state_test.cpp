// The operator's pending edits of the override files: each edit changes only its lines of the
// baseline's files, in their encoding and line ends, and the simulated Windows then reads the
// value meant; a value the players' PCs would read otherwise is refused with nothing changed;
// the journal brings every step back after a restart, and one that cannot be read is refused
// where it is wrong; a save is a whole set in the edits folder, or the old files stay.
#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "console/edit_state.h"
#include "platform.h"
#include "program_run.h"
#include "sha256_hex.h"
#include "sim.h"

namespace {

namespace fs = std::filesystem;
using console::EditState;
using console::EntryEdit;
using console::EntryName;
using test_support::ReadAll;
using test_support::WriteAll;

// The two names the edits accept, spelled as the library asks for them: board entries sit under
// [legacyNV], [10de], [1002] and [8086] in the first, and [BV] 8gmax is the one entry of the
// second. An edit naming another file is refused.
const char kBoards[] = "evalPerformance.ini";
const char kMachine[] = "Tolkgameset.ini";

// UTF-16LE of ASCII text, and of the characters given as code units between.
std::string Utf16Le(const std::u16string& text, bool withMark = true) {
    // The mark is the byte pair FF FE, which a UTF-16LE file starts with. The tests expect a save
    // to keep it in front and to write new entries as two-byte units after it.
    std::string bytes = withMark ? "\xFF\xFE" : "";
    // Low byte first, so u663e becomes 3E 66 and an ASCII "5" becomes 35 00. The two-element
    // initializer list matters: a string built from a char pointer would stop at the zero high
    // byte.
    for (char16_t unit : text) bytes += std::string{(char)(unit & 0xFF), (char)(unit >> 8)};
    return bytes;
}

// Takes plain C strings, so a name with a zero byte inside cannot pass through here. The one case
// that needs such a name builds its EntryEdit by hand with an explicit length.
EntryEdit Set(const char* file, const char* section, const char* key, const char* value) {
    return {{file, section, key}, false, value};
}
// A removal carries an empty value; the flag tells it from a set, since a set with an empty value
// is an edit of its own that must be refused.
EntryEdit Remove(const char* file, const char* section, const char* key) { return {{file, section, key}, true, ""}; }

// What the simulated Windows answers for [section] key of a folder's override file.
unsigned ReadInFolder(const fs::path& folder, const char* file, const char* section, const char* key,
                      unsigned byDefault) {
    // Loads the folder from disk rather than asking the edit state, so the answer rests on the
    // bytes a save left there.
    OverrideSet set;
    std::string error;
    EXPECT_TRUE(LoadOverrideSet(folder.string(), &set, &error)) << error;
    // The simulation is handed a pointer to this local set, so it has to be taken away again
    // before the function returns, or later reads would go to a destroyed object.
    sim::UseOverrideFiles(&set.Files);
    // Files are held under names starting with ".\", so the path asked for needs the same prefix.
    // When the entry is not found the answer is byDefault, which is how the removal cases show
    // that nothing is read any more.
    unsigned read = GetPrivateProfileIntA(section, key, (INT)byDefault, (std::string(".\\") + file).c_str());
    sim::UseOverrideFiles(nullptr);
    return read;
}

// Gives the raw bytes of a file in the set, in the file's own encoding. The name is compared
// exactly, with its case.
std::string FileOf(const OverrideSet& set, const char* file) {
    for (const auto& held : set.Files.Files)
        if (held.first == std::string(".\\") + file) return held.second;
    // A text no test file contains, so a file absent from the set is told apart from one that is
    // there but empty.
    return "(missing)";
}

// Each test gets a scratch folder with the baseline in "dir" and the edits in "edits" beside it.
// The state is opened by the test itself, after it has written the baseline, and opening a second
// time stands for restarting the console.
class EditStateTest : public ::testing::Test {
  protected:
    // Without a scratch folder the paths below would be relative and land in the working
    // directory, so the test stops here. The edits folder is deliberately not created, because one
    // test checks that a refused opening leaves none behind.
    void SetUp() override {
        ASSERT_FALSE(scratch_.Empty());
        fs::create_directory(Baseline());
    }
    // Runs before the members are destroyed, so the journal is closed before the scratch folder
    // goes.
    void TearDown() override { console::CloseEdits(state_); }

    fs::path Baseline() const { return scratch_ / "dir"; }
    fs::path Edits() const { return scratch_ / "edits"; }
    fs::path Journal() const { return Edits() / "edits.journal"; }

    bool Open(std::string* error) {
        // The old state must go first: it holds the journal, and a second opening over the same
        // edits folder is refused while it does.
        console::CloseEdits(state_);
        // Cleared before the attempt, so that after a refused opening TearDown does not close the
        // old state a second time.
        state_ = nullptr;
        return console::OpenEdits(Baseline().string(), Edits().string(), &state_, error);
    }
    // For tests where opening must succeed. It returns nothing because gtest's ASSERT macros need
    // a void function.
    void Open() {
        std::string error;
        ASSERT_TRUE(Open(&error)) << error;
    }

    test_support::ScratchFolder scratch_{"vorn-edit-state-test"};
    EditState* state_ = nullptr;
};

// One baseline file, the edits made to it in order, the exact bytes expected after a save, and one
// read through the simulated Windows as a second check that does not depend on the layout of the
// file.
struct FileEditCase {
    const char* What;
    const char* File;
    const char* Missing;  // non-null: the file is not in DIR
    std::string Before;
    std::vector<EntryEdit> Edits;
    std::string Saved;
    const char* Section;  // what the simulated Windows then reads
    const char* Key;
    // Handed to the simulated Windows as its fallback. In the removal cases Read equals it, which
    // means the entry is no longer found.
    unsigned Default;
    unsigned Read;
};

// Checks every case from three sides: the bytes on disk, the bytes the state holds in memory, and
// the number Windows would read. Byte equality catches a lost comment or line end, while the read
// catches an entry that looks right but stands where Windows does not search.
TEST_F(EditStateTest, EachEditChangesOnlyItsLinesAndWindowsReadsTheValueMeant) {
    // The lookup rule behind many cases is that the first section of a name and the first entry in
    // it win. Removing 0416 from "0416=5, 0412=1, 0416=9" therefore takes both 0416 lines, because
    // dropping just the first would make Windows read 9 instead of the default 2. A second [8086]
    // section is left alone, since Windows does not search it while the first one stands.
    const FileEditCase cases[] = {
        {"a value replaced, comments and order kept (ANSI, CRLF)", kBoards, nullptr,
         "; boards\r\n[8086]\r\n0416=5\r\n0412=3\r\n", {Set(kBoards, "8086", "0416", "7")},
         "; boards\r\n[8086]\r\n0416=7\r\n0412=3\r\n", "8086", "0416", 2, 7},
        {"a new entry after its section's last entry, before the next section's comment (LF)", kBoards, nullptr,
         "[8086]\n0416=5\n\n; AMD\n[1002]\n6738=9\n", {Set(kBoards, "8086", "0412", "4")},
         "[8086]\n0416=5\n0412=4\n\n; AMD\n[1002]\n6738=9\n", "8086", "0412", 2, 4},
        {"a new section at the end", kBoards, nullptr, "[8086]\n0416=5\n", {Set(kBoards, "10de", "1380", "2")},
         "[8086]\n0416=5\n[10de]\n1380=2\n", "10de", "1380", 3, 2},
        {"a last line without its line end", kBoards, nullptr, "[8086]\r\n0416=5", {Set(kBoards, "8086", "0412", "4")},
         "[8086]\r\n0416=5\r\n0412=4", "8086", "0412", 2, 4},
        {"an empty section", kBoards, nullptr, "[8086]\r\n[1002]\r\n", {Set(kBoards, "8086", "0412", "4")},
         "[8086]\r\n0412=4\r\n[1002]\r\n", "8086", "0412", 2, 4},
        {"UTF-16LE with its mark, a Chinese comment kept", kBoards, nullptr,
         Utf16Le(u"; \u663e\u5361\r\n[8086]\r\n0416=5\r\n"),
         {Set(kBoards, "8086", "0416", "11"), Set(kBoards, "8086", "0412", "1")},
         Utf16Le(u"; \u663e\u5361\r\n[8086]\r\n0416=11\r\n0412=1\r\n"), "8086", "0416", 2, 11},
        {"UTF-16LE, a new section", kBoards, nullptr, Utf16Le(u"[8086]\r\n0416=5\r\n"),
         {Set(kBoards, "1002", "6738", "9")}, Utf16Le(u"[8086]\r\n0416=5\r\n[1002]\r\n6738=9\r\n"), "1002", "6738", 4,
         9},
        {"UTF-16LE of an odd number of bytes: the last byte, unread, stays last", kBoards, nullptr,
         Utf16Le(u"[8086]\r\n") + "x", {Set(kBoards, "8086", "0416", "6")},
         Utf16Le(u"[8086]\r\n0416=6\r\n") + "x", "8086", "0416", 2, 6},
        {"GBK bytes of an ANSI file as they are", kBoards, nullptr, "; \xCF\xD4\xBF\xA8\r\n[8086]\r\n0416=5 \r\n",
         {Set(kBoards, "8086", "0416", "6")}, "; \xCF\xD4\xBF\xA8\r\n[8086]\r\n0416=6 \r\n", "8086", "0416", 2, 6},
        {"names of another case, in the file and in the edit", kBoards, nullptr, "[LEGACYnv]\r\n05E3=1\r\n",
         {Set(kBoards, "legacynv", "05e3", "0"), Set(kBoards, "10DE", "13C2", "1")},
         "[LEGACYnv]\r\n05E3=0\r\n[10de]\r\n13c2=1\r\n", "legacyNV", "05e3", 0, 0},
        {"the first of two entries of a name, which Windows reads", kBoards, nullptr, "[8086]\r\n0416=5\r\n0416=9\r\n",
         {Set(kBoards, "8086", "0416", "3")}, "[8086]\r\n0416=3\r\n0416=9\r\n", "8086", "0416", 2, 3},
        {"the first of two sections of a name, which Windows searches", kBoards, nullptr,
         "[8086]\r\n0412=1\r\n[8086]\r\n0416=9\r\n", {Set(kBoards, "8086", "0416", "4")},
         "[8086]\r\n0412=1\r\n0416=4\r\n[8086]\r\n0416=9\r\n", "8086", "0416", 2, 4},
        {"a key without a value gets one", kBoards, nullptr, "[8086]\r\n 0416 \r\n", {Set(kBoards, "8086", "0416", "5")},
         "[8086]\r\n 0416=5 \r\n", "8086", "0416", 2, 5},
        {"all Windows reads as the value is replaced", kBoards, nullptr, "[8086]\r\n0416 = \"5\" ; old\r\n",
         {Set(kBoards, "8086", "0416", "7")}, "[8086]\r\n0416 = 7\r\n", "8086", "0416", 2, 7},
        {"a UTF-8 mark hides the section on line 1, so a section Windows finds is added", kBoards, nullptr,
         "\xEF\xBB\xBF[8086]\r\n0416=5\r\n", {Set(kBoards, "8086", "0416", "7")},
         "\xEF\xBB\xBF[8086]\r\n0416=5\r\n[8086]\r\n0416=7\r\n", "8086", "0416", 2, 7},
        {"a missing file made as Windows makes one", kMachine, "missing", "", {Set(kMachine, "bv", "8GMAX", "4")},
         "[BV]\r\n8gmax=4\r\n", "BV", "8gmax", 0, 4},
        {"a removal reveals no entry hidden by the first", kBoards, nullptr,
         "[8086]\r\n0416=5\r\n0412=1\r\n0416=9\r\n", {Remove(kBoards, "8086", "0416")}, "[8086]\r\n0412=1\r\n", "8086",
         "0416", 2, 2},
        {"a removal of a key without a value, which hides the next", kBoards, nullptr, "[8086]\n0416\n0416=9\n",
         {Remove(kBoards, "8086", "0416")}, "[8086]\n", "8086", "0416", 2, 2},
        {"a removal leaves a later section of the name unread", kBoards, nullptr,
         "[8086]\r\n0416=5\r\n[8086]\r\n0416=9\r\n", {Remove(kBoards, "8086", "0416")}, "[8086]\r\n[8086]\r\n0416=9\r\n",
         "8086", "0416", 2, 2},
        {"an edit undone by its removal", kBoards, nullptr, "[8086]\r\n0416=5\r\n",
         {Set(kBoards, "8086", "0412", "4"), Remove(kBoards, "8086", "0412")}, "[8086]\r\n0416=5\r\n", "8086", "0412",
         2, 2},
    };
    for (const FileEditCase& c : cases) {
        SCOPED_TRACE(c.What);
        fs::remove_all(Baseline());
        // The journal of the previous case lies in this folder. Left there, its edits would be
        // replayed over the new baseline when the state opens.
        fs::remove_all(Edits());
        fs::create_directory(Baseline());
        // The baseline has to be in place before Open, which takes it as the text the edits start
        // from.
        if (c.Missing == nullptr) WriteAll(Baseline() / c.File, c.Before);
        Open();
        // The edits are applied in sequence to one state, so a later one works on the result of
        // the earlier: the last case sets 0412 and then removes it, which leaves the baseline's
        // bytes.
        for (const EntryEdit& edit : c.Edits) {
            std::string refusal;
            ASSERT_TRUE(console::ApplyEdit(*state_, edit, &refusal)) << refusal;
        }
        std::vector<console::SavedFile> written;
        std::string error;
        ASSERT_TRUE(console::Save(*state_, &written, &error)) << error;
        EXPECT_EQ(ReadAll(Edits() / c.File), c.Saved);
        // The set in memory must equal what was saved, so whoever looks at the edited set before a
        // save sees the same bytes the save will write.
        EXPECT_EQ(FileOf(console::EditedSet(*state_), c.File), c.Saved);
        EXPECT_EQ(ReadInFolder(Edits(), c.File, c.Section, c.Key, c.Default), c.Read);
        // The other file is missing in DIR and not edited: it stays missing, and DIR as it was.
        EXPECT_FALSE(fs::exists(Edits() / (c.File == kBoards ? kMachine : kBoards)));
        // Still one file in the last case, where the edits cancel out: a save writes the files of
        // the set, changed or not.
        EXPECT_EQ(written.size(), 1u);
        // The baseline folder is input and no more: neither an edit nor a save may change a file
        // in it or add one.
        if (c.Missing == nullptr) EXPECT_EQ(ReadAll(Baseline() / c.File), c.Before);
        else EXPECT_FALSE(fs::exists(Baseline() / c.File));
    }
}

// A refusal must leave no trace in the version, the pending list, the files or the journal, and
// must say exactly what the value would have been read as.
TEST_F(EditStateTest, AValueThePlayersPcsWouldReadOtherwiseIsRefusedWithNothingChanged) {
    struct Refused {
        EntryEdit Edit;
        std::string Refusal;
    };
    // Values are refused when the number read differs from the number typed: 65540 is 65536 + 4,
    // so its low 16 bits give 4, and 4294967301 is 2^32 + 5 and reads as 5. Others are refused
    // because they bound nothing, such as 13 where scores end at 12. Names are refused when the
    // library would not ask for them, and bytes that cannot be printed appear as "?" in the
    // message, so a line break cannot split it.
    const Refused cases[] = {
        {Set(kBoards, "8086", "0416", "20"), "[8086] 0416: the value 20 reads as 12 (an Intel board's DX9C score is at most 12)"},
        {Set(kMachine, "BV", "8gmax", "0"), "[BV] 8gmax: the value 0 reads as no value: the DX11 system score of 64-bit "
                                            "Windows with 8000 to 8199 MB is capped at 5"},
        {Set(kMachine, "BV", "8gmax", "10"), "[BV] 8gmax: the value 10 bounds nothing: the DX11 system score is at most 9"},
        {Set(kMachine, "BV", "8gmax", "65540"), "[BV] 8gmax: the value 65540 reads as 4 (only its low 16 bits count)"},
        {Set(kBoards, "10de", "1380", "13"), "[10de] 1380: the value 13 bounds nothing: the DX9C graphics score is at most 12"},
        {Set(kBoards, "legacyNV", "05e3", "2"), "[legacyNV] 05e3: the value 2 reads as 1 does: any value but 0 puts the "
                                                "board on the legacy formula"},
        {Set(kBoards, "8086", "0416", "-1"), "[8086] 0416: the value \"-1\" is not a plain whole number (digits only, as 5)"},
        {Set(kBoards, "8086", "0416", "0x5"), "[8086] 0416: the value \"0x5\" is not a plain whole number (digits only, as 5)"},
        {Set(kBoards, "8086", "0416", "05"), "[8086] 0416: the value \"05\" is not a plain whole number (digits only, as 5)"},
        {Set(kBoards, "8086", "0416", " 5"), "[8086] 0416: the value \" 5\" is not a plain whole number (digits only, as 5)"},
        {Set(kBoards, "8086", "0416", ""), "[8086] 0416: the value \"\" is not a plain whole number (digits only, as 5)"},
        {Set(kBoards, "8086", "0416", "5\n[BV]"),
         "[8086] 0416: the value \"5?[BV]\" is not a plain whole number (digits only, as 5)"},
        {Set(kBoards, "1002", "6738", "4294967301"), "[1002] 6738: the value 4294967301 reads as 5"},
        {Set("Vorn.ini", "8086", "0416", "5"), "\"Vorn.ini\": not an override file: the library reads "
                                               "evalPerformance.ini and Tolkgameset.ini"},
        {Set(kBoards, "BV", "8gmax", "5"), "[BV]: a section the library never reads in evalPerformance.ini: it reads "
                                           "[legacyNV], [10de], [1002], [8086]"},
        {Set(kMachine, "8086", "0416", "5"), "[8086]: a section the library never reads in Tolkgameset.ini: it reads [BV]"},
        {Set(kMachine, "BV", "4gmax", "5"), "[BV] 4gmax: a key the library never reads: it reads 8gmax only"},
        {Set(kBoards, "8086", "416", "5"), "[8086] 416: the library asks for 0416 (device IDs have at least four "
                                           "digits, no more with leading zeros), so it never reads this entry"},
        {Set(kBoards, "8086", " 0416", "5"), "\" 0416\": not a name the library asks for (its sections and keys are "
                                             "letters and digits)"},
        {{{kBoards, std::string("8086\0x", 6), "0416"}, false, "5"},
         "\"8086?x\": not a name the library asks for (its sections and keys are letters and digits)"},
        {Set(kBoards, "8086", "HD4600", "5"), "[8086] HD4600: not a device ID in hexadecimal, so the library never asks for it"},
        {Remove(kBoards, "8086", "0412"), "[8086] 0412: evalPerformance.ini has no such entry to remove: the players' "
                                          "PCs read the library's default, 2"},
        {Remove(kMachine, "BV", "8gmax"), "[BV] 8gmax: Tolkgameset.ini has no such entry to remove: the players' PCs "
                                          "read the library's default, 0"},
    };
    const std::string before = "[8086]\r\n0416=5\r\n";
    WriteAll(Baseline() / kBoards, before);
    Open();
    std::string refusal;
    // One accepted edit comes first, so that the state under test is not the empty one: a refusal
    // that cleared the list, or rolled back the last edit, would show just as one that added
    // something.
    ASSERT_TRUE(console::ApplyEdit(*state_, Set(kBoards, "8086", "0416", "6"), &refusal)) << refusal;
    const std::string edited = FileOf(console::EditedSet(*state_), kBoards), journal = ReadAll(Journal());
    for (const Refused& c : cases) {
        SCOPED_TRACE(c.Refusal);
        std::string said;
        EXPECT_FALSE(console::ApplyEdit(*state_, c.Edit, &said));
        EXPECT_EQ(said, c.Refusal);
        // Still 1, from the accepted edit: a refused one does not count as a step.
        EXPECT_EQ(console::EditVersion(*state_), 1u);
        EXPECT_EQ(console::PendingEdits(*state_).size(), 1u);
        EXPECT_EQ(FileOf(console::EditedSet(*state_), kBoards), edited);
        // Several refused edits name the machine's file, which the baseline lacks. None of them
        // may leave an empty file in the set.
        EXPECT_EQ(FileOf(console::EditedSet(*state_), kMachine), "(missing)");
        // A refused edit must not reach the journal, because replaying it at the next start would
        // be refused too and the journal could then not be opened.
        EXPECT_EQ(ReadAll(Journal()), journal);
    }
}

// What the live state holds, to compare with the state the journal brings back.
struct Held {
    // Part of the comparison, so a replay has to arrive at the same step count as the live state
    // and not just at the same files.
    unsigned long Version;
    std::vector<std::string> Pending;
    std::string Boards, Machine;
    // Compares the text of both files as well as the list of edits, so a replay that lists the
    // right edits but lays out a line differently still fails.
    bool operator==(const Held& other) const {
        return Version == other.Version && Pending == other.Pending && Boards == other.Boards &&
               Machine == other.Machine;
    }
};

// Takes a copy of everything, because the state it describes is closed before the comparison is
// made.
Held HeldBy(const EditState& state) {
    Held held{console::EditVersion(state), {}, FileOf(console::EditedSet(state), kBoards),
              FileOf(console::EditedSet(state), kMachine)};
    // Flattened to text such as "evalPerformance.ini [8086] 0416=7", which makes the order of the
    // edits part of the comparison and gives gtest something readable to print.
    for (const EntryEdit& edit : console::PendingEdits(state))
        held.Pending.push_back(edit.Entry.File + " [" + edit.Entry.Section + "] " + edit.Entry.Key +
                               (edit.Remove ? " removed" : "=" + edit.Value));
    return held;
}

// Lets gtest print a mismatch as the version and the edits. The text of the files is compared but
// left out here, so two states that differ in that alone print alike.
std::ostream& operator<<(std::ostream& out, const Held& held) {
    out << "version " << held.Version << ":";
    for (const std::string& edit : held.Pending) out << " " << edit << ";";
    return out;
}

// After each step the state is closed and read back from the journal, and the next step is taken
// on the replayed state. An error in a replay therefore carries on into the steps after it.
TEST_F(EditStateTest, TheJournalBringsBackEveryStepAfterARestart) {
    WriteAll(Baseline() / kBoards, "[8086]\r\n0416=5\r\n");
    Open();
    using Step = std::function<bool(EditState&, std::string*)>;
    // Wraps an edit in the same signature Undo and Redo have, so the table can hold all three. The
    // edit is captured by value because the argument is gone by the time the step runs.
    auto edit = [](EntryEdit made) { return Step([made](EditState& s, std::string* r) { return console::ApplyEdit(s, made, r); }); };
    const struct {
        const char* What;
        Step Take;
    } steps[] = {
        {"an edit", edit(Set(kBoards, "8086", "0416", "7"))},
        {"an edit of the other file, which DIR lacks", edit(Set(kMachine, "BV", "8gmax", "4"))},
        {"an undo", console::Undo},
        {"a redo", console::Redo},
        {"a removal", edit(Remove(kBoards, "8086", "0416"))},
        {"two undos", [](EditState& s, std::string* r) { return console::Undo(s, r) && console::Undo(s, r); }},
        {"an edit after an undo, which leaves nothing to redo", edit(Set(kBoards, "8086", "0412", "3"))},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.What);
        std::string refusal;
        ASSERT_TRUE(step.Take(*state_, &refusal)) << refusal;
        // Must be taken before Open, which closes the state it reads from.
        Held live = HeldBy(*state_);
        Open();
        EXPECT_EQ(HeldBy(*state_), live);
    }
    std::string refusal;
    // The last edit came after two undos and dropped what they had undone. This state was also
    // read back from the journal, so the replay has to drop it too.
    EXPECT_FALSE(console::Redo(*state_, &refusal));
    EXPECT_EQ(refusal, "no undone edit to redo");
    // Two edits stand after eight steps: the set of 8gmax and the removal of 0416 were undone and
    // then displaced by the set of 0412.
    EXPECT_EQ(HeldBy(*state_).Pending,
              (std::vector<std::string>{"evalPerformance.ini [8086] 0416=7", "evalPerformance.ini [8086] 0412=3"}));
    // The journal is a list of steps and not of standing edits: an undone set keeps its line and
    // the undo gets one of its own, which is what lets a later redo be replayed. The redo refused
    // above left no line.
    EXPECT_EQ(ReadAll(Journal()),
              "vorn-fleet pending edits 1\nset\tevalPerformance.ini\t8086\t0416\t7\nset\tTolkgameset.ini\tBV\t8gmax\t4\n"
              "undo\nredo\nremove\tevalPerformance.ini\t8086\t0416\nundo\nundo\nset\tevalPerformance.ini\t8086\t0412\t3\n");
    // Everything undone: the baseline again, and undo has nothing left.
    ASSERT_TRUE(console::Undo(*state_, &refusal) && console::Undo(*state_, &refusal)) << refusal;
    EXPECT_FALSE(console::Undo(*state_, &refusal));
    EXPECT_EQ(refusal, "no edit to undo");
    EXPECT_EQ(FileOf(console::EditedSet(*state_), kBoards), "[8086]\r\n0416=5\r\n");
    // The file the baseline lacks is gone from the set again, and not kept as an empty one.
    EXPECT_EQ(FileOf(console::EditedSet(*state_), kMachine), "(missing)");
}

// Runs 40 edits, undoes all of them and redoes all of them, comparing the file with the text noted
// after the same number of edits each time.
TEST_F(EditStateTest, UndoAndRedoWalkBackAndForthOverAListOfEdits) {
    WriteAll(Baseline() / kBoards, "[8086]\r\n0416=5\r\n");
    Open();
    // after[n] is the text once n edits stand, so after[0] is the baseline and the list ends up
    // with 41 texts.
    std::vector<std::string> after{FileOf(console::EditedSet(*state_), kBoards)};  // after each count of edits
    std::string refusal;
    // Values set again and entries removed: edits that only make sense in their order.
    for (int i = 0; i < 40; ++i) {
        char key[8];
        // Every fifth edit removes the key the edit before it set, so the entry is sure to be
        // there: i = 3 sets 0103 and i = 4 removes it. The remainder by 7 keeps the keys within
        // 0100 to 0106, so the same entries are set again and again.
        snprintf(key, sizeof key, "%04x", 0x100 + (i % 5 == 4 ? i - 1 : i) % 7);
        EntryEdit edit = i % 5 == 4 ? Remove(kBoards, "10de", key) : Set(kBoards, "10de", key, i % 3 ? "2" : "1");
        ASSERT_TRUE(console::ApplyEdit(*state_, edit, &refusal)) << refusal;
        after.push_back(FileOf(console::EditedSet(*state_), kBoards));
    }
    for (size_t made = after.size() - 1; made > 0; --made) {
        SCOPED_TRACE(made);
        ASSERT_TRUE(console::Undo(*state_, &refusal)) << refusal;
        // With "made" edits standing before the undo, one fewer stands after it.
        EXPECT_EQ(FileOf(console::EditedSet(*state_), kBoards), after[made - 1]);
        // Reopened with 22 edits standing and 18 undone. The replay has to bring back the undone
        // ones as well, or the redos below would run out.
        if (made == 23) Open();  // halfway, from the journal
    }
    // Starts with nothing standing, so the redo numbered "made" must give the text after that many
    // edits.
    for (size_t made = 1; made < after.size(); ++made) {
        SCOPED_TRACE(made);
        ASSERT_TRUE(console::Redo(*state_, &refusal)) << refusal;
        EXPECT_EQ(FileOf(console::EditedSet(*state_), kBoards), after[made]);
        // The same check in the other direction: 17 edits stand and 23 are still waiting to be
        // redone.
        if (made == 17) Open();
    }
    // 40 edits, 40 undos and 40 redos: an undo raises the version instead of taking it back, and
    // the two reopenings add nothing.
    EXPECT_EQ(console::EditVersion(*state_), 120u);
}

// A last line without its line end counts as not written, provided it could be the start of a real
// record. The rest of the journal is read as usual.
TEST_F(EditStateTest, AJournalCutShortByAKillLosesOnlyTheUnansweredLine) {
    WriteAll(Baseline() / kBoards, "[8086]\r\n0416=5\r\n");
    // In the third case the word "undo" is complete and just its line end is missing. It is still
    // dropped, so the edit before it stays pending: the line end is what makes a record count.
    const struct {
        const char* What;
        std::string Journal;
        size_t Pending;
    } cases[] = {
        {"its first line cut short", "vorn-fleet pend", 0},
        {"an edit cut short", "vorn-fleet pending edits 1\nset\tevalPerformance.ini\t8086\t0416\t7\nset\tevalPerf", 1},
        {"an undo without its line end", "vorn-fleet pending edits 1\nset\tevalPerformance.ini\t8086\t0416\t7\nundo", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        fs::remove_all(Edits());
        fs::create_directory(Edits());
        WriteAll(Journal(), c.Journal);
        Open();
        EXPECT_EQ(console::PendingEdits(*state_).size(), c.Pending);
        // The next record starts a line of its own.
        std::string refusal;
        // Were the leftover kept, this record would be glued onto it, as in "set evalPerfset ...",
        // and the reopening below would refuse the line.
        ASSERT_TRUE(console::ApplyEdit(*state_, Set(kBoards, "8086", "0412", "1"), &refusal)) << refusal;
        Held live = HeldBy(*state_);
        Open();
        EXPECT_EQ(HeldBy(*state_), live);
        // One more than before, so the new edit was replayed and the dropped line did not come
        // back with it.
        EXPECT_EQ(console::PendingEdits(*state_).size(), c.Pending + 1);
    }
}

// Unlike a line cut short, these journals hold something no interrupted append explains, so
// opening fails, names the line and leaves the file for the operator to mend.
TEST_F(EditStateTest, AJournalThatCannotBeReadIsRefusedWhereItIsWrongAndKept) {
    WriteAll(Baseline() / kBoards, "[8086]\r\n0416=5\r\n");
    const std::string first = "vorn-fleet pending edits 1\n", edit = "set\tevalPerformance.ini\t8086\t0416\t7\n";
    const struct {
        std::string Journal;
        std::string Error;  // after the journal's path
    } cases[] = {
        {first + "set\tevalPerformance.ini\t8086\t0416\n" + edit, ":2: set takes 4 tab-separated fields, not 3"},
        {first + edit + "set\tevalPerformance.ini\t80 86\t0416\t7\n", ":3: field 3 is empty or not a plain name"},
        {first + edit + "undo\tnow\n", ":3: undo takes nothing after it"},
        {first + edit + "frob\n", ":3: not a record (set, remove, undo or redo)"},
        {first + "undo\n", ":2: undo with no edit to undo"},
        {first + edit + "undo\nredo\nredo\n", ":5: redo with no undo to redo"},
        {first + edit + "set\tevalPerformance.ini\t8086\t0416\t20\n",
         ":3: an edit refused over DIR as it is now: [8086] 0416: the value 20 reads as 12 (an Intel board's DX9C "
         "score is at most 12)"},
        {first + "remove\tevalPerformance.ini\t8086\t0412\n",
         ":2: an edit refused over DIR as it is now: [8086] 0412: evalPerformance.ini has no such entry to remove: "
         "the players' PCs read the library's default, 2"},
        {"[8086]\r\n0416=5\r\n", ":1: not a journal of pending edits (its first line is not \"vorn-fleet pending edits 1\")"},
        {"garbage", ":1: not a journal of pending edits (a last line without its line end that no append could have cut "
                    "short)"},
        {first + edit + std::string(300, 'x'), ":3: not a journal of pending edits (a last line without its line end "
                                               "that no append could have cut short)"},
        {first + std::string(300, 'x') + "\n", ":2: a line of more than 256 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Error);
        fs::remove_all(Edits());
        fs::create_directory(Edits());
        WriteAll(Journal(), c.Journal);
        std::string error;
        // The case's error must come from the journal's content, and it does because Open has
        // already closed whatever state was held before.
        EXPECT_FALSE(Open(&error));
        std::string expected = c.Error;
        size_t dir = expected.find("DIR");
        // "DIR" in the table stands for the baseline's path, which differs from run to run. Where
        // it occurs it occurs once, so replacing the first match is enough.
        if (dir != std::string::npos) expected.replace(dir, 3, Baseline().string());
        EXPECT_EQ(error, Journal().string() + expected);
        // Neither cut back nor rewritten: the bytes must be those written above, even where the
        // lines before the bad one were readable.
        EXPECT_EQ(ReadAll(Journal()), c.Journal);
    }
}

TEST_F(EditStateTest, OpeningRefusesAFolderItCannotKeepTheEditsIn) {
    // A separate pointer, so that the refused openings below do not overwrite state_, which holds
    // the journal during the first of them.
    console::EditState* state = nullptr;
    std::string error;
    // Two consoles over one edits folder would append to one journal unseen by each other.
    Open();
    // Both openings are made by this one process, so the journal has to be guarded against a
    // second opener here too and not just against another program.
    EXPECT_FALSE(console::OpenEdits(Baseline().string(), Edits().string(), &state, &error));
    EXPECT_EQ(error, Journal().string() + ": the journal is in use by another program (a console over the same edits "
                                          "folder)");
    // Released so that the refusals below come from their own causes, and the folder is removed so
    // that the last check can tell whether a refused opening made one.
    console::CloseEdits(state_);
    state_ = nullptr;
    fs::remove_all(Edits());

    // The added "/." names the same folder by another text, so comparing the two paths as strings
    // would not be enough to catch it.
    EXPECT_FALSE(console::OpenEdits(Baseline().string(), (Baseline() / ".").string(), &state, &error));
    EXPECT_EQ(error, (Baseline() / ".").string() + ": the folder of the baseline, which is never written: name "
                                                   "another for the edits");
    EXPECT_FALSE(console::OpenEdits((scratch_ / "no-such").string(), Edits().string(), &state, &error));
    EXPECT_EQ(error, (scratch_ / "no-such").string() + ": not a folder of override files");
    // A wrong baseline folder has to be noticed before anything is created for the edits.
    EXPECT_FALSE(fs::exists(Edits()));
}

// Runs `save` in a process of its own that file permissions hold, as root too (without the
// capability to override them): 0 when it saved, 1 when it did not.
int SavesWithoutOverridingPermissions(const std::function<bool()>& save) {
    // The child works on its own copy of the memory, so dropping capabilities and saving there
    // changes neither the test's rights nor its state. What it does to files is seen by both.
    pid_t child = fork();
    if (child == 0) {
        // Version 3 of the interface describes the capabilities in two 32-bit halves, hence the
        // array of two below. The 0 means the calling process itself.
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct data[2] = {};
        // The present sets are read first, so that the call below changes the three bits and
        // leaves the rest as they were.
        syscall(SYS_capget, &header, data);
        // All three capabilities have numbers below 32 and so lie in the first half. Clearing them
        // in the effective set is enough, since that is the one the kernel checks on file access.
        data[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER));
        // An exit code of its own, so a failure to drop the capabilities is not taken for a save
        // that failed as it should.
        if (syscall(SYS_capset, &header, data) != 0) _exit(2);
        // _exit leaves without running destructors or gtest's own ending, which in the child would
        // otherwise remove the scratch folder the parent still uses.
        _exit(save() ? 0 : 1);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // -1 when the child was ended by a signal, a value no exit code can have.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Goes through a save of both files, one that has to take a file away, and one that cannot write,
// and after each looks at what the folder holds.
TEST_F(EditStateTest, ASaveIsAWholeSetOrTheOldFilesStay) {
    WriteAll(Baseline() / kBoards, "[8086]\r\n0416=5\r\n");
    Open();
    std::string refusal, error;
    ASSERT_TRUE(console::ApplyEdit(*state_, Set(kBoards, "8086", "0416", "7"), &refusal)) << refusal;
    ASSERT_TRUE(console::ApplyEdit(*state_, Set(kMachine, "BV", "8gmax", "4"), &refusal)) << refusal;
    // A file of another case of name there before would be read in place of the saved one.
    WriteAll(Edits() / "EVALPERFORMANCE.INI", "[8086]\r\n0416=1\r\n");
    std::vector<console::SavedFile> written;
    ASSERT_TRUE(console::Save(*state_, &written, &error)) << error;
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0].Path, (Edits() / kBoards).string());
    // The hash reported must be that of the bytes now on disk, so the file is read back for it.
    EXPECT_EQ(written[0].Sha256, Sha256Hex(ReadAll(Edits() / kBoards)));
    EXPECT_EQ(ReadInFolder(Edits(), kBoards, "8086", "0416", 2), 7u);
    EXPECT_EQ(ReadInFolder(Edits(), kMachine, "BV", "8gmax", 0), 4u);
    // Windows ignores case in file names, so on a player's PC the two would be one file. Here both
    // could exist side by side, so the save has to remove the other spelling.
    EXPECT_FALSE(fs::exists(Edits() / "EVALPERFORMANCE.INI"));
    // The folder is a set the tools read as it is, the journal beside the files no part of it.
    test_support::ProgramOutcome check =
        scratch_.Shell(test_support::Quoted(VORN_FLEET_PROGRAM) + " check --dir " + test_support::Quoted(Edits().string()) +
                       " " + test_support::Quoted(VORN_SOURCE_DIR "/examples/pcs/intel-hd4600-laptop-i7-4710hq-win81-64.ini"));
    EXPECT_EQ(check.ExitCode, 0) << check.Err;
    // Nothing on the error output either, so the journal lying in the folder does not even draw a
    // warning.
    EXPECT_EQ(check.Err, "");

    // Undone, the machine's file is no longer in the set: a save takes it away.
    ASSERT_TRUE(console::Undo(*state_, &refusal)) << refusal;
    ASSERT_TRUE(console::Save(*state_, &written, &error)) << error;
    // Just the boards' file: the edit undone was the one that had added the machine's file.
    EXPECT_EQ(written.size(), 1u);
    EXPECT_FALSE(fs::exists(Edits() / kMachine));

    // A folder that cannot be written: the save fails and the old files stay whole.
    const std::string saved = ReadAll(Edits() / kBoards);
    ASSERT_TRUE(console::ApplyEdit(*state_, Set(kBoards, "8086", "0416", "9"), &refusal)) << refusal;
    // Reading and entering stay allowed and writing does not, so the save can look at the folder
    // but cannot create a file in it.
    fs::permissions(Edits(), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                 fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
    // 1 is the one passing result: 0 would mean it saved, 2 that the capabilities could not be
    // dropped, and 3 that it failed with another message.
    EXPECT_EQ(SavesWithoutOverridingPermissions([this] {
        std::vector<console::SavedFile> written;
        std::string error;
        // The name checked below is a dot file ending in ".saving": the new text goes to a file
        // beside the old one first, so a failure at that point leaves the old one untouched.
        bool saved = console::Save(*state_, &written, &error);
        // What the save says is seen here only as its outcome, so it must name the file.
        if (!saved && error.find(".evalPerformance.ini.saving: cannot write: Permission denied") == std::string::npos)
            _exit(3);
        return saved;
    }), 1);
    // Given back before the checks, since the folder could not be emptied at the end of the test
    // without the right to write in it.
    fs::permissions(Edits(), fs::perms::owner_all, fs::perm_options::add);
    EXPECT_EQ(ReadAll(Edits() / kBoards), saved);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(Edits())) names.push_back(entry.path().filename().string());
    // A directory is listed in no set order, so the names are sorted before the comparison. The
    // full list also shows that no half-written ".saving" file stayed behind.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"edits.journal", kBoards}));
}

// Two sets are compared by the numbers the library would get from them and not by their text, so a
// different spelling of the same answer is no difference.
TEST(EntriesThatDiffer, AreThoseGetPrivateProfileIntAAnswersDifferentlyNamedAsTheLibraryAsks) {
    // An empty text means the file is not in the set at all, which lets a case compare a set with
    // a file against one without it.
    auto setOf = [](const std::string& boards, const std::string& machine) {
        OverrideSet set;
        if (!boards.empty()) set.Files.Files.emplace_back(".\\evalPerformance.ini", boards);
        if (!machine.empty()) set.Files.Files.emplace_back(".\\Tolkgameset.ini", machine);
        return set;
    };
    // Writing out 0416=2 differs from nothing because 2 is what the library takes without an
    // entry. Where names do differ they are reported in the library's spelling, so [10DE] 13C2
    // comes back as [10de] 13c2. The order is part of the check, with the boards' file before the
    // machine's.
    const struct {
        const char* What;
        OverrideSet A, B;
        std::vector<std::string> Differ;
    } cases[] = {
        {"a value", setOf("[8086]\r\n0416=5\r\n0412=1\r\n", ""), setOf("[8086]\r\n0416=6\r\n0412=1\r\n", ""),
         {"evalPerformance.ini [8086] 0416"}},
        {"the default written out", setOf("[8086]\r\n0416=2\r\n", ""), setOf("", ""), {}},
        {"names of another case, and the file added", setOf("", ""), setOf("[10DE]\r\n13C2=1\r\n[LEGACYNV]\r\n05E3=1\r\n", "[bv]\r\n8GMAX=4\r\n"),
         {"evalPerformance.ini [10de] 13c2", "evalPerformance.ini [legacyNV] 05e3", "Tolkgameset.ini [BV] 8gmax"}},
        {"an entry hidden by the first of its name", setOf("[8086]\r\n0416=5\r\n0416=6\r\n", ""),
         setOf("[8086]\r\n0416=5\r\n0416=7\r\n", ""), {}},
        {"the same number written otherwise", setOf("[8086]\r\n0416=5\r\n", ""), setOf("[8086]\r\n0416=\"5\"\r\n", ""), {}},
        {"the same file in UTF-16LE", setOf("[8086]\r\n0416=5\r\n", ""), setOf(Utf16Le(u"[8086]\r\n0416=5\r\n"), ""), {}},
        {"entries the library never reads", setOf("[8087]\r\n0416=5\r\n[8086]\r\n416=3\r\n", "[BV]\r\n4gmax=1\r\n"),
         setOf("", ""), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.What);
        std::vector<std::string> differ;
        for (const EntryName& entry : console::EntriesThatDiffer(c.A, c.B))
            differ.push_back(entry.File + " [" + entry.Section + "] " + entry.Key);
        EXPECT_EQ(differ, c.Differ);
        // Swapping the two sets must find as many differences: an entry that was taken away counts
        // just as one that was added.
        EXPECT_EQ(console::EntriesThatDiffer(c.B, c.A).size(), c.Differ.size());
    }
}

}  // namespace

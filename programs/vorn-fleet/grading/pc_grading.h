// Grading one described PC with one set of override files, on this process's simulated PC.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "entry/grading.h"
#include "override_file_index.h"
#include "pipeline/fleet_input.h"
#include "sim.h"

// The two override files of a folder, read once for the whole run.
struct OverrideSet {
    sim::OverrideFiles Files;
    // "FILE[:LINE]: what" lines for what Windows reads otherwise than it looks (a byte order
    // mark it does not recognise, NUL characters, an entry the library reads otherwise or never
    // asks for...), which loses entries on the players' PCs; control characters escaped.
    std::string Warnings;
};

// False, with `error` set, when a file that is there cannot be read, is absurdly large, is
// not a file (a FIFO...) or has two names that differ only in case; a missing file is the
// normal case and means every default. Files are found whatever the case of their names. The warnings leave the set
// as Windows reads it.
bool LoadOverrideSet(const std::string& folder, OverrideSet* set, std::string* error);

// What a PC's description makes of it.
struct DescribedPc {
    bool Ok = false;
    std::string Id;     // the JSON line's id, FILE:LINE without one, or the profile's path
    std::string Error;  // FILE:LINE: what is wrong, when not Ok
    machine::Machine Machine;
};

DescribedPc DescribePc(const PcSource& source);

struct PcGrade {
    GradingResult Result;
    std::string Commentary;  // GBK, as the library writes it; empty unless asked for
    std::vector<sim::EntryAsked> EntriesAsked;  // while sim::SetEntriesRecorded(true)
};

PcGrade GradePc(const machine::Machine& machine, const OverrideSet& overrides, bool withCommentary);
// Each machine graded so, in order, the set put in use once for them all: putting a set in use
// may cost the simulated Windows a reading of its files.
std::vector<PcGrade> GradePcs(const std::vector<const machine::Machine*>& machines, const OverrideSet& overrides,
                              bool withCommentary);

// Two override sets, each file with the answers the simulated Windows gives from it.
struct SetPair {
    const OverrideSet* Before = nullptr;
    const OverrideSet* After = nullptr;
    using Indexes = std::vector<std::pair<std::string, std::shared_ptr<const sim::OverrideFileIndex>>>;
    Indexes BeforeFiles, AfterFiles;  // by the name the library asks for
    // Whether each read, as the simulated Windows traces it, answers alike under both: the PCs
    // of a board read the same few entries. At most kRememberedReads of them.
    std::unordered_map<std::string, bool> Alike;
};
const size_t kRememberedReads = 100000;
// The sets must outlive the pair, unchanged.
SetPair PairSets(const OverrideSet& before, const OverrideSet& after);

struct ComparedGrade {
    GradingResult Before, After;
};
// Each machine graded under both sets, without commentary. The library reads nothing of the
// override files but GetPrivateProfileIntA's answers, so a PC whose grading under `before`
// read no entry that `after` answers otherwise is graded alike under `after`, and is not
// graded again: most PCs of a population read only their own board's entries.
std::vector<ComparedGrade> GradeCompared(const std::vector<const machine::Machine*>& machines, SetPair& sets);

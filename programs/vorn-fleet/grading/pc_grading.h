// Grading one described PC with one set of override files, on this process's simulated PC.
#pragma once

#include <string>
#include <vector>

#include "entry/grading.h"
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

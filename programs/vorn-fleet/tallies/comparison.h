// What an override change does to a population: each PC graded with the override files
// before and after the change, summed up into distributions, transitions and the PCs that
// moved.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "grading/board_key.h"

struct Levels {
    int Return = 0;
    unsigned Dx9 = 0;
    unsigned Dx11 = 0;
    bool operator==(const Levels& other) const {
        return Return == other.Return && Dx9 == other.Dx9 && Dx11 == other.Dx11;
    }
};

struct MovedPc {
    std::string Id;
    Levels Before, After;
    // The commentary lines (UTF-8) that only one side printed: "-" before, "+" after, then
    // the tier ("DX9C: ", "DX11: ") whose part of the commentary holds the line.
    std::vector<std::string> DifferingLines;
};

// A description that could not be read: its id and FILE:LINE: what is wrong.
struct RefusedPc {
    std::string Id;
    std::string Message;
};

struct Distribution {
    std::map<int, unsigned long> Return;
    std::map<unsigned, unsigned long> Dx9;
    std::map<unsigned, unsigned long> Dx11;
};

// Which override files one side was graded with: the folder as given, and each file the
// library reads that the folder holds, by name, with the SHA-256 of its bytes (lower-case hex,
// as sha256sum writes it). A folder without the files holds none.
struct OverrideRecord {
    std::string Folder;
    std::map<std::string, std::string> Files;  // name -> digest
    bool operator==(const OverrideRecord& other) const { return Folder == other.Folder && Files == other.Files; }
};

typedef std::map<std::pair<unsigned, unsigned>, unsigned long> Transitions;  // (from, to) -> PCs, from != to

// The moved PCs of one board: how many, and between which levels.
struct MovedBoard {
    std::string Name;  // from the PCI ID database; "" when it has none
    unsigned long Pcs = 0;
    Transitions Dx9Transitions, Dx11Transitions;
};

// The most moved PCs a report lists (--list).
const size_t kMaxListed = 100000;

// An entry of an override file that Windows answers otherwise after the change than before:
// the file's name, the section and key as the file writes them, and each side's value as
// written ("" with its Has... false where that side's file holds no such key).
struct DifferingEntry {
    std::string File, Section, Key;
    bool HasBefore = false, HasAfter = false;
    std::string Before, After;
    bool operator==(const DifferingEntry& other) const {
        return File == other.File && Section == other.Section && Key == other.Key && HasBefore == other.HasBefore &&
               HasAfter == other.HasAfter && Before == other.Before && After == other.After;
    }
};

// The most differing entries a report lists; a change past that many is a new file, which the
// SHA-256 of each side names better than a list.
const size_t kMaxDifferingEntries = 200;
// The most bytes of a section, key or value a differing entry shows, "..." then in place of
// the rest.
const size_t kMaxEntryTextBytes = 256;

struct Comparison {
    OverrideRecord BeforeSet, AfterSet;
    // The entries Windows answers otherwise after than before: how many, and the first of them
    // (at most kMaxDifferingEntries) in the order of the files' names, then of the after side.
    unsigned long Differing = 0;
    std::vector<DifferingEntry> DifferingEntries;
    unsigned long Shards = 1;  // the compare reports added up into this one
    // What the page and the text name as their input: compare's inputs, or merge's reports
    // (then Merged). Not in the JSON report, which stays the same however it was made.
    std::vector<std::string> Inputs;
    bool Merged = false;
    unsigned long Pcs = 0;      // graded under both sets
    unsigned long Refused = 0;  // descriptions that could not be read
    unsigned long Moved = 0;    // a level or the return code changed
    unsigned long Dx9Up = 0, Dx9Down = 0, Dx11Up = 0, Dx11Down = 0;
    Distribution Before, After;
    Transitions Dx9Transitions, Dx11Transitions;
    // Every board with moved PCs (at most kMaxBoards); what moved of each.
    std::map<BoardKey, MovedBoard> MovedBoards;
    size_t ListLimit = 20;            // compare's and merge's --list
    std::vector<MovedPc> FirstMoved;  // in input order, at most ListLimit
    // In input order, at most ListLimit; compare's own, since its reports do not carry them.
    std::vector<RefusedPc> FirstRefused;
};

// Counts a PC of `board` in (or `pcs` alike, for a tally kept by kinds of PC); false, counting
// nothing, when it moved and its board would be one past kMaxBoards.
bool CountPc(Comparison& comparison, const Levels& before, const Levels& after, const BoardKey& board = BoardKey(),
             unsigned long pcs = 1);

// Adds `part`, the comparison of PCs that come after those of `whole`, to `whole`: every
// count, its moved boards (a board's name is the first one given), and its moved PCs while
// `whole` lists fewer than its ListLimit. False with `why` set when a count would pass what it
// can hold, or the boards kMaxBoards; `whole` is then partly added to.
bool AddComparison(Comparison& whole, const Comparison& part, std::string* why);

// The moved boards by PCs, most first, then by ID.
std::vector<std::pair<BoardKey, const MovedBoard*>> MovedBoardsByPcs(const Comparison& comparison);

// The lines of `after` and `before` that the other lacks, in order, marked "-" and "+".
std::vector<std::string> DifferingLines(const std::string& before, const std::string& after);

// A commentary (GBK, as the library writes it) cut where its DX11 part starts: after the
// system score line of DX9C, which the library prints first. All of it is DX9C's when the
// call graded no DX11.
std::pair<std::string, std::string> SplitAtTiers(const std::string& commentary);

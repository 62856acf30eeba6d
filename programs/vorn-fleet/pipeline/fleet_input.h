// The PCs of a run, in input order, from the arguments as given: INI profiles (files, or
// folders searched for *.ini), JSON Lines files (*.jsonl), and "-" for JSON Lines on
// standard input; names in any case. An entry of a folder that cannot be read is a PC
// refused by its path. Nothing is parsed here: the parent hands the input to its workers in
// pieces, each the text of one profile or a run of whole JSON lines, and the workers split
// and parse them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "bounded_file.h"

// One PC's description, as a worker parses it.
struct PcSource {
    enum Kind { IniProfile, JsonLine, Unreadable };
    Kind Type = Unreadable;
    std::string File;   // as given; "-" is standard input
    unsigned Line = 0;  // of a JSON line
    std::string Text;   // the profile's or the line's bytes; for Unreadable, what is wrong
};

// What the parent hands a worker: one PC, or a run of whole lines of a JSON Lines input (the
// lines as they are, blank ones and line breaks included). A worker reads the lines of a
// regular file itself, from where the parent found them, so that they do not travel through
// the pipe.
struct InputPiece {
    enum Kind { OnePc, JsonLines, JsonLinesInFile };
    Kind Type = OnePc;
    PcSource Pc;          // OnePc: the PC; the lines: File, and Line, the number of their first
    unsigned Lines = 0;   // the lines: how many (a last line without a line break counts)
    std::string Text;     // JsonLines: the lines' bytes
    uint64_t Offset = 0;  // JsonLinesInFile: where the lines start in the file,
    uint32_t Length = 0;  // and their bytes
};

// The PCs a piece holds at most: what a batch of tasks is counted in.
size_t PcsIn(const InputPiece& piece);

// An input file, or an entry of a folder that should have been one and cannot be read.
struct FoundPath {
    std::string Path;
    std::string Problem;  // empty, or what is wrong with it
};

// A line or a profile longer than kMaxProfileBytes is refused, never read whole.
class FleetInput {
public:
    FleetInput();
    ~FleetInput();

    // Folders are searched now, so that a folder given that cannot be read is reported before
    // anything is graded; false with `error` set then. With `workersReadFiles`, the lines of a
    // regular file are handed out as JsonLinesInFile: only for workers that are started after
    // this and so share standard input.
    bool Open(const std::vector<std::string>& arguments, bool workersReadFiles, std::string* error);
    // The next piece, or false at the end of the input.
    bool Next(InputPiece* piece);

    // How far the input is: the bytes handed out and the bytes of the whole input, or 0 for
    // a total not known (standard input from a pipe or a terminal).
    uint64_t BytesDone() const;
    uint64_t BytesTotal() const { return total_; }

private:
    class JsonFile;

    std::vector<FoundPath> paths_;
    size_t nextPath_ = 0;
    bool workersReadFiles_ = false;
    std::unique_ptr<JsonFile> json_;  // the JSON Lines input being read
    uint64_t done_ = 0;               // bytes of the inputs read to their end
    uint64_t total_ = 0;
};

// A piece as a task for a worker: a record of worker_wire.h. Decoding is false on a record
// that is not one whole.
std::string EncodeInputPiece(const InputPiece& piece);
bool DecodeInputPiece(std::string_view record, InputPiece* piece);

// In a worker: each PC of the piece, in order. The lines of a JsonLinesInFile piece are read
// here; when they cannot be, or are no longer what the parent found, they are one Unreadable
// PC that says so.
void ForEachPc(const InputPiece& piece, const std::function<void(const PcSource& pc)>& each);

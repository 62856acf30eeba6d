// The PCs of a run, in input order, from the arguments as given: INI profiles (files, or
// folders searched for *.ini), JSON Lines files (*.jsonl), and "-" for JSON Lines on
// standard input; names in any case. An entry of a folder that cannot be read is a PC
// refused by its path. Nothing is parsed here: each PC is handed on as its source's text, so that
// the parsing runs in the worker processes.
#pragma once

#include <istream>
#include <memory>
#include <string>
#include <vector>

#include "bounded_file.h"
#include "json_lines.h"

struct PcSource {
    enum Kind { IniProfile, JsonLine, Unreadable };
    Kind Type = Unreadable;
    std::string File;   // as given; "-" is standard input
    unsigned Line = 0;  // of a JSON line
    std::string Text;   // the profile's or the line's bytes; for Unreadable, what is wrong
};

// An input file, or an entry of a folder that should have been one and cannot be read.
struct FoundPath {
    std::string Path;
    std::string Problem;  // empty, or what is wrong with it
};

// A line or a profile longer than kMaxProfileBytes is refused, never read whole.
class FleetInput {
public:
    // Folders are searched now, so that a folder given that cannot be read is reported before
    // anything is graded; false with `error` set then.
    bool Open(const std::vector<std::string>& arguments, std::string* error);
    // The next PC, or false at the end of the input.
    bool Next(PcSource* source);

private:
    bool NextJsonLine(PcSource* source);
    void CloseJsonFile();

    std::vector<FoundPath> paths_;
    size_t nextPath_ = 0;
    std::unique_ptr<std::istream> jsonFile_;
    bool inJson_ = false;   // a JSON Lines file or standard input is being read
    JsonLinesReader json_;  // its lines
};

// What is wrong with a file of at most `limit` bytes that was not read, as vorn-fleet says it
// after "FILE: ".
std::string FileProblem(const FileReading& file, size_t limit);

// A PC's source as a task for a worker: a record of worker_wire.h. Decoding is false on a
// record that is not one whole.
std::string EncodePcSource(const PcSource& source);
bool DecodePcSource(const std::string& record, PcSource* source);

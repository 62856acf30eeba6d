// How far a long run is, on standard error: one line, redrawn a few times a second over itself
// (a carriage return) and cleared at the end: the PCs done, the rate and the time left. The
// time left is the input's bytes still to come at the rate so far, so it is known only for
// regular files; from a pipe the line says so.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "pipeline/fleet_input.h"

class ProgressLine {
public:
    // Nothing is drawn unless `shown`.
    ProgressLine(bool shown, const FleetInput& input, std::FILE* to = stderr);
    ~ProgressLine() { Clear(); }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // `pcs` more PCs (lines of JSON) went to the workers.
    void Handed(size_t pcs) { handed_ += pcs; }
    // One more PC was taken back; the line is drawn at the first and then when it is due.
    void Done() {
        ++done_;
        if (shown_) DrawWhenDue();
    }
    // Takes the line off, before anything else is written where it stands, and at the end.
    void Clear();

private:
    void DrawWhenDue();

    bool shown_;
    const FleetInput& input_;
    std::FILE* to_;
    double start_, due_;  // seconds
    uint64_t handed_ = 0, done_ = 0;
    size_t drawn_ = 0;  // the length of the line standing, 0 when none does
};

// The line for `done` PCs after `seconds`, with `fraction` of the input done (below 0: not
// known): the count alone in the first quarter of a second, then the rate and the time left
// too. It stays within 79 columns, so that a terminal never wraps it.
std::string ProgressText(uint64_t done, double seconds, double fraction);

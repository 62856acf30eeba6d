// The progress line drawn, redrawn when due, and cleared.
#include "pipeline/progress_line.h"

#include <time.h>

#include <algorithm>
#include <cmath>

namespace {

// A few times a second: often enough to see it move, seldom enough to cost nothing.
const double kRedrawSeconds = 0.25;
const size_t kColumns = 79;

// The clock is looked at for every PC: the coarse one costs a few nanoseconds, and its
// milliseconds are fine enough.
double SecondsNow() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return (double)now.tv_sec + (double)now.tv_nsec / 1e9;
}

// 1234567 as "1,234,567".
std::string Grouped(uint64_t number) {
    std::string digits = std::to_string(number), grouped;
    for (size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    return grouped;
}

// "0:07", "12:34", "1:02:03"; beyond 99 hours, "over 99 h".
std::string Duration(double seconds) {
    if (!(seconds < 99 * 3600.0)) return "over 99 h";
    long whole = std::lround(seconds);
    char text[16];
    if (whole >= 3600) std::snprintf(text, sizeof text, "%ld:%02ld:%02ld", whole / 3600, whole / 60 % 60, whole % 60);
    else std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
    return text;
}

}  // namespace

std::string ProgressText(uint64_t done, double seconds, double fraction) {
    std::string text = Grouped(done) + (done == 1 ? " PC done" : " PCs done");
    // Too early for a rate: the workers are still starting.
    if (seconds < kRedrawSeconds) return text;
    uint64_t rate = (uint64_t)std::llround((double)done / seconds);
    if (fraction > 0) text += " (" + std::to_string(std::min(99, (int)(fraction * 100))) + "%)";
    text += ", " + Grouped(rate) + " PCs/s, ";
    if (fraction < 0) text += "time left unknown (input is not a file)";
    else if (fraction == 0) text += "time left unknown yet";
    else text += Duration(seconds * (1 - std::min(fraction, 1.0)) / fraction) + " left";
    if (text.size() > kColumns) text.resize(kColumns);
    return text;
}

ProgressLine::ProgressLine(bool shown, const FleetInput& input, std::FILE* to)
    : shown_(shown), input_(input), to_(to), start_(SecondsNow()), due_(start_) {}

void ProgressLine::DrawWhenDue() {
    double now = SecondsNow();
    if (done_ != 1 && now < due_) return;
    due_ = now + kRedrawSeconds;
    double seconds = now - start_;
    // The input's bytes handed out, less the share of them still with the workers.
    double fraction = -1;
    if (input_.BytesTotal() > 0) {
        double back = handed_ > 0 ? std::min(1.0, (double)done_ / (double)handed_) : 0;
        fraction = std::min(1.0, (double)input_.BytesDone() * back / (double)input_.BytesTotal());
    }
    std::string text = ProgressText(done_, seconds, fraction);
    std::string line = "\r" + text;
    if (text.size() < drawn_) line.append(drawn_ - text.size(), ' ');  // over the rest of a longer line
    // A line that cannot be written is given up; the run goes on.
    if (std::fputs(line.c_str(), to_) == EOF || std::fflush(to_) != 0) {
        shown_ = false;
        drawn_ = 0;
        return;
    }
    drawn_ = std::max(drawn_, text.size());
}

void ProgressLine::Clear() {
    if (drawn_ == 0) return;
    std::string blank = "\r" + std::string(drawn_, ' ') + "\r";
    drawn_ = 0;
    if (std::fputs(blank.c_str(), to_) == EOF || std::fflush(to_) != 0) shown_ = false;
}

// A report of compare --json read back into its comparison, every field checked.
#include "tallies/comparison_read.h"

#include <climits>
#include <cstring>
#include <utility>
#include <vector>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/reader.h>

#include "grading/levels.h"
#include "override_file_text.h"
#include "text_encoding.h"

namespace {

// Turns one line of JSON into a Comparison, or says where the line goes wrong. ParseReport bounds
// the length, ParseBounded parses in place while BoundedEvents bounds the nesting and the number
// of values, and ReadComparison walks the resulting document. The reading functions share one
// ReportReading, which holds the first fault with its path, and they stop at the first false.
// Totals are read before the parts that must add up to them, and transitions and graded boards
// before the moved boards and PCs checked against them, so the order of reading matters.
typedef rapidjson::Value Value;

// A report nests no deeper than a moved board's transitions: report, movedBoards, the board,
// its transitions, a tier's list, one transition.
const unsigned kMaxDepth = 6;

// rapidjson's events for a report, handed on to the document while the report stays within
// the nesting and the number of values a report can have: no input makes the document larger.
struct BoundedEvents {
    rapidjson::Document& Document;
    // The objects and arrays open at the moment, the report itself being 1.
    unsigned Depth = 0;
    // Counts keys as well as values and containers: {"dx9": 1} takes three.
    size_t Values = 0;
    // Points to a string literal, so it stays valid after the events object is gone.
    const char* Refused = nullptr;  // why the events were stopped, when they were

    // Counts before the document sees the event, so the value past the limit is never stored.
    // Returning false makes the reader stop.
    bool Take() {
        if (++Values <= kMaxReportValues) return true;
        Refused = "more values than a report holds";
        return false;
    }
    // Depth is tested first, so a container nested too deep is told as such and not as one value
    // too many.
    bool Enter() {
        if (++Depth <= kMaxDepth) return Take();
        Refused = "nested deeper than a report";
        return false;
    }
    bool Null() { return Take() && Document.Null(); }
    bool Bool(bool b) { return Take() && Document.Bool(b); }
    bool Int(int i) { return Take() && Document.Int(i); }
    bool Uint(unsigned u) { return Take() && Document.Uint(u); }
    bool Int64(int64_t i) { return Take() && Document.Int64(i); }
    bool Uint64(uint64_t u) { return Take() && Document.Uint64(u); }
    bool Double(double d) { return Take() && Document.Double(d); }
    // Part of the handler interface; with kParseFlags numbers arrive through the typed events
    // above, not as raw text.
    bool RawNumber(const char* s, rapidjson::SizeType n, bool copy) { return Take() && Document.RawNumber(s, n, copy); }
    bool String(const char* s, rapidjson::SizeType n, bool copy) { return Take() && Document.String(s, n, copy); }
    bool Key(const char* s, rapidjson::SizeType n, bool copy) { return Take() && Document.Key(s, n, copy); }
    bool StartObject() { return Enter() && Document.StartObject(); }
    // The container was counted when it opened, so its end takes no value and just gives back one
    // level of depth.
    bool EndObject(rapidjson::SizeType members) { return --Depth, Document.EndObject(members); }
    bool StartArray() { return Enter() && Document.StartArray(); }
    bool EndArray(rapidjson::SizeType elements) { return --Depth, Document.EndArray(elements); }
};

// In place, strings are decoded inside the line's own buffer and the document points at them. The
// iterative parser keeps its state off the call stack. No flag lets the parser stop after the
// first value, so text after the report's closing brace is an error.
const unsigned kParseFlags =
    rapidjson::kParseInsituFlag | rapidjson::kParseValidateEncodingFlag | rapidjson::kParseIterativeFlag;

// The parse of one line in place, within BoundedEvents' bounds; false with `what` set.
bool ParseBounded(std::string& line, rapidjson::Document* document, std::string* what) {
    // Parsed in place, a NUL byte would end the input there and hide what follows.
    if (std::memchr(line.data(), '\0', line.size()) != nullptr) return (*what = "bad JSON: a NUL byte", false);
    // The stream ends at the NUL that closes a std::string, so an empty line is reported as an
    // empty document instead of being read past its end.
    rapidjson::InsituStringStream stream(&line[0]);
    rapidjson::ParseResult result;
    const char* refused = nullptr;
    // Populate takes the parsed value over only when this returns true; after a failure the
    // document holds no report.
    auto parse = [&](rapidjson::Document& handler) {
        BoundedEvents events{handler};
        rapidjson::Reader reader;
        result = reader.Parse<kParseFlags>(stream, events);
        // The events object ends with this call, so its reason is carried out here.
        refused = events.Refused;
        return !result.IsError();
    };
    document->Populate(parse);
    // Asked first, because for a parse stopped by the handler rapidjson knows only that it was
    // terminated, not why.
    if (refused != nullptr) return (*what = refused, false);
    // Offset counts from 0 and the message from 1, so a fault at the first character is told as
    // byte 1.
    if (!result.IsError()) return true;
    *what = std::string("bad JSON: ") + rapidjson::GetParseError_En(result.Code()) + " (at byte " +
            std::to_string(result.Offset() + 1) + ")";
    return false;
}

// Gives the fixed field lists the same type as the names ReadCounts builds from its keys, so that
// Object takes both.
std::vector<std::string> Names(std::initializer_list<const char*> names) { return {names.begin(), names.end()}; }

// The report's values read by their place in it ("before.dx9"); the first fault is kept, and
// every reading after it is false.
class ReportReading {
public:
    const std::string& Fault() const { return fault_; }

    // The result is false in every case, so callers can write "return r.Refuse(...)" or "check ||
    // r.Refuse(...)". A later fault does not replace the first.
    bool Refuse(const std::string& path, const std::string& what) {
        // The report itself has the empty path, and its fault is told without a place before it.
        if (fault_.empty()) fault_ = path.empty() ? what : path + ": " + what;
        return false;
    }

    // An object whose members are exactly `names`, each once, in any order.
    bool Object(const Value& value, const std::string& path, const std::vector<std::string>& names) {
        if (!value.IsObject()) return Refuse(path, "not an object");
        // One flag for each expected name, by its position in `names`; it tells a repeated member
        // from a missing one.
        std::vector<bool> seen(names.size(), false);
        for (const auto& member : value.GetObject()) {
            // Built with its length, so that a name holding an escaped NUL is compared whole and
            // not cut to a valid name.
            std::string name(member.name.GetString(), member.name.GetStringLength());
            size_t i = 0;
            while (i < names.size() && names[i] != name) ++i;
            if (i == names.size()) return Refuse(Join(path, name), "not a field of a report");
            // rapidjson keeps both members of the same name and a lookup finds one of them, so the
            // other would go unnoticed.
            if (seen[i]) return Refuse(Join(path, name), "given twice");
            seen[i] = true;
        }
        // Of several missing members the first in the order of `names` is reported.
        for (size_t i = 0; i < names.size(); ++i)
            if (!seen[i]) return Refuse(Join(path, names[i]), "missing");
        return true;
    }

    bool Count(const Value& value, const std::string& path, unsigned long* count) {
        // Negative numbers and numbers written with a fraction, such as 5.0, are not Uint64. The
        // second test matters where unsigned long has 32 bits: 4294967296 is refused there instead
        // of becoming 0.
        if (!value.IsUint64() || value.GetUint64() > ULONG_MAX) return Refuse(path, "not a count of PCs");
        *count = (unsigned long)value.GetUint64();
        return true;
    }

    // `levels` is how many levels there are, not the highest: with 4, the levels 0 to 3 pass.
    // Later checks index arrays of that size by the result.
    bool Level(const Value& value, const std::string& path, unsigned levels, unsigned* level) {
        if (!value.IsUint() || value.GetUint() >= levels)
            return Refuse(path, "not a level (0 to " + std::to_string(levels - 1) + ")");
        *level = value.GetUint();
        return true;
    }

    bool ReturnCode(const Value& value, const std::string& path, int* code) {
        // IsInt goes before GetInt, which may be asked of an int value only.
        for (int known : kReturnCodes)
            if (value.IsInt() && value.GetInt() == known) return (*code = known, true);
        return Refuse(path, "not a return code (0, 1 or 3)");
    }

    bool Text(const Value& value, const std::string& path, std::string* text) {
        if (!value.IsString()) return Refuse(path, "not a string");
        // rapidjson takes a lone low surrogate escape (\udc00) for a character: its bytes are
        // no UTF-8, which every report is written in.
        if (!IsValidUtf8(std::string(value.GetString(), value.GetStringLength())))
            return Refuse(path, "not UTF-8 (a lone surrogate?)");
        // Copies the text out of the line's buffer, so the comparison can outlive both the
        // document and the line.
        text->assign(value.GetString(), value.GetStringLength());
        return true;
    }

    // A text of at most `most` bytes, as compare writes it.
    bool Text(const Value& value, const std::string& path, size_t most, std::string* text) {
        if (value.IsString() && value.GetStringLength() > most)
            return Refuse(path, "longer than " + Bytes(most) + ", more than compare writes");
        return Text(value, path, text);
    }

    bool Array(const Value& value, const std::string& path) { return value.IsArray() || Refuse(path, "not an array"); }

    // Join("before", "dx9") gives "before.dx9"; Join("", "pcs") gives "pcs", so fields of the
    // report itself get no leading dot.
    static std::string Join(const std::string& path, const std::string& name) {
        return path.empty() ? name : path + "." + name;
    }
    // Places count from 0, as in "movedPcs[0]" for the first.
    static std::string Index(const std::string& path, size_t i) { return path + "[" + std::to_string(i) + "]"; }
    static std::string Bytes(size_t bytes) {
        return bytes >= (1u << 20) ? std::to_string(bytes >> 20) + " MiB" : std::to_string(bytes >> 10) + " KiB";
    }

private:
    // Empty while no fault was found, which is how Refuse knows the first one.
    std::string fault_;
};

// {"dx9": N, "dx11": N}
bool ReadUpDown(ReportReading& r, const Value& value, const std::string& path, unsigned long* dx9,
                unsigned long* dx11) {
    // Object has to come first in the chain: looking up a member with [] is allowed only once it
    // is known to be there. The readers below rely on the same order.
    return r.Object(value, path, Names({"dx9", "dx11"})) && r.Count(value["dx9"], path + ".dx9", dx9) &&
           r.Count(value["dx11"], path + ".dx11", dx11);
}

// Every key of the tier, each with its count of PCs, which add up to the report's PCs; only
// the counts that are not 0 are kept, as a comparison counts them.
template <typename Key>
bool ReadCounts(ReportReading& r, const Value& value, const std::string& path, const std::vector<Key>& keys,
                unsigned long pcs, std::map<Key, unsigned long>* counts) {
    // The keys as JSON spells them, index by index with `keys`. Object demands all of them, so a
    // level without PCs must be written as 0.
    std::vector<std::string> names;
    for (Key key : keys) names.push_back(std::to_string(key));
    if (!r.Object(value, path, names)) return false;
    // Wider than a count where unsigned long has 32 bits, so that the sum does not wrap round to
    // the expected total.
    unsigned long long total = 0;
    for (size_t i = 0; i < keys.size(); ++i) {
        unsigned long count;
        if (!r.Count(value[names[i].c_str()], path + "." + names[i], &count)) return false;
        // With 10 PCs, {"0": 4, "1": 0, "3": 6} is accepted and kept as 0 -> 4 and 3 -> 6. CountAt
        // later reads the absent key as 0.
        if (count != 0) (*counts)[keys[i]] = count;
        total += count;
    }
    if (total == pcs) return true;
    return r.Refuse(path, "counts " + std::to_string(total) + " PCs, not the report's " + std::to_string(pcs));
}

// `count` itself is left out: 3 gives 0, 1 and 2.
std::vector<unsigned> LevelsUpTo(unsigned count) {
    std::vector<unsigned> levels;
    for (unsigned level = 0; level < count; ++level) levels.push_back(level);
    return levels;
}

// The comparison is exact, so a name that differs in case alone is refused.
bool IsOverrideFileName(const std::string& name) {
    for (const sim::OverrideFileName& file : sim::kOverrideFileNames)
        if (name == file.InFolder) return true;
    return false;
}

// One override set: which files, and the PCs of each return code and level with them.
bool ReadSide(ReportReading& r, const Value& value, const std::string& path, unsigned long pcs, OverrideRecord* set,
              Distribution* distribution) {
    if (!r.Object(value, path, Names({"overrides", "files", "return", "dx9", "dx11"})) ||
        !r.Text(value["overrides"], path + ".overrides", &set->Folder))
        return false;
    // Object cannot check this one, since a folder may hold some of the files or none; the loop
    // makes its own tests for unknown and repeated names.
    const Value& files = value["files"];
    if (!files.IsObject()) return r.Refuse(path + ".files", "not an object");
    for (const auto& file : files.GetObject()) {
        std::string name(file.name.GetString(), file.name.GetStringLength()), digest;
        std::string where = path + ".files." + name;
        if (!IsOverrideFileName(name)) return r.Refuse(where, "not the name of an override file");
        if (set->Files.count(name)) return r.Refuse(where, "given twice");
        if (!r.Text(file.value, where, &digest)) return false;
        // Upper-case digits are refused too: digests are compared as text, and the same file
        // spelled in two ways would look like two different files.
        if (digest.size() != 64 || digest.find_first_not_of("0123456789abcdef") != std::string::npos)
            return r.Refuse(where, "not a SHA-256 (64 lower-case hexadecimal digits)");
        set->Files[name] = digest;
    }
    // Return codes and both tiers each count all the PCs once, so every one of the three must
    // reach `pcs` by itself.
    return ReadCounts(r, value["return"], path + ".return",
                      std::vector<int>(std::begin(kReturnCodes), std::end(kReturnCodes)), pcs, &distribution->Return) &&
           ReadCounts(r, value["dx9"], path + ".dx9", LevelsUpTo(kDx9Levels), pcs, &distribution->Dx9) &&
           ReadCounts(r, value["dx11"], path + ".dx11", LevelsUpTo(kDx11Levels), pcs, &distribution->Dx11);
}

// The PCs of `key`, which a comparison keeps only when they are not 0.
template <typename Key>
unsigned long CountAt(const std::map<Key, unsigned long>& counts, Key key) {
    // Looks up without inserting, so a key that is not there reads as 0 and the map stays as it
    // is.
    auto found = counts.find(key);
    return found == counts.end() ? 0 : found->second;
}

// A side's return codes as its levels give them: a call returns 0 exactly when its DX9C level
// is 0, and only one that returns 3 has a DX11 level.
bool CheckReturnsOfLevels(ReportReading& r, const std::string& side, const Distribution& d) {
    // The "u" is needed: the key's type is deduced from the map and from the argument, and the two
    // must agree. The Return map has int keys and takes a plain 0.
    unsigned long returnedZero = CountAt(d.Return, 0), atZero = CountAt(d.Dx9, 0u);
    if (returnedZero != atZero)
        return r.Refuse(side + ".return.0", "counts " + std::to_string(returnedZero) + " PCs, not the " +
                                                std::to_string(atZero) + " of " + side +
                                                ".dx9.0: a call returns 0 exactly when its DX9C level is 0");
    // PCs with a DX11 level above 0. They may be fewer than those that returned 3, since
    // ImpossibleLevels lets return code 3 go with DX11 level 0. With six PCs at return code 3,
    // four graded PCs pass and seven are refused.
    unsigned long long graded = 0;
    for (const auto& count : d.Dx11)
        if (count.first > 0) graded += count.second;
    if (graded > CountAt(d.Return, 3))
        return r.Refuse(side + ".dx11", "counts " + std::to_string(graded) + " PCs above level 0, more than the " +
                                            std::to_string(CountAt(d.Return, 3)) + " of " + side +
                                            ".return.3: only a call that returns 3 gives a DX11 level");
    return true;
}

// A tier's PCs after the change are those before it, less those that moved from each level,
// plus those that moved to it.
bool CheckTierFollows(ReportReading& r, const std::string& tier, unsigned levels,
                      const std::map<unsigned, unsigned long>& before, const std::map<unsigned, unsigned long>& after,
                      const Transitions& moves) {
    // Indexed by level without a test here: ReadTransitionList has already refused levels outside
    // the tier.
    std::vector<unsigned long long> left(levels, 0), arrived(levels, 0);
    for (const auto& move : moves) {
        left[move.first.first] += move.second;
        arrived[move.first.second] += move.second;
    }
    // With 5 PCs at level 1 before and a transition of 2 from level 1 to 2, level 1 must hold 5 -
    // 2 + 0 = 3 after and level 2 must hold 0 - 0 + 2 = 2.
    for (unsigned level = 0; level < levels; ++level) {
        unsigned long long was = CountAt(before, level), is = CountAt(after, level);
        std::string at = "." + tier + "." + std::to_string(level);
        // Has to precede the subtraction below, which is unsigned and would wrap to a huge number.
        if (left[level] > was)
            return r.Refuse("transitions." + tier, "moves " + std::to_string(left[level]) + " PCs from level " +
                                                       std::to_string(level) + ", more than before" + at + " counts (" +
                                                       std::to_string(was) + ")");
        if (is != was - left[level] + arrived[level])
            return r.Refuse("after" + at, "counts " + std::to_string(is) + " PCs, not the " +
                                              std::to_string(was - left[level] + arrived[level]) + " that before." +
                                              tier + " and transitions." + tier + " give");
    }
    return true;
}

// Needs both distributions and both transition lists, so it runs after they are read. The first
// contradiction ends the chain and is the one reported.
bool CheckSidesFollow(ReportReading& r, const Comparison& c) {
    return CheckReturnsOfLevels(r, "before", c.Before) && CheckReturnsOfLevels(r, "after", c.After) &&
           CheckTierFollows(r, "dx9", kDx9Levels, c.Before.Dx9, c.After.Dx9, c.Dx9Transitions) &&
           CheckTierFollows(r, "dx11", kDx11Levels, c.Before.Dx11, c.After.Dx11, c.Dx11Transitions);
}

// A tier's transitions, in the order compare writes them; `rose` and `fell` get the PCs that
// went up and down.
bool ReadTransitionList(ReportReading& r, const Value& value, const std::string& path, unsigned levels,
                        Transitions* transitions, unsigned long long* rose, unsigned long long* fell) {
    // `transitions` must come in empty, since the order check compares each entry with the last
    // one in the map. `rose` and `fell` are set once the value is known to be an array, and
    // callers use them only after true.
    if (!r.Array(value, path)) return false;
    *rose = *fell = 0;
    for (rapidjson::SizeType i = 0; i < value.Size(); ++i) {
        std::string where = ReportReading::Index(path, i);
        const Value& move = value[i];
        std::pair<unsigned, unsigned> levelsMoved;
        unsigned long pcs;
        if (!r.Object(move, where, Names({"from", "to", "pcs"})) ||
            !r.Level(move["from"], where + ".from", levels, &levelsMoved.first) ||
            !r.Level(move["to"], where + ".to", levels, &levelsMoved.second) || !r.Count(move["pcs"], where + ".pcs", &pcs))
            return false;
        // Transitions never hold a pair of equal levels; such a pair would also be counted as a
        // fall below.
        if (levelsMoved.first == levelsMoved.second) return r.Refuse(where, "from and to are the same level");
        if (pcs == 0) return r.Refuse(where + ".pcs", "no PCs");
        // Pairs must rise strictly, by "from" and then by "to": (1, 3) may come before (2, 0). A
        // pair given twice fails the same test, so no entry is overwritten.
        if (!transitions->empty() && !(transitions->rbegin()->first < levelsMoved))
            return r.Refuse(where, "not after the transition before it");
        (*transitions)[levelsMoved] = pcs;
        *(levelsMoved.second > levelsMoved.first ? rose : fell) += pcs;
    }
    return true;
}

// A tier's transitions, which add up to the PCs that went up and down.
bool ReadTransitions(ReportReading& r, const Value& value, const std::string& path, unsigned levels,
                     unsigned long up, unsigned long down, Transitions* transitions) {
    unsigned long long rose, fell;
    if (!ReadTransitionList(r, value, path, levels, transitions, &rose, &fell)) return false;
    // Transitions 1 to 3 with 2 PCs and 2 to 0 with 1 PC give 2 up and 1 down. How many levels a
    // PC moves makes no difference.
    if (rose != up || fell != down)
        return r.Refuse(path, "moves " + std::to_string(rose) + " PCs up and " + std::to_string(fell) +
                                  " down, not the report's " + std::to_string(up) + " and " + std::to_string(down));
    return true;
}

bool ReadBoardId(ReportReading& r, const Value& value, const std::string& path, uint32_t* id) {
    std::string text;
    if (!r.Text(value, path, &text)) return false;
    // Reached when the value is a string; what a valid ID looks like is left to ReadHexId.
    return ReadHexId(text, id) || r.Refuse(path, "not an ID (\"0x\" and lower-case hexadecimal digits: four, or five to eight without a leading 0)");
}

// One moved board: its ID, name, PCs and transitions, which move no more PCs than it has.
bool ReadMovedBoard(ReportReading& r, const Value& value, const std::string& path, BoardKey* key, MovedBoard* board) {
    // Also checks that "transitions" is an object with both tiers, which the lookups further down
    // depend on.
    if (!r.Object(value, path, Names({"vendor", "device", "name", "pcs", "transitions"})) ||
        !ReadBoardId(r, value["vendor"], path + ".vendor", &key->Vendor) ||
        !ReadBoardId(r, value["device"], path + ".device", &key->Device) ||
        !r.Text(value["name"], path + ".name", &board->Name) || !r.Count(value["pcs"], path + ".pcs", &board->Pcs) ||
        !r.Object(value["transitions"], path + ".transitions", Names({"dx9", "dx11"})))
        return false;
    // A board is listed because PCs of it moved, so 0 contradicts the entry itself.
    if (board->Pcs == 0) return r.Refuse(path + ".pcs", "no PCs");
    const Value& transitions = value["transitions"];
    // Ties each tier's name to its number of levels and to the map it fills, so that both tiers
    // pass through the same checks.
    const struct {
        const char* Tier;
        unsigned Levels;
        Transitions* Moves;
    } tiers[] = {{"dx9", kDx9Levels, &board->Dx9Transitions}, {"dx11", kDx11Levels, &board->Dx11Transitions}};
    for (const auto& tier : tiers) {
        std::string where = path + ".transitions." + tier.Tier;
        unsigned long long rose, fell;
        if (!ReadTransitionList(r, transitions[tier.Tier], where, tier.Levels, tier.Moves, &rose, &fell)) return false;
        // Each tier is compared by itself, for one PC may move in both: a board of 3 PCs may move
        // 2 in dx9 and 3 in dx11, but not 4 in either. Fewer is fine, as a PC may have changed its
        // return code alone.
        if (rose + fell > board->Pcs)
            return r.Refuse(where, "moves " + std::to_string(rose + fell) + " PCs, more than the board's " +
                                       std::to_string(board->Pcs));
    }
    return true;
}

// Every graded board once, by ID as compare writes them, their PCs adding up to the report's.
bool ReadGradedBoards(ReportReading& r, const Value& value, Comparison* c) {
    const std::string path = "gradedBoards";
    if (!r.Array(value, path)) return false;
    // Tested before the first board is read, so an overlong list costs no further work.
    if (value.Size() > kMaxBoards) return r.Refuse(path, "more boards than a report holds (" + std::to_string(kMaxBoards) + ")");
    unsigned long long pcs = 0;
    for (rapidjson::SizeType i = 0; i < value.Size(); ++i) {
        std::string where = ReportReading::Index(path, i);
        const Value& board = value[i];
        BoardKey key;
        unsigned long count;
        if (!r.Object(board, where, Names({"vendor", "device", "pcs"})) ||
            !ReadBoardId(r, board["vendor"], where + ".vendor", &key.Vendor) ||
            !ReadBoardId(r, board["device"], where + ".device", &key.Device) ||
            !r.Count(board["pcs"], where + ".pcs", &count))
            return false;
        if (count == 0) return r.Refuse(where + ".pcs", "no PCs");
        // IDs must rise strictly, which rules out a board given twice as well.
        if (!c->BoardPcs.empty() && !(c->BoardPcs.rbegin()->first < key))
            return r.Refuse(where, "not after the board before it (by ID)");
        c->BoardPcs.emplace_hint(c->BoardPcs.end(), key, count);
        pcs += count;
    }
    if (pcs != c->Pcs)
        return r.Refuse(path, "counts " + std::to_string(pcs) + " PCs, not the report's " + std::to_string(c->Pcs));
    return true;
}

// Every moved board, in the order compare writes them, each a graded board with no more moved
// PCs than it has, adding up to the report's moved PCs and, tier by tier, to its transitions.
bool ReadMovedBoards(ReportReading& r, const Value& value, Comparison* c) {
    // Relies on the moved total, the report's transitions and the graded boards, so ReadComparison
    // calls it after reading all of those.
    const std::string path = "movedBoards";
    if (!r.Array(value, path)) return false;
    if (value.Size() > kMaxBoards) return r.Refuse(path, "more boards than a report holds (" + std::to_string(kMaxBoards) + ")");
    unsigned long long pcs = 0;
    // The sums of the boards' transitions, compared with the report's own once every board is
    // read.
    Transitions dx9, dx11;
    // Points to a board inside the map; std::map does not move its elements when others are added,
    // so it stays valid from one round to the next.
    const MovedBoard* last = nullptr;
    BoardKey lastKey;
    for (rapidjson::SizeType i = 0; i < value.Size(); ++i) {
        std::string where = ReportReading::Index(path, i);
        BoardKey key;
        MovedBoard board;
        if (!ReadMovedBoard(r, value[i], where, &key, &board)) return false;
        // The order MovedBoardsByPcs gives: 9 PCs before 5, and of two boards with 5 the lower ID
        // first.
        if (last != nullptr && !(board.Pcs < last->Pcs || (board.Pcs == last->Pcs && lastKey < key)))
            return r.Refuse(where, "not after the board before it (by PCs, most first, then by ID)");
        // The order check does not catch every repeat: the same board with 9 PCs and later with 4
        // is in order by PCs.
        if (c->MovedBoards.count(key)) return r.Refuse(where, "a board given twice");
        unsigned long graded = BoardPcsOf(*c, key);
        if (board.Pcs > graded)
            return r.Refuse(where + ".pcs", "more than the " + std::to_string(graded) + " PCs gradedBoards gives the board");
        pcs += board.Pcs;
        for (const auto& move : board.Dx9Transitions) dx9[move.first] += move.second;
        for (const auto& move : board.Dx11Transitions) dx11[move.first] += move.second;
        // Copied because `last` points to the board alone, without its key, and the tie between
        // equal PCs needs the ID.
        lastKey = key;
        last = &(c->MovedBoards[key] = std::move(board));
    }
    if (pcs != c->Moved)
        return r.Refuse(path, "counts " + std::to_string(pcs) + " moved PCs, not the report's " + std::to_string(c->Moved));
    // Compares both the pairs and their counts. No count of 0 gets into either map, so equal sums
    // cannot differ by an empty entry.
    if (dx9 != c->Dx9Transitions || dx11 != c->Dx11Transitions)
        return r.Refuse(path, "their transitions do not add up to the report's");
    return true;
}

// Why a call cannot give `levels`, or nullptr when it can.
const char* ImpossibleLevels(const Levels& levels) {
    // Return code 0 is settled completely here; the tests below see codes other than 0.
    if (levels.Return == 0)
        return levels.Dx9 == 0 && levels.Dx11 == 0
                   ? nullptr
                   : "return code 0 with a level not 0: a call that returns 0 gives both levels 0";
    // The other direction of the rule that CheckReturnsOfLevels applies to whole distributions.
    if (levels.Dx9 == 0)
        return "DX9C level 0 with a return code not 0: a call returns 0 exactly when its DX9C level is 0";
    if (levels.Return == 1 && levels.Dx11 != 0)
        return "return code 1 with a DX11 level: a call that returns 1 grades no DX11";
    // Return code 3 with DX11 level 0 gets here and is accepted, as long as the DX9C level is not
    // 0.
    return nullptr;
}

bool ReadLevels(ReportReading& r, const Value& value, const std::string& path, Levels* levels) {
    if (!r.Object(value, path, Names({"return", "dx9", "dx11"})) ||
        !r.ReturnCode(value["return"], path + ".return", &levels->Return) ||
        !r.Level(value["dx9"], path + ".dx9", kDx9Levels, &levels->Dx9) ||
        !r.Level(value["dx11"], path + ".dx11", kDx11Levels, &levels->Dx11))
        return false;
    // Tested once all three values are known to be in range, since the fault lies in their
    // combination and is told at the path of the whole object.
    const char* impossible = ImpossibleLevels(*levels);
    return impossible == nullptr || r.Refuse(path, impossible);
}

// A commentary line as compare marks it: its side, then its tier.
bool IsMarkedLine(const std::string& line) {
    // A line shorter than the mark compares as different, without reading past its end. A mark
    // with nothing after it passes: a differing line may be blank.
    for (const char* mark : {"-DX9C: ", "+DX9C: ", "-DX11: ", "+DX11: "})
        if (line.compare(0, std::strlen(mark), mark) == 0) return true;
    return false;
}

bool ReadLines(ReportReading& r, const Value& lines, const std::string& path, std::vector<std::string>* read) {
    if (!r.Array(lines, path)) return false;
    // Has to stand before the resize, so that the report cannot ask for more strings than a PC may
    // have.
    if (lines.Size() > kMaxMovedPcLines)
        return r.Refuse(path, std::to_string(lines.Size()) + " lines, more than compare writes of a PC (" +
                                  std::to_string(kMaxMovedPcLines) + ")");
    size_t bytes = 0;
    read->resize(lines.Size());
    for (rapidjson::SizeType i = 0; i < lines.Size(); ++i) {
        std::string where = ReportReading::Index(path, i);
        if (!r.Text(lines[i], where, kMaxMovedPcLineBytes, &(*read)[i])) return false;
        if (!IsMarkedLine((*read)[i]))
            return r.Refuse(where, "not marked with its side and tier (\"-DX9C: \", \"+DX11: \"...)");
        // The same limit holds for a single line and for all lines together. Two lines of slightly
        // more than half of it each pass alone, and the second is refused here.
        if ((bytes += (*read)[i].size()) > kMaxMovedPcLineBytes)
            return r.Refuse(path, "more than " + ReportReading::Bytes(kMaxMovedPcLineBytes) +
                                      ", more than compare writes of a PC");
    }
    return true;
}

// A moved PC whose levels are a call's, whose moves its report's transitions count, and whose
// id and lines are no more than compare writes.
bool ReadMovedPc(ReportReading& r, const Value& value, const std::string& path, const Comparison& c, MovedPc* pc) {
    // The caller must have read the report's transitions into `c`, as the moves are looked up
    // there.
    if (!r.Object(value, path, Names({"id", "before", "after", "lines"})) ||
        !r.Text(value["id"], path + ".id", kMaxIdBytes, &pc->Id) ||
        !ReadLevels(r, value["before"], path + ".before", &pc->Before) ||
        !ReadLevels(r, value["after"], path + ".after", &pc->After))
        return false;
    // The return code counts as well, so a PC whose tiers both stayed put is still a moved one
    // when its code changed.
    if (pc->Before == pc->After) return r.Refuse(path, "the same levels before and after: not a moved PC");
    const struct {
        const char* Tier;
        unsigned From, To;
        const Transitions& Moves;
    } tiers[] = {{"dx9", pc->Before.Dx9, pc->After.Dx9, c.Dx9Transitions},
                 {"dx11", pc->Before.Dx11, pc->After.Dx11, c.Dx11Transitions}};
    // Asks only whether the report has such a transition, not how many listed PCs use it. A tier
    // that stayed at its level is skipped, as no transition stands for that.
    for (const auto& tier : tiers)
        if (tier.From != tier.To && !tier.Moves.count({tier.From, tier.To}))
            return r.Refuse(path, std::string("moves from ") + tier.Tier + " level " + std::to_string(tier.From) +
                                      " to " + std::to_string(tier.To) + ", which transitions." + tier.Tier +
                                      " does not list");
    return ReadLines(r, value["lines"], path + ".lines", &pc->DifferingLines);
}

// A side's value of a differing entry: a text, or null where that side's file has no such key.
bool ReadEntryValue(ReportReading& r, const Value& value, const std::string& path, bool* has, std::string* text) {
    *has = !value.IsNull();
    // For null the text stays empty and there is no fault. An empty string differs from that: it
    // sets `has`, meaning a key written without a value.
    return !*has || r.Text(value, path, kMaxEntryTextBytes, text);
}

// The entries the two sides' files answer otherwise: as many as compare lists of their count,
// each in a file one of the sides holds, and none where the sides hold the same files.
bool ReadDifferingEntries(ReportReading& r, const Value& value, Comparison* c) {
    const std::string path = "differingEntries";
    // The file maps of both sides must be filled by now, since the count and each entry are
    // checked against them.
    if (!r.Object(value, path, Names({"count", "entries"}))) return false;
    const Value& count = value["count"];
    // Repeats the test of ReportReading::Count because that one's message speaks of PCs.
    if (!count.IsUint64() || count.GetUint64() > ULONG_MAX) return r.Refuse(path + ".count", "not a count of entries");
    c->Differing = (unsigned long)count.GetUint64();
    // Only names and digests are compared: two folders with different names may hold the same
    // files, and then no entry can differ.
    if (c->Differing > 0 && c->BeforeSet.Files == c->AfterSet.Files)
        return r.Refuse(path + ".count", "not 0, where both sides have the same files");
    const Value& entries = value["entries"];
    if (!r.Array(entries, path + ".entries")) return false;
    // The type is named because the two arguments may differ in type. A count of 12 lists 12
    // entries, and one of 350 lists the first 200.
    size_t listed = std::min<unsigned long>(c->Differing, kMaxDifferingEntries);
    if (entries.Size() != listed)
        return r.Refuse(path + ".entries", "lists " + std::to_string(entries.Size()) + " entries, not " +
                                                std::to_string(listed) + " (the first " +
                                                std::to_string(kMaxDifferingEntries) + " of " +
                                                std::to_string(c->Differing) + ")");
    // Safe to size from `listed`, which is at most kMaxDifferingEntries and equals the length of
    // the array.
    c->DifferingEntries.resize(listed);
    for (rapidjson::SizeType i = 0; i < entries.Size(); ++i) {
        std::string where = ReportReading::Index(path + ".entries", i);
        DifferingEntry& entry = c->DifferingEntries[i];
        const Value& e = entries[i];
        if (!r.Object(e, where, Names({"file", "section", "key", "before", "after"})) ||
            !r.Text(e["file"], where + ".file", kMaxEntryTextBytes, &entry.File) ||
            !r.Text(e["section"], where + ".section", kMaxEntryTextBytes, &entry.Section) ||
            !r.Text(e["key"], where + ".key", kMaxEntryTextBytes, &entry.Key) ||
            !ReadEntryValue(r, e["before"], where + ".before", &entry.HasBefore, &entry.Before) ||
            !ReadEntryValue(r, e["after"], where + ".after", &entry.HasAfter, &entry.After))
            return false;
        // One side is enough, since a file that the change added or removed exists on the other
        // side alone.
        if (!c->BeforeSet.Files.count(entry.File) && !c->AfterSet.Files.count(entry.File))
            return r.Refuse(where + ".file", "a file neither side has");
        if (!entry.HasBefore && !entry.HasAfter) return r.Refuse(where, "no value on either side");
        // An empty section is let through; a key must have a name.
        if (entry.Key.empty()) return r.Refuse(where + ".key", "empty");
    }
    return true;
}

bool ReadComparison(ReportReading& r, const Value& report, Comparison* c) {
    // Checks the full set of fields before the first lookup, then reads the totals that the parts
    // further down have to match.
    if (!r.Object(report, "", Names({"shards", "differingEntries", "pcs", "refused", "moved", "up", "down", "before", "after", "transitions",
                                     "gradedBoards", "movedBoards", "list", "movedPcs", "refusedPcs"})) ||
        !r.Count(report["pcs"], "pcs", &c->Pcs) || !r.Count(report["refused"], "refused", &c->Refused) ||
        !r.Count(report["moved"], "moved", &c->Moved) || !ReadUpDown(r, report["up"], "up", &c->Dx9Up, &c->Dx11Up) ||
        !ReadUpDown(r, report["down"], "down", &c->Dx9Down, &c->Dx11Down))
        return false;
    const Value& shards = report["shards"];
    // A comparison counts itself as one shard, so 0 is refused; AddComparison adds this number to
    // that of the whole.
    if (!shards.IsUint64() || shards.GetUint64() == 0 || shards.GetUint64() > ULONG_MAX)
        return r.Refuse("shards", "not a number of shards (1 or more)");
    c->Shards = (unsigned long)shards.GetUint64();
    if (c->Moved > c->Pcs) return r.Refuse("moved", "more than the report's PCs");
    // Within a tier a PC goes up or down at most once: with 5 moved, 3 up and 2 down is possible,
    // 4 and 2 is not. Fewer is allowed, for moves in the other tier or in the return code alone.
    // The sums are widened so that they do not wrap where unsigned long has 32 bits.
    if ((unsigned long long)c->Dx9Up + c->Dx9Down > c->Moved || (unsigned long long)c->Dx11Up + c->Dx11Down > c->Moved)
        return r.Refuse("moved", "fewer than the PCs that went up or down");
    const Value& transitions = report["transitions"];
    // The order of this chain is needed: CheckSidesFollow compares sides with transitions,
    // ReadDifferingEntries needs the files of both sides, and ReadMovedBoards needs the graded
    // boards before it.
    if (!ReadSide(r, report["before"], "before", c->Pcs, &c->BeforeSet, &c->Before) ||
        !ReadSide(r, report["after"], "after", c->Pcs, &c->AfterSet, &c->After) ||
        !r.Object(transitions, "transitions", Names({"dx9", "dx11"})) ||
        !ReadTransitions(r, transitions["dx9"], "transitions.dx9", kDx9Levels, c->Dx9Up, c->Dx9Down, &c->Dx9Transitions) ||
        !ReadTransitions(r, transitions["dx11"], "transitions.dx11", kDx11Levels, c->Dx11Up, c->Dx11Down,
                         &c->Dx11Transitions) ||
        !ReadDifferingEntries(r, report["differingEntries"], c) || !CheckSidesFollow(r, *c) ||
        !ReadGradedBoards(r, report["gradedBoards"], c) || !ReadMovedBoards(r, report["movedBoards"], c))
        return false;
    const Value& list = report["list"];
    if (!list.IsUint() || list.GetUint() > kMaxListed)
        return r.Refuse("list", "not a length of the list (0 to " + std::to_string(kMaxListed) + ")");
    // Kept with the report because AddReportLine refuses a part that lists fewer PCs than the
    // merge wants.
    c->ListLimit = list.GetUint();
    const Value& moved = report["movedPcs"];
    if (!r.Array(moved, "movedPcs")) return false;
    // A report lists its first moved PCs, as many as its list holds.
    size_t listed = std::min<unsigned long>(c->Moved, c->ListLimit);
    // The length must match exactly: 7 moved with a list of 20 gives 7 PCs, 50 moved gives 20. A
    // shorter list would let a merge miss PCs that belong among its first.
    if (moved.Size() != listed)
        return r.Refuse("movedPcs", "lists " + std::to_string(moved.Size()) + " PCs, not " + std::to_string(listed) +
                                        " (the first " + std::to_string(c->ListLimit) + " of the " +
                                        std::to_string(c->Moved) + " moved)");
    // Made to size after the check, so each PC is read straight into its place and the input order
    // is kept.
    c->FirstMoved.resize(listed);
    for (rapidjson::SizeType i = 0; i < moved.Size(); ++i)
        if (!ReadMovedPc(r, moved[i], ReportReading::Index("movedPcs", i), *c, &c->FirstMoved[i])) return false;
    // And its first refused PCs, as many as its list holds.
    const Value& refused = report["refusedPcs"];
    if (!r.Array(refused, "refusedPcs")) return false;
    // The same list length applies to refused PCs, counted apart from the moved ones.
    size_t refusedListed = std::min<unsigned long>(c->Refused, c->ListLimit);
    if (refused.Size() != refusedListed)
        return r.Refuse("refusedPcs", "lists " + std::to_string(refused.Size()) + " PCs, not " +
                                          std::to_string(refusedListed) + " (the first " +
                                          std::to_string(c->ListLimit) + " of the " + std::to_string(c->Refused) +
                                          " refused)");
    c->FirstRefused.resize(refusedListed);
    for (rapidjson::SizeType i = 0; i < refused.Size(); ++i) {
        std::string where = ReportReading::Index("refusedPcs", i);
        // Id and message each have the limit kMaxIdBytes to themselves.
        if (!r.Object(refused[i], where, Names({"id", "message"})) ||
            !r.Text(refused[i]["id"], where + ".id", kMaxIdBytes, &c->FirstRefused[i].Id) ||
            !r.Text(refused[i]["message"], where + ".message", kMaxIdBytes, &c->FirstRefused[i].Message))
            return false;
    }
    return true;
}

}  // namespace

bool ParseReport(std::string& line, Comparison* report, std::string* what) {
    // Tested before parsing, so an overlong line is turned away unchanged; past this point its
    // bytes may be rewritten, even when the report is refused.
    if (line.size() > kMaxReportBytes) return (*what = "longer than " + std::to_string(kMaxReportBytes >> 20) + " MiB", false);
    // Its strings point into `line`, which therefore must not be changed while the document is in
    // use.
    rapidjson::Document document;
    if (!ParseBounded(line, &document, what)) return false;
    ReportReading reading;
    // Filled apart from `*report`, which is assigned only after every check has passed; on false
    // the caller's comparison is as it was.
    Comparison read;
    if (!ReadComparison(reading, document, &read)) return (*what = reading.Fault(), false);
    *report = std::move(read);
    return true;
}

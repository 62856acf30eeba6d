// vorn-fleet's parent hands JSON Lines out as pieces of whole lines, which its workers split:
// whether the workers read a regular file themselves or the lines come through a pipe, cut
// anywhere, every PC reaches a worker as the profiles library's own line reader reads it, with
// its line number, and a line past the bound is refused without being held.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "json_lines.h"
#include "pipeline/fleet_input.h"
#include "program_run.h"

namespace {

namespace fs = std::filesystem;

// What a worker is given of a PC, as one comparable line.
std::string Shown(const PcSource& pc) {
    return std::to_string(pc.Type) + " " + pc.File + ":" + std::to_string(pc.Line) + " " + pc.Text;
}

// The PCs of `text` as JsonLinesReader reads them, named `name`.
std::vector<std::string> AsTheLibraryReadsThem(const std::string& text, const std::string& name) {
    std::istringstream stream(text);
    JsonLinesReader reader = StartJsonLines(stream, name);
    std::vector<std::string> pcs;
    for (LineRead read; (read = ReadNextJsonLine(reader)) != LineRead::End;) {
        PcSource pc;
        pc.File = name;
        pc.Line = reader.Line;
        if (read == LineRead::Line) {
            pc.Type = PcSource::JsonLine;
            pc.Text = reader.Text;
        } else {
            pc.Text = name + ":" + std::to_string(reader.Line) + ": " +
                      (read == LineRead::TooLong ? "line longer than 1 MiB" : "cannot be read");
        }
        pcs.push_back(Shown(pc));
    }
    return pcs;
}

struct Handed {
    std::vector<std::string> Pcs;
    std::vector<InputPiece::Kind> Kinds;  // of the pieces
    uint64_t Done = 0, Total = 0;         // the input's bytes, at the end
};

// The PCs the parent hands out for `path`, each piece sent through the wire as to a worker.
Handed AsTheWorkersGetThem(const std::string& path, bool workersReadFiles) {
    FleetInput input;
    std::string error;
    Handed handed;
    EXPECT_TRUE(input.Open({path}, workersReadFiles, &error)) << error;
    for (InputPiece piece; input.Next(&piece);) {
        InputPiece received;
        EXPECT_TRUE(DecodeInputPiece(EncodeInputPiece(piece), &received));
        handed.Kinds.push_back(received.Type);
        ForEachPc(received, [&handed](const PcSource& pc) { handed.Pcs.push_back(Shown(pc)); });
    }
    handed.Done = input.BytesDone();
    handed.Total = input.BytesTotal();
    return handed;
}

std::string Repeated(size_t bytes, char c) { return std::string(bytes, c); }

struct Case {
    const char* Name;
    std::string Text;
    size_t Pause = 0;  // through a pipe: the writer waits after this many bytes, so that a read ends there
};

std::vector<Case> Cases() {
    const size_t limit = kMaxProfileBytes;
    std::string many;
    for (int i = 0; i < 3000; ++i)
        many += (i % 7 == 0 ? "  \t" : "{\"id\": \"pc-" + std::to_string(i) + "\", \"pad\": \"" +
                                            Repeated((size_t)(i * 37) % 900, 'p') + "\"}") +
                (i % 5 == 0 ? "\r\n" : "\n");
    std::string longLines = "{\"id\": \"before\"}\n";
    for (size_t length : {limit - 1, limit, limit + 1, limit + 2, 3 * limit})
        for (const char* end : {"\n", "\r\n", "\r\r\n"})
            longLines += Repeated(length, 'x') + end + "{\"id\": \"between\"}\n";
    // Long lines cut by the 256 KiB reads at every offset a few lines' worth apart.
    std::string straddling;
    for (int i = 0; i < 12; ++i)
        straddling += Repeated(100000 * (size_t)i + 7, 'y') + "\n" + Repeated(limit + 1, 'z') + "\r\n";
    return {
        {"empty", ""},
        {"only line breaks", "\n\n\r\n\n"},
        {"blank lines and CRLF", "{\"id\": \"a\"}\r\n\r\n  \t \n{\"id\": \"b\"}\n\r\r\n{\"id\": \"c\"}\r\n"},
        {"a last line without a line break", "{\"id\": \"a\"}\n{\"id\": \"last\"}"},
        {"a last line of a CR", "{\"id\": \"a\"}\n\r"},
        {"a NUL in a line", std::string("{\"id\": \"a\0b\"}\n{}\n", 17)},
        {"a byte order mark", "\xEF\xBB\xBF{\"id\": \"a\"}\r\n\xEF\xBB\xBF{\"id\": \"b\"}\n"},
        {"a byte order mark on a blank line", "\xEF\xBB\xBF \n{\"id\": \"a\"}\n"},
        {"thousands of lines, blank and CRLF among them", many},
        {"lines about the bound", longLines},
        {"long lines across reads", straddling},
        {"a last line past the bound", "{}\n" + Repeated(limit + 5, 'w')},
        {"a line at the bound, cut after its CR", Repeated(limit, 'v') + "\r\n{}\n", limit + 1},
        {"a line past the bound, cut before its line break", Repeated(limit + 1, 'u') + "\n{}\n", limit + 1},
    };
}

class FleetInputTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_FALSE(scratch_.Empty()); }
    test_support::ScratchFolder scratch_{"fleet-input-test"};
};

TEST_F(FleetInputTest, ARegularFileReachesTheWorkersAsTheLibraryReadsIt) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.Name);
        const std::string path = (scratch_ / "pcs.jsonl").string();
        test_support::WriteAll(path, c.Text);
        std::vector<std::string> expected = AsTheLibraryReadsThem(c.Text, path);
        for (bool workersRead : {true, false}) {
            SCOPED_TRACE(workersRead ? "read by the workers" : "sent by the parent");
            Handed handed = AsTheWorkersGetThem(path, workersRead);
            EXPECT_EQ(handed.Pcs, expected);
            // Lines travel as the worker needs them: read from the file where it can.
            for (InputPiece::Kind kind : handed.Kinds)
                EXPECT_TRUE(kind == InputPiece::OnePc ||
                            kind == (workersRead ? InputPiece::JsonLinesInFile : InputPiece::JsonLines));
            EXPECT_EQ(handed.Done, c.Text.size());
            EXPECT_EQ(handed.Total, c.Text.size());
        }
    }
}

TEST_F(FleetInputTest, APipeCutAnywhereReachesTheWorkersAsTheLibraryReadsIt) {
    for (const Case& c : Cases()) {
        SCOPED_TRACE(c.Name);
        const std::string path = (scratch_ / "pipe.jsonl").string();
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        // Written in pieces of odd sizes, so that reads end in the middle of lines.
        std::thread writer([&path, &c] {
            FILE* pipe = std::fopen(path.c_str(), "wb");
            ASSERT_NE(pipe, nullptr);
            setvbuf(pipe, nullptr, _IONBF, 0);
            for (size_t at = 0, piece = 1; at < c.Text.size(); at += piece, piece = piece * 7 % 65521 + 1) {
                if (at < c.Pause && at + piece > c.Pause) piece = c.Pause - at;
                piece = std::min(piece, c.Text.size() - at);
                ASSERT_EQ(std::fwrite(c.Text.data() + at, 1, piece, pipe), piece);
                if (at + piece == c.Pause) std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            ASSERT_EQ(std::fclose(pipe), 0);
        });
        Handed handed = AsTheWorkersGetThem(path, true);
        writer.join();
        EXPECT_EQ(handed.Pcs, AsTheLibraryReadsThem(c.Text, path));
        for (InputPiece::Kind kind : handed.Kinds) EXPECT_NE(kind, InputPiece::JsonLinesInFile);
        EXPECT_EQ(handed.Done, c.Text.size());
        EXPECT_EQ(handed.Total, 0u) << "a pipe's size is not known";
        ASSERT_EQ(unlink(path.c_str()), 0);
    }
}

TEST_F(FleetInputTest, AFileThatChangedUnderTheWorkersIsOneRefusedPc) {
    const std::string path = (scratch_ / "pcs.jsonl").string();
    test_support::WriteAll(path, "{\"id\": \"a\"}\n{\"id\": \"b\"}\n");
    FleetInput input;
    std::string error;
    ASSERT_TRUE(input.Open({path}, true, &error)) << error;
    InputPiece piece;
    ASSERT_TRUE(input.Next(&piece));
    ASSERT_EQ(piece.Type, InputPiece::JsonLinesInFile);
    // Shorter, and as long with a line more.
    for (const std::string& changed :
         {std::string("{\"id\": \"a\"}\n"), std::string("{\"id\": \"a\"}\n{\"id\":\n\"b\"}\n")}) {
        test_support::WriteAll(path, changed);
        std::vector<std::string> pcs;
        ForEachPc(piece, [&pcs](const PcSource& pc) { pcs.push_back(Shown(pc)); });
        EXPECT_EQ(pcs, std::vector<std::string>{"2 " + path + ":1 " + path + ":1: changed while it was read"});
    }
}

}  // namespace

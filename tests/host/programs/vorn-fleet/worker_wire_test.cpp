// What vorn-fleet's parent and workers send each other: records come back as they were put,
// however the pipe cuts them up; a frame cut short is never taken, nor a length past the
// bound; and a worker that dies leaves the run failed, never short of answers unnoticed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>
#include <vector>

#include <cstring>

#include "grading/result_wire.h"
#include "grading/route_table.h"
#include "pipeline/fleet_input.h"
#include "pipeline/ordered_workers.h"
#include "pipeline/worker_wire.h"

namespace {

// The record has a number, a byte string and an empty byte string, so a reader ends on a field of
// length zero. Numbers and lengths take four bytes each: Record(5, "text") is 4 + 4 + 4 + 4 = 16
// bytes.
std::string Record(uint32_t number, const std::string& bytes) {
    std::string record;
    PutNumber(&record, number);
    PutBytes(&record, bytes);
    PutBytes(&record, "");
    return record;
}

// The records framed one after another, as a pipe carries them.
std::string Stream(const std::vector<std::string>& records) {
    // A frame is put as a byte field is, its length in four bytes and then its contents, so the
    // tests can work out where a frame ends.
    std::string stream;
    for (const std::string& record : records) PutBytes(&stream, record);
    return stream;
}

TEST(WorkerWire, RecordsComeBackAsPutHoweverThePipeCutsThem) {
    // The records hold what framing could lose: a zero byte inside the text (the explicit size 4
    // keeps what follows it), the largest number, a record far longer than one read of a pipe, and
    // an empty record, which is a length of 0 alone.
    const std::vector<std::string> records = {Record(0, "gen-0000001"), Record(0xFFFFFFFF, std::string("a\0b\n", 4)),
                                              Record(7, std::string(200000, 'x')), ""};
    const std::string stream = Stream(records);
    // Pieces of one and three bytes split the four-byte lengths. The whole stream at once puts all
    // four frames in the inbox with one Add, so Take has to be called until it no longer says
    // Whole.
    for (size_t piece : {(size_t)1, (size_t)3, (size_t)4096, stream.size()}) {
        SCOPED_TRACE("pieces of " + std::to_string(piece) + " bytes");
        FrameInbox inbox;
        std::vector<std::string> taken;
        for (size_t at = 0; at < stream.size(); at += piece) {
            inbox.Add(stream.data() + at, std::min(piece, stream.size() - at));
            // The frame is a view, so it is copied into taken before the next Take or Add.
            std::string_view frame;
            while (inbox.Take(&frame) == FrameInbox::Whole) taken.emplace_back(frame);
        }
        EXPECT_EQ(taken, records);
        // Equal records alone would not show bytes left over behind the last frame.
        EXPECT_TRUE(inbox.Empty());
    }
    // The fields have to be read in the order Record put them.
    WireReader reader(records[1]);
    uint32_t number;
    std::string bytes, empty;
    ASSERT_TRUE(reader.Number(&number) && reader.Bytes(&bytes) && reader.Bytes(&empty));
    EXPECT_EQ(number, 0xFFFFFFFFu);
    EXPECT_EQ(bytes, std::string("a\0b\n", 4));
    EXPECT_EQ(empty, "");
    EXPECT_TRUE(reader.AtEnd());
}

// A grading's result comes back field for field; a field out of what the library can give, or a
// record cut short, is damage.
TEST(GradingResultWire, ComesBackAsPutAndAFieldOutOfRangeIsDamage) {
    // The levels and scores are the highest the reader takes: the table of damage below puts 11
    // for the level 10 here, 13 for the score 12, and so on.
    GradingResult result = {};
    result.Return = 3;
    result.Dx9Level = 10, result.Dx11Level = 9;
    result.Dx9Graphics = 12, result.Dx9System = 10;
    result.Dx11Graded = true;
    result.Dx11Graphics = 10, result.Dx11System = 9;
    result.Dx9Route.Name = RouteAmdMemoryOnly;
    result.Dx9Route.ReadOverride = true;
    // All bits set, here and in DeviceId, shows that these fields have no upper bound and keep
    // their 32 bits.
    result.Dx9Route.OverrideValue = 0xFFFFFFFF;
    result.Dx9Route.Entry = EntryInFile;
    result.Dx9Route.Board.VendorId = 0x1002, result.Dx9Route.Board.DeviceId = 0xFFFFFFFF;
    result.Dx11Route.Name = RouteAmdGinf;
    result.Dx11Route.GateFailed = true;
    result.Dx11Route.Entry = EntryMissing;
    result.Dx11Route.Board.VendorId = 0x1002, result.Dx11Route.Board.DeviceId = 7;
    std::string record;
    PutGradingResult(&record, result);

    GradingResult read;
    WireReader reader(record);
    ASSERT_TRUE(ReadGradingResult(reader, &read));
    EXPECT_TRUE(reader.AtEnd());
    const GraphicsRoute* routes[][2] = {{&result.Dx9Route, &read.Dx9Route}, {&result.Dx11Route, &read.Dx11Route}};
    // Dx11Graded is a bool and is compared here as 1.
    EXPECT_EQ(std::vector<int>({read.Return, read.Dx9Level, read.Dx11Level, read.Dx9Graphics, read.Dx9System,
                                read.Dx11Graded, read.Dx11Graphics, read.Dx11System}),
              std::vector<int>({3, 10, 9, 12, 10, 1, 10, 9}));
    for (const auto& route : routes) {
        EXPECT_EQ(route[1]->Name, route[0]->Name);
        EXPECT_EQ(route[1]->GateFailed, route[0]->GateFailed);
        EXPECT_EQ(route[1]->ReadOverride, route[0]->ReadOverride);
        EXPECT_EQ(route[1]->OverrideValue, route[0]->OverrideValue);
        EXPECT_EQ(route[1]->Entry, route[0]->Entry);
        EXPECT_EQ(route[1]->Board.VendorId, route[0]->Board.VendorId);
        EXPECT_EQ(route[1]->Board.DeviceId, route[0]->Board.DeviceId);
    }

    // The record is numbers of four bytes: the levels and scores, then each route's fields.
    const struct {
        // Numbers 0 to 7 are Return to Dx11System, in the order compared above. Each route then
        // takes seven, so the DX9 route starts at 8 and the DX11 route at 15. Numbers 11, 13 and
        // 14, the override value and the board's two ids, are left out, as the record above shows
        // them taken at large values.
        size_t Field;
        uint32_t Value;
    } damaged[] = {
        {0, 2}, {1, 11}, {2, 10}, {3, 13}, {4, 11}, {5, 2}, {6, 11}, {7, 10},
        {8, kRouteNames}, {9, 2}, {10, 2}, {12, EntryMissing + 1}, {15, kRouteNames},
    };
    // Each case starts from a fresh copy, so one field alone is wrong. Number 12, the DX9 route's
    // Entry, is at byte 48.
    for (const auto& d : damaged) {
        std::string bad = record;
        std::memcpy(&bad[4 * d.Field], &d.Value, 4);
        WireReader badReader(bad);
        EXPECT_FALSE(ReadGradingResult(badReader, &read)) << "field " << d.Field << " = " << d.Value;
    }
    // Without its last byte the record ends in a number of three bytes, which must fail although
    // all before it is sound.
    WireReader cut(std::string_view(record).substr(0, record.size() - 1));
    EXPECT_FALSE(ReadGradingResult(cut, &read));
}

TEST(WorkerWire, AFrameCutShortIsNeverTaken) {
    const std::vector<std::string> records = {Record(1, "first"), Record(2, "second")};
    const std::string stream = Stream(records);
    // Record(1, "first") is 17 bytes, so its frame ends at byte 21 of the stream.
    const size_t firstEnd = 4 + records[0].size();
    for (size_t cut = 0; cut < stream.size(); ++cut) {
        SCOPED_TRACE("cut after " + std::to_string(cut) + " bytes");
        FrameInbox inbox;
        inbox.Add(stream.data(), cut);
        std::string_view frame;
        if (cut >= firstEnd) {
            ASSERT_EQ(inbox.Take(&frame), FrameInbox::Whole);
            EXPECT_EQ(frame, records[0]);
        }
        // Take says Partial both for an inbox with nothing in it and for one with part of a frame.
        // Only Empty tells a stream that ended between frames (cut at 0 or 21) from one cut inside
        // a frame (at 22, say).
        EXPECT_EQ(inbox.Take(&frame), FrameInbox::Partial);
        EXPECT_EQ(inbox.Empty(), cut == 0 || cut == firstEnd);
    }
}

TEST(WorkerWire, AFieldCutShortFailsThatReadAndEveryLaterOne) {
    const std::string record = Record(5, "text");
    for (size_t cut = 0; cut < record.size(); ++cut) {
        SCOPED_TRACE("cut after " + std::to_string(cut) + " bytes");
        WireReader reader(std::string_view(record).substr(0, cut));
        uint32_t number = 0;
        std::string bytes, empty;
        // The chain stops at the first field that fails. Cut after 12 to 15 of the 16 bytes, the
        // number and "text" are read and the length of the empty field is what fails.
        bool read = reader.Number(&number) && reader.Bytes(&bytes) && reader.Bytes(&empty);
        EXPECT_FALSE(read);
        // A failure has to last. Cut after 10 bytes, the length of "text" is whole but its bytes
        // are not, and that length must not be taken for a number by a later read.
        EXPECT_FALSE(reader.Number(&number));
        // This holds for a cut at 0 too: a reader that failed is not at its end even with no bytes
        // left, so AtEnd can stand as the last check of a record.
        EXPECT_FALSE(reader.AtEnd());
    }
}

TEST(WorkerWire, ALengthPastTheBoundIsRefusedWithoutWaitingForItsBytes) {
    std::string length;
    PutNumber(&length, (uint32_t)kMaxFrameBytes + 1);
    FrameInbox inbox;
    // The length goes in alone. An inbox that checked it only once the contents had come would say
    // Partial here, and its owner would go on waiting.
    inbox.Add(length.data(), length.size());
    std::string_view frame;
    EXPECT_EQ(inbox.Take(&frame), FrameInbox::TooLarge);

    std::string record = length + "short";
    WireReader reader(record);
    uint32_t number;
    EXPECT_FALSE(reader.Bytes(&frame));
    // The five bytes of "short" are enough for a number, so this read fails because of the damaged
    // field before it, not for want of bytes.
    EXPECT_FALSE(reader.Number(&number)) << "a read after a damaged field";
}

TEST(WorkerWire, AFrameOfTheLargestLengthIsWaitedForAndTakenWhole) {
    std::string length;
    PutNumber(&length, (uint32_t)kMaxFrameBytes);
    FrameInbox inbox;
    inbox.Add(length.data(), length.size());
    std::string_view frame;
    // The bound itself is allowed: kMaxFrameBytes is waited for, one more is refused.
    EXPECT_EQ(inbox.Take(&frame), FrameInbox::Partial);
    std::string contents(kMaxFrameBytes, 'x');
    inbox.Add(contents.data(), contents.size());
    ASSERT_EQ(inbox.Take(&frame), FrameInbox::Whole);
    EXPECT_EQ(frame.size(), kMaxFrameBytes);
}

TEST(WorkerWire, AnInputPieceComesBackWholeOrNotAtAll) {
    // The three pieces carry their input in different fields: the profile in Pc.Text, the lines in
    // Text, and the piece in a file by Offset and Length with Text empty.
    InputPiece profile;
    profile.Pc.Type = PcSource::IniProfile;
    profile.Pc.File = "pc.ini";
    profile.Pc.Text = "[Direct3D9]\nVendorId=0x10de\n";
    InputPiece lines;
    lines.Type = InputPiece::JsonLines;
    lines.Pc.File = "pcs.jsonl";
    lines.Pc.Line = 42;
    lines.Lines = 2;
    lines.Text = "{\"id\": \"pc\"}\n\n";
    InputPiece inFile = lines;
    inFile.Type = InputPiece::JsonLinesInFile;
    inFile.Text.clear();
    // An offset cut to 32 bits would come back as 7.
    inFile.Offset = (uint64_t)5 << 32 | 7;  // past 4 GiB
    inFile.Length = 300000;
    for (const InputPiece& piece : {profile, lines, inFile}) {
        SCOPED_TRACE(piece.Pc.File + " " + std::to_string(piece.Type));
        const std::string task = EncodeInputPiece(piece);
        InputPiece decoded;
        ASSERT_TRUE(DecodeInputPiece(task, &decoded));
        EXPECT_EQ(decoded.Type, piece.Type);
        EXPECT_EQ(decoded.Pc.Type, piece.Pc.Type);
        EXPECT_EQ(decoded.Pc.File, piece.Pc.File);
        EXPECT_EQ(decoded.Pc.Line, piece.Pc.Line);
        EXPECT_EQ(decoded.Pc.Text, piece.Pc.Text);
        EXPECT_EQ(decoded.Lines, piece.Lines);
        EXPECT_EQ(decoded.Text, piece.Text);
        EXPECT_EQ(decoded.Offset, piece.Offset);
        EXPECT_EQ(decoded.Length, piece.Length);
        for (size_t cut = 0; cut < task.size(); ++cut)
            EXPECT_FALSE(DecodeInputPiece(task.substr(0, cut), &decoded)) << cut;
        // Bytes left over after the last field are damage too, so a decoder must check that it is
        // at the end.
        EXPECT_FALSE(DecodeInputPiece(task + "x", &decoded));
    }
    // No piece the parent makes reads more than a few MiB of a file: a longer one is damage.
    inFile.Length = 64u << 20;
    InputPiece decoded;
    EXPECT_FALSE(DecodeInputPiece(EncodeInputPiece(inFile), &decoded));
}

// Tasks "0" to "count - 1"; each worker answers with the task itself, or dies at `deadly`.
// With `uneven`, some workers take far longer over a task than others, as on cores that
// other programs share.
struct WorkersRun {
    bool Finished = false;
    std::string Error;
    std::vector<std::string> Answers;
};

// The default for deadly is -1, which matches no task, so no worker dies. The lambdas for tasks
// and answers hold references to next and run, which outlive the call of RunInOrder.
WorkersRun RunTasks(int workers, int count, int deadly = -1, bool uneven = false) {
    int next = 0;
    NextTask tasks = [&next, count](std::string* task, size_t* pcs) {
        if (next == count) return false;
        *task = std::to_string(next++);
        *pcs = 1;
        return true;
    };
    DoTask work = [deadly, uneven](std::string_view task, std::string* answers) {
        // _exit ends the worker process on the spot, without running exit handlers or flushing
        // stdio buffers it shares by copy with the test.
        if (task == std::to_string(deadly)) _exit(3);
        // The wait is 0, 100 or 200 microseconds by the worker's process id, the same for all its
        // tasks, so answers can be ready out of order.
        if (uneven) usleep(getpid() % 3 * 100);
        // An answer is put as a byte field, and TakeAnswer gets its contents without the length.
        PutBytes(answers, task);
    };
    WorkersRun run;
    TakeAnswer take = [&run](std::string_view answer) { run.Answers.emplace_back(answer); };
    run.Finished = RunInOrder(workers, tasks, work, take, &run.Error);
    return run;
}

TEST(WorkerWire, AnswersComeInInputOrderAndAWorkerThatDiesFailsTheRun) {
    for (bool uneven : {false, true}) {
        WorkersRun whole = RunTasks(3, 5000, -1, uneven);
        EXPECT_TRUE(whole.Finished) << whole.Error;
        ASSERT_EQ(whole.Answers.size(), 5000u);
        for (size_t i = 0; i < whole.Answers.size(); ++i) EXPECT_EQ(whole.Answers[i], std::to_string(i));
    }

    WorkersRun died = RunTasks(3, 1000, 500);
    EXPECT_FALSE(died.Finished);
    EXPECT_EQ(died.Error, "a worker process stopped before its work was done");
    // The answer to task 500 never comes, so nothing after it may be handed on, and answers before
    // it may be lost as well. Those that did come run from 0 without a gap, so only Finished tells
    // the caller that the run is incomplete.
    ASSERT_LT(died.Answers.size(), 500u);
    for (size_t i = 0; i < died.Answers.size(); ++i) EXPECT_EQ(died.Answers[i], std::to_string(i));
}

}  // namespace

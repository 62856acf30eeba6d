// The answer of the 64-bit Vorn.dll's 32-bit helper: a frame reads back as it was written,
// commentary bytes untouched; anything that is not exactly one whole frame within its bounds
// is refused with what is wrong; and each way a run of the helper can end gives the answer or
// one line that says why there is none.
#include <gtest/gtest.h>

#include <string>

#include "answer_frame.h"
#include "helper_run.h"

namespace {

// AnswerFrameBytes gives the size first because WriteAnswerFrame fills a buffer the caller has
// already made large enough. A graded answer with the 5-byte body "DX9C\n" makes 24 + 5 = 29
// bytes.
std::string Frame(const HelperAnswer& answer) {
    std::string frame(AnswerFrameBytes(answer), '\0');
    WriteAnswerFrame(answer, &frame[0]);
    return frame;
}

// Built from pointer and length, not as a C string, so that a commentary holding a zero byte is
// compared to its end.
std::string Body(const HelperAnswer& answer) { return std::string(answer.Body, answer.BodyBytes); }

// A frame's header as bytes: kind, return code, levels and the body's length as it says them.
std::string Header(uint32_t kind, int32_t result, uint16_t dx9, uint16_t dx11, uint32_t length) {
    // Built by hand rather than with WriteAnswerFrame, so that the tests can state kinds, return
    // codes and lengths the writer would not produce. The fields follow the 8-byte marker at
    // offsets 8, 12, 16, 18 and 20, which makes 24 bytes.
    std::string header = "VORNHOST";
    // Each number goes out low byte first, whatever the byte order of the machine running the
    // test. A return code of -1 becomes four bytes of 0xFF.
    for (uint32_t value : {kind, (uint32_t)result})
        for (int i = 0; i < 4; ++i) header += (char)(value >> (8 * i));
    for (uint16_t value : {dx9, dx11})
        for (int i = 0; i < 2; ++i) header += (char)(value >> (8 * i));
    // A length of 1025, which is 0x0401, is written as 01 04 00 00. It is only what the header
    // claims; the caller appends the body, or leaves it out.
    for (int i = 0; i < 4; ++i) header += (char)(length >> (8 * i));
    return header;
}

TEST(AnswerFrame, ReadsBackWhatWasWritten) {
    // A GBK commentary with every byte value a commentary could hold, LF line ends kept.
    std::string commentary = "VEN ID: 10de\tDEV ID: 13c2\n\xB1\xBE\xBB\xFA\n";
    // The loop includes 0, CR and LF, so a reader or writer that stopped at a zero byte or
    // translated line ends would fail here.
    for (int byte = 0; byte < 256; ++byte) commentary += (char)byte;
    // Exactly at the bound, the longest commentary that must still pass uncut.
    const std::string longest(kMaxAnswerCommentaryBytes, 'x');
    // The cases cover an empty body, where the frame is the header alone, and levels of 65535, the
    // largest a 16-bit field holds.
    const HelperAnswer answers[] = {
        GradedAnswer(3, 10, 9, commentary.data(), commentary.size()),
        GradedAnswer(1, 7, 0, "DX9C\n", 5),
        GradedAnswer(0, 0, 0, "", 0),
        GradedAnswer(3, 65535, 65535, longest.data(), longest.size()),
        FailedAnswer("cannot load C:\\Games\\vorn32\\Vorn.dll (error 126)"),
        FailedAnswer(""),
    };
    for (const HelperAnswer& written : answers) {
        // Only the first 20 characters, since one of the bodies is 4 MiB long and would flood a
        // failure message.
        SCOPED_TRACE(Body(written).substr(0, 20));
        std::string frame = Frame(written);
        EXPECT_TRUE(HoldsWholeAnswerFrame(frame.data(), frame.size()));
        HelperAnswer read;
        Reason what;
        ASSERT_TRUE(ReadAnswerFrame(frame.data(), frame.size(), &read, &what)) << what.Text;
        EXPECT_EQ(read.Graded, written.Graded);
        EXPECT_EQ(read.Return, written.Return);
        EXPECT_EQ(read.Dx9Level, written.Dx9Level);
        EXPECT_EQ(read.Dx11Level, written.Dx11Level);
        EXPECT_EQ(Body(read), Body(written));
        // The body that was read points into the frame and is not a copy, so the frame must
        // outlive the answer.
        EXPECT_EQ(read.Body, frame.data() + kAnswerHeaderBytes);
    }
}

TEST(AnswerFrame, WritesOnlyWhatCanBeRead) {
    // A failure's line breaks become spaces, a body past its bound is cut to it: the writer
    // never makes a frame the reader would refuse.
    const std::string longFailure(5000, 'y');
    const std::string longCommentary(kMaxAnswerCommentaryBytes + 1, 'z');
    // Every control character is replaced by one space, so CR LF turns into two and the length
    // stays the same. The commentary is one byte over its bound and loses just that byte.
    const struct {
        HelperAnswer Written;
        std::string Read;
    } cases[] = {
        {FailedAnswer("two\r\nlines\t"), "two  lines "},
        {FailedAnswer(longFailure.c_str()), std::string(kMaxAnswerFailureBytes, 'y')},
        {GradedAnswer(3, 1, 1, longCommentary.data(), longCommentary.size()), longCommentary.substr(1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Read.substr(0, 20));
        std::string frame = Frame(c.Written);
        HelperAnswer read;
        Reason what;
        ASSERT_TRUE(ReadAnswerFrame(frame.data(), frame.size(), &read, &what)) << what.Text;
        EXPECT_EQ(Body(read), c.Read);
    }
}

TEST(AnswerFrame, RefusesAnythingButOneWholeFrame) {
    const std::string graded = Frame(GradedAnswer(3, 5, 4, "DX9C\n", 5));
    // Whole tells whether the bytes the header announces have arrived, not whether the frame is
    // valid. An unknown kind with length 0 is whole and still refused, as are bytes beyond the
    // body. The commentary past its bound is not whole, because only its header is there. The two
    // frames together hold 58 bytes, so 58 - 24 = 34 follow the first header.
    const struct {
        const char* Name;
        std::string Bytes;
        bool Whole;  // what HoldsWholeAnswerFrame says of the bytes
        const char* What;
    } cases[] = {
        {"nothing", "", false, "no answer"},
        {"half a header", "VORNHO", false, "the answer ends within its header"},
        {"a header short of one byte", graded.substr(0, kAnswerHeaderBytes - 1), false,
         "the answer ends within its header"},
        {"a line of text", "this is no answer at all, not one\n", false, "the answer does not start as one"},
        {"another kind", Header(3, 3, 5, 4, 0), true, "the answer is of unknown kind 3"},
        {"a commentary past its bound", Header(1, 3, 5, 4, kMaxAnswerCommentaryBytes + 1), false,
         "the answer says its commentary is 4194305 bytes long, more than 4194304"},
        {"a failure past its bound", Header(2, 0, 0, 0, 1025) + std::string(1025, 'y'), true,
         "the answer says its failure is 1025 bytes long, more than 1024"},
        {"a body short of a byte", graded.substr(0, graded.size() - 1), false,
         "the answer has 4 bytes after its header, not the 5 it says"},
        {"a byte past the body", graded + "x", true, "the answer has 6 bytes after its header, not the 5 it says"},
        {"two frames", graded + graded, true, "the answer has 34 bytes after its header, not the 5 it says"},
        {"return code 2", Header(1, 2, 5, 4, 0), true, "the answer's return code is 2, not 0, 1 or 3"},
        {"return code -1", Header(1, -1, 0, 0, 0), true, "the answer's return code is -1, not 0, 1 or 3"},
        {"a failure of two lines", Header(2, 0, 0, 0, 3) + "a\nb", true,
         "the answer's failure holds a control character"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // Asked of the same bytes as the reader below, so each row pins both answers and shows
        // where they differ.
        EXPECT_EQ(HoldsWholeAnswerFrame(c.Bytes.data(), c.Bytes.size()), c.Whole);
        HelperAnswer read;
        Reason what;
        EXPECT_FALSE(ReadAnswerFrame(c.Bytes.data(), c.Bytes.size(), &read, &what));
        EXPECT_STREQ(what.Text, c.What);
    }
}

// A run as the library records it, its output in OUTPUT.
HelperRun Ran(bool exited, uint32_t code, std::string* output) {
    // Value-initialised, so that flags a case does not set, such as TimedOut and TooLong, start
    // out false.
    HelperRun run = HelperRun();
    run.Started = true;
    run.Exited = exited;
    run.ExitCode = code;
    // The run only points at the text, so the string must outlive it. For an empty string this is
    // the address of its terminator, with OutputBytes 0.
    run.Output = &(*output)[0];
    run.OutputBytes = output->size();
    return run;
}

TEST(HelperRun, EachWayARunEndsGivesTheAnswerOrSaysWhyNot) {
    const std::string graded = Frame(GradedAnswer(3, 5, 4, "DX9C\n", 5));
    // These are named variables because the runs below point into them. The cut at 26 bytes leaves
    // 2 after the 24-byte header. The 6 bytes of "hello\n" are shorter than a header too, yet are
    // reported as not starting like an answer, because they already differ from the marker.
    std::string answered = graded, cut = graded.substr(0, 10), crashedWhileAnswering = graded.substr(0, 26),
                failure = Frame(FailedAnswer("cannot load Vorn.dll (error 126)")), nothing, hello = "hello\n";
    HelperRun notStarted = HelperRun();
    notStarted.StartError = 2;
    HelperRun answeredThenHung = Ran(false, 0, &answered);  // ended at the bound, its answer whole
    HelperRun hung = Ran(false, 0, &cut);
    hung.TimedOut = true;
    // The output holds a complete answer, and the run must be refused all the same: too much
    // output outweighs a frame that could be read.
    HelperRun flooded = Ran(false, 0, &answered);
    flooded.TooLong = true;
    // A whole answer counts even when the helper crashed or hung afterwards. Without one, the exit
    // code picks the wording: 0xC0000000 and the codes above it here are given as a status in
    // hexadecimal, while 3 is given as a plain exit code.
    const struct {
        const char* Name;
        HelperRun Run;
        const char* Why;  // empty: graded
    } cases[] = {
        {"answered", Ran(true, 0, &answered), ""},
        {"answered, then crashed on its way out", Ran(true, 0xC0000005u, &answered), ""},
        {"answered, then hung", answeredThenHung, ""},
        {"not started", notStarted, "cannot run C:\\Game\\vorn32\\vorn-host.exe (error 2)"},
        {"failed", Ran(true, 0, &failure), "the 32-bit grading failed: cannot load Vorn.dll (error 126)"},
        {"hung", hung, "the 32-bit grading gave no answer within 60 s; ended"},
        {"flooded", flooded, "the 32-bit grading wrote more than 4 MiB, which is no answer; ended"},
        {"crashed", Ran(true, 0xC0000005u, &nothing),
         "the 32-bit grading ended with status 0xC0000005 without an answer"},
        {"missing a DLL", Ran(true, 0xC0000135u, &nothing),
         "the 32-bit grading ended with status 0xC0000135 without an answer"},
        {"ended with the first of the system's status codes", Ran(true, 0xC0000000u, &nothing),
         "the 32-bit grading ended with status 0xC0000000 without an answer"},
        {"quit", Ran(true, 3, &nothing), "the 32-bit grading ended with exit code 3 without an answer"},
        {"crashed while answering", Ran(true, 0xC0000005u, &crashedWhileAnswering),
         "the 32-bit grading ended with status 0xC0000005 and its answer is unreadable: the answer has 2 bytes after its "
         "header, not the 5 it says"},
        {"said something else", Ran(true, 0, &hello),
         "the 32-bit grading ended with exit code 0 and its answer is unreadable: the answer does not start as one"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        HelperAnswer answer;
        Reason why;
        // Emptied beforehand because the graded cases compare the text with "", and the test does
        // not count on the call to write a reason when it succeeds.
        why.Text[0] = '\0';
        // The 60 is the time limit in seconds; here it serves only to word the reason for a run
        // that timed out.
        bool graded = AnswerOfHelperRun(c.Run, "C:\\Game\\vorn32\\vorn-host.exe", 60, &answer, &why);
        EXPECT_EQ(graded, std::string(c.Why).empty());
        EXPECT_STREQ(why.Text, c.Why);
        if (graded) {
            EXPECT_EQ(answer.Return, 3);
            EXPECT_EQ(answer.Dx9Level, 5);
            EXPECT_EQ(answer.Dx11Level, 4);
            EXPECT_EQ(Body(answer), "DX9C\n");
        }
    }
}

TEST(HelperRun, AReasonIsCutAtItsSize) {
    // A path as long as Windows allows still gives one line, cut where the record ends.
    std::string program(5000, 'p');
    HelperRun notStarted = HelperRun();
    notStarted.StartError = 2;
    HelperAnswer answer;
    Reason why;
    EXPECT_FALSE(AnswerOfHelperRun(notStarted, program.c_str(), 60, &answer, &why));
    // "cannot run " takes 11 characters and the terminator one, and what is left of the buffer
    // holds the start of the path. The closing "(error 2)" is lost in the cut.
    EXPECT_EQ(std::string(why.Text), "cannot run " + program.substr(0, sizeof why.Text - 1 - 11));
}

}  // namespace

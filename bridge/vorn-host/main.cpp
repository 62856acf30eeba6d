// vorn-host: the 32-bit grading of the 64-bit Vorn.dll. A 64-bit process cannot load the
// 32-bit Vorn.dll, so the 64-bit one runs this program from its own folder, in the game's
// current directory: it calls the Vorn.dll beside it once, as a game does, and writes the
// commentary, the return code and both levels to its standard output as one answer frame
// (bridge/helper-answer), or a frame that says why it could not. It takes no arguments (but
// --help and --version) and reads nothing else; the 64-bit library gives it a pipe as its
// standard output and nothing more.
//
// Exit status 0: a frame was written; 2: not even that could be done, or a command line it
// cannot take.
#include <io.h>
#include <stdio.h>
#include <windows.h>

#include <string>

#include "answer_frame.h"
#include "standard_options.h"
#include "vorn_dll.h"

namespace {

const char kUsage[] =
    "usage: vorn-host            grade this PC with the Vorn.dll beside this program and write the\n"
    "                            answer the 64-bit Vorn.dll reads, as one frame, to standard output\n"
    "       vorn-host --version  print vorn-host's version\n";

// A crash in the grading ends this process at once with the exception's code, which the
// 64-bit library reports; no crash dialog waits for a player who never sees this program.
LONG WINAPI EndWithTheExceptionCode(EXCEPTION_POINTERS* exception) {
    TerminateProcess(GetCurrentProcess(), exception->ExceptionRecord->ExceptionCode);
    return EXCEPTION_EXECUTE_HANDLER;
}

// The frame of this PC's grading, or of why there is none.
std::string GradeThisPc() {
    VornDll dll;
    VornCall call;
    std::string why;
    bool called = LoadVornBesideProgram(&dll, &why) && CallVornCatchingOutput(dll, &call, &why);
    FreeVorn(&dll);
    HelperAnswer answer = called ? GradedAnswer(call.Return, call.Dx9Level, call.Dx11Level, call.Commentary.data(),
                                              call.Commentary.size())
                               : FailedAnswer(why.c_str());
    std::string frame(AnswerFrameBytes(answer), '\0');
    WriteAnswerFrame(answer, &frame[0]);
    return frame;
}

// The whole frame to standard output, in as many writes as the pipe takes.
bool WriteAnswer(const std::string& frame) {
    HANDLE out = reinterpret_cast<HANDLE>(_get_osfhandle(1));
    size_t done = 0;
    while (done < frame.size()) {
        DWORD written = 0;
        DWORD chunk = (DWORD)(frame.size() - done < 65536 ? frame.size() - done : 65536);
        if (!WriteFile(out, frame.data() + done, chunk, &written, NULL) || written == 0) return false;
        done += written;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (IsHelpAsked(argc, argv)) return PrintUsage("vorn-host", kUsage);
    if (IsVersionAsked(argc, argv)) return PrintVersion("vorn-host");
    if (argc > 1) {
        fprintf(stderr, "vorn-host: takes no arguments, not %s\n%s", argv[1], kUsage);
        return 2;
    }
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    SetUnhandledExceptionFilter(EndWithTheExceptionCode);
    // Standard output is caught while VornLV runs and put back afterwards, so the frame is
    // written through descriptor 1 as it then is.
    return WriteAnswer(GradeThisPc()) ? 0 : 2;
}

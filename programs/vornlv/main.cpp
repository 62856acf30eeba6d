// vornlv: grades this PC with the Vorn.dll beside this program and prints the result, as a
// game would see it; or describes this PC as a machine profile, for vorn-sim and vorn-fleet.
#include <errno.h>
#include <fcntl.h>
#include <io.h>
#include <stdio.h>
#include <string.h>
#include <windows.h>

#include <string>

#include "capture.h"
#include "explain.h"
#include "json_lines.h"
#include "options.h"
#include "output_file.h"
#include "ini_profile.h"
#include "result_line.h"
#include "text_encoding.h"
#include "standard_options.h"
#include "vorn_dll.h"

namespace {

// The commentary is GBK; a console shows it right only in code page 936.
void UseChineseConsoleOutput() {
    DWORD mode;
    if (GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode)) SetConsoleOutputCP(936);
}

// The new outputs are UTF-8 with LF line ends, byte for byte; a console is switched to UTF-8
// for them and given its own code page back afterwards.
struct Utf8Output {
    UINT ConsoleCodePage = 0;  // 0: not a console
};

Utf8Output StartUtf8Output() {
    Utf8Output output;
    fflush(stdout);
    _setmode(_fileno(stdout), _O_BINARY);
    DWORD mode;
    if (GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode)) {
        output.ConsoleCodePage = GetConsoleOutputCP();
        SetConsoleOutputCP(CP_UTF8);
    }
    return output;
}

int EndUtf8Output(const Utf8Output& output) {
    int status = FinishStandardOutput("vornlv");
    if (output.ConsoleCodePage != 0) SetConsoleOutputCP(output.ConsoleCodePage);
    return status;
}

void WriteText(const std::string& text) { fwrite(text.data(), 1, text.size(), stdout); }

// Arguments come in the ANSI code page; JSON is UTF-8.
std::string Utf8OfArgument(const std::string& argument) {
    if (argument.empty()) return argument;
    int length = MultiByteToWideChar(CP_ACP, 0, argument.data(), (int)argument.size(), NULL, 0);
    if (length <= 0) return argument;
    std::wstring wide((size_t)length, L'\0');
    MultiByteToWideChar(CP_ACP, 0, argument.data(), (int)argument.size(), &wide[0], length);
    int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, NULL, 0, NULL, NULL);
    if (bytes <= 0) return argument;
    std::string utf8((size_t)bytes, '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), length, &utf8[0], bytes, NULL, NULL);
    return utf8;
}

std::string JsonLineOfThisPc(const VornlvOptions& options) {
    machine::Machine machine = MachineOfAnswers(CaptureThisPc());
    return options.IdGiven ? WriteJsonLine(Utf8OfArgument(options.Id), machine) : WriteJsonLineWithoutId(machine);
}

int WriteProfile(const VornlvOptions& options) {
    std::string text = options.Json ? JsonLineOfThisPc(options) + "\n" : WriteIniProfile(MachineOfAnswers(CaptureThisPc()));
    if (options.ProfileFile.empty()) {
        Utf8Output output = StartUtf8Output();
        WriteText(text);
        return EndUtf8Output(output);
    }
    // Whole or not at all: a full disk leaves no short profile that reads as a PC.
    std::string why;
    if (!WriteWholeFile(options.ProfileFile, text, &why)) {
        fprintf(stderr, "vornlv: cannot write %s: %s\n", options.ProfileFile.c_str(), why.c_str());
        return 2;
    }
    return 0;
}

// False, with the reason on standard error, when the Vorn.dll beside this program cannot be used.
bool LoadVorn(VornDll* dll) {
    std::string why;
    if (LoadVornBesideProgram(dll, &why)) return true;
    fprintf(stderr, "vornlv: %s\n", why.c_str());
    return false;
}

int GradeAsAGameWould() {
    VornDll dll;
    if (!LoadVorn(&dll)) return 2;
    UseChineseConsoleOutput();
    unsigned short dx9Level = 0, dx11Level = 0;
    fflush(stdout);
    int result = dll.VornLV(&dx9Level, &dx11Level);
    fputs(commentary::ResultLine(result, dx9Level, dx11Level).c_str(), stdout);
    int status = FinishStandardOutput("vornlv");
    FreeVorn(&dll);
    return status;
}

int GradeAndReport(const VornlvOptions& options) {
    VornDll dll;
    if (!LoadVorn(&dll)) return 2;
    VornCall call;
    std::string why;
    bool called = CallVornCatchingOutput(dll, &call, &why);
    FreeVorn(&dll);
    if (!called) {
        fprintf(stderr, "vornlv: %s\n", why.c_str());
        return 2;
    }
    std::string report;
    if (options.Json) {
        report = "{\"return\":" + std::to_string(call.Return) + ",\"dx9\":" + std::to_string(call.Dx9Level) +
                 ",\"dx11\":" + std::to_string(call.Dx11Level) + ",\"commentary\":";
        AppendJsonString(report, GbkToUtf8(call.Commentary));
        if (options.English) {
            report += ",\"english\":";
            AppendJsonString(report, commentary::ExplainCommentary(call.Commentary));
        }
        report += ",\"profile\":" + JsonLineOfThisPc(options) + "}\n";
    } else {
        report = commentary::ExplainCommentary(call.Commentary) +
                 commentary::ResultLine(call.Return, call.Dx9Level, call.Dx11Level);
    }
    Utf8Output output = StartUtf8Output();
    WriteText(report);
    return EndUtf8Output(output);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0)) {
        return PrintUsage("vornlv", kVornlvUsage);
    }
    VornlvOptions options;
    std::string what;
    if (!ReadVornlvOptions(argc, argv, &options, &what)) {
        fprintf(stderr, "vornlv: %s\n%s", what.c_str(), kVornlvUsage);
        return 2;
    }
    if (options.Mode == VornlvMode::Version) return PrintVersion("vornlv");
    if (options.Mode == VornlvMode::Profile) return WriteProfile(options);
    if (!options.Json && !options.English) return GradeAsAGameWould();
    return GradeAndReport(options);
}

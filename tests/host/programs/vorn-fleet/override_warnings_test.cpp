// What vorn-sim and vorn-fleet (grade, compare, check, boards) make of a folder of override
// files: each file found as Windows finds it, whatever the case of its name; a warning on
// standard error naming the file (and the line) for what Windows reads otherwise than it
// looks, the PCs still graded as Windows reads the file, the exit status that of a run without
// it (check's aside); and what is not a file, or two names of one file, refused at once.
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "fleet_runner.h"

namespace {

using namespace fleet_test;

const char kLaptop[] = "/examples/pcs/intel-hd4600-laptop-i7-4710hq-win81-64.ini";  // board 8086:0416
const char kRx580[] = "/examples/pcs/rx580-8gb-i5-6600k-win10-64.ini";              // 8 GB, 64-bit Windows 10

std::string Utf16Le(const std::string& ascii, bool withMark) {
    std::string bytes = withMark ? "\xFF\xFE" : "";
    for (char c : ascii) bytes += std::string{c, '\0'};
    return bytes;
}

struct FolderCase {
    const char* What;
    const char* File;
    std::string Bytes;
    std::vector<std::string> Warnings;  // what standard error says, after the folder's name and "/"
};

struct Command {
    std::string Line;
    bool Sim;    // vorn-sim, which names each file it reads
    bool Check;  // vorn-fleet check, which fails on a warning
};

class OverrideWarnings : public FleetTest {
  protected:
    // The command lines that read the folder DIR, grading `profile` (the laptop by default).
    std::vector<Command> Commands(const std::string& folder, const char* profile = kLaptop) const {
        std::string pc = Quoted(std::string(VORN_SOURCE_DIR) + profile), dir = Quoted(folder);
        // A program that would wait for ever on what is no file is stopped, and fails the test.
        std::string fleet = "timeout 30 " + Quoted(VORN_FLEET_PROGRAM);
        return {{"timeout 30 " + Quoted(VORN_SIM_PROGRAM) + " " + pc + " --dir " + dir, true, false},
                {fleet + " grade --dir " + dir + " " + pc, false, false},
                {fleet + " compare --json --before " + Quoted(Folder("none").string()) + " --after " + dir + " " + pc,
                 false, false},
                {fleet + " boards --json --dir " + dir + " " + pc, false, false},
                {fleet + " check --dir " + dir + " " + pc, false, true}};
    }

    // What vorn-sim says first of a file it reads.
    std::string ReadAs(const fs::path& file, const std::string& asked) const {
        Outcome sum = Shell("sha256sum " + Quoted(file.string()));
        return file.string() + ": read as .\\" + asked + ", SHA-256 " + sum.Out.substr(0, 64) + "\n";
    }

    fs::path EmptyFolder(const std::string& name) const {
        fs::remove_all(Folder(name));
        fs::create_directory(Folder(name));
        return Folder(name);
    }
};

TEST_F(OverrideWarnings, EachProgramNamesTheFileAndGradesOn) {
    const FolderCase cases[] = {
        {"ANSI text", "evalPerformance.ini", "[8086]\r\n0416=5\r\n", {}},
        {"UTF-16LE with its mark", "evalPerformance.ini", Utf16Le("[8086]\r\n0416=5\r\n", true), {}},
        {"a UTF-8 mark before the first section", "evalPerformance.ini", "\xEF\xBB\xBF[8086]\r\n0416=5\r\n",
         {"evalPerformance.ini:1: a UTF-8 byte order mark, which Windows reads as the start of line 1: the "
          "section [8086] there is not found, nor the entries under it"}},
        {"a UTF-16BE mark", "Tolkgameset.ini", std::string("\xFE\xFF\0[\0B\0V\0]", 10),
         {"Tolkgameset.ini: a UTF-16 BE byte order mark: Windows reads the file as ANSI text and finds none of its "
          "entries"}},
        {"UTF-16LE without its mark", "evalPerformance.ini", Utf16Le("[8086]\r\n0416=5\r\n", false),
         {"evalPerformance.ini: UTF-16 LE text without a byte order mark"}},
        {"an Intel score above 12", "evalPerformance.ini", "[8086]\r\n0416=20\r\n",
         {"evalPerformance.ini:2: [8086] 0416: the value 20 reads as 12 (an Intel board's DX9C score is at most 12)"}},
        {"a value that is no number", "evalPerformance.ini", "; boards\r\n[8086]\r\n0417=abc\r\n",
         {"evalPerformance.ini:3: [8086] 0417: the value abc reads as 0"}},
        {"a section the library never reads", "evalPerformance.ini", "[bogus]\r\n0416=5\r\n",
         {"evalPerformance.ini:1: [bogus]: a section the library never reads, so none of its entries are used"}},
        {"an 8 GB cap above every score", "Tolkgameset.ini", "[BV]\r\n8gmax=99\r\n",
         {"Tolkgameset.ini:2: [BV] 8gmax: the value 99 bounds nothing: the DX11 system score is at most 9"}},
    };
    for (const FolderCase& c : cases) {
        fs::path folder = EmptyFolder("overrides");
        WriteAll(folder / c.File, c.Bytes);
        for (const Command& command : Commands(folder.string())) {
            SCOPED_TRACE(std::string(c.What) + ": " + command.Line);
            Outcome run = Shell(command.Line);
            EXPECT_EQ(run.ExitCode, command.Check && !c.Warnings.empty() ? 1 : 0) << run.Err;
            EXPECT_NE(run.Out, "");
            std::string said = command.Sim ? ReadAs(folder / c.File, c.File) : "";
            EXPECT_EQ(run.Err.substr(0, said.size()), said);
            std::string warned = run.Err.substr(std::min(said.size(), run.Err.size()));
            if (c.Warnings.empty()) {
                EXPECT_EQ(warned, "");
            }
            for (const std::string& warning : c.Warnings) {
                std::string named = folder.string() + "/" + warning;
                EXPECT_EQ(warned.rfind(named, 0), 0u) << run.Err;
                EXPECT_EQ(run.Err.find(named, said.size() + 1), std::string::npos) << "said more than once:\n" << run.Err;
            }
        }
    }
}

TEST_F(OverrideWarnings, VornSimNamesAFileOfTheCurrentDirectoryByItsName) {
    fs::create_directory(Folder("overrides"));
    WriteAll(Folder("overrides") / "evalPerformance.ini", "\xEF\xBB\xBF; boards\r\n[8086]\r\n0416=5\r\n");
    Outcome run = Shell("cd " + Quoted(Folder("overrides").string()) + " && " + Quoted(VORN_SIM_PROGRAM) + " " +
                        Quoted(std::string(VORN_SOURCE_DIR) + kLaptop));
    EXPECT_EQ(run.ExitCode, 0);
    std::string said = ReadAs(Folder("overrides") / "evalPerformance.ini", "evalPerformance.ini");
    said = said.substr(said.find("evalPerformance.ini: read as"));
    EXPECT_EQ(run.Err.rfind(said + "evalPerformance.ini:1: a UTF-8 byte order mark", 0), 0u) << run.Err;
    // The section on line 2 is found, as Windows finds it.
    EXPECT_NE(run.Out.find("DX9C显卡评分:5\n"), std::string::npos) << run.Out;
}

// Windows finds a file whatever the case of its name, so the players' PCs read a file named
// so: each program grades with it as with the name the library asks for.
TEST_F(OverrideWarnings, EachProgramFindsAFileWhateverTheCaseOfItsName) {
    const struct {
        const char* Asked;
        const char* Named;
        const char* Profile;
        std::string Bytes;
    } cases[] = {
        {"evalPerformance.ini", "EVALPERFORMANCE.INI", kLaptop, "[8086]\r\n0416=5\r\n"},
        {"evalPerformance.ini", "evalperformance.ini", kLaptop, "[8086]\r\n0416=5\r\n"},
        {"Tolkgameset.ini", "TOLKGAMESET.INI", kRx580, "[BV]\r\n8gmax=3\r\n"},
    };
    for (const auto& c : cases) {
        fs::path folder = EmptyFolder("overrides");
        std::vector<Command> commands = Commands(folder.string(), c.Profile);
        std::vector<Outcome> without;
        for (const Command& command : commands) without.push_back(Shell(command.Line));
        WriteAll(folder / c.Asked, c.Bytes);
        std::vector<Outcome> asked;
        for (const Command& command : commands) asked.push_back(Shell(command.Line));
        fs::rename(folder / c.Asked, folder / c.Named);
        for (size_t i = 0; i < commands.size(); ++i) {
            SCOPED_TRACE(std::string(c.Named) + ": " + commands[i].Line);
            Outcome named = Shell(commands[i].Line);
            EXPECT_EQ(named.ExitCode, 0) << named.Err;
            EXPECT_EQ(named.Out, asked[i].Out);
            if (!commands[i].Check) {
                EXPECT_NE(named.Out, without[i].Out) << "the file changes nothing, so the test shows nothing";
            }
            EXPECT_EQ(named.Err, commands[i].Sim ? ReadAs(folder / c.Named, c.Asked) : "");
        }
    }
}

// What Windows cannot hold, or opens no file in, is refused at once, before anything is graded:
// a program must not wait for a writer of a FIFO, nor choose between two names of one file.
TEST_F(OverrideWarnings, EachProgramRefusesWhatIsNoFileAndTwoNamesOfOneFile) {
    const struct {
        const char* What;
        std::vector<std::string> Names;  // made in the folder, in this order
        const char* Made;                // "fifo", "socket" or "file"
        std::string Said;                // after the folder's name and "/"
    } cases[] = {
        {"a FIFO", {"evalPerformance.ini"}, "fifo", "evalPerformance.ini: a FIFO, not a file"},
        {"a FIFO in another case", {"tolkgameset.ini"}, "fifo", "tolkgameset.ini: a FIFO, not a file"},
        {"a socket", {"Tolkgameset.ini"}, "socket", "Tolkgameset.ini: a socket, not a file"},
        {"two names", {"evalPerformance.ini", "EVALPERFORMANCE.INI"}, "file",
         "EVALPERFORMANCE.INI and @/evalPerformance.ini: names of .\\evalPerformance.ini that differ only in case, "
         "which Windows cannot hold in one folder: keep one"},
    };
    for (const auto& c : cases) {
        fs::path folder = EmptyFolder("overrides");
        for (const std::string& name : c.Names) {
            std::string path = (folder / name).string();
            if (std::string(c.Made) == "fifo") {
                ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
            } else if (std::string(c.Made) == "socket") {
                int fd = socket(AF_UNIX, SOCK_STREAM, 0);
                sockaddr_un address = {};
                address.sun_family = AF_UNIX;
                ASSERT_LT(path.size(), sizeof address.sun_path);
                path.copy(address.sun_path, path.size());
                ASSERT_EQ(bind(fd, (const sockaddr*)&address, sizeof address), 0) << path;
                close(fd);
            } else {
                WriteAll(path, "[8086]\r\n0416=5\r\n");
            }
        }
        std::string said = folder.string() + "/" + c.Said;
        for (size_t at; (at = said.find('@')) != std::string::npos;) said.replace(at, 1, folder.string());
        for (const Command& command : Commands(folder.string())) {
            SCOPED_TRACE(std::string(c.What) + ": " + command.Line);
            Outcome run = Shell(command.Line);
            EXPECT_EQ(run.ExitCode, 2);
            EXPECT_EQ(run.Out, "");
            EXPECT_EQ(run.Err, (command.Sim ? "" : "vorn-fleet: ") + said + "\n");
        }
    }
}

}  // namespace

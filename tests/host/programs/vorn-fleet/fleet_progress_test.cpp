// vorn-fleet's progress line: on a terminal, each command shows the PCs done, then the rate
// and the time left, on one line it redraws and clears at the end; redirected, standard error
// gets none unless --progress asks for it, and --no-progress keeps it off a terminal. Standard
// output is the same byte for byte either way. The terminal is a pseudo-terminal.
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <regex>

#include "fleet_runner.h"
#include "pipeline/progress_line.h"

namespace {

using namespace fleet_test;

// Runs a shell command line with a pseudo-terminal as its standard input, output and error,
// and returns what the terminal showed; the command redirects what it does not want there.
Outcome OnTerminal(const std::string& command) {
    Outcome outcome;
    int terminal = -1;
    winsize size = {24, 80, 0, 0};
    pid_t pid = forkpty(&terminal, nullptr, nullptr, &size);
    if (pid < 0) {
        ADD_FAILURE() << "forkpty: " << std::strerror(errno);
        return outcome;
    }
    if (pid == 0) {
        execl("/bin/sh", "sh", "-c", command.c_str(), (char*)nullptr);
        _exit(127);
    }
    char buffer[4096];
    for (;;) {
        ssize_t got = read(terminal, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;  // EIO once the command and its children have closed the terminal
        outcome.Err.append(buffer, (size_t)got);
    }
    close(terminal);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    outcome.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

// The lines drawn, each the text after a carriage return (blank ones, the clearing, left out).
std::vector<std::string> Drawn(const std::string& shown) {
    std::vector<std::string> drawn;
    std::string text;
    for (size_t at = 0; at <= shown.size(); ++at) {
        if (at == shown.size() || shown[at] == '\r' || shown[at] == '\n') {
            if (text.find_first_not_of(' ') != std::string::npos) drawn.push_back(text);
            text.clear();
        } else {
            text += shown[at];
        }
    }
    return drawn;
}

class FleetProgress : public FleetTest {
protected:
    void SetUp() override {
        FleetTest::SetUp();
        Outcome population = Shell(Quoted(VORN_POPULATION_PROGRAM) + " 600 9 " + Join(Examples()));
        ASSERT_EQ(population.ExitCode, 0) << population.Err;
        WriteAll(Folder("pcs.jsonl"), population.Out);
    }

    std::string FleetCommand(const std::string& arguments) const { return Quoted(VORN_FLEET_PROGRAM) + " " + arguments; }
    std::string Out() const { return Quoted(Folder("out").string()); }
};

// The count alone, or with the rate once a quarter of a second has gone: a first PC that takes
// longer is "1 PC done" with its rate. No test counts on how fast the machine is.
const std::regex kCount("^[0-9,]+ PCs? done$");
const std::regex kWithRate("^[0-9,]+ PCs? done( \\([0-9]+%\\))?, [0-9,]+ PCs/s, .*");

bool IsFirstPcsLine(const std::string& line) {
    return line.rfind("1 PC done", 0) == 0 && (std::regex_match(line, kCount) || std::regex_match(line, kWithRate));
}

TEST_F(FleetProgress, ATerminalShowsItRedirectedErrorDoesNotAndTheOptionsDecide) {
    const std::string pcs = Quoted(Folder("pcs.jsonl").string()), none = Quoted(Folder("none").string());
    const std::pair<std::string, std::string> commands[] = {
        {"grade", "--dir " + none + " " + pcs},
        {"compare", "--before " + none + " --after " + none + " " + pcs},
        {"boards", "--dir " + none + " " + pcs},
        {"check", pcs},
    };
    const struct {
        const char* Options;
        const char* ErrorTo;  // "": the terminal
        bool Shown;
    } cases[] = {
        {"", "", true},
        {"--no-progress", "", false},
        {"--progress --no-progress", "", false},
        {"", "2>err", false},
        {"--progress", "2>err", true},
        {"--no-progress --progress", "2>err", true},
    };
    for (const auto& [command, arguments] : commands) {
        Outcome plain = Fleet(command + " " + arguments);
        ASSERT_EQ(plain.ExitCode, 0) << plain.Err;
        for (const auto& c : cases) {
            SCOPED_TRACE(command + " " + c.Options + " " + c.ErrorTo);
            std::string errorTo = *c.ErrorTo ? " 2>" + Quoted(Folder("err").string()) : "";
            Outcome run = OnTerminal(FleetCommand(command + " " + c.Options + " " + arguments) + " >" + Out() + errorTo);
            EXPECT_EQ(run.ExitCode, 0) << run.Err;
            EXPECT_EQ(ReadAll(Folder("out")), plain.Out) << "standard output is the same with or without the line";
            std::string shown = *c.ErrorTo ? ReadAll(Folder("err")) : run.Err;
            if (*c.ErrorTo) {
                EXPECT_EQ(run.Err, "") << "the terminal gets nothing";
            }
            std::vector<std::string> drawn = Drawn(shown);
            if (!c.Shown) {
                EXPECT_EQ(shown, "");
                continue;
            }
            // The first PC's count at once, and whatever is drawn cleared at the end.
            ASSERT_FALSE(drawn.empty()) << shown;
            EXPECT_TRUE(IsFirstPcsLine(drawn[0])) << drawn[0];
            for (const std::string& line : drawn)
                EXPECT_TRUE(std::regex_match(line, kCount) || std::regex_match(line, kWithRate)) << line;
            size_t clearing = shown.rfind('\r', shown.size() - 2);
            ASSERT_NE(clearing, std::string::npos);
            EXPECT_EQ(shown.back(), '\r');
            EXPECT_EQ(shown.substr(clearing + 1, shown.size() - clearing - 2),
                      std::string(shown.size() - clearing - 2, ' '))
                << "the line is cleared at the end";
        }
    }
}

TEST_F(FleetProgress, FromAPipeTheLineHasTheRateAndSaysTheTimeLeftIsUnknown) {
    // The first line comes after a pause, so that even the first PC is drawn with its rate,
    // and the rest in runs with pauses, so that the line is redrawn on the way.
    const std::string pcs = Quoted(Folder("pcs.jsonl").string());
    const std::string feed = "(sleep 0.4; head -n 100 " + pcs + "; sleep 0.4; sed -n 101,300p " + pcs +
                             "; sleep 0.4; tail -n +301 " + pcs + ")";
    Outcome plain = Fleet("grade --jobs 1 --dir " + Quoted(Folder("none")) + " " + pcs);
    Outcome run = OnTerminal(feed + " | " + FleetCommand("grade --jobs 1 --dir " + Quoted(Folder("none")) + " -") +
                             " >" + Out());
    EXPECT_EQ(run.ExitCode, 0) << run.Err;
    EXPECT_EQ(ReadAll(Folder("out")), plain.Out);
    std::vector<std::string> drawn = Drawn(run.Err);
    ASSERT_FALSE(drawn.empty()) << run.Err;
    EXPECT_TRUE(IsFirstPcsLine(drawn[0])) << drawn[0];
    for (size_t i = 0; i < drawn.size(); ++i) {
        EXPECT_TRUE(std::regex_match(drawn[i], kWithRate)) << drawn[i];
        EXPECT_NE(drawn[i].find(", time left unknown (input is not a file)"), std::string::npos) << drawn[i];
    }
}

TEST_F(FleetProgress, MessagesStandOnLinesOfTheirOwn) {
    // A refused PC between two good ones, the last after a pause: the first PC's line stands
    // when the refusal comes, and is taken off for it (redrawn after it when the pause was
    // long enough for the machine).
    const std::string feed = "(printf '%s\\n' '{\"id\": \"a\"}' '{\"id\": '; sleep 0.4; echo '{\"id\": \"c\"}') | ";
    const std::string none = Quoted(Folder("none").string());
    const struct {
        std::string Arguments;
        bool SaysRefused;  // ends with "vorn-fleet: 1 PC refused" on standard error
    } cases[] = {
        {"grade --jobs 1 --dir " + none + " -", true},
        {"compare --jobs 1 --before " + none + " --after " + none + " -", true},
        {"boards --jobs 1 --dir " + none + " -", true},
        {"check --jobs 1 -", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Arguments.substr(0, 7));
        Outcome run = OnTerminal(feed + FleetCommand(c.Arguments) + " >" + Out());
        EXPECT_EQ(run.ExitCode, 1);
        EXPECT_GE(Drawn(run.Err).size(), c.SaysRefused ? 3u : 2u) << run.Err;
        // Each message starts a line: the progress line was taken off first.
        EXPECT_NE(run.Err.find("\r-:2: bad JSON"), std::string::npos) << run.Err;
        if (c.SaysRefused) {
            EXPECT_NE(run.Err.find("\rvorn-fleet: 1 PC refused\r\n"), std::string::npos) << run.Err;
        }
    }
}

TEST(ProgressText, TheCountAtFirstThenTheRateAndTheTimeLeftWithinAnUnwrappedLine) {
    const struct {
        uint64_t Done;
        double Seconds, Fraction;
        const char* Expected;
    } cases[] = {
        {1, 0.001, 0.0001, "1 PC done"},
        {1, 0.26, 0.0015, "1 PC done (0%), 4 PCs/s, 2:53 left"},
        {2, 0.2, -1, "2 PCs done"},
        {1234567, 2, 0.25, "1,234,567 PCs done (25%), 617,284 PCs/s, 0:06 left"},
        {500, 10, 0.001, "500 PCs done (0%), 50 PCs/s, 2:46:30 left"},
        {1000000, 100, 0.5, "1,000,000 PCs done (50%), 10,000 PCs/s, 1:40 left"},
        {999, 999, 1, "999 PCs done (99%), 1 PCs/s, 0:00 left"},
        {10, 1000, 0.000001, "10 PCs done (0%), 0 PCs/s, over 99 h left"},
        {3000, 1.5, -1, "3,000 PCs done, 2,000 PCs/s, time left unknown (input is not a file)"},
    };
    for (const auto& c : cases) EXPECT_EQ(ProgressText(c.Done, c.Seconds, c.Fraction), c.Expected);
    for (uint64_t done : {(uint64_t)9999999999, ~(uint64_t)0})
        for (double fraction : {-1.0, 0.5}) EXPECT_LE(ProgressText(done, 0.3, fraction).size(), 79u) << done;
}

}  // namespace

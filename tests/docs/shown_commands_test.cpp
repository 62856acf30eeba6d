// How the documentation test reads a document: which fenced lines are commands, what output a
// console block shows, and which fences it refuses, so that no command shown escapes the check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shown_commands.h"

namespace {

using namespace docs_check;

TEST(ShownCommandsReading, FindsEveryCommandOfShAndConsoleBlocks) {
    struct Command {
        int Line;
        std::string Text;
        int Status;
        // Kept apart from Output because an empty Output has two meanings: an sh block says
        // nothing about what is printed, while a console command with no lines under it is shown
        // printing nothing.
        bool OutputShown;
        std::vector<std::string> Output;
    };
    struct Case {
        const char* What;
        std::string Markdown;
        std::vector<Command> Commands;
    };
    const Case cases[] = {
        {"sh: a command a line, comments and blank lines left out",
         "Text\n```sh\n# build first\nscripts/build\n\ndist/host/vorn-sim a.ini\n```\n",
         {{4, "scripts/build", 0, false, {}}, {6, "dist/host/vorn-sim a.ini", 0, false, {}}}},
        {"sh: a closing backslash goes on on the next line",
         "```sh\nparallel --pipe grade - \\\n  < in.jsonl > out.jsonl\nnext\n```\n",
         {{2, "parallel --pipe grade - \\\n  < in.jsonl > out.jsonl", 0, false, {}}, {4, "next", 0, false, {}}}},
        {"console: commands after $, each with the lines under it",
         "```console\n$ one\nfirst\n...\n\n$ two\n$ three   # exit status 2\nbad\n```\n",
         {{2, "one", 0, true, {"first", "...", ""}}, {6, "two", 0, true, {}}, {7, "three   # exit status 2", 2, true, {"bad"}}}},
        {"an exit status marker in an sh block", "```sh\nvorn-sim broken.ini # exit status 2\n```\n",
         {{2, "vorn-sim broken.ini # exit status 2", 2, false, {}}}},
        {"a fence indented in a list item", "- item:\n\n  ```sh\n  cmake --preset host\n  ```\n",
         {{4, "cmake --preset host", 0, false, {}}}},
        {"files and excerpts are not commands",
         "```ini\n[BV]\n8gmax=6\n```\n```c\nint main(void);\n```\n```\n{\"id\": 1}\n```\n", {}},
    };
    for (const Case& c : cases) {
        ShownCommands shown = ReadShownCommands(c.Markdown);
        // The message is built only when the check fails, so front() is never called on an empty
        // list.
        EXPECT_TRUE(shown.Faults.empty()) << c.What << ": " << shown.Faults.front();
        // Ends the test on a wrong count, since the loop below indexes both lists by the same i.
        ASSERT_EQ(shown.Commands.size(), c.Commands.size()) << c.What;
        for (size_t i = 0; i < c.Commands.size(); ++i) {
            EXPECT_EQ(shown.Commands[i].Line, c.Commands[i].Line) << c.What;
            EXPECT_EQ(shown.Commands[i].Text, c.Commands[i].Text) << c.What;
            EXPECT_EQ(shown.Commands[i].ExpectedStatus, c.Commands[i].Status) << c.What;
            EXPECT_EQ(shown.Commands[i].OutputShown, c.Commands[i].OutputShown) << c.What;
            EXPECT_EQ(shown.Commands[i].Output, c.Commands[i].Output) << c.What;
        }
    }
}

TEST(ShownCommandsReading, RefusesFencesThatWouldHideCommands) {
    struct Case {
        std::string Markdown;
        std::string Fault;
    };
    // The number in front is the line of the opening fence, even for a fence that is never closed,
    // except for output before any command: there it is the line of that output, 2 rather than 1.
    const Case cases[] = {
        {"a\n```bash\nscripts/test\n```\n", "2: commands are fenced as sh or console, not bash"},
        {"```shell\nscripts/test\n```\n", "1: commands are fenced as sh or console, not shell"},
        {"```\n$ dist/host/vorn-sim a.ini\nVornLV returned 3\n```\n",
         "1: an unmarked block shows $ commands: fence it as console"},
        {"```console\nVornLV returned 3\n$ dist/host/vorn-sim a.ini\n```\n",
         "2: a console block shows output before any command"},
        {"text\n\n```sh\nscripts/test\n", "3: a fence that is never closed"},
    };
    for (const Case& c : cases) {
        ShownCommands shown = ReadShownCommands(c.Markdown);
        // Exactly one fault is wanted, so a single mistake must not be reported twice.
        ASSERT_EQ(shown.Faults.size(), 1u) << c.Markdown;
        EXPECT_EQ(shown.Faults[0], c.Fault) << c.Markdown;
    }
}

TEST(ShownCommandsReading, OutputMatchesLineForLineWithDotsForAnyNumberOfLines) {
    struct Case {
        std::vector<std::string> Shown, Written;
        bool Matches;
    };
    // "..." may stand for no line at all, as in a, z. With "...", "m", "...", "m" against m, x, m,
    // y the match fails because the last shown line has to be the last written one, and y is left
    // over. Trailing blanks count too: "b" is not "b ".
    const Case cases[] = {
        {{}, {}, true},
        {{}, {"unexpected"}, false},
        {{"a", "b"}, {"a", "b"}, true},
        {{"a", "b"}, {"a", "b "}, false},
        {{"a"}, {"a", "b"}, false},
        {{"a", "...", "z"}, {"a", "z"}, true},
        {{"a", "...", "z"}, {"a", "b", "c", "z"}, true},
        {{"a", "...", "z"}, {"a", "b", "c"}, false},
        {{"a", "..."}, {"a"}, true},
        {{"...", "m", "...", "m"}, {"m", "x", "m", "y"}, false},
        {{"...", "m", "...", "m"}, {"x", "m", "m"}, true},
    };
    // Both sides of the comparison are bools, so the lists are printed here to make a failure
    // readable.
    for (const Case& c : cases)
        EXPECT_EQ(OutputMatches(c.Shown, c.Written), c.Matches)
            << ::testing::PrintToString(c.Shown) << " against " << ::testing::PrintToString(c.Written);
}

TEST(ShownCommandsReading, SplitsACommandLineIntoItsProgramsAndWords) {
    struct Case {
        std::string Command;
        std::vector<std::vector<std::string>> Parts;
    };
    // The & inside 2>&1 does not split a command, and redirections remain as words. Quotes keep "y
    // z" one word, a backslash at a line's end only separates words, and a closing # comment is
    // dropped. The backslashes inside printf's quotes stay as written.
    const Case cases[] = {
        {"cmake --preset host && cmake --build --preset host",
         {{"cmake", "--preset", "host"}, {"cmake", "--build", "--preset", "host"}}},
        {"a x | b 'y z' \"w\"; c", {{"a", "x"}, {"b", "y z", "w"}, {"c"}}},
        {"a 2>&1 > out || b", {{"a", "2>&1", ">", "out"}, {"b"}}},
        {"parallel grade - \\\n  < in.jsonl", {{"parallel", "grade", "-", "<", "in.jsonl"}}},
        {"vorn-sim broken.ini   # exit status 2", {{"vorn-sim", "broken.ini"}}},
        {"printf '[10de]\\r\\n' > f", {{"printf", "[10de]\\r\\n", ">", "f"}}},
    };
    for (const Case& c : cases) EXPECT_EQ(CommandParts(c.Command), c.Parts) << c.Command;
}

TEST(ShownCommandsReading, ReadsTablesLinksAndHeadingsOutsideFences) {
    // The fenced "# Not a heading" must yield no anchor, and the escaped pipe in the first row
    // must not start a third cell.
    const std::string markdown =
        "# Title\n\n## Commands\n\nSee [the manual](docs/operators.md#vorn-sim) and [here](#title).\n\n"
        "| What | Command |\n|---|---|\n| Grade | `vorn-sim PROFILE [--utf8 \\| --english]` |\n| Test | `scripts/test` |\n\n"
        "```sh\n# Not a heading\n```\n"
        "## What vornlv.exe --json writes\n### 1. Capture, on the player's PC\n";
    // The heading is given with its # marks, and a paragraph may stand between it and the table.
    std::vector<std::vector<std::string>> rows = TableUnder(markdown, "## Commands");
    std::vector<std::vector<std::string>> expected = {{"Grade", "`vorn-sim PROFILE [--utf8 | --english]`"},
                                                      {"Test", "`scripts/test`"}};
    EXPECT_EQ(rows, expected);
    // The search stops at the next heading, even a deeper one: the table belongs to "## Commands",
    // not to the title above it.
    EXPECT_TRUE(TableUnder(markdown, "# Title").empty());
    EXPECT_EQ(Backquoted(rows[0][1]), std::vector<std::string>{"vorn-sim PROFILE [--utf8 | --english]"});
    EXPECT_EQ(LinkTargets("See [the manual](docs/operators.md#vorn-sim) and [here](#title)."),
              (std::vector<std::string>{"docs/operators.md#vorn-sim", "#title"}));
    // Letters become lower case, punctuation goes and each blank becomes a hyphen. The blank
    // before "--json" thus adds a third hyphen to the two that are kept.
    EXPECT_EQ(HeadingAnchors(markdown),
              (std::set<std::string>{"title", "commands", "what-vornlvexe---json-writes", "1-capture-on-the-players-pc"}));
}

}  // namespace

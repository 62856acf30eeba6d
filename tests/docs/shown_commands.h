// What a Markdown document shows, as the documentation test reads it: the commands in its
// `sh` and `console` blocks (the convention is in docs/testing.md), its tables, headings, links
// and backquoted text.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace docs_check {

struct ShownCommand {
    int Line = 0;                      // of the command's first line in the document
    std::string Text;                  // as bash is given it
    int ExpectedStatus = 0;            // 0, or N from a closing `# exit status N`
    bool OutputShown = false;          // a console block shows what it prints
    std::vector<std::string> Output;   // console: the lines under it ("..." for any number)
};

struct ShownCommands {
    std::vector<ShownCommand> Commands;
    std::vector<std::string> Faults;   // "LINE: what is wrong" with the document's fences
};

ShownCommands ReadShownCommands(const std::string& markdown);

// Whether the lines written match the lines shown, each "..." standing for any number of lines.
bool OutputMatches(const std::vector<std::string>& shown, const std::vector<std::string>& written);

std::vector<std::string> SplitLines(const std::string& text);

// The document's lines outside fenced blocks, each with its line number.
struct ProseLine {
    int Line;
    std::string Text;
};
std::vector<ProseLine> ProseLines(const std::string& markdown);

// The rows of the first table under the heading `heading` (e.g. "## Layout"), header and
// delimiter rows left out; cells trimmed, "\|" read as "|".
std::vector<std::vector<std::string>> TableUnder(const std::string& markdown, const std::string& heading);

// The texts in backquotes of a line of prose.
std::vector<std::string> Backquoted(const std::string& text);

// The targets of the links of a line of prose ("operators.md#vorn-sim", "../README.md").
std::vector<std::string> LinkTargets(const std::string& text);

// The anchors of the document's headings, made as GitHub makes them.
std::set<std::string> HeadingAnchors(const std::string& markdown);

// The parts of a command line between "&&", "||", ";" and "|", each its words (split at
// blanks; quotes taken off).
std::vector<std::vector<std::string>> CommandParts(const std::string& command);

}  // namespace docs_check

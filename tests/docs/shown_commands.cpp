// Reads a Markdown document into the commands, tables, headings, links and backquoted text it
// shows.
#include "shown_commands.h"

#include <cctype>
#include <functional>
#include <regex>

namespace docs_check {

namespace {

// Strips spaces and tabs only. The early return is needed because substr throws when its start is
// npos, which is what a blank or empty text would give it.
std::string Trim(const std::string& text) {
    size_t begin = text.find_first_not_of(" \t");
    if (begin == std::string::npos) return "";
    size_t end = text.find_last_not_of(" \t");
    return text.substr(begin, end - begin + 1);
}

// compare clamps the count to the text's length, so a text shorter than `start` compares unequal
// and nothing past its end is read.
bool StartsWith(const std::string& text, const std::string& start) { return text.compare(0, start.size(), start) == 0; }

// The size test must come first: for a text shorter than `end` the unsigned subtraction would
// wrap, and compare throws on a start past the end.
bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// A fenced block: its info string, the line of its opening fence and its lines, taken out of
// the indentation of the fence.
struct Fence {
    // The first word of the info string, cut at a blank or "{": "console {x}" gives "console".
    // Empty for a bare fence.
    std::string Language;
    // Counted from 1, so Body[j] is line OpeningLine + 1 + j of the document.
    int OpeningLine;
    std::vector<std::string> Body;
};

// Walks the document: each line outside a fence to `prose`, each fence to `fence`. False for a
// fence that is never closed, with its line in `*unclosed`.
bool Walk(const std::string& markdown, const std::function<void(int, const std::string&)>& prose,
          const std::function<void(const Fence&)>& fence, int* unclosed) {
    std::vector<std::string> lines = SplitLines(markdown);
    for (size_t i = 0; i < lines.size(); ++i) {
        size_t indent = lines[i].find_first_not_of(' ');
        // The npos test guards the substr after it: a line that is empty or all spaces is prose.
        if (indent == std::string::npos || !StartsWith(lines[i].substr(indent), "```")) {
            prose((int)i + 1, lines[i]);
            continue;
        }
        Fence block;
        std::string info = Trim(lines[i].substr(indent + 3));
        block.Language = info.substr(0, info.find_first_of(" \t{"));
        block.OpeningLine = (int)i + 1;
        size_t j = i + 1;
        for (; j < lines.size(); ++j) {
            // Only a line that is exactly three backquotes once trimmed closes the block. "```sh"
            // inside a block is one more body line.
            if (Trim(lines[j]) == "```") break;
            // Takes off at most the fence's indentation, and no more than the spaces the line has.
            // Under a fence indented by 3, a line with 5 spaces keeps 2 and one with a single
            // space loses just that. A line of spaces alone counts its whole length, which keeps
            // substr in range.
            size_t strip = std::min(indent, lines[j].find_first_not_of(' ') == std::string::npos
                                                ? lines[j].size()
                                                : lines[j].find_first_not_of(' '));
            block.Body.push_back(lines[j].substr(strip));
        }
        // The search ran off the end without a closing fence. The block is not handed to `fence`,
        // though the prose and blocks before it have already been delivered.
        if (j == lines.size()) {
            *unclosed = block.OpeningLine;
            return false;
        }
        fence(block);
        // Leaves i on the closing fence, so the loop's increment goes on with the line after it.
        i = j;
    }
    return true;
}

// The command starting at body[*j], with the lines its closing "\" continues it on; *j is left
// on its last line.
std::string JoinedCommand(const std::vector<std::string>& body, size_t* j, const std::string& first,
                          const std::string& continuationPrefix) {
    std::string command = first;
    // The backslash and the newline both stay in the command, so bash joins the lines itself. A
    // backslash on the block's last line ends the loop, as there is nothing to continue with.
    while (EndsWith(command, "\\") && *j + 1 < body.size()) {
        std::string next = body[++*j];
        if (!continuationPrefix.empty() && StartsWith(next, continuationPrefix)) next = next.substr(continuationPrefix.size());
        command += "\n" + next;
    }
    return command;
}

// The marker needs a blank before its "#" and must close the command: "false # exit status 1"
// gives 1. A command without a marker gives 0, the status of success.
int ExpectedStatus(const std::string& command) {
    static const std::regex marker("\\s#\\s*exit status ([0-9]+)\\s*$");
    std::smatch found;
    return std::regex_search(command, found, marker) ? std::stoi(found[1]) : 0;
}

// Takes each line that is neither blank nor a comment as the start of a command. OutputShown keeps
// its default of false, since such a block has no place for output.
void ReadShBlock(const Fence& block, ShownCommands* shown) {
    for (size_t j = 0; j < block.Body.size(); ++j) {
        std::string line = Trim(block.Body[j]);
        if (line.empty() || line[0] == '#') continue;
        ShownCommand command;
        command.Line = block.OpeningLine + 1 + (int)j;
        command.Text = JoinedCommand(block.Body, &j, block.Body[j], "");
        command.ExpectedStatus = ExpectedStatus(command.Text);
        shown->Commands.push_back(command);
    }
}

// Lines starting with "$ " open a command, "> " marks its continuation lines, and what follows is
// gathered as its output until the next "$ ".
void ReadConsoleBlock(const Fence& block, ShownCommands* shown) {
    for (size_t j = 0; j < block.Body.size(); ++j) {
        const std::string& line = block.Body[j];
        if (StartsWith(line, "$ ")) {
            ShownCommand command;
            command.Line = block.OpeningLine + 1 + (int)j;
            command.Text = JoinedCommand(block.Body, &j, line.substr(2), "> ");
            command.ExpectedStatus = ExpectedStatus(command.Text);
            // Set even when no output line follows, which tells a command shown to print nothing
            // from one whose output is not shown.
            command.OutputShown = true;
            shown->Commands.push_back(command);
        } else if (shown->Commands.empty() || shown->Commands.back().Line <= block.OpeningLine) {
            // Reached when the last command read, if there is one, lies at or above this block's
            // fence and so belongs to an earlier block. Without that test the line would be added
            // to the earlier command's output.
            shown->Faults.push_back(std::to_string(block.OpeningLine + 1 + (int)j) +
                                    ": a console block shows output before any command");
        } else {
            shown->Commands.back().Output.push_back(line);
        }
    }
}

// GitHub's anchor of a heading: lower case, spaces made hyphens, punctuation left out.
std::string Anchor(const std::string& heading) {
    std::string anchor;
    // The bytes are read as unsigned because isalnum and tolower are undefined for negative
    // values. Those from 0x80 up are kept, so UTF-8 letters survive. "Exit codes (all)" becomes
    // "exit-codes-all".
    for (unsigned char c : heading) {
        if (c == ' ') anchor += '-';
        else if (std::isalnum(c) || c == '-' || c == '_' || c >= 0x80) anchor += (char)std::tolower(c);
    }
    return anchor;
}

// Splits a row at its bars, "\|" standing for a bar inside a cell: "| a | b\|c |" gives "a" and
// "b|c".
std::vector<std::string> Cells(const std::string& row) {
    std::vector<std::string> cells;
    std::string cell;
    std::string inner = Trim(row);
    if (!inner.empty() && inner.front() == '|') inner.erase(0, 1);
    // The closing bar would otherwise add an empty last cell. An escaped one is the cell's own
    // text and stays.
    if (!inner.empty() && inner.back() == '|' && !EndsWith(inner, "\\|")) inner.pop_back();
    for (size_t i = 0; i < inner.size(); ++i) {
        if (inner[i] == '\\' && i + 1 < inner.size() && inner[i + 1] == '|') {
            cell += '|';
            ++i;
        } else if (inner[i] == '|') {
            cells.push_back(Trim(cell));
            cell.clear();
        } else {
            cell += inner[i];
        }
    }
    // No bar follows the last cell, so it is added here. An empty row therefore gives one empty
    // cell, not none.
    cells.push_back(Trim(cell));
    return cells;
}

}  // namespace

// A newline ends a line and does not start another: "a\n" gives one line, "a\n\nb" gives three and
// an empty text none. A last line without a newline counts too.
std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Sends each block to the reader for its language and passes over languages not named here. Faults
// come in document order, with the unclosed fence last because the walk stops there.
ShownCommands ReadShownCommands(const std::string& markdown) {
    ShownCommands shown;
    int unclosed = 0;
    bool closed = Walk(
        markdown, [](int, const std::string&) {},
        [&](const Fence& block) {
            if (block.Language == "sh") {
                ReadShBlock(block, &shown);
            } else if (block.Language == "console") {
                ReadConsoleBlock(block, &shown);
            } else if (block.Language == "bash" || block.Language == "shell" || block.Language == "zsh" ||
                       block.Language == "sh-session" || block.Language == "shell-session") {
                shown.Faults.push_back(std::to_string(block.OpeningLine) + ": commands are fenced as sh or console, not " +
                                       block.Language);
            } else if (block.Language.empty()) {
                for (const std::string& line : block.Body)
                    if (StartsWith(line, "$ ")) {
                        shown.Faults.push_back(std::to_string(block.OpeningLine) +
                                               ": an unmarked block shows $ commands: fence it as console");
                        // One fault is enough for a block, however many $ lines it has.
                        break;
                    }
            }
        },
        &unclosed);
    if (!closed) shown.Faults.push_back(std::to_string(unclosed) + ": a fence that is never closed");
    return shown;
}

// Matches line by line and backtracks at each "...". For "a", "...", "c" against "a", "b", "c",
// the dots first take no line, "c" fails against "b", then they take one line and the rest
// matches.
bool OutputMatches(const std::vector<std::string>& shown, const std::vector<std::string>& written) {
    std::function<bool(size_t, size_t)> from = [&](size_t s, size_t w) -> bool {
        if (s == shown.size()) return w == written.size();
        if (shown[s] == "...") {
            // The bound includes written.size(), so that a closing "..." can take all the
            // remaining lines, or none.
            for (size_t rest = w; rest <= written.size(); ++rest)
                if (from(s + 1, rest)) return true;
            return false;
        }
        return w < written.size() && shown[s] == written[w] && from(s + 1, w + 1);
    };
    return from(0, 0);
}

// Walk's result is not used: with an unclosed fence this gives the lines before it.
std::vector<ProseLine> ProseLines(const std::string& markdown) {
    std::vector<ProseLine> prose;
    int unclosed = 0;
    Walk(markdown, [&](int line, const std::string& text) { prose.push_back({line, text}); }, [](const Fence&) {},
         &unclosed);
    return prose;
}

// `heading` must equal the whole trimmed line, "#" marks included. Text between the heading and
// the table is passed over, but another heading before any table ends the search with no rows.
std::vector<std::vector<std::string>> TableUnder(const std::string& markdown, const std::string& heading) {
    std::vector<std::vector<std::string>> rows;
    bool under = false;
    int tableLines = 0;
    for (const ProseLine& line : ProseLines(markdown)) {
        std::string text = Trim(line.Text);
        if (!under) {
            under = text == heading;
            continue;
        }
        if (StartsWith(text, "|")) {
            if (++tableLines > 2) rows.push_back(Cells(text));
        } else if (tableLines > 0 || StartsWith(text, "#")) {
            break;
        }
    }
    return rows;
}

// Pairs the backquotes from left to right. One left without a partner gives nothing: "a `b` c `d"
// gives just "b".
std::vector<std::string> Backquoted(const std::string& text) {
    std::vector<std::string> quoted;
    size_t open = text.find('`');
    while (open != std::string::npos) {
        size_t close = text.find('`', open + 1);
        if (close == std::string::npos) break;
        quoted.push_back(text.substr(open + 1, close - open - 1));
        open = text.find('`', close + 1);
    }
    return quoted;
}

// A target runs from "](" to ")" and holds no blank.
std::vector<std::string> LinkTargets(const std::string& text) {
    static const std::regex link("\\]\\(([^)\\s]+)\\)");
    std::vector<std::string> targets;
    for (std::sregex_iterator it(text.begin(), text.end(), link), end; it != end; ++it) targets.push_back((*it)[1]);
    return targets;
}

std::set<std::string> HeadingAnchors(const std::string& markdown) {
    std::set<std::string> anchors;
    for (const ProseLine& line : ProseLines(markdown)) {
        if (!StartsWith(line.Text, "#")) continue;
        size_t text = line.Text.find_first_not_of('#');
        // A heading needs a space after its "#" marks, so "#include" and a line of "#" alone are
        // passed over.
        if (text == std::string::npos || line.Text[text] != ' ') continue;
        anchors.insert(Anchor(Trim(line.Text.substr(text))));
    }
    return anchors;
}

// Scans once, building `word` and closing it or its part at separators: cd out && run "a b" | sort
// gives {cd, out}, {run, a b}, {sort}.
std::vector<std::vector<std::string>> CommandParts(const std::string& command) {
    std::vector<std::vector<std::string>> parts(1);
    std::string word;
    // Kept apart from word.empty() so that a quoted empty argument, '', still counts as a word.
    bool inWord = false;
    auto endWord = [&] {
        if (inWord) parts.back().push_back(word);
        word.clear();
        inWord = false;
    };
    auto endPart = [&] {
        endWord();
        // An empty part is reused, so separators in a row add no empty parts.
        if (!parts.back().empty()) parts.emplace_back();
    };
    for (size_t i = 0; i < command.size(); ++i) {
        char c = command[i];
        if (c == '\'' || c == '"') {
            // Separators, blanks and "#" inside quotes are plain text. A quote that is not closed
            // runs to the end of the command.
            size_t close = command.find(c, i + 1);
            if (close == std::string::npos) close = command.size();
            word += command.substr(i + 1, close - i - 1);
            inWord = true;
            i = close;
        } else if (c == '\\' && i + 1 < command.size()) {
            // A backslash before a newline adds nothing and does not end the word, as in bash.
            // Before another character it keeps that character as text.
            if (command[i + 1] != '\n') {
                word += command[i + 1];
                inWord = true;
            }
            ++i;
        } else if (c == '#' && !inWord) {
            i = command.find('\n', i);
            if (i == std::string::npos) break;
        } else if (c == ' ' || c == '\t' || c == '\n') {
            endWord();
        } else if (c == ';' || c == '|' || (c == '&' && i + 1 < command.size() && command[i + 1] == '&')) {
            // A single "&" does not come here, so "2>&1" stays one word. For "&&" and "||" the
            // second character is skipped below.
            endPart();
            if (c != ';' && i + 1 < command.size() && command[i + 1] == c) ++i;
        } else {
            word += c;
            inWord = true;
        }
    }
    endWord();
    // Drops the part opened after a closing separator. A command that is blank or only a comment
    // gives no parts at all.
    if (parts.back().empty()) parts.pop_back();
    return parts;
}

}  // namespace docs_check

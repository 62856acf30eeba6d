// Scans the sources for the string literals a program can print.
#include "printed_texts.h"

#include <regex>

#include "text_encoding.h"

namespace {

// The literal's body with its escapes resolved; false on an escape the scan does not know.
bool Unescape(const std::string& body, std::string* text) {
    text->clear();
    for (size_t i = 0; i < body.size(); ++i) {
        if (body[i] != '\\') {
            *text += body[i];
            continue;
        }
        if (++i == body.size()) return false;
        switch (body[i]) {
            case 'n': *text += '\n'; break;
            case 't': *text += '\t'; break;
            case 'r': *text += '\r'; break;
            case '\\': *text += '\\'; break;
            case '"': *text += '"'; break;
            case '\'': *text += '\''; break;
            default: return false;
        }
    }
    return true;
}

size_t LineAt(const std::string& source, size_t offset) {
    size_t line = 1;
    for (size_t i = 0; i < offset; ++i)
        if (source[i] == '\n') ++line;
    return line;
}

}  // namespace

PrintedTextScan FindPrintedTexts(const std::string& source, const std::string& fileName,
                                 const std::string& printFunction) {
    // One token of the source that is not code: a string literal, a character literal or a comment.
    static const std::regex kToken(R"re("((?:[^"\\\n]|\\.)*)"|'(?:[^'\\\n]|\\.)*'|//[^\n]*|/\*[\s\S]*?\*/)re");
    const std::regex printCall("\\b" + printFunction + "\\s*\\(");

    // The source with comments and literals blanked, so that the statement around a literal
    // can be searched for a print call and its start found at the last ; { or }.
    std::string code = source;
    struct Literal {
        size_t Start, End;
        std::string Body;
    };
    std::vector<Literal> literals;
    for (std::sregex_iterator it(source.begin(), source.end(), kToken), end; it != end; ++it) {
        const std::smatch& token = *it;
        size_t start = (size_t)token.position(0), length = (size_t)token.length(0);
        for (size_t i = start; i < start + length; ++i)
            if (code[i] != '\n') code[i] = ' ';
        if (source[start] != '"') continue;
        // Literals with only white space between them are one literal.
        bool adjacent = !literals.empty() &&
                        code.find_first_not_of(" \t\r\n", literals.back().End) >= start;
        if (adjacent) {
            literals.back().Body += token.str(1);
            literals.back().End = start + length;
        } else {
            literals.push_back(Literal{start, start + length, token.str(1)});
        }
    }

    PrintedTextScan scan;
    for (const Literal& literal : literals) {
        std::string where = fileName + ":" + std::to_string(LineAt(source, literal.Start));
        std::string text;
        if (!Unescape(literal.Body, &text)) {
            scan.Problems.push_back(where + ": an escape the scan does not know in \"" + literal.Body + "\"");
            continue;
        }
        size_t statementStart = code.find_last_of(";{}", literal.Start);
        statementStart = statementStart == std::string::npos ? 0 : statementStart + 1;
        bool printed = std::regex_search(code.begin() + (std::ptrdiff_t)statementStart,
                                         code.begin() + (std::ptrdiff_t)literal.Start, printCall);
        if ((printed && text != "%s") || !IsAscii(text)) scan.Texts.push_back(PrintedText{text, where});
    }
    return scan;
}

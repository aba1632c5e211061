// Source reader and tokenizer. Lines are read byte by byte from the source
// stream (getc_unlocked on an 8192-byte buffer); a token request skips
// comments, which may reach into later lines, and hands the lines of raw
// blocks to the writer unchanged. Group readers loop with a depth counter
// instead of calling themselves, so deeply nested parentheses cannot exhaust
// the stack.
#include "tokenizer.h"

#include <array>
#include <cerrno>

#include "diagnostics.h"
#include "output_writer.h"

namespace morvel {

namespace {

constexpr int CtrlZ = 0x1A; // ends the input like the stream end

// The sixteen two-character operators: first character, second character.
struct OperatorPair {
    char first;
    char second;
};
constexpr std::array<OperatorPair, 16> operatorPairs = {{
    {'!', '='},
    {'&', '='},
    {'(', ')'},
    {'+', '+'},
    {'+', '='},
    {'+', '<'},
    {'-', '-'},
    {'-', '='},
    {'-', '<'},
    {'<', '='},
    {'<', '<'},
    {'=', '='},
    {'>', '='},
    {'>', '>'},
    {'^', '='},
    {'|', '='},
}};

bool isOperatorPair(char first, char second) {
    for (const OperatorPair &pair : operatorPairs)
        if (pair.first == first && pair.second == second)
            return true;
    return false;
}

// Appends the name characters at srcPos to text.
void appendNameChars(Compiler &c, std::string &text) {
    while (isNameChar(currentChar(c)))
        text.push_back(c.srcText[c.srcPos++]);
}

// Quoted literal at srcPos: up to the equal quote or the line end, closed by a quote.
TokenKind scanLiteral(Compiler &c, std::string &text) {
    char quote = c.srcText[c.srcPos++];
    text.push_back(quote);
    while (!atLineEnd(c) && currentChar(c) != quote)
        text.push_back(c.srcText[c.srcPos++]);
    if (!atLineEnd(c))
        ++c.srcPos;
    text.push_back(quote);
    return TokLiteral;
}

// A name or a number; "0x1F" and "7x10" are rewritten to 01Fh and 710h.
TokenKind scanWord(Compiler &c, std::string &text) {
    char first = c.srcText[c.srcPos++];
    text.push_back(first);
    char next = currentChar(c);
    if (isDigit(first) && (next == 'x' || next == 'X')) {
        ++c.srcPos;
        appendNameChars(c, text);
        text.push_back('h');
        return TokNumber;
    }
    appendNameChars(c, text);
    return isNameStart(first) ? TokName : TokNumber;
}

// One token of the current line appended to text: no lookahead, no operators.
TokenKind appendRawToken(Compiler &c, std::string &text) {
    skipBlanks(c);
    if (atLineEnd(c))
        return TokEnd;
    char ch = currentChar(c);
    if (ch == '\'' || ch == '"')
        return scanLiteral(c, text);
    if (ch == '$') {
        ++c.srcPos;
        text.push_back('0');
        appendNameChars(c, text);
        text.push_back('h');
        return TokNumber;
    }
    if (!isNameChar(ch)) {
        ++c.srcPos;
        text.push_back(ch);
        return static_cast<unsigned char>(ch);
    }
    return scanWord(c, text);
}

// Skips a block comment whose "*" stands at srcPos, up to behind its "*/".
void skipBlockComment(Compiler &c) {
    std::size_t from = c.srcPos + 1;
    for (;;) {
        std::size_t end = c.srcText.find("*/", from);
        if (end != std::string::npos) {
            c.srcPos = end + 2;
            return;
        }
        if (nextSourceLine(c) == 0)
            return;
        from = 0;
    }
}

// Copies the lines of a raw block to the output, up to a line starting "*}".
void copyRawBlock(Compiler &c) {
    while (nextSourceLine(c) != 0) {
        if (c.srcText.size() >= 2 && c.srcText[0] == '*' && c.srcText[1] == '}') {
            c.srcPos = 2;
            return;
        }
        emitPlainLine(c, "", c.srcText);
    }
}

// The stream's next token appended to text, without looking at the lookahead.
TokenKind scanToken(Compiler &c, std::string &text) {
    std::size_t start = text.size();
    for (;;) {
        text.resize(start);
        TokenKind kind = appendRawToken(c, text);
        if (kind == TokEnd) {
            if (nextSourceLine(c) == 0)
                return TokEnd;
            continue;
        }
        if (text.size() - start != 1 || kind == TokNumber || kind == TokName)
            return kind;
        char ch = text.back();
        char next = currentChar(c);
        if ((ch == '(' || ch == '/') && next == '/') {
            c.srcPos = c.srcText.size();
            continue;
        }
        if ((ch == '(' || ch == '/') && next == '*') {
            skipBlockComment(c);
            continue;
        }
        if (ch == '{' && next == '*') {
            copyRawBlock(c);
            return TokEnd;
        }
        if (ch == ':' && (isBlank(next) || next == '\0'))
            return TokColon;
        if (ch == ':' && next == ':') {
            text.push_back(c.srcText[c.srcPos++]);
            return TokDoubleColon;
        }
        if (isOperatorPair(ch, next)) {
            text.push_back(c.srcText[c.srcPos++]);
            return tokenPair(ch, next);
        }
        return kind;
    }
}

// getToken that appends to text instead of replacing it.
TokenKind appendToken(Compiler &c, std::string &text) {
    if (c.pushedToken.kind != TokNone) {
        TokenKind kind = c.pushedToken.kind;
        text += c.pushedToken.text;
        c.pushedToken.kind = TokNone;
        return kind;
    }
    return scanToken(c, text);
}

// Inside a group: one blank or TAB right behind an item is kept.
void keepFollowingBlank(Compiler &c, std::string &text) {
    char ch = currentChar(c);
    if (isBlank(ch)) {
        text.push_back(ch);
        ++c.srcPos;
    }
}

// bracketGroup = token | "[" { token } "]"   (on one line)
TokenKind appendBracketGroup(Compiler &c, std::string &text) {
    TokenKind kind = appendToken(c, text);
    if (kind != '[')
        return kind;
    for (;;) {
        if (atLineEnd(c)) {
            compileError(c, " Missing ", "]");
            return TokEnd;
        }
        TokenKind item = appendToken(c, text);
        keepFollowingBlank(c, text);
        if (item == ']')
            return TokGroup;
    }
}

// group = bracketGroup | "(" { group } ")"   (on one line; inner drops the
// outer parentheses). Each open level whose line ends reports its own error,
// as a reader that called itself per level would.
TokenKind appendGroup(Compiler &c, std::string &text, bool inner) {
    std::size_t start = text.size();
    TokenKind kind = appendBracketGroup(c, text);
    if (kind != '(')
        return kind;
    if (inner)
        text.resize(start);
    std::size_t depth = 1;
    for (;;) {
        if (atLineEnd(c)) {
            for (; depth > 0; --depth)
                compileError(c, " Missing ", ")");
            return TokEnd;
        }
        TokenKind item = appendBracketGroup(c, text);
        if (item == '(') {
            ++depth;
            continue;
        }
        if (item == ')' && --depth == 0) {
            if (inner)
                text.pop_back();
            return TokGroup;
        }
        keepFollowingBlank(c, text);
    }
}

// An index "[...]" directly behind a name or number is part of the operand.
TokenKind appendIndex(Compiler &c, std::string &text, TokenKind kind) {
    if ((kind == TokName || kind == TokNumber) && currentChar(c) == '[') {
        appendGroup(c, text, true);
        return TokName;
    }
    return kind;
}

} // namespace

void skipBlanks(Compiler &c) {
    while (isBlank(currentChar(c)))
        ++c.srcPos;
}

void resetReader(Compiler &c, std::FILE *source) {
    c.source = source;
    c.srcText.clear();
    c.srcPos = 0;
    c.srcLineNo = 0;
    c.srcAtEnd = false;
    c.srcStreamEnded = false;
    c.srcReadError = 0;
    c.pushedToken.kind = TokNone;
    c.pushedToken.text.clear();
}

// A CR is dropped and the character after it taken in its place; an LF ends
// the line. The stream end or Ctrl-Z ends the input; a last line that ends
// there without an LF is still returned, and the next call reports the end.
// A read error ends the input at once and is kept in srcReadError.
// A NUL ends the line's text (the rest up to the LF is read and dropped).
int readSourceLine(Compiler &c) {
    c.srcPos = 0;
    c.srcText.clear();
    if (c.srcAtEnd)
        return 0;
    if (c.srcStreamEnded) {
        c.srcAtEnd = true;
        return 0;
    }
    bool anyRead = false;
    bool cut = false;
    for (;;) {
        int ch = getc_unlocked(c.source);
        if (ch == '\r')
            ch = getc_unlocked(c.source);
        if (ch == '\n')
            break;
        if (ch == EOF && std::ferror(c.source)) {
            c.srcReadError = errno; // a failed read is no end of file: the line is lost
            c.srcAtEnd = true;
            return 0;
        }
        if (ch == EOF || ch == CtrlZ) {
            if (!anyRead) {
                c.srcAtEnd = true;
                return 0;
            }
            c.srcStreamEnded = true;
            break;
        }
        anyRead = true;
        cut = cut || ch == '\0';
        if (!cut)
            c.srcText.push_back(static_cast<char>(ch));
    }
    ++c.srcLineNo;
    return 1;
}

int nextSourceLine(Compiler &c) {
    if (readSourceLine(c) == 0)
        return 0;
    unsigned char first = c.srcText.empty() ? 0 : static_cast<unsigned char>(c.srcText[0]);
    c.nameInColumnOne = first >= 0x40 && first <= 0x7F;
    if (c.options.remarkMode)
        writeRemarkLine(c, c.srcLineNo, c.srcText);
    return 1;
}

std::string_view restOfLine(Compiler &c) {
    std::string_view rest;
    if (c.srcPos < c.srcText.size())
        rest = std::string_view(c.srcText).substr(c.srcPos);
    c.srcPos = c.srcText.size();
    return rest;
}

TokenKind getToken(Compiler &c, std::string &text) {
    text.clear();
    return appendToken(c, text);
}

TokenKind peekToken(Compiler &c, std::string &text) {
    if (c.pushedToken.kind == TokNone) {
        c.pushedToken.text.clear();
        c.pushedToken.kind = scanToken(c, c.pushedToken.text);
    }
    text = c.pushedToken.text;
    return c.pushedToken.kind;
}

void expectToken(Compiler &c, std::string_view expected) {
    std::string text;
    getToken(c, text);
    if (text != expected)
        compileError(c, "Missing ", expected);
}

TokenKind readBracketGroup(Compiler &c, std::string &text) {
    text.clear();
    return appendBracketGroup(c, text);
}

TokenKind readGroup(Compiler &c, std::string &text) {
    text.clear();
    return appendGroup(c, text, false);
}

TokenKind readInnerGroup(Compiler &c, std::string &text) {
    text.clear();
    return appendGroup(c, text, true);
}

// operand = group [ ":" innerGroup ] [ "[" ... "]" ]
TokenKind readOperand(Compiler &c, std::string &text) {
    text.clear();
    TokenKind kind = appendGroup(c, text, false);
    if (kind == TokGroup)
        kind = TokName;
    if (kind == TokName && currentChar(c) == ':') {
        unsigned char after = static_cast<unsigned char>(charAt(c, c.srcPos + 1));
        if (after >= 0x21 && after <= 0x7F && after != ':') {
            appendToken(c, text);
            appendGroup(c, text, true);
        }
    }
    return appendIndex(c, text, kind);
}

// firstOperand = innerGroup [ "[" ... "]" ]
TokenKind readFirstOperand(Compiler &c, std::string &text) {
    text.clear();
    TokenKind kind = appendGroup(c, text, true);
    if (kind == TokGroup)
        kind = TokName;
    return appendIndex(c, text, kind);
}

} // namespace morvel

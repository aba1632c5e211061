// Source reader and tokenizer. A source is read whole into srcBuffer, where
// its CRs are dropped at once; each line is a view of that buffer, which is
// kept for the file, so a line stays valid while the file is translated.
// Tokens and groups are TokenTexts: views of the buffer while their pieces
// stand side by side there, else copies of their own. A token request
// skips comments, which may reach into later lines, and queues the lines of
// raw blocks for the writer. Group readers loop with a depth counter instead
// of calling themselves, so deeply nested parentheses cannot exhaust the stack.
#include "tokenizer.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

#include "diagnostics.h"
#include "group_readers.h"

namespace morvel {

namespace {

constexpr char CtrlZ = 0x1A;                 // ends the input like the end of the file
constexpr std::size_t ReadBlockSize = 65536; // bytes asked of the file at once

// True when first and second form one of the sixteen two-character
// operators: "!=", "&=", "()", "++", "+=", "+<", "--", "-=", "-<", "<=",
// "<<", "==", ">=", ">>", "^=" and the vertical bar with "=".
bool isOperatorPair(char first, char second) {
    switch (first) {
    case '!':
    case '&':
    case '=':
    case '^':
    case '|':
        return second == '=';
    case '(':
        return second == ')';
    case '+':
    case '-':
        return second == first || second == '=' || second == '<';
    case '<':
    case '>':
        return second == first || second == '=';
    default:
        return false;
    }
}

// The end of the name characters from pos on.
std::size_t nameEnd(const Compiler &c, std::size_t pos) {
    std::string_view line = c.srcText;
    while (pos < line.size() && isNameChar(line[pos]))
        ++pos;
    return pos;
}

// Appends the line's characters from srcPos to end to text; srcPos moves to end.
void takeText(Compiler &c, TokenText &text, std::size_t end) {
    text.append(c.srcText.substr(c.srcPos, end - c.srcPos));
    c.srcPos = end;
}

// Quoted literal at srcPos: up to the equal quote or the line end, closed by a quote.
TokenKind scanLiteral(Compiler &c, TokenText &text) {
    char quote = c.srcText[c.srcPos];
    std::size_t end = std::min(c.srcText.find(quote, c.srcPos + 1), c.srcText.size());
    if (end < c.srcText.size()) {
        takeText(c, text, end + 1);
        return TokLiteral;
    }
    takeText(c, text, end);
    text.push_back(quote);
    return TokLiteral;
}

// The "x" of a hexadecimal number written 0x1F.
constexpr bool isHexMark(char ch) {
    return ch == 'x' || ch == 'X';
}

// A name or a number; "$1F", "0x1F" and "7x10" are rewritten to 01Fh, 01Fh and 710h.
TokenKind scanWord(Compiler &c, TokenText &text) {
    char first = currentChar(c);
    char next = charAt(c, c.srcPos + 1);
    if (first == '$' || (isDigit(first) && isHexMark(next))) {
        text.push_back(first == '$' ? '0' : first);
        c.srcPos += first == '$' ? 1 : 2;
        takeText(c, text, nameEnd(c, c.srcPos));
        text.push_back('h');
        return TokNumber;
    }
    takeText(c, text, nameEnd(c, c.srcPos + 1));
    return isNameStart(first) ? TokName : TokNumber;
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

// Queues the lines of a raw block for the writer, up to a line starting "*}".
void readRawBlock(Compiler &c) {
    while (nextSourceLine(c) != 0) {
        if (c.srcText.size() >= 2 && c.srcText[0] == '*' && c.srcText[1] == '}') {
            c.srcPos = 2;
            return;
        }
        c.pending.push_back({PendingKind::RawLine, c.srcText, c.srcLineNo, false});
    }
}

// One token at srcPos, which is no blank: a name, a number, a literal, an
// operator of one or two characters, or the start of a raw block; TokNone
// when a comment was skipped.
TokenKind scanAt(Compiler &c, TokenText &text) {
    char ch = currentChar(c);
    if (ch == '$' || isNameChar(ch))
        return scanWord(c, text);
    char next = charAt(c, c.srcPos + 1);
    TokenKind kind = static_cast<unsigned char>(ch);
    switch (ch) {
    case '\'':
    case '"':
        return scanLiteral(c, text);
    case '(':
    case '/':
        if (next == '/') {
            c.srcPos = c.srcText.size();
            return TokNone;
        }
        if (next == '*') {
            ++c.srcPos;
            skipBlockComment(c);
            return TokNone;
        }
        break;
    case '{':
        if (next == '*') {
            text.push_back('{');
            readRawBlock(c);
            return TokEnd;
        }
        break;
    case ':':
        if (isBlank(next) || next == '\0')
            kind = TokColon;
        else if (next == ':')
            kind = TokDoubleColon;
        break;
    default:
        break;
    }
    if (kind == static_cast<unsigned char>(ch) && isOperatorPair(ch, next))
        kind = tokenPair(ch, next);
    std::size_t length = kind > 0xFF && kind != TokColon ? 2 : 1;
    takeText(c, text, c.srcPos + length);
    return kind;
}

// The stream's next token appended to text, without looking at the
// lookahead; line and column tell where it starts (line 0 at the end of input).
TokenKind scanToken(Compiler &c, TokenText &text, std::uint64_t &line, std::size_t &column) {
    for (;;) {
        skipBlanks(c);
        if (atLineEnd(c)) {
            if (nextSourceLine(c) == 0) {
                line = 0;
                column = 0;
                return TokEnd;
            }
            continue;
        }
        line = c.srcLineNo;
        column = c.srcPos + 1;
        TokenKind kind = scanAt(c, text);
        if (kind != TokNone)
            return kind;
    }
}

// The next token appended to text: the lookahead if one waits, else the
// stream's next token. The first token of an item tells where the item starts.
TokenKind appendToken(Compiler &c, TokenText &text) {
    TokenKind kind = c.pushedToken.kind;
    std::uint64_t line = c.pushedToken.line;
    std::size_t column = c.pushedToken.column;
    if (kind == TokNone) {
        kind = scanToken(c, text, line, column);
    } else {
        text.append(c.pushedToken.text);
        c.pushedToken.kind = TokNone;
        c.pushedToken.text.clear();
    }
    if (c.itemStarting) {
        c.itemLine = line;
        c.itemColumn = column;
        c.itemStarting = false;
    }
    return kind;
}

// Reading an item begins: its first token tells where it starts.
void startItem(Compiler &c, TokenText &text) {
    text.clear();
    c.itemStarting = true;
}

// A group that is not closed on its line: reported where the line ends.
void groupNotClosed(Compiler &c, std::string_view closing) {
    compileErrorAt(c, Cause::MissingGroupEnd, closing, c.srcLineNo, c.srcText.size() + 1);
    dropRestOfLine(c);
}

// Inside a group: one blank or TAB right behind an item is kept.
void keepFollowingBlank(Compiler &c, TokenText &text) {
    if (isBlank(currentChar(c)))
        text.append(c.srcText.substr(c.srcPos++, 1));
}

// The rest of a bracket group whose "[" was read, up to its "]".
TokenKind appendBracketRest(Compiler &c, TokenText &text) {
    for (;;) {
        if (atLineEnd(c)) {
            groupNotClosed(c, "]");
            return TokEnd;
        }
        TokenKind item = appendToken(c, text);
        keepFollowingBlank(c, text);
        if (item == ']')
            return TokGroup;
    }
}

// bracketGroup = token | "[" { token } "]"   (on one line)
TokenKind appendBracketGroup(Compiler &c, TokenText &text) {
    TokenKind kind = appendToken(c, text);
    return kind == '[' ? appendBracketRest(c, text) : kind;
}

// The rest of a group whose "(" was read, up to its ")"; start is where the
// "(" stands in text.
TokenKind appendParenthesisRest(Compiler &c, TokenText &text, bool inner, std::size_t start) {
    if (inner)
        text.resize(start);
    std::size_t depth = 1;
    for (;;) {
        if (atLineEnd(c)) {
            for (; depth > 0; --depth)
                groupNotClosed(c, ")");
            return TokEnd;
        }
        TokenKind item = appendBracketGroup(c, text);
        if (item == '(') {
            ++depth;
            continue;
        }
        if (item == ')' && --depth == 0) {
            if (inner)
                text.resize(text.size() - 1);
            return TokGroup;
        }
        keepFollowingBlank(c, text);
    }
}

// group = bracketGroup | "(" { group } ")"   (on one line; inner drops the
// outer parentheses). Each open level whose line ends reports its own error,
// as a reader that called itself per level would.
TokenKind appendGroup(Compiler &c, TokenText &text, bool inner) {
    std::size_t start = text.size();
    TokenKind kind = appendBracketGroup(c, text);
    return kind == '(' ? appendParenthesisRest(c, text, inner, start) : kind;
}

// An index "[...]" directly behind a name or number is part of the operand.
TokenKind appendIndex(Compiler &c, TokenText &text, TokenKind kind) {
    if ((kind == TokName || kind == TokNumber) && currentChar(c) == '[') {
        appendGroup(c, text, true);
        return TokName;
    }
    return kind;
}

// operand = group [ ":" innerGroup ] [ "[" ... "]" ]
TokenKind appendOperand(Compiler &c, TokenText &text) {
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
TokenKind appendFirstOperand(Compiler &c, TokenText &text) {
    TokenKind kind = appendGroup(c, text, true);
    if (kind == TokGroup)
        kind = TokName;
    return appendIndex(c, text, kind);
}

// A CR is dropped and the byte after it kept as it is (so a second CR
// stays); a Ctrl-Z ends the input.
void dropCarriageReturns(std::string &text) {
    std::size_t out = std::min(text.find('\r'), text.find(CtrlZ));
    if (out == std::string::npos)
        return;
    for (std::size_t in = out; in < text.size(); ++in) {
        char ch = text[in];
        if (ch == '\r') {
            if (++in == text.size())
                break;
            ch = text[in];
        }
        if (ch == CtrlZ)
            break;
        text[out++] = ch;
    }
    text.resize(out);
}

// Reads file to its end into text, but not more than MaxSourceSize + 1
// bytes; "" on success, else the reason.
std::string readWhole(std::FILE *file, std::string &text) {
    struct stat status {};
    if (::fstat(fileno(file), &status) == 0 && S_ISREG(status.st_mode))
        text.reserve(std::min(static_cast<std::size_t>(status.st_size), MaxSourceSize) + 1);
    for (;;) {
        if (text.size() == text.capacity())
            text.reserve(std::min(std::max(2 * text.capacity(), ReadBlockSize), MaxSourceSize + 1));
        std::size_t size = text.size();
        std::size_t wanted = std::min(ReadBlockSize, text.capacity() - size);
        text.resize(size + wanted);
        errno = 0;
        std::size_t got = std::fread(text.data() + size, 1, wanted, file);
        text.resize(size + got);
        if (text.size() > MaxSourceSize)
            return "larger than 64 MiB";
        if (got < wanted)
            return std::ferror(file) ? std::strerror(errno != 0 ? errno : EIO) : "";
    }
}

} // namespace

std::string loadSource(Compiler &c, std::FILE *file) {
    std::string text;
    std::string failure = readWhole(file, text);
    if (!failure.empty())
        text.clear();
    startSource(c, std::move(text));
    return failure;
}

void startSource(Compiler &c, std::string text) {
    dropCarriageReturns(text);
    c.srcBuffer = std::move(text);
    c.srcNext = 0;
    c.srcText = {};
    c.srcPos = 0;
    c.srcLineNo = 0;
    c.srcAtEnd = false;
    c.pushedToken.kind = TokNone;
    c.pushedToken.text.clear();
    c.itemLine = 0;
    c.itemColumn = 0;
    c.pending.clear();
    c.pendingMessages.clear();
}

// An LF ends a line; a last line without one is a line too. A NUL ends the
// line's text (the rest up to the LF is passed over).
int readSourceLine(Compiler &c) {
    c.srcPos = 0;
    c.srcText = {};
    if (c.srcAtEnd || c.srcNext == c.srcBuffer.size()) {
        c.srcAtEnd = true;
        return 0;
    }
    std::string_view rest = std::string_view(c.srcBuffer).substr(c.srcNext);
    std::size_t lineFeed = rest.find('\n');
    std::string_view line = rest.substr(0, lineFeed);
    c.srcNext += lineFeed == std::string_view::npos ? rest.size() : lineFeed + 1;
    c.srcText = line.substr(0, line.find('\0'));
    ++c.srcLineNo;
    return 1;
}

int nextSourceLine(Compiler &c) {
    if (readSourceLine(c) == 0)
        return 0;
    unsigned char first = c.srcText.empty() ? 0 : static_cast<unsigned char>(c.srcText[0]);
    c.nameInColumnOne = first >= 0x40 && first <= 0x7F;
    if (c.options.remarkMode)
        c.pending.push_back({PendingKind::Remark, c.srcText, c.srcLineNo, false});
    return 1;
}

std::string_view restOfLine(Compiler &c) {
    std::string_view rest;
    if (c.srcPos < c.srcText.size())
        rest = c.srcText.substr(c.srcPos);
    c.srcPos = c.srcText.size();
    return rest;
}

void sourceError(Compiler &c, Cause cause, std::string_view detail) {
    compileError(c, cause, detail);
    dropRestOfLine(c);
}

void dropRestOfLine(Compiler &c) {
    c.srcPos = c.srcText.size();
}

TokenKind getToken(Compiler &c, TokenText &text) {
    startItem(c, text);
    return appendToken(c, text);
}

const Token &peekToken(Compiler &c) {
    if (c.pushedToken.kind == TokNone) {
        c.pushedToken.text.clear();
        c.pushedToken.kind =
            scanToken(c, c.pushedToken.text, c.pushedToken.line, c.pushedToken.column);
    }
    return c.pushedToken;
}

void expectToken(Compiler &c, std::string_view expected) {
    TokenText token;
    getToken(c, token);
    if (token != expected)
        sourceError(c, Cause::MissingToken, expected);
}

TokenKind readBracketGroup(Compiler &c, TokenText &text) {
    startItem(c, text);
    return appendBracketGroup(c, text);
}

TokenKind readGroup(Compiler &c, TokenText &text) {
    startItem(c, text);
    return appendGroup(c, text, false);
}

TokenKind readInnerGroup(Compiler &c, TokenText &text) {
    startItem(c, text);
    return appendGroup(c, text, true);
}

TokenKind readOperand(Compiler &c, TokenText &text) {
    startItem(c, text);
    return appendOperand(c, text);
}

TokenKind readFirstOperand(Compiler &c, TokenText &text) {
    startItem(c, text);
    return appendFirstOperand(c, text);
}

} // namespace morvel

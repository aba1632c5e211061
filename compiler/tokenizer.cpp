// Source reader and tokenizer. A line is a view of the block of 64 KiB read
// last from the source stream (a line that is not one piece of it, across a
// block end or with a CR or NUL, is put together in a store). Tokens and
// groups are views of the line while their pieces stand side by side there;
// the lookahead and a group being read are copied before a new line
// replaces the current one. A token request skips comments, which may reach
// into later lines, and hands the lines of raw blocks to the writer
// unchanged. Group readers loop with a depth counter instead of calling
// themselves, so deeply nested parentheses cannot exhaust the stack. The
// paths that run for every token or line are kept small: the rare ones are
// functions of their own, marked noinline.
#include "tokenizer.h"

#include <algorithm>
#include <array>
#include <cerrno>

#include "diagnostics.h"
#include "output_writer.h"

namespace morvel {

namespace {

constexpr int CtrlZ = 0x1A;                    // ends the input like the stream end
constexpr std::size_t SourceBlockSize = 65536; // bytes taken from the stream at once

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
    while (isNameChar(charAt(c, pos)))
        ++pos;
    return pos;
}

// Appends the line's characters from srcPos to end to text; srcPos moves to end.
void takeText(Compiler &c, LineText &text, std::size_t end) {
    text.append(c.srcText.substr(c.srcPos, end - c.srcPos));
    c.srcPos = end;
}

// Quoted literal at srcPos: up to the equal quote or the line end, closed by a quote.
[[gnu::noinline]] TokenKind scanLiteral(Compiler &c, LineText &text) {
    char quote = c.srcText[c.srcPos];
    std::size_t end = std::min(c.srcText.find(quote, c.srcPos + 1), c.srcText.size());
    if (end < c.srcText.size()) {
        takeText(c, text, end + 1);
        return TokLiteral;
    }
    takeText(c, text, end);
    text.appendCopy(std::string_view(&quote, 1));
    return TokLiteral;
}

// The "x" of a hexadecimal number written 0x1F.
constexpr bool isHexMark(char ch) {
    return ch == 'x' || ch == 'X';
}

// A name or a number; "$1F", "0x1F" and "7x10" are rewritten to 01Fh, 01Fh
// and 710h. (scanToken takes the other names and numbers itself.)
[[gnu::noinline]] TokenKind scanWord(Compiler &c, LineText &text) {
    char first = currentChar(c);
    char next = charAt(c, c.srcPos + 1);
    if (first == '$' || (isDigit(first) && isHexMark(next))) {
        char lead = first == '$' ? '0' : first;
        text.appendCopy(std::string_view(&lead, 1));
        c.srcPos += first == '$' ? 1 : 2;
        takeText(c, text, nameEnd(c, c.srcPos));
        text.appendCopy("h");
        return TokNumber;
    }
    takeText(c, text, nameEnd(c, c.srcPos + 1));
    return isNameStart(first) ? TokName : TokNumber;
}

// Skips a block comment whose "*" stands at srcPos, up to behind its "*/".
[[gnu::noinline]] void skipBlockComment(Compiler &c) {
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
[[gnu::noinline]] void copyRawBlock(Compiler &c) {
    while (nextSourceLine(c) != 0) {
        if (c.srcText.size() >= 2 && c.srcText[0] == '*' && c.srcText[1] == '}') {
            c.srcPos = 2;
            return;
        }
        emitPlainLine(c, "", c.srcText);
    }
}

// Every token but a plain name or number, at srcPos: a literal, a rewritten
// number, an operator of one or two characters, or the start of a raw block;
// TokNone when a comment was skipped. Kept out of scanToken, whose loop runs
// for every token.
[[gnu::noinline]] TokenKind scanOtherToken(Compiler &c, LineText &text) {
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
            ++c.srcPos;
            text.appendCopy("{"); // the line is left for the raw block's lines
            copyRawBlock(c);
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
    text.append(std::string_view(c.srcText.data() + c.srcPos, length));
    c.srcPos += length;
    return kind;
}

// The stream's next token appended to text, without looking at the
// lookahead. A character that is no name, number or literal is a token of
// its own, or with the character right behind it an operator, a comment or
// the start of a raw block.
TokenKind scanToken(Compiler &c, LineText &text) {
    for (;;) {
        std::string_view line = c.srcText;
        std::size_t pos = c.srcPos;
        while (pos < line.size() && isBlank(line[pos]))
            ++pos;
        c.srcPos = pos;
        if (pos == line.size()) {
            if (nextSourceLine(c) == 0)
                return TokEnd;
            continue;
        }
        char ch = line[pos];
        if (isNameChar(ch) && !(isDigit(ch) && isHexMark(charAt(c, pos + 1)))) {
            std::size_t end = pos + 1;
            while (end < line.size() && isNameChar(line[end]))
                ++end;
            text.append(std::string_view(line.data() + pos, end - pos));
            c.srcPos = end;
            return isDigit(ch) ? TokNumber : TokName;
        }
        TokenKind kind = scanOtherToken(c, text);
        if (kind != TokNone)
            return kind;
    }
}

// The lookahead appended to text; the lookahead is empty again.
TokenKind takeLookahead(Compiler &c, LineText &text) {
    TokenKind kind = c.pushedToken.kind;
    text.append(c.pushedToken.text);
    c.pushedToken.kind = TokNone;
    c.pushedToken.text.clear();
    return kind;
}

// The next token appended to text: the lookahead if one waits, else the
// stream's next token.
TokenKind appendToken(Compiler &c, LineText &text) {
    if (c.pushedToken.kind != TokNone)
        return takeLookahead(c, text);
    return scanToken(c, text);
}

// Inside a group: one blank or TAB right behind an item is kept.
void keepFollowingBlank(Compiler &c, LineText &text) {
    if (isBlank(currentChar(c)))
        text.append(c.srcText.substr(c.srcPos++, 1));
}

// The rest of a bracket group whose "[" was read, up to its "]".
[[gnu::noinline]] TokenKind appendBracketRest(Compiler &c, LineText &text) {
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

// bracketGroup = token | "[" { token } "]"   (on one line)
TokenKind appendBracketGroup(Compiler &c, LineText &text) {
    TokenKind kind = appendToken(c, text);
    return kind == '[' ? appendBracketRest(c, text) : kind;
}

// The rest of a group whose "(" was read, up to its ")"; start is where the
// "(" stands in text.
[[gnu::noinline]] TokenKind appendParenthesisRest(Compiler &c, LineText &text, bool inner,
                                                  std::size_t start) {
    if (inner)
        text.truncate(start);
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
                text.truncate(text.view().size() - 1);
            return TokGroup;
        }
        keepFollowingBlank(c, text);
    }
}

// group = bracketGroup | "(" { group } ")"   (on one line; inner drops the
// outer parentheses). Each open level whose line ends reports its own error,
// as a reader that called itself per level would.
TokenKind appendGroup(Compiler &c, LineText &text, bool inner) {
    std::size_t start = text.view().size();
    TokenKind kind = appendBracketGroup(c, text);
    return kind == '(' ? appendParenthesisRest(c, text, inner, start) : kind;
}

// An index "[...]" directly behind a name or number is part of the operand.
TokenKind appendIndex(Compiler &c, LineText &text, TokenKind kind) {
    if ((kind == TokName || kind == TokNumber) && currentChar(c) == '[') {
        appendGroup(c, text, true);
        return TokName;
    }
    return kind;
}

} // namespace

void LineText::appendCopy(std::string_view piece) {
    if (!stored_)
        store();
    store_.append(piece);
    view_ = store_;
}

void LineText::store() {
    store_.assign(view_);
    view_ = store_;
    stored_ = true;
}

void resetReader(Compiler &c, std::FILE *source) {
    c.source = source;
    c.srcBlock.assign(SourceBlockSize + 1, '\n'); // an LF stays behind the bytes read
    c.srcBlockPos = 0;
    c.srcBlockEnd = 0;
    c.srcStreamDone = false;
    c.srcStreamError = 0;
    c.srcText = {};
    c.srcLineStore.clear();
    c.srcPos = 0;
    c.srcLineNo = 0;
    c.srcAtEnd = false;
    c.srcStreamEnded = false;
    c.srcReadError = 0;
    c.pushedToken.kind = TokNone;
    c.pushedToken.text.clear();
    c.groupText.clear();
}

namespace {

// Reads the next block of the stream; false at its end or after a failed
// read, which is then kept in srcReadError.
bool readSourceBlock(Compiler &c) {
    if (!c.srcStreamDone) {
        c.srcBlockPos = 0;
        c.srcBlockEnd = std::fread(c.srcBlock.data(), 1, SourceBlockSize, c.source);
        c.srcBlock[c.srcBlockEnd] = '\n';
        if (c.srcBlockEnd < SourceBlockSize) {
            c.srcStreamDone = true;
            if (std::ferror(c.source))
                c.srcStreamError = errno != 0 ? errno : EIO;
        }
        if (c.srcBlockEnd > 0)
            return true;
    }
    c.srcReadError = c.srcStreamError; // the bytes before a failed read were all taken
    return false;
}

// The next byte of the source, or EOF.
int nextSourceByte(Compiler &c) {
    if (c.srcBlockPos == c.srcBlockEnd && !readSourceBlock(c))
        return EOF;
    return static_cast<unsigned char>(c.srcBlock[c.srcBlockPos++]);
}

// Whether each byte value is one that readSourceLine looks at one by one.
inline constexpr std::array<bool, 256> lineControls = [] {
    std::array<bool, 256> table{};
    table['\n'] = table['\r'] = table['\0'] = table[CtrlZ] = true;
    return table;
}();

// The end of the bytes of the block from srcBlockPos up to the next line
// control byte, or up to srcBlockEnd, where the LF behind the block stops the loop.
std::size_t plainBytesEnd(const Compiler &c) {
    const char *bytes = c.srcBlock.data();
    std::size_t end = c.srcBlockPos;
    while (!lineControls[static_cast<unsigned char>(bytes[end])])
        ++end;
    return end;
}

// Takes the bytes of the block up to the next line control byte in one
// piece, appended to srcLineStore unless the line was cut; false when none.
bool takePlainBytes(Compiler &c, bool cut) {
    std::size_t end = plainBytesEnd(c);
    if (end == c.srcBlockPos)
        return false;
    if (!cut)
        c.srcLineStore.append(c.srcBlock.data() + c.srcBlockPos, end - c.srcBlockPos);
    c.srcBlockPos = end;
    return true;
}

// A line that ends with an LF in the block, without other control bytes,
// becomes a view of the block; false when the line is not such a one.
bool takeLineInBlock(Compiler &c) {
    std::size_t end = plainBytesEnd(c);
    if (end == c.srcBlockEnd || c.srcBlock[end] != '\n')
        return false;
    c.srcText = std::string_view(c.srcBlock.data() + c.srcBlockPos, end - c.srcBlockPos);
    c.srcBlockPos = end + 1;
    return true;
}

// Any other line is put together in srcLineStore.
[[gnu::noinline]] int readLineInPieces(Compiler &c) {
    c.srcLineStore.clear();
    bool anyRead = false;
    bool cut = false;
    for (;;) {
        anyRead = takePlainBytes(c, cut) || anyRead;
        int ch = nextSourceByte(c);
        if (ch == '\r')
            ch = nextSourceByte(c);
        if (ch == '\n')
            break;
        if (ch == EOF && c.srcReadError != 0) { // no end of file: the line is lost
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
            c.srcLineStore.push_back(static_cast<char>(ch));
    }
    c.srcText = c.srcLineStore;
    return 1;
}

} // namespace

// A CR is dropped and the character after it taken in its place; an LF ends
// the line. The stream end or Ctrl-Z ends the input; a last line that ends
// there without an LF is still returned, and the next call reports the end.
// A read error ends the input at once and is kept in srcReadError.
// A NUL ends the line's text (the rest up to the LF is read and dropped).
// The lookahead and the group being read are kept before the line goes.
int readSourceLine(Compiler &c) {
    c.pushedToken.text.keep();
    c.groupText.keep();
    c.srcPos = 0;
    c.srcText = {};
    if (c.srcAtEnd)
        return 0;
    if (c.srcStreamEnded) {
        c.srcAtEnd = true;
        return 0;
    }
    if (!takeLineInBlock(c) && readLineInPieces(c) == 0)
        return 0;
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
        rest = c.srcText.substr(c.srcPos);
    c.srcPos = c.srcText.size();
    return rest;
}

namespace {

// The text of a finished read; text is left empty, so that no later line
// read copies it, while its store keeps a copied text for the caller.
std::string_view handOver(LineText &text) {
    std::string_view finished = text.view();
    text.clear();
    return finished;
}

} // namespace

TokenKind getToken(Compiler &c, std::string_view &text) {
    c.groupText.clear();
    TokenKind kind = appendToken(c, c.groupText);
    text = handOver(c.groupText);
    return kind;
}

const Token &peekToken(Compiler &c) {
    if (c.pushedToken.kind == TokNone) {
        c.pushedToken.text.clear();
        c.pushedToken.kind = scanToken(c, c.pushedToken.text);
    }
    return c.pushedToken;
}

void expectToken(Compiler &c, std::string_view expected) {
    c.groupText.clear();
    appendToken(c, c.groupText);
    if (handOver(c.groupText) != expected)
        compileError(c, "Missing ", expected);
}

namespace {

// Runs a group reader on groupText and hands its text over.
template <typename Reader>
TokenKind readIntoText(Compiler &c, std::string_view &text, Reader reader) {
    c.groupText.clear();
    TokenKind kind = reader(c.groupText);
    text = handOver(c.groupText);
    return kind;
}

// operand = group [ ":" innerGroup ] [ "[" ... "]" ]
TokenKind appendOperand(Compiler &c, LineText &text) {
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
TokenKind appendFirstOperand(Compiler &c, LineText &text) {
    TokenKind kind = appendGroup(c, text, true);
    if (kind == TokGroup)
        kind = TokName;
    return appendIndex(c, text, kind);
}

} // namespace

TokenKind readBracketGroup(Compiler &c, std::string_view &text) {
    return readIntoText(c, text, [&](LineText &group) { return appendBracketGroup(c, group); });
}

TokenKind readGroup(Compiler &c, std::string_view &text) {
    return readIntoText(c, text, [&](LineText &group) { return appendGroup(c, group, false); });
}

TokenKind readInnerGroup(Compiler &c, std::string_view &text) {
    return readIntoText(c, text, [&](LineText &group) { return appendGroup(c, group, true); });
}

TokenKind readOperand(Compiler &c, std::string_view &text) {
    return readIntoText(c, text, [&](LineText &group) { return appendOperand(c, group); });
}

TokenKind readFirstOperand(Compiler &c, std::string_view &text) {
    return readIntoText(c, text, [&](LineText &group) { return appendFirstOperand(c, group); });
}

} // namespace morvel

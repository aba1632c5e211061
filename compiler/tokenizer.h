// Source reader and tokenizer: holds each source whole for its file (CR
// dropped, LF ends a line, Ctrl-Z or the end ends the input), skips comments,
// and cuts the lines into tokens with one token of lookahead. The group
// readers on top pick up whole operands; they work without recursion, so
// nesting depth is limited only by the line. The reader writes nothing: the
// lines the writer copies (remarks with -r, the lines of raw blocks {* ... *})
// are queued for it in the run state.
#pragma once

#include <array>
#include <cstdio>
#include <string>
#include <string_view>

#include "diagnostics.h"
#include "morvel.h"

namespace morvel {

// Character classes of the tokenizer.
constexpr bool isDigit(char ch) {
    return ch >= '0' && ch <= '9';
}
constexpr bool isNameStart(char ch) {
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || ch == '_' || ch == '@';
}
// Whether each byte value is a name character (a digit or a name start).
inline constexpr std::array<bool, 256> nameChars = [] {
    std::array<bool, 256> table{};
    for (int ch = 0; ch < 256; ++ch)
        table[ch] = isDigit(static_cast<char>(ch)) || isNameStart(static_cast<char>(ch));
    return table;
}();
constexpr bool isNameChar(char ch) {
    return nameChars[static_cast<unsigned char>(ch)];
}
constexpr bool isBlank(char ch) {
    return ch == ' ' || ch == '\t';
}

// The character at pos of the current line; NUL at and past the line end.
inline char charAt(const Compiler &c, std::size_t pos) {
    return pos < c.srcText.size() ? c.srcText[pos] : '\0';
}
// The character at srcPos; NUL at the line end.
inline char currentChar(const Compiler &c) {
    return charAt(c, c.srcPos);
}
// True when srcPos stands at the end of the current line.
inline bool atLineEnd(const Compiler &c) {
    return c.srcPos >= c.srcText.size();
}
// Moves srcPos over blanks and TABs.
inline void skipBlanks(Compiler &c) {
    while (isBlank(currentChar(c)))
        ++c.srcPos;
}

inline constexpr std::size_t MaxSourceSize = 64 * 1024 * 1024; // bytes of a source at most

// Reads all of file and starts reading it as the source: "" on success, else
// the reason it cannot be read (then the source is empty).
std::string loadSource(Compiler &c, std::FILE *file);
// Starts reading text as the source: no line yet, line number 0, lookahead empty.
void startSource(Compiler &c, std::string text);

// Makes the next line current; 1 when a line was read, 0 at the end.
int readSourceLine(Compiler &c);
// readSourceLine, then sets nameInColumnOne and queues the remark line (-r).
int nextSourceLine(Compiler &c);
// The rest of the current line from srcPos; srcPos moves to the line end.
std::string_view restOfLine(Compiler &c);
// Reports an error about the item read last (compileError) and drops the
// rest of the current line, which is not translated.
void sourceError(Compiler &c, Cause cause, std::string_view detail);
// Drops the rest of the current line after an error reported otherwise.
void dropRestOfLine(Compiler &c);

// The next token of the stream into text (0 at the end or after a raw block).
TokenKind getToken(Compiler &c, TokenText &text);
// The next token, left pending as the lookahead.
const Token &peekToken(Compiler &c);
// Consumes one token; reports "Missing " with expected when its text differs.
void expectToken(Compiler &c, std::string_view expected);

// The group readers set text to what they read. A group must end on its line;
// otherwise they report " Missing " with ")" or "]" and return 0.

// As readGroup (group_readers.h), but the outer parentheses are removed.
TokenKind readInnerGroup(Compiler &c, TokenText &text);
// An operand: a group (as TokName), a qualified name es:[bx] or an indexed name t[bx].
TokenKind readOperand(Compiler &c, TokenText &text);
// The first operand after a statement's leading name: outer parentheses removed.
TokenKind readFirstOperand(Compiler &c, TokenText &text);

} // namespace morvel

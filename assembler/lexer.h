// Lexer: reads the line that the stack of line sources (line_source.h) put
// into lineBuffer one character at a time, with one character of push-back,
// over a fixed 128-entry class table.
// The character operations are inline: they run several times per source line.
#pragma once

#include <array>

#include "talbrin.h"

namespace talbrin {

// Character class bits.
inline constexpr uint8_t ClassLetter = 0x01; // $ . _ A-Z a-z
inline constexpr uint8_t ClassDigit = 0x02;  // 0-9
inline constexpr uint8_t ClassHex = 0x04;    // 0-9 A-F a-f

// The class bits of the codes 0..127; every code not named above has none.
inline constexpr std::array<uint8_t, 128> charClassTable = [] {
    std::array<uint8_t, 128> table{};
    for (int c = 'A'; c <= 'Z'; ++c)
        table[c] = ClassLetter;
    for (int c = 'a'; c <= 'z'; ++c)
        table[c] = ClassLetter;
    for (char c : {'$', '.', '_'})
        table[static_cast<uint8_t>(c)] = ClassLetter;
    for (int c = '0'; c <= '9'; ++c)
        table[c] = ClassDigit | ClassHex;
    for (int c = 'A'; c <= 'F'; ++c) {
        table[c] |= ClassHex;
        table[c + 'a' - 'A'] |= ClassHex;
    }
    return table;
}();

// Class bits of a character; bytes 128..255 (and negative values) have none.
inline uint8_t charClass(int c) {
    return c >= 0 && c < 128 ? charClassTable[static_cast<size_t>(c)] : 0;
}

// A letter: what a name starts with.
inline bool isLetter(char c) {
    return (charClass(static_cast<uint8_t>(c)) & ClassLetter) != 0;
}

// A letter or digit: what a name goes on with.
inline bool isNameChar(char c) {
    return (charClass(static_cast<uint8_t>(c)) & (ClassLetter | ClassDigit)) != 0;
}

// End mark returned by getStringChar at the closing delimiter.
inline constexpr int StringEnd = -1;

// The scanners below stop at the line's NUL without counting: lineCursor
// stays within 0..LineBufferSize - 1 (it never passes the NUL that ends the
// line), and the buffer's last byte is always NUL (the line sources keep it so).

// The character at lineCursor (0..255), or 0 at the end of the line; advances except at the end.
inline int getChar(Assembler &as) {
    int c = static_cast<uint8_t>(as.input.lineBuffer[as.input.lineCursor]);
    if (c != 0)
        ++as.input.lineCursor;
    return c;
}

// Moves lineCursor back by one, unless c is 0.
inline void ungetChar(Assembler &as, int c) {
    if (c != 0 && as.input.lineCursor > 0)
        --as.input.lineCursor;
}

// True for blank and TAB; one comparison for the common characters above ' '.
inline bool isBlank(uint8_t c) {
    return c <= ' ' && (c == ' ' || c == '\t');
}

// Consumes blanks and TABs and the next character, and returns that character.
inline int skipBlanks(Assembler &as) {
    int i = as.input.lineCursor;
    while (isBlank(static_cast<uint8_t>(as.input.lineBuffer[i])))
        ++i;
    int c = static_cast<uint8_t>(as.input.lineBuffer[i]);
    as.input.lineCursor = c != 0 ? i + 1 : i;
    return c;
}

// Consumes blanks and TABs and returns the character after them unread (0 at
// the end of the line): skipBlanks followed by ungetChar, in one step.
inline int peekNonBlank(Assembler &as) {
    int i = as.input.lineCursor;
    while (isBlank(static_cast<uint8_t>(as.input.lineBuffer[i])))
        ++i;
    as.input.lineCursor = i;
    return static_cast<uint8_t>(as.input.lineBuffer[i]);
}

// 0 at the end of the line or at ";" (consumed), else the next non-blank character.
int nextSignificant(Assembler &as);
// True when a non-blank character other than ";" follows; consumes only blanks.
bool moreOnLine(Assembler &as);
// Reads a name into buf; first < 0 means skip blanks and require a letter (else
// error q). Returns the name's folded key, foldedKey(buf), for the lookups.
uint64_t getIdentifier(Assembler &as, Name &buf, int first);
// The offset after the name that starts at offset start in lineBuffer, or
// after the one character there when no name starts there.
inline int nameEnd(const Assembler &as, int start) {
    int i = start;
    if (as.input.lineBuffer[i] == '\0')
        return i;
    if (!isLetter(as.input.lineBuffer[i]))
        return i + 1;
    ++i;
    while (isNameChar(as.input.lineBuffer[i]))
        ++i;
    return i;
}
// The name that starts at offset start in lineBuffer, all its characters.
inline std::string_view nameAt(const Assembler &as, int start) {
    return std::string_view(as.input.lineBuffer + start,
                            static_cast<size_t>(nameEnd(as, start) - start));
}
// The start of the name just read, which ends at lineCursor (a name never
// follows a name character directly).
inline int lastNameStart(const Assembler &as) {
    int i = as.input.lineCursor;
    while (i > 0 && isNameChar(as.input.lineBuffer[i - 1]))
        --i;
    return i;
}
// The name just read by getIdentifier as written, all its characters.
inline std::string_view wordText(const Assembler &as) {
    int start = lastNameStart(as);
    return std::string_view(as.input.lineBuffer + start,
                            static_cast<size_t>(as.input.lineCursor - start));
}
// The offset after the operation word: where its operands begin.
inline int operandsStart(const Assembler &as) {
    return nameEnd(as, as.messages.operationStart);
}
// Next character of a quoted text after escapes (0..255), or StringEnd at delim;
// error q at the end of the line. delim -1: no closing delimiter. Bytes 0x80..0xFF
// and octal escapes up to \377 are data like any other character.
int getStringChar(Assembler &as, int delim);

} // namespace talbrin

// Lexer: the blank, name and quoted-text readers over lineBuffer.
#include "lexer.h"

#include <array>

#include "diagnostics.h"
#include "tables.h"

namespace talbrin {

int nextSignificant(Assembler &as) {
    int c = skipBlanks(as);
    return c == ';' ? 0 : c;
}

bool moreOnLine(Assembler &as) {
    int c = skipBlanks(as);
    ungetChar(as, c);
    return c != 0 && c != ';';
}

namespace {

// A name character after the first (letter or digit) with A..Z folded to
// a..z; 0 for every byte that ends a name.
constexpr std::array<uint8_t, 256> nameCharFold = [] {
    std::array<uint8_t, 256> table{};
    for (int c = 0; c < 128; ++c)
        if (charClassTable[static_cast<size_t>(c)] & (ClassLetter | ClassDigit))
            table[static_cast<size_t>(c)] = caseFold[static_cast<size_t>(c)];
    return table;
}();

// The first character of a name folded as foldedKey folds it.
uint64_t foldedChar(int c) {
    return c >= 0 && c < 128 ? caseFold[static_cast<size_t>(c)] : static_cast<uint64_t>(c & 0xFF);
}

} // namespace

uint64_t getIdentifier(Assembler &as, Name &buf, int first) {
    if (first < 0) {
        first = skipBlanks(as);
        if ((charClass(first) & ClassLetter) == 0)
            reportFound(as, first, Cause::NameExpected);
    }
    // The folded key is gathered beside the name: the lookups take it.
    // The first loop takes the characters that count, the second skips the rest.
    buf = Name{};
    buf[0] = static_cast<char>(first);
    uint64_t key = foldedChar(first);
    int i = as.input.lineCursor; // the NUL at the line's end is no name character
    for (size_t n = 1; n < buf.size(); ++n, ++i) {
        auto c = static_cast<uint8_t>(as.input.lineBuffer[i]);
        uint8_t folded = nameCharFold[c];
        if (folded == 0)
            break; // the character that ends the name stays unread
        buf[n] = static_cast<char>(c);
        key |= static_cast<uint64_t>(folded) << (8 * n);
    }
    while (nameCharFold[static_cast<uint8_t>(as.input.lineBuffer[i])] != 0)
        ++i; // characters after the eighth are dropped
    as.input.lineCursor = i;
    return key;
}

// Value of a backslash escape whose first character after the backslash is e.
static int escapeValue(Assembler &as, int e) {
    if (e >= '0' && e <= '7') {
        int value = e - '0';
        for (int digits = 1; digits < 3; ++digits) {
            int c = getChar(as);
            if (c < '0' || c > '7') {
                ungetChar(as, c);
                break;
            }
            value = (value * 8 + (c - '0')) & 0xFF;
        }
        return value;
    }
    switch (e) {
    case 'b':
        return 8;
    case 'f':
        return 12;
    case 'n':
        return 10;
    case 'r':
        return 13;
    case 't':
        return 9;
    default:
        return e; // the character itself; 0 for a backslash at the end of the line
    }
}

int getStringChar(Assembler &as, int delim) {
    int c = getChar(as);
    if (c == 0)
        reportError(as, delim < 0 ? Cause::CharacterMissing : Cause::UnterminatedString);
    if (c == delim)
        return StringEnd;
    if (c != '\\')
        return c;
    return escapeValue(as, getChar(as));
}

} // namespace talbrin

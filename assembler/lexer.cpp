// Source input and lexer: the line source (include files first, then the
// source files in command-line order) and the name and quoted-text readers.
// Line numbering, conditionals and the location counter run on from one file
// into the next: no state is kept per file.
#include "lexer.h"

#include <array>

#include "diagnostics.h"
#include "listing.h"
#include "macros.h"
#include "tables.h"

namespace talbrin {

// Reads the next line piece of file into lineBuffer; false at its end. The
// buffer's last byte is set to NUL as well: the scanners rely on it.
static bool readInto(Assembler &as, SourceFile &file) {
    bool read = file.readLine(as.lineBuffer, LineBufferSize) >= 0;
    as.lineBuffer[LineBufferSize - 1] = '\0';
    return read;
}

bool readIncludeLine(Assembler &as) {
    SourceFile &include = *as.includeStack[static_cast<size_t>(as.includeTop)];
    if (readInto(as, include))
        return true;
    if (include.failed()) // as for an include file that cannot be opened
        reportOnLineOfItsOwn(as, Place{include.fileIndex, include.physicalLine(), 0},
                             Cause::IncludeCannotRead, include.name(), "read failed");
    endOfInput(as, inputDepth(as)); // a block begun in it is dropped
    as.includeStack[static_cast<size_t>(as.includeTop)].reset();
    --as.includeTop;
    startNewPage(as); // the listing goes on on a new page
    return false;
}

bool nextLine(Assembler &as) {
    if (as.macros.depth != 0 && nextExpansionLine(as))
        return true;
    while (as.includeTop >= 0)
        if (readIncludeLine(as))
            return true;
    while (as.currentInput <= as.lastInput) {
        SourceFile &source = *as.inputFiles[static_cast<size_t>(as.currentInput)];
        if (readInto(as, source))
            return true;
        if (source.failed())
            throw FatalError{
                fileFault(as, source.name(), ": cannot read.", "cannot read", source.readError()),
                1};
        ++as.currentInput;
    }
    return false;
}

LineOrigin currentLineOrigin(const Assembler &as) {
    const MacroState &m = as.macros;
    const MessageState &ms = as.messages;
    size_t depth = as.pass == 2 ? ms.lineDepth : m.depth;
    int includeTop = as.pass == 2 ? ms.lineIncludeTop : as.includeTop;
    LineOrigin origin;
    if (m.lineExpanded && depth > 0) {
        const Expansion &frame = m.frames[depth - 1];
        const std::vector<Place> &origins = frame.block->origins;
        size_t index = frame.lineIndex;
        if (index > 0 && index <= origins.size())
            origin.place = origins[index - 1];
        origin.place.column = 0;
        origin.fromBody = true;
        return origin;
    }
    const SourceFile *file = nullptr;
    if (includeTop >= 0)
        file = as.includeStack[static_cast<size_t>(includeTop)].get(); // none after .mexit
    else if (as.currentInput <= as.lastInput)
        file = as.inputFiles[static_cast<size_t>(as.currentInput)].get();
    if (file != nullptr) {
        origin.place = Place{file->fileIndex, file->physicalLine(), 0};
        origin.pieceStart = file->pieceStart();
    }
    return origin;
}

void noteLineOrigin(Assembler &as) {
    MessageState &ms = as.messages;
    ms.lineDepth = as.macros.depth;
    ms.lineDot = as.dot.value;
    ms.lineArea = as.dot.area;
    ms.dotJumped = false;
    ms.lineIncludeTop = as.includeTop;
}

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
    int i = as.lineCursor; // the NUL at the line's end is no name character
    for (size_t n = 1; n < buf.size(); ++n, ++i) {
        auto c = static_cast<uint8_t>(as.lineBuffer[i]);
        uint8_t folded = nameCharFold[c];
        if (folded == 0)
            break; // the character that ends the name stays unread
        buf[n] = static_cast<char>(c);
        key |= static_cast<uint64_t>(folded) << (8 * n);
    }
    while (nameCharFold[static_cast<uint8_t>(as.lineBuffer[i])] != 0)
        ++i; // characters after the eighth are dropped
    as.lineCursor = i;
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

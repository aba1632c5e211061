// Relocatable object file (REL): the header at the start of pass 2 (radix,
// counts, module, then the symbols without area and each area followed by its
// symbols, numbered in that order), and the T/R byte lists. Numbers are
// formatted by hand in the listing radix: hexadecimal, octal or decimal.
#include "object_file.h"

#include <cstring>
#include <vector>

#include "tables.h"

namespace talbrin {

namespace {

constexpr char digitChars[] = "0123456789ABCDEF";

// Radix forms: (letter, base, symbol value width, byte width) per listRadix.
struct RadixForm {
    char letter;     // radix line
    unsigned base;   // 16, 8 or 10
    int valueWidth;  // zero-filled symbol value
    int byteWidth;   // zero-filled byte field
};
constexpr RadixForm radixForms[] = {
    // letter base value byte
    {'X', 16, 4, 2}, // 0: hexadecimal
    {'Q', 8, 6, 3},  // 1: octal
    {'D', 10, 5, 3}, // 2: decimal
};

const RadixForm &formOf(const Assembler &as) {
    return radixForms[as.listRadix >= 0 && as.listRadix <= 2 ? as.listRadix : 0];
}

// Appends value in base with at least width digits (zero-filled); returns the new length.
size_t appendNumber(char *out, size_t length, unsigned value, unsigned base, int width) {
    char digits[24];
    int count = 0;
    do {
        digits[count++] = digitChars[value % base];
        value /= base;
    } while (value != 0);
    while (count < width)
        digits[count++] = '0';
    while (count > 0)
        out[length++] = digits[--count];
    return length;
}

size_t appendText(char *out, size_t length, std::string_view text) {
    for (char c : text)
        out[length++] = c;
    return length;
}

void writeLine(Assembler &as, const char *text, size_t length) {
    as.objectFile->write(std::string_view(text, length));
}

// Numbers the symbols from `number` on and writes their S lines.
void writeSymbolsOf(Assembler &as, const std::vector<Symbol *> &symbols, uint16_t &number) {
    for (Symbol *symbol : symbols) {
        symbol->ref = number++;
        writeSymbolRecord(as, *symbol);
    }
}

} // namespace

void writeObjectHeader(Assembler &as) {
    const RadixForm &form = formOf(as);
    unsigned areaCount = static_cast<uint16_t>(as.areaList->ref + 1); // 16-bit, as numbered

    // The areas by number (the newest area of a number wins, as a list walk finds it).
    std::vector<const Area *> areaByRef(areaCount, nullptr);
    for (const Area *a = as.areaList; a; a = a->link)
        if (a->ref < areaCount && areaByRef[a->ref] == nullptr)
            areaByRef[a->ref] = a;

    // Global symbols grouped by area, each group in chain order; group areaCount: no area.
    std::vector<std::vector<Symbol *>> groups(areaCount + 1);
    unsigned globalCount = 0;
    for (Symbol *head : as.symbolHash)
        for (Symbol *s = head; s; s = s->link) {
            if ((s->flags & SymGlobal) == 0)
                continue;
            ++globalCount;
            if (s->area == nullptr)
                groups[areaCount].push_back(s);
            else if (s->area->ref < areaCount && areaByRef[s->area->ref] == s->area)
                groups[s->area->ref].push_back(s);
        }

    char line[96];
    size_t length = 0;
    line[length++] = form.letter;
    line[length++] = highByteFirst ? 'H' : 'L';
    line[length++] = '\n';
    length = appendText(line, length, "H ");
    length = appendNumber(line, length, areaCount, form.base, 0);
    length = appendText(line, length, " areas ");
    length = appendNumber(line, length, globalCount & 0xFFFF, form.base, 0);
    length = appendText(line, length, " global symbols\n");
    if (as.moduleName[0] != '\0') {
        length = appendText(line, length, "M ");
        length = appendText(line, length, nameText(as.moduleName));
        line[length++] = '\n';
    }
    writeLine(as, line, length);

    uint16_t number = 0;
    writeSymbolsOf(as, groups[areaCount], number);
    for (unsigned ref = 0; ref < areaCount; ++ref) {
        if (areaByRef[ref] == nullptr)
            continue;
        writeAreaRecord(as, *areaByRef[ref]);
        writeSymbolsOf(as, groups[ref], number);
    }
}

void writeAreaRecord(Assembler &as, const Area &area) {
    const RadixForm &form = formOf(as);
    char line[64];
    size_t length = appendText(line, 0, "A ");
    length = appendText(line, length, nameText(area.name));
    length = appendText(line, length, " size ");
    length = appendNumber(line, length, area.size, form.base, 0);
    length = appendText(line, length, " flags ");
    length = appendNumber(line, length, area.flags, form.base, 0);
    line[length++] = '\n';
    writeLine(as, line, length);
}

void writeSymbolRecord(Assembler &as, const Symbol &symbol) {
    const RadixForm &form = formOf(as);
    char line[48];
    size_t length = appendText(line, 0, "S ");
    length = appendText(line, length, nameText(symbol.name));
    length = appendText(line, length, symbol.type != 0 ? " Def" : " Ref");
    length = appendNumber(line, length, symbol.value, form.base, form.valueWidth);
    line[length++] = '\n';
    writeLine(as, line, length);
}

void writeByteList(Assembler &as, const uint8_t *bytes, int count) {
    // The " %02X", " %03o" and " %03u" fields of all 256 bytes, built once.
    struct ByteFields {
        char text[3][256][4]; // per listRadix and byte: blank and digits
    };
    static const ByteFields fields = [] {
        ByteFields f{};
        for (int radix = 0; radix < 3; ++radix)
            for (unsigned b = 0; b < 256; ++b) {
                f.text[radix][b][0] = ' ';
                appendNumber(f.text[radix][b], 1, b, radixForms[radix].base, radixForms[radix].byteWidth);
            }
        return f;
    }();
    const RadixForm &form = formOf(as);
    const size_t width = static_cast<size_t>(form.byteWidth) + 1;
    const auto &table = fields.text[&form - radixForms];
    constexpr size_t limit = ObjectRecordSize * 4; // characters of one line piece
    char text[limit + 4]; // room for the whole 4-byte field copied after the last
    size_t length = 0;
    for (int i = 0; i < count; ++i) {
        if (length + width > limit) {
            writeLine(as, text, length);
            length = 0;
        }
        // A fixed 4-byte copy (the field and maybe a byte past it, overwritten
        // by the next field) is a single move; a copy of `width` bytes is a call.
        std::memcpy(text + length, table[bytes[i]], 4);
        length += width;
    }
    writeLine(as, text, length);
}

} // namespace talbrin

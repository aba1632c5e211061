// Relocatable object file (REL): the header at the start of pass 2 (radix,
// counts, module, then the symbols without area and each area followed by its
// symbols, numbered in that order), and the T/R byte lists.
#include "object_file.h"

#include <array>
#include <cstring>
#include <vector>

#include "numbers.h"
#include "tables.h"

namespace talbrin {

namespace {

// Appends value in the radix of the outputs with at least width digits
// (zero-filled); returns the new length.
size_t appendNumber(const Assembler &as, char *out, size_t length, unsigned value, int width) {
    char *end = formatNumber(out + length, value, radixForm(as.options.listRadix).base, width, '0');
    return static_cast<size_t>(end - out);
}

size_t appendText(char *out, size_t length, std::string_view text) {
    for (char c : text)
        out[length++] = c;
    return length;
}

void writeLine(Assembler &as, const char *text, size_t length) {
    as.objectFile->write(std::string_view(text, length));
}

// One A line.
void writeAreaRecord(Assembler &as, const Area &area) {
    char line[64];
    size_t length = appendText(line, 0, "A ");
    length = appendText(line, length, nameText(area.name));
    length = appendText(line, length, " size ");
    length = appendNumber(as, line, length, area.size, 0);
    length = appendText(line, length, " flags ");
    length = appendNumber(as, line, length, area.flags, 0);
    line[length++] = '\n';
    writeLine(as, line, length);
}

// One S line.
void writeSymbolRecord(Assembler &as, const Symbol &symbol) {
    char line[48];
    size_t length = appendText(line, 0, "S ");
    length = appendText(line, length, nameText(symbol.name));
    length = appendText(line, length, symbol.type != 0 ? " Def" : " Ref");
    length =
        appendNumber(as, line, length, symbol.value, radixForm(as.options.listRadix).wordDigits);
    line[length++] = '\n';
    writeLine(as, line, length);
}

// Numbers the symbols from `number` on and writes their S lines.
void writeSymbolsOf(Assembler &as, const std::vector<Symbol *> &symbols, uint16_t &number) {
    for (Symbol *symbol : symbols) {
        symbol->ref = number++;
        writeSymbolRecord(as, *symbol);
    }
}

constexpr size_t SymbolGroups = 64; // groups of the symbol order

// The group of a symbol in the symbol order: the sum of its case-folded name
// bytes, modulo 64.
size_t symbolGroup(const Name &name) {
    unsigned sum = 0;
    for (char c : name) {
        auto code = static_cast<uint8_t>(c);
        sum += code < 128 ? caseFold[code] : code;
    }
    return sum % SymbolGroups;
}

// The global symbols in the order of the file's symbol list: group by group
// (symbolGroup), each group newest first; dot, made before all others, is
// the last of its group.
std::vector<Symbol *> globalsInOrder(Assembler &as) {
    std::array<std::vector<Symbol *>, SymbolGroups> groups;
    for (auto s = as.symbolStore.rbegin(); s != as.symbolStore.rend(); ++s)
        if (s->flags & SymGlobal)
            groups[symbolGroup(s->name)].push_back(&*s);
    if (as.dot.flags & SymGlobal)
        groups[symbolGroup(as.dot.name)].push_back(&as.dot);
    std::vector<Symbol *> ordered;
    for (const std::vector<Symbol *> &group : groups)
        ordered.insert(ordered.end(), group.begin(), group.end());
    return ordered;
}

} // namespace

void writeObjectHeader(Assembler &as) {
    unsigned areaCount = static_cast<uint16_t>(as.areaList->ref + 1); // 16-bit, as numbered

    // The areas by number (the newest area of a number wins, as a list walk finds it).
    std::vector<const Area *> areaByRef(areaCount, nullptr);
    for (const Area *a = as.areaList; a; a = a->link)
        if (a->ref < areaCount && areaByRef[a->ref] == nullptr)
            areaByRef[a->ref] = a;

    // Global symbols by area, each area's in the symbol order; group areaCount: no area.
    std::vector<std::vector<Symbol *>> groups(areaCount + 1);
    std::vector<Symbol *> globals = globalsInOrder(as);
    unsigned globalCount = static_cast<unsigned>(globals.size());
    for (Symbol *s : globals) {
        if (s->area == nullptr)
            groups[areaCount].push_back(s);
        else if (s->area->ref < areaCount && areaByRef[s->area->ref] == s->area)
            groups[s->area->ref].push_back(s);
    }

    char line[96];
    size_t length = 0;
    line[length++] = radixForm(as.options.listRadix).letter;
    line[length++] = 'L'; // words are stored low byte first
    line[length++] = '\n';
    length = appendText(line, length, "H ");
    length = appendNumber(as, line, length, areaCount, 0);
    length = appendText(line, length, " areas ");
    length = appendNumber(as, line, length, globalCount & 0xFFFF, 0);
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

void writeCodeLines(Assembler &as) {
    const auto &texts = byteTexts[static_cast<size_t>(as.options.listRadix)];
    const size_t digits = static_cast<size_t>(radixForm(as.options.listRadix).byteDigits);
    // letter, 16 fields of a blank and up to 3 digits, line end; twice, with
    // the spare chars of the last byte text copy
    char *start = as.objectFile->space(2 * (2 + ObjectRecordSize * 4) + sizeof(ByteText));
    char *out = start;
    auto writeLine = [&](char letter, const uint8_t *bytes, int count) {
        *out++ = letter;
        for (int i = 0; i < count; ++i) {
            *out++ = ' ';
            std::memcpy(out, texts[bytes[i]].data(), sizeof(ByteText));
            out += digits;
        }
        *out++ = '\n';
    };
    writeLine('T', as.codeRecord, as.codeLength);
    writeLine('R', as.relocRecord, as.relocLength);
    as.objectFile->commit(out);
}

} // namespace talbrin

// Relocatable object file (REL): the header at the start of pass 2 (radix,
// counts, module, then the symbols without area and each area followed by its
// symbols, numbered in that order), and the T/R byte lists.
#include "object_file.h"

#include <array>
#include <string>
#include <vector>

#include "numbers.h"
#include "tables.h"

namespace talbrin {

namespace {

// Appends value in the radix of the outputs with at least width digits (zero-filled).
void appendRadixNumber(const Assembler &as, std::string &out, unsigned value, int width) {
    appendNumber(out, value, radixForm(as.options.listRadix).base, width, '0');
}

// One A line.
void writeAreaRecord(Assembler &as, const Area &area) {
    std::string line = "A ";
    line += nameText(area.name);
    line += " size ";
    appendRadixNumber(as, line, area.size, 0);
    line += " flags ";
    appendRadixNumber(as, line, area.flags, 0);
    line += '\n';
    as.objectFile->write(line);
}

// One S line.
void writeSymbolRecord(Assembler &as, const Symbol &symbol) {
    std::string line = "S ";
    line += nameText(symbol.name);
    line += symbol.type != 0 ? " Def" : " Ref";
    appendRadixNumber(as, line, symbol.value, radixForm(as.options.listRadix).wordDigits);
    line += '\n';
    as.objectFile->write(line);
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
    for (auto s = as.symbols.symbolStore.rbegin(); s != as.symbols.symbolStore.rend(); ++s)
        if (s->flags & SymGlobal)
            groups[symbolGroup(s->name)].push_back(&*s);
    if (as.symbols.dot.flags & SymGlobal)
        groups[symbolGroup(as.symbols.dot.name)].push_back(&as.symbols.dot);
    std::vector<Symbol *> ordered;
    for (const std::vector<Symbol *> &group : groups)
        ordered.insert(ordered.end(), group.begin(), group.end());
    return ordered;
}

} // namespace

void writeObjectHeader(Assembler &as) {
    unsigned areaCount = static_cast<uint16_t>(as.symbols.areaList->ref + 1); // 16-bit, as numbered

    // The areas by number (the newest area of a number wins, as a list walk finds it).
    std::vector<const Area *> areaByRef(areaCount, nullptr);
    for (const Area *a = as.symbols.areaList; a; a = a->link)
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

    std::string lines;
    lines += radixForm(as.options.listRadix).letter;
    lines += "L\n"; // words are stored low byte first
    lines += "H ";
    appendRadixNumber(as, lines, areaCount, 0);
    lines += " areas ";
    appendRadixNumber(as, lines, globalCount & 0xFFFF, 0);
    lines += " global symbols\n";
    if (as.statements.moduleName[0] != '\0') {
        lines += "M ";
        lines += nameText(as.statements.moduleName);
        lines += '\n';
    }
    as.objectFile->write(lines);

    uint16_t number = 0;
    writeSymbolsOf(as, groups[areaCount], number);
    for (unsigned ref = 0; ref < areaCount; ++ref) {
        if (areaByRef[ref] == nullptr)
            continue;
        writeAreaRecord(as, *areaByRef[ref]);
        writeSymbolsOf(as, groups[ref], number);
    }
}

namespace {

// The length of a T or R line of count bytes: the letter, a blank and the
// digits of each byte, the line end.
size_t byteLineLength(const RadixForm &form, int count) {
    return 1 + static_cast<size_t>(count) * static_cast<size_t>(1 + form.byteDigits) + 1;
}

// Puts one T or R line into out from `at` on, over the blanks there: the
// letter, the digits of each byte after their blank, the line end.
void putByteLine(const Assembler &as, std::string &out, size_t at, char letter,
                 const uint8_t *bytes, int count) {
    const RadixForm &form = radixForm(as.options.listRadix);
    out[at] = letter;
    putByteFields(out, at + 2, static_cast<size_t>(1 + form.byteDigits), bytes,
                  static_cast<size_t>(count), as.options.listRadix);
    out[at + byteLineLength(form, count) - 1] = '\n';
}

} // namespace

// The pair is laid out in blanks whole and both lines put in place.
void writeCodeLines(Assembler &as) {
    const RadixForm &form = radixForm(as.options.listRadix);
    const size_t codeLength = byteLineLength(form, as.code.codeLength);
    std::string &lines = as.code.objectText;
    lines.assign(codeLength + byteLineLength(form, as.code.relocLength), ' ');
    putByteLine(as, lines, 0, 'T', as.code.codeRecord, as.code.codeLength);
    putByteLine(as, lines, codeLength, 'R', as.code.relocRecord, as.code.relocLength);
    as.objectFile->write(lines);
}

} // namespace talbrin

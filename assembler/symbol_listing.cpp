// Symbol and area table listing: every symbol but "." in ascending order of
// its stored name (unsigned bytes, a prefix first), three entries a row, then
// every area oldest first on a single page. The order is found with std::sort
// on the names read as big-endian 64-bit keys, which orders exactly like the
// byte-by-byte comparison (NUL padding sorts below every character).
#include "symbol_listing.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include "listing.h"

namespace talbrin {

namespace {

// How one listing radix writes the fields of both tables.
struct TableFormat {
    unsigned base;              // number base of every field
    int symbolAreaLead;         // blanks before a symbol's area number
    int symbolAreaDigits;       // width of a symbol's area number (blank-filled)
    int valueLead;              // blanks before a symbol's value
    int valueDigits;            // digits of a value (zero-filled)
    const char *undefinedValue; // value column of an undefined symbol
    int areaLead;               // blanks before the number in the area table
    int areaDigits;             // width of that number (blank-filled)
    int sizeDigits;             // width of the size (blank-filled)
};

// base area  value        undefined   area   size
constexpr TableFormat tableFormats[] = {
    {16, 1, 2, 2, 4, "  **** ", 2, 2, 4}, // " %2X ", "  %04X ", "  %2X ", "size %4X   flags %X"
    {8, 0, 3, 0, 6, "****** ", 1, 3, 6},  // "%3o ",  "%06o ",   " %3o ",  "size %6o   flags %o"
    {10, 0, 3, 1, 5, " ***** ", 1, 3, 5}, // "%3u ",  " %05u ",  " %3u ",  "size %5u   flags %u"
};

constexpr int EntryLetters = 4; // the attribute letters of an entry padded to this width
constexpr int EntriesPerRow = 3;
constexpr int NumberRoom = 12; // widest formatted 16-bit number plus its blanks

const TableFormat &formatOf(const Assembler &as) {
    int radix = as.listRadix;
    if (radix < 0 || radix > 2) radix = 0;
    return tableFormats[radix];
}

void setSubtitle(Assembler &as, const char *text) {
    std::strncpy(as.subtitleText, text, TextCapacity);
    as.subtitleText[TextCapacity] = '\0';
}

// The name as a number whose unsigned order is the byte order of the name.
uint64_t sortKey(const Name &name) {
    uint64_t key = 0;
    for (char c : name)
        key = key << 8 | static_cast<uint8_t>(c);
    return key;
}

using SortEntry = std::pair<uint64_t, const Symbol *>;

// Every symbol of the 64 chains except "." (chain by chain, each from its
// head), in one walk: the chains are long lists, so each walk costs a cache
// miss per symbol. False when there is no memory for the array.
bool collectSymbols(const Assembler &as, std::vector<SortEntry> &entries) {
    try {
        for (const Symbol *head : as.symbolHash)
            for (const Symbol *sym = head; sym != nullptr; sym = sym->link)
                if (sym != &as.dot) entries.emplace_back(sortKey(sym->name), sym);
    } catch (const std::bad_alloc &) {
        return false;
    }
    return true;
}

// One entry: area column, name, '=' marker, value column, attribute letters.
// Returns the end; letters gets the number of attribute letters written.
char *formatEntry(const TableFormat &format, const Symbol &sym, char *out, int &letters) {
    if (sym.area != nullptr) {
        out = formatBlanks(out, format.symbolAreaLead);
        out = formatNumber(out, sym.area->ref, format.base, format.symbolAreaDigits, ' ');
        *out++ = ' ';
    } else {
        out = formatBlanks(out, 4);
    }
    out = formatName(out, sym.name);
    *out++ = (sym.flags & SymAssigned) ? '=' : ' ';
    if (sym.type == 0) {
        size_t length = std::strlen(format.undefinedValue);
        std::memcpy(out, format.undefinedValue, length);
        out += length;
    } else {
        out = formatBlanks(out, format.valueLead);
        out = formatNumber(out, sym.value, format.base, format.valueDigits, '0');
        *out++ = ' ';
    }
    char *lettersStart = out;
    if (sym.flags & SymGlobal) *out++ = 'G';
    if (sym.area != nullptr) *out++ = 'R';
    if (sym.type == 0) *out++ = 'X';
    letters = static_cast<int>(out - lettersStart);
    return out;
}

void writeSymbolRows(Assembler &as, OutputFile &file, const std::vector<SortEntry> &entries) {
    const TableFormat &format = formatOf(as);
    char text[2 * NumberRoom + 8 + 1 + 3 + EntryLetters + 2 + 1];
    for (size_t k = 1; k <= entries.size(); ++k) {
        int letters = 0;
        char *end = formatEntry(format, *entries[k - 1].second, text, letters);
        if (k % EntriesPerRow == 0) {
            *end++ = '\n';
            file.write(std::string_view(text, static_cast<size_t>(end - text)));
            pageCheck(as, file);
            continue;
        }
        if (k < entries.size()) {
            end = formatBlanks(end, EntryLetters - letters);
            *end++ = '|';
            *end++ = ' ';
        }
        file.write(std::string_view(text, static_cast<size_t>(end - text)));
    }
    file.put('\n');
}

void startSymbolTable(Assembler &as, OutputFile &file) {
    setSubtitle(as, "Symbol Table");
    as.pageLines = PageLength;
    if (&file == as.symbolFile.get()) as.pageNumber = 0;
    pageCheck(as, file);
}

void listAreaTable(Assembler &as, OutputFile &file) {
    setSubtitle(as, "Area Table");
    as.pageLines = PageLength;
    pageCheck(as, file);

    std::vector<const Area *> oldestFirst;
    for (const Area *area = as.areaList; area != nullptr; area = area->link)
        oldestFirst.push_back(area);
    std::reverse(oldestFirst.begin(), oldestFirst.end());

    const TableFormat &format = formatOf(as);
    char text[3 * NumberRoom + 8 + 32];
    for (const Area *area : oldestFirst) {
        char *end = formatBlanks(text, format.areaLead);
        end = formatNumber(end, area->ref, format.base, format.areaDigits, ' ');
        *end++ = ' ';
        end = formatName(end, area->name);
        constexpr std::string_view sizeLabel = "   size ";
        constexpr std::string_view flagsLabel = "   flags ";
        end = std::copy(sizeLabel.begin(), sizeLabel.end(), end);
        end = formatNumber(end, area->size, format.base, format.sizeDigits, ' ');
        end = std::copy(flagsLabel.begin(), flagsLabel.end(), end);
        end = formatNumber(end, area->flags, format.base, 0, ' ');
        *end++ = '\n';
        file.write(std::string_view(text, static_cast<size_t>(end - text)));
    }
}

} // namespace

void listSymbols(Assembler &as, OutputFile &file) {
    startSymbolTable(as, file);
    std::vector<SortEntry> entries;
    if (!collectSymbols(as, entries)) {
        file.write("Insufficient space to build Symbol Table.\n");
        return;
    }
    if (!entries.empty()) {
        std::sort(entries.begin(), entries.end(),
                  [](const SortEntry &a, const SortEntry &b) { return a.first < b.first; });
        writeSymbolRows(as, file, entries);
    }
    listAreaTable(as, file);
}

} // namespace talbrin

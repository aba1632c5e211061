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
#include "numbers.h"

namespace talbrin {

namespace {

constexpr int AreaColumn = 4;       // a symbol's area number and its blanks ("  0 ")
constexpr int ValueColumn = 7;      // a symbol's value and its blanks ("  0000 ")
constexpr int AreaNumberColumn = 4; // the area table's number and its leading blanks
constexpr int EntryLetters = 4;     // the attribute letters of an entry padded to this width
constexpr int EntriesPerRow = 3;
constexpr int NumberRoom = 12; // widest formatted 16-bit number plus its blanks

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

// Every symbol but "." (which is not in the store). False when there is no
// memory for the array.
bool collectSymbols(const Assembler &as, std::vector<SortEntry> &entries) {
    try {
        entries.reserve(as.symbolStore.size());
        for (const Symbol &sym : as.symbolStore)
            entries.emplace_back(sortKey(sym.name), &sym);
    } catch (const std::bad_alloc &) {
        return false;
    }
    return true;
}

// One entry: area column, name, '=' marker, value column, attribute letters.
// Returns the end; letters gets the number of attribute letters written.
char *formatEntry(const RadixForm &form, const Symbol &sym, char *out, int &letters) {
    if (sym.area != nullptr) {
        out = formatBlanks(out, AreaColumn - 1 - form.byteDigits);
        out = formatNumber(out, sym.area->ref, form.base, form.byteDigits, ' ');
        *out++ = ' ';
    } else {
        out = formatBlanks(out, AreaColumn);
    }
    out = formatName(out, sym.name);
    *out++ = (sym.flags & SymAssigned) ? '=' : ' ';
    out = formatBlanks(out, ValueColumn - 1 - form.wordDigits);
    if (sym.type == 0) {
        std::memset(out, '*', static_cast<size_t>(form.wordDigits)); // no value
        out += form.wordDigits;
    } else {
        out = formatNumber(out, sym.value, form.base, form.wordDigits, '0');
    }
    *out++ = ' ';
    char *lettersStart = out;
    if (sym.flags & SymGlobal)
        *out++ = 'G';
    if (sym.area != nullptr)
        *out++ = 'R';
    if (sym.type == 0)
        *out++ = 'X';
    letters = static_cast<int>(out - lettersStart);
    return out;
}

void writeSymbolRows(Assembler &as, OutputFile &file, const std::vector<SortEntry> &entries) {
    const RadixForm &form = radixForm(as.options.listRadix);
    char text[2 * NumberRoom + 8 + 1 + 3 + EntryLetters + 2 + 1];
    for (size_t k = 1; k <= entries.size(); ++k) {
        int letters = 0;
        char *end = formatEntry(form, *entries[k - 1].second, text, letters);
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
    startNewPage(as);
    if (&file == as.symbolFile.get())
        as.pageNumber = 0;
    pageCheck(as, file);
}

void listAreaTable(Assembler &as, OutputFile &file) {
    setSubtitle(as, "Area Table");
    startNewPage(as);
    pageCheck(as, file);

    std::vector<const Area *> oldestFirst;
    for (const Area *area = as.areaList; area != nullptr; area = area->link)
        oldestFirst.push_back(area);
    std::reverse(oldestFirst.begin(), oldestFirst.end());

    const RadixForm &form = radixForm(as.options.listRadix);
    char text[3 * NumberRoom + 8 + 32];
    for (const Area *area : oldestFirst) {
        char *end = formatBlanks(text, AreaNumberColumn - form.byteDigits);
        end = formatNumber(end, area->ref, form.base, form.byteDigits, ' ');
        *end++ = ' ';
        end = formatName(end, area->name);
        constexpr std::string_view sizeLabel = "   size ";
        constexpr std::string_view flagsLabel = "   flags ";
        end = std::copy(sizeLabel.begin(), sizeLabel.end(), end);
        end = formatNumber(end, area->size, form.base, form.wordDigits, ' ');
        end = std::copy(flagsLabel.begin(), flagsLabel.end(), end);
        end = formatNumber(end, area->flags, form.base, 0, ' ');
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

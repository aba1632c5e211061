// Symbol and area table listing: every symbol but "." in ascending order of
// its stored name (unsigned bytes, a prefix first), three entries a row, then
// every area oldest first on a single page. The order is found with std::sort
// on the names read as big-endian 64-bit keys, which orders exactly like the
// byte-by-byte comparison (NUL padding sorts below every character).
#include "symbol_listing.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <tuple>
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

void setSubtitle(Assembler &as, const char *text) {
    std::strncpy(as.listing.subtitleText, text, TextCapacity);
    as.listing.subtitleText[TextCapacity] = '\0';
}

// The name as a number whose unsigned order is the byte order of the name.
uint64_t sortKey(const Name &name) {
    uint64_t key = 0;
    for (char c : name)
        key = key << 8 | static_cast<uint8_t>(c);
    return key;
}

using SortEntry = std::pair<uint64_t, const Symbol *>;

// One entry: area column, name, '=' marker, value column, attribute letters.
// The entry is laid out in blanks first and its fields put in place; an area
// number longer than a byte's digits widens the area column. Returns the
// number of attribute letters written.
int appendEntry(const RadixForm &form, const Symbol &sym, std::string &out) {
    const int refDigits = sym.area != nullptr ? digitCount(sym.area->ref, form.base) : 0;
    const auto areaWidth =
        static_cast<size_t>(AreaColumn + std::max(refDigits - form.byteDigits, 0));
    const bool global = (sym.flags & SymGlobal) != 0;
    const bool relocatable = sym.area != nullptr;
    const bool undefined = sym.type == 0;
    const int letters = int{global} + int{relocatable} + int{undefined};

    const size_t start = out.size();
    const size_t name = start + areaWidth;
    const size_t marker = name + std::tuple_size_v<Name>;
    const size_t value = marker + 1 + static_cast<size_t>(ValueColumn - 1 - form.wordDigits);
    size_t letter = marker + 1 + ValueColumn;
    out.append(letter + static_cast<size_t>(letters) - start, ' ');

    if (relocatable)
        putDigits(out, name - 1 - static_cast<size_t>(refDigits), refDigits, sym.area->ref,
                  form.base);
    std::replace_copy(sym.name.begin(), sym.name.end(),
                      out.begin() + static_cast<std::ptrdiff_t>(name), '\0', ' ');
    if (sym.flags & SymAssigned)
        out[marker] = '=';
    if (undefined) // no value
        std::fill_n(out.begin() + static_cast<std::ptrdiff_t>(value), form.wordDigits, '*');
    else
        putDigits(out, value, form.wordDigits, sym.value, form.base);
    if (global)
        out[letter++] = 'G';
    if (relocatable)
        out[letter++] = 'R';
    if (undefined)
        out[letter] = 'X';
    return letters;
}

// The entries, three a row; each row is composed in one string and written whole.
void writeSymbolRows(Assembler &as, OutputFile &file, const SortEntry *entries, size_t count) {
    const RadixForm &form = radixForm(as.options.listRadix);
    std::string text;
    for (size_t k = 1; k <= count; ++k) {
        int letters = appendEntry(form, *entries[k - 1].second, text);
        if (k % EntriesPerRow == 0) {
            text += '\n';
            file.write(text);
            text.clear();
            pageCheck(as, file);
            continue;
        }
        if (k < count) {
            appendBlanks(text, EntryLetters - letters);
            text += "| ";
        }
    }
    text += '\n';
    file.write(text);
}

void startSymbolTable(Assembler &as, OutputFile &file) {
    setSubtitle(as, "Symbol Table");
    startNewPage(as);
    if (&file == as.symbolFile.get())
        as.listing.pageNumber = 0;
    pageCheck(as, file);
}

void listAreaTable(Assembler &as, OutputFile &file) {
    setSubtitle(as, "Area Table");
    startNewPage(as);
    pageCheck(as, file);

    std::vector<const Area *> oldestFirst;
    for (const Area *area = as.symbols.areaList; area != nullptr; area = area->link)
        oldestFirst.push_back(area);
    std::reverse(oldestFirst.begin(), oldestFirst.end());

    const RadixForm &form = radixForm(as.options.listRadix);
    std::string text;
    for (const Area *area : oldestFirst) {
        text.clear();
        appendBlanks(text, AreaNumberColumn - form.byteDigits);
        appendNumber(text, area->ref, form.base, form.byteDigits, ' ');
        text += ' ';
        appendName(text, area->name);
        text += "   size ";
        appendNumber(text, area->size, form.base, form.wordDigits, ' ');
        text += "   flags ";
        appendNumber(text, area->flags, form.base, 0, ' ');
        text += '\n';
        file.write(text);
    }
}

} // namespace

void listSymbols(Assembler &as, OutputFile &file) {
    startSymbolTable(as, file);
    // Every symbol but "." (which is not in the store), in an array that may
    // be refused: the listing then says so and the run goes on.
    size_t count = as.symbols.symbolStore.size();
    std::unique_ptr<SortEntry[]> entries(new (std::nothrow) SortEntry[count]);
    if (!entries) {
        file.write("Insufficient space to build Symbol Table.\n");
        return;
    }
    for (size_t i = 0; i < count; ++i)
        entries[i] = SortEntry(sortKey(as.symbols.symbolStore[i].name), &as.symbols.symbolStore[i]);
    if (count > 0) {
        std::sort(entries.get(), entries.get() + count,
                  [](const SortEntry &a, const SortEntry &b) { return a.first < b.first; });
        writeSymbolRows(as, file, entries.get(), count);
    }
    listAreaTable(as, file);
}

} // namespace talbrin

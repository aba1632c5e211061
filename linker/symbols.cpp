// Symbol definitions, references and the two sorted orders. The orders are
// radix sorts on the name key (unique among defined symbols) and the address,
// so they stay linear in the symbol count.
#include "symbols.h"

#include "messages.h"

#include <array>

namespace veslin {

namespace {

// The index of the symbol named by module m's S line entry, entered
// (undefined, named by that line) if it is new.
std::uint32_t symbolFor(Linker &linker, std::uint32_t m, std::uint32_t entry) {
    const Module &module = linker.modules[m];
    const SymbolEntry &line = module.symbols[entry];
    NameKey key = nameKey(entryName(module, line));
    std::uint32_t index = linker.symbolIndex.find(key);
    if (index != NameIndex::NotFound)
        return index;
    index = static_cast<std::uint32_t>(linker.symbols.size());
    linker.symbolIndex.insert(key, index);
    Symbol symbol;
    symbol.key = key;
    symbol.definition = {m, line.line};
    symbol.entry = entry;
    linker.symbols.push_back(symbol);
    return index;
}

// Stable counting sort of order by the byte at shift of each symbol's sort
// key; a byte that all share leaves the order as it is and is skipped.
template <class KeyOf>
void sortByByte(std::vector<std::uint32_t> &order, std::vector<std::uint32_t> &spare, KeyOf keyOf,
                int shift) {
    std::array<std::size_t, 257> start{};
    for (std::uint32_t i : order)
        ++start[(keyOf(i) >> shift & 0xFF) + 1];
    for (std::size_t b = 1; b < start.size(); ++b) {
        if (start[b] == order.size())
            return;
        start[b] += start[b - 1];
    }
    spare.resize(order.size());
    for (std::uint32_t i : order)
        spare[start[keyOf(i) >> shift & 0xFF]++] = i;
    order.swap(spare);
}

// The defined symbols sorted by the 64-bit key that keyOf gives each symbol
// index (a radix sort, least significant byte first).
template <class KeyOf> std::vector<std::uint32_t> sortedSymbols(const Linker &linker, KeyOf keyOf) {
    std::vector<std::uint32_t> order;
    for (std::uint32_t i = 0; i < linker.symbols.size(); ++i)
        if (linker.symbols[i].defined)
            order.push_back(i);
    std::vector<std::uint32_t> spare;
    for (int shift = 0; shift < 64; shift += 8)
        sortByByte(order, spare, keyOf, shift);
    return order;
}

} // namespace

void defineSymbols(Linker &linker) {
    std::size_t definitions = 0;
    for (const Module &module : linker.modules)
        for (const SymbolEntry &entry : module.symbols)
            definitions += entry.defined ? 1 : 0;
    linker.symbols.reserve(definitions);
    linker.symbolIndex.reserve(definitions);
    for (std::uint32_t m = 0; m < linker.modules.size(); ++m) {
        Module &module = linker.modules[m];
        for (std::uint32_t e = 0; e < module.symbols.size(); ++e) {
            SymbolEntry &entry = module.symbols[e];
            if (!entry.defined)
                continue;
            entry.symbol = symbolFor(linker, m, e);
            Symbol &symbol = linker.symbols[entry.symbol];
            Place here{m, entry.line};
            if (symbol.defined) {
                reportAt(linker, here,
                         "symbol " + std::string(entryName(module, entry)) +
                             " already defined in " + placeText(linker, symbol.definition));
                continue;
            }
            std::uint64_t base = entry.part == NoArea ? 0 : module.parts[entry.part].base;
            symbol.defined = true;
            symbol.definition = here;
            symbol.entry = e;
            symbol.address = static_cast<std::uint16_t>(entry.value + base);
        }
    }
}

void resolveReferences(Linker &linker) {
    std::vector<std::uint32_t> undefined;       // in order of first reference
    std::vector<std::vector<Place>> references; // of each undefined symbol
    std::vector<std::uint32_t> slot;            // symbol index -> index into both
    for (std::uint32_t m = 0; m < linker.modules.size(); ++m) {
        Module &module = linker.modules[m];
        for (std::uint32_t e = 0; e < module.symbols.size(); ++e) {
            SymbolEntry &entry = module.symbols[e];
            if (entry.defined)
                continue;
            entry.symbol = symbolFor(linker, m, e);
            if (linker.symbols[entry.symbol].defined)
                continue;
            slot.resize(linker.symbols.size(), NameIndex::NotFound);
            if (slot[entry.symbol] == NameIndex::NotFound) {
                slot[entry.symbol] = static_cast<std::uint32_t>(undefined.size());
                undefined.push_back(entry.symbol);
                references.emplace_back();
            }
            references[slot[entry.symbol]].push_back({m, entry.line});
        }
    }
    for (std::size_t u = 0; u < undefined.size(); ++u) {
        const std::vector<Place> &places = references[u];
        std::string message =
            "undefined symbol " + std::string(symbolName(linker, linker.symbols[undefined[u]]));
        for (std::size_t r = 1; r < places.size(); ++r)
            message += (r == 1 ? " (also referred to in " : ", ") + placeText(linker, places[r]);
        if (places.size() > 1)
            message += ")";
        reportAt(linker, places.front(), message);
    }
}

void sortSymbols(Linker &linker) {
    const std::vector<Symbol> &symbols = linker.symbols;
    linker.byName = sortedSymbols(linker, [&](std::uint32_t i) { return symbols[i].key; });
    // The sort is stable: sorting the name order by address keeps names in order within a value.
    linker.byValue = linker.byName;
    std::vector<std::uint32_t> spare;
    auto address = [&](std::uint32_t i) { return std::uint64_t{symbols[i].address}; };
    sortByByte(linker.byValue, spare, address, 0);
    sortByByte(linker.byValue, spare, address, 8);
}

} // namespace veslin

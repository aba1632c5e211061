// Symbol definitions, references and the two sorted orders. The orders are
// radix sorts on the name key (unique among defined symbols) and the address,
// so they stay linear in the symbol count.
#include "symbols.h"

#include "messages.h"

#include <array>

namespace veslin {

namespace {

// The index of key's symbol, entered (undefined, named name) if it is new.
std::uint32_t symbolFor(Linker &linker, NameKey key, const std::string &name) {
    std::uint32_t index = linker.symbolIndex.find(key);
    if (index != NameIndex::NotFound)
        return index;
    index = static_cast<std::uint32_t>(linker.symbols.size());
    linker.symbolIndex.insert(key, index);
    Symbol symbol;
    symbol.name = name;
    symbol.key = key;
    linker.symbols.push_back(std::move(symbol));
    return index;
}

// Stable counting sort of order by one byte of each element.
template <class ByteOf> void sortByByte(std::vector<std::uint32_t> &order, ByteOf byteOf) {
    std::array<std::size_t, 257> start{};
    for (std::uint32_t i : order)
        ++start[byteOf(i) + 1u];
    for (std::size_t b = 1; b < start.size(); ++b)
        start[b] += start[b - 1];
    std::vector<std::uint32_t> sorted(order.size());
    for (std::uint32_t i : order)
        sorted[start[byteOf(i)]++] = i;
    order.swap(sorted);
}

std::vector<std::uint32_t> definedSymbols(const Linker &linker) {
    std::vector<std::uint32_t> order;
    for (std::uint32_t i = 0; i < linker.symbols.size(); ++i)
        if (linker.symbols[i].defined)
            order.push_back(i);
    return order;
}

// Sorts order by name key, least significant byte first.
void sortByName(const Linker &linker, std::vector<std::uint32_t> &order) {
    for (int shift = 0; shift < 64; shift += 8)
        sortByByte(order, [&](std::uint32_t i) {
            return static_cast<unsigned>(linker.symbols[i].key >> shift & 0xFF);
        });
}

} // namespace

void defineSymbols(Linker &linker) {
    for (std::uint32_t m = 0; m < linker.modules.size(); ++m) {
        Module &module = linker.modules[m];
        for (SymbolEntry &entry : module.symbols) {
            if (!entry.defined)
                continue;
            entry.symbol = symbolFor(linker, entry.key, entry.name);
            Symbol &symbol = linker.symbols[entry.symbol];
            Place here{m, entry.line};
            if (symbol.defined) {
                reportAt(linker, here,
                         formatText("symbol %s already defined in %s", entry.name.c_str(),
                                    placeText(linker, symbol.definition).c_str()));
                continue;
            }
            std::uint32_t base = entry.part == NoArea ? 0 : module.parts[entry.part].base;
            symbol.defined = true;
            symbol.name = entry.name;
            symbol.definition = here;
            symbol.address = static_cast<std::uint16_t>(entry.value + base);
        }
    }
}

void resolveReferences(Linker &linker) {
    std::vector<std::uint32_t> undefined; // in order of first reference
    for (std::uint32_t m = 0; m < linker.modules.size(); ++m) {
        for (SymbolEntry &entry : linker.modules[m].symbols) {
            if (entry.defined)
                continue;
            entry.symbol = symbolFor(linker, entry.key, entry.name);
            Symbol &symbol = linker.symbols[entry.symbol];
            if (symbol.defined)
                continue;
            if (symbol.references.empty())
                undefined.push_back(entry.symbol);
            symbol.references.push_back({m, entry.line});
        }
    }
    for (std::uint32_t index : undefined) {
        const Symbol &symbol = linker.symbols[index];
        std::string message = "undefined symbol " + symbol.name;
        for (std::size_t r = 1; r < symbol.references.size(); ++r)
            message += (r == 1 ? " (also referred to in " : ", ") +
                       placeText(linker, symbol.references[r]);
        if (symbol.references.size() > 1)
            message += ")";
        reportAt(linker, symbol.references.front(), message);
    }
}

std::vector<std::uint32_t> symbolsByName(const Linker &linker) {
    std::vector<std::uint32_t> order = definedSymbols(linker);
    sortByName(linker, order);
    return order;
}

std::vector<std::uint32_t> symbolsByValue(const Linker &linker) {
    std::vector<std::uint32_t> order = definedSymbols(linker);
    sortByName(linker, order);
    for (int shift = 0; shift < 16; shift += 8)
        sortByByte(order, [&](std::uint32_t i) {
            return static_cast<unsigned>(linker.symbols[i].address >> shift & 0xFF);
        });
    return order;
}

} // namespace veslin

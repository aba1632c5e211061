// Symbol definitions, references and the two sorted orders.
#include "symbols.h"

#include "diagnostics.h"

#include <algorithm>

namespace veslin {

namespace {

// The index of the symbol named by module m's S line entry, entered
// (undefined, named by that line) if it is new.
std::uint32_t symbolFor(Linker &linker, std::uint32_t m, std::uint32_t entry) {
    const SymbolEntry &line = linker.modules[m].symbols[entry];
    NameKey key = nameKey(line.name);
    // The table is offered the current symbol count as the index for a new key, so a new symbol
    // must be appended at exactly that position. A known key yields its earlier index and nothing
    // is appended.
    auto [index, isNew] =
        linker.symbolIds.insert(key, static_cast<std::uint32_t>(linker.symbols.size()));
    if (isNew) {
        Symbol symbol;
        symbol.key = key;
        // For a Ref this place stays as the name's first reference; defineSymbols overwrites it
        // with the Def's place.
        symbol.definition = {m, line.line};
        symbol.entry = entry;
        linker.symbols.push_back(symbol);
    }
    return index;
}

} // namespace

// Runs before resolveReferences, which takes any symbol without a definition at that point as
// undefined.
void defineSymbols(Linker &linker) {
    std::size_t definitions = 0;
    for (const Module &module : linker.modules)
        for (const SymbolEntry &entry : module.symbols)
            definitions += entry.defined ? 1 : 0;
    linker.symbols.reserve(definitions);
    linker.symbolIds.reserve(definitions);
    for (std::uint32_t m = 0; m < linker.modules.size(); ++m) {
        Module &module = linker.modules[m];
        for (std::uint32_t e = 0; e < module.symbols.size(); ++e) {
            SymbolEntry &entry = module.symbols[e];
            if (!entry.defined)
                continue;
            entry.symbol = symbolFor(linker, m, e);
            // Bound only after symbolFor, which may append to the vector and so move its elements.
            Symbol &symbol = linker.symbols[entry.symbol];
            Place here{m, entry.line};
            // The first Def in module order keeps its address; a later one is reported, though its
            // entry is still linked to the same symbol.
            if (symbol.defined) {
                reportAt(linker, here, Cause::DefinedTwice,
                         {entry.name, placeText(linker, symbol.definition)});
                continue;
            }
            // NoArea is -1, so it must be ruled out before part serves as an index.
            std::uint64_t base = entry.part == NoArea ? 0 : module.parts[entry.part].base;
            symbol.defined = true;
            symbol.definition = here;
            symbol.entry = e;
            // Value 0x0010 in a part based at 0x0200 gives 0x0210. The sum is cut to its low 16
            // bits.
            symbol.address = static_cast<std::uint16_t>(entry.value + base);
        }
    }
}

// Undefined names are gathered over all modules first and reported afterwards, since each message
// lists every place that refers to the name.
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
            // symbolFor may just have added a symbol, so slot grows to match; positions already
            // assigned are kept.
            slot.resize(linker.symbols.size(), NameTable::NotFound);
            if (slot[entry.symbol] == NameTable::NotFound) {
                slot[entry.symbol] = static_cast<std::uint32_t>(undefined.size());
                undefined.push_back(entry.symbol);
                references.emplace_back();
            }
            references[slot[entry.symbol]].push_back({m, entry.line});
        }
    }
    for (std::size_t u = 0; u < undefined.size(); ++u) {
        const std::vector<Place> &places = references[u];
        std::string others; // the other places that refer to the name
        // Starts at 1 because the message itself stands at place 0. Three places A, B, C give "
        // (also referred to in B, C)"; a single place leaves the text empty.
        for (std::size_t r = 1; r < places.size(); ++r)
            others += (r == 1 ? " (also referred to in " : ", ") + placeText(linker, places[r]);
        if (places.size() > 1)
            others += ")";
        reportAt(linker, places.front(), Cause::Undefined,
                 {std::string(symbolName(linker, linker.symbols[undefined[u]])), others});
    }
}

// Sorts indexes, not the symbols themselves, so the indexes held in SymbolEntry::symbol stay
// valid. Undefined symbols are left out.
void sortSymbols(Linker &linker) {
    const std::vector<Symbol> &symbols = linker.symbols;
    std::vector<std::uint32_t> defined;
    for (std::uint32_t i = 0; i < symbols.size(); ++i)
        if (symbols[i].defined)
            defined.push_back(i);
    // Keys are unique among the defined symbols, so both orders are total.
    if (linker.options.map) {
        // Copied here because the list is moved into byValue below.
        linker.byName = defined;
        std::sort(
            linker.byName.begin(), linker.byName.end(),
            [&](std::uint32_t a, std::uint32_t b) { return symbols[a].key < symbols[b].key; });
    }
    linker.byValue = std::move(defined);
    std::sort(linker.byValue.begin(), linker.byValue.end(), [&](std::uint32_t a, std::uint32_t b) {
        // Two symbols at 0x0100 are ordered by key.
        return symbols[a].address != symbols[b].address ? symbols[a].address < symbols[b].address
                                                        : symbols[a].key < symbols[b].key;
    });
}

} // namespace veslin

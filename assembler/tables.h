// Tables: the fixed mnemonic table, the symbol table with its temporary
// labels, and the area list. Symbols and mnemonics sit in 64 hash chains whose
// order is part of the output (the object file numbers symbols in chain order).
// Lookups go through an index beside each table (SymbolIndex for symbols,
// KeyIndex for the others), which returns exactly the record the chain (or
// list) walk would find, without walking.
#pragma once

#include <span>

#include "talbrin.h"

namespace talbrin {

// Maps A..Z to a..z and every other code 0..127 to itself.
inline constexpr std::array<uint8_t, 128> caseFold = [] {
    std::array<uint8_t, 128> table{};
    for (int c = 0; c < 128; ++c)
        table[static_cast<size_t>(c)] = static_cast<uint8_t>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return table;
}();

// Name from text: at most 8 characters, NUL-padded.
Name makeName(std::string_view text);
// The name's characters up to its first NUL (at most 8).
std::string_view nameText(const Name &name);
// 0..63: sum of the case-folded bytes of the name, modulo 64.
int hashName(const Name &name);
// True when the two names are equal ignoring the case of A..Z.
bool namesEqual(const Name &a, const Name &b);
// The 8 name bytes with A..Z folded to a..z, as one 64-bit key.
uint64_t foldedKey(const Name &name);

// The whole mnemonic table in table order (directives, options, machine rows).
std::span<const Mnemonic> mnemonicTable();

// Finds the symbol, creating it (undefined) at the head of its chain if missing.
Symbol *lookupSymbol(Assembler &as, const Name &name);
// The same for a name as getIdentifier reads it (NUL-padded) with its key.
Symbol *lookupSymbol(Assembler &as, const Name &name, uint64_t key);
// The symbol a walk of the name's hash chain finds, or nullptr (no index used).
Symbol *findSymbolInChain(const Assembler &as, const Name &name);
// Finds the mnemonic row, or nullptr.
const Mnemonic *lookupMnemonic(const Assembler &as, const Name &name);
// The same by the folded key of a name, as getIdentifier returns it.
const Mnemonic *lookupMnemonicKey(const Assembler &as, uint64_t key);
// The row a walk of the name's mnemonic chain finds, or nullptr (no index used).
const Mnemonic *findMnemonicInChain(const Assembler &as, const Name &name);
// Finds the area, or nullptr.
Area *lookupArea(const Assembler &as, const Name &name);
// New area at the head of areaList, numbered one above the previous head.
Area *createArea(Assembler &as, const Name &name, uint16_t flags);
// The newest temporary label n$ of scope (only 0..127 can match), or nullptr.
LocalLabel *findLocalLabel(const Assembler &as, const Symbol *scope, int number);
// New temporary label n$ at the head of scope's list (number kept in a signed byte).
LocalLabel *addLocalLabel(Assembler &as, Symbol *scope, int number);
// New records; they live for the whole run.
Symbol *allocateSymbol(Assembler &as);
LocalLabel *allocateLocalLabel(Assembler &as);
Area *allocateArea(Assembler &as);

// Builds the mnemonic chains, the symbol table with `dot` and the area list with _CODE.
void initTables(Assembler &as);
// -g: every undefined symbol becomes global.
void makeUndefinedGlobal(Assembler &as);
// -a: every defined symbol other than dot becomes global.
void makeDefinedGlobal(Assembler &as);

} // namespace talbrin

// Tables: the fixed mnemonic table, the symbol table with its temporary
// labels, and the area list. Symbols and mnemonics sit in 64 hash chains whose
// order is part of the output (the object file numbers symbols in chain order).
// Lookups go through a KeyTable beside each chain set or list, keyed by the
// case-folded name (temporary labels: by scope and number, for scopes of more
// than 8 labels); it holds exactly the record that the chain or list walk
// would find, without walking.
// The chief header includes this one: the run state holds the tables.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace talbrin {

struct Assembler;
struct Area;
struct LocalLabel;
struct Mnemonic;
struct Symbol;

inline constexpr int NameLength = 8;  // significant characters of a name
inline constexpr int HashChains = 64; // chains of symbolHash and mnemonicHash

// A name field: 8 bytes, NUL-padded; a name of exactly 8 has no terminator.
using Name = std::array<char, NameLength>;

// Maps A..Z to a..z and every other code 0..127 to itself.
inline constexpr std::array<uint8_t, 128> caseFold = [] {
    std::array<uint8_t, 128> table{};
    for (int c = 0; c < 128; ++c)
        table[static_cast<size_t>(c)] = static_cast<uint8_t>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return table;
}();

// Key of a temporary label n$ in the local-label table: its scope symbol and n.
struct LocalKey {
    const Symbol *scope = nullptr; // the symbol the label belongs to
    int number = 0;                // n, 0..127
    bool operator==(const LocalKey &) const = default;
};

// Open-addressing hash table from a key to a record: linear probing in a
// power-of-two array of {key, record} slots, doubled at half load. Records
// are never removed. Key is a folded name (uint64_t) or a LocalKey.
template <class Key, class Record> class KeyTable {
  public:
    // The record entered under key, or nullptr.
    Record *find(const Key &key) const;
    // Enters record under key, which must not be present yet.
    void insert(const Key &key, Record *record);
    // Enters record under key, replacing the record entered there before.
    void assign(const Key &key, Record *record);

  private:
    struct Slot {
        Key key{};                // the key entered here
        Record *record = nullptr; // nullptr: empty slot
    };
    size_t slotOf(const Key &key) const;
    void grow();
    std::vector<Slot> slots_; // power-of-two count
    size_t count_ = 0;        // records entered
};

// Name from text: at most 8 characters, NUL-padded.
Name makeName(std::string_view text);
// The name's characters up to its first NUL (at most 8).
std::string_view nameText(const Name &name);
// 0..63: sum of the case-folded bytes of the name, modulo 64.
int hashName(const Name &name);
// The 8 name bytes with A..Z folded to a..z as one key, first byte lowest.
uint64_t foldedKey(const Name &name);

// Finds the symbol, creating it (undefined) at the head of its chain if missing.
// key: foldedKey(name), as getIdentifier returns it with a NUL-padded name.
Symbol *lookupSymbol(Assembler &as, const Name &name, uint64_t key);
// Finds the mnemonic row by the folded key of its name, or nullptr.
const Mnemonic *lookupMnemonic(const Assembler &as, uint64_t key);
// Finds the area, or nullptr.
Area *lookupArea(const Assembler &as, const Name &name);
// New area at the head of areaList, numbered one above the previous head.
Area *createArea(Assembler &as, const Name &name, uint16_t flags);
// The newest temporary label n$ of scope (only 0..127 can match), or nullptr.
LocalLabel *findLocalLabel(const Assembler &as, const Symbol *scope, int number);
// New temporary label n$ at the head of scope's list (number kept in a signed byte).
LocalLabel *addLocalLabel(Assembler &as, Symbol *scope, int number);

// Builds the mnemonic chains, the symbol table with `dot` and the area list with _CODE.
void initTables(Assembler &as);
// -g: every undefined symbol becomes global.
void makeUndefinedGlobal(Assembler &as);
// -a: every defined symbol other than dot becomes global.
void makeDefinedGlobal(Assembler &as);

// ---- For tests: the chain walks that the KeyTables stand in for ----------
// The whole mnemonic table in table order (directives, options, machine rows).
std::span<const Mnemonic> mnemonicTable();
// The symbol a walk of the name's hash chain finds, or nullptr.
Symbol *findSymbolInChain(const Assembler &as, const Name &name);
// The row a walk of the name's mnemonic chain finds, or nullptr.
const Mnemonic *findMnemonicInChain(const Assembler &as, const Name &name);

} // namespace talbrin

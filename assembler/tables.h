// Tables: the fixed mnemonic table, the symbol table, the temporary labels
// and the area list. Each has one IndexTable over records kept in creation
// order (the outputs that list them walk the stores): mnemonics, symbols and
// areas keyed by the case-folded name, temporary labels by scope and number.
// The chief header includes this one: the run state holds the tables.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace talbrin {

struct Assembler;
struct Area;
struct LocalLabel;
struct Mnemonic;
struct Symbol;

inline constexpr int NameLength = 8; // significant characters of a name

// A name field: 8 bytes, NUL-padded; a name of exactly 8 has no terminator.
using Name = std::array<char, NameLength>;

// Maps A..Z to a..z and every other code 0..127 to itself.
inline constexpr std::array<uint8_t, 128> caseFold = [] {
    std::array<uint8_t, 128> table{};
    for (int c = 0; c < 128; ++c)
        table[static_cast<size_t>(c)] = static_cast<uint8_t>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return table;
}();

// Index from a 64-bit key to a record's position in its store (the records
// stay where they are, so pointers to them never move): open addressing with
// linear probing over a power-of-two array of positions, doubled at 0.8
// load. The table keeps each position's key, by position, so a found
// position is confirmed on the whole key.
class IndexTable {
  public:
    static constexpr uint32_t None = UINT32_MAX; // no position

    // The position entered under key, or None.
    uint32_t find(uint64_t key) const;
    // Enters position under key, in place of the key's entry if it has one.
    void enter(uint64_t key, uint32_t position);

  private:
    size_t homeOf(uint64_t key) const;
    void grow();
    std::vector<uint32_t> slots_; // positions, None in an empty slot; power-of-two count
    std::vector<uint64_t> keys_;  // the key of each position entered
    size_t mask_ = 0;             // slots_.size() - 1
    int shift_ = 64;              // 64 minus the bits of a slot number
    size_t count_ = 0;            // entries
};

// Name from text: at most 8 characters, NUL-padded.
Name makeName(std::string_view text);
// The name's characters up to its first NUL (at most 8).
std::string_view nameText(const Name &name);
// The 8 name bytes with A..Z folded to a..z as one key, first byte lowest.
uint64_t foldedKey(const Name &name);

// Finds the symbol, creating it (undefined) if missing.
// key: foldedKey(name), as getIdentifier returns it with a NUL-padded name.
Symbol *lookupSymbol(Assembler &as, const Name &name, uint64_t key);
// Finds the mnemonic row by the folded key of its name, or nullptr.
const Mnemonic *lookupMnemonic(const Assembler &as, uint64_t key);
// Finds the area, or nullptr.
Area *lookupArea(Assembler &as, const Name &name);
// New area at the head of areaList, numbered one above the previous head.
Area *createArea(Assembler &as, const Name &name, uint16_t flags);
// The newest temporary label n$ of scope (only 0..127 can match), or nullptr.
LocalLabel *findLocalLabel(Assembler &as, const Symbol *scope, int number);
// New temporary label n$ of scope. Its number is kept in a signed byte:
// 128..255 are never found again, and a number above 255 is found under its
// low byte.
LocalLabel *addLocalLabel(Assembler &as, const Symbol *scope, int number);

// Builds the mnemonic index, the symbol table with `dot` and the area list with _CODE.
void initTables(Assembler &as);
// -g: every undefined symbol becomes global.
void makeUndefinedGlobal(Assembler &as);
// -a: every defined symbol other than dot becomes global.
void makeDefinedGlobal(Assembler &as);

} // namespace talbrin

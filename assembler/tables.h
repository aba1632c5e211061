// Tables: the fixed mnemonic table, the symbol table, the temporary labels
// and the area list. Mnemonics, symbols and areas have one index each: an
// open-addressing KeyTable keyed by the case-folded name over records kept in
// creation order (the outputs that list them walk the stores). Temporary
// labels live in one table of their own, keyed by scope and number.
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

// Open-addressing index from a 64-bit key to a record's position in its
// store: linear probing over a power-of-two array of 8-byte slots, each 32
// bits of the key's hash beside the position, grown at 0.8 load. Entries are
// never removed. Different keys may share their hash bits, so a slot whose
// bits match is confirmed on the record itself (`matches(position)`).
class KeyTable {
  public:
    static constexpr uint32_t None = UINT32_MAX; // no position

    // The position entered under key for which matches(position) holds, or None.
    template <class Matches> uint32_t find(uint64_t key, Matches matches) const {
        if (slots_.empty())
            return None;
        uint64_t hash = hashOf(key);
        uint32_t tag = tagOf(hash);
        for (size_t i = homeOf(hash);; i = (i + 1) & mask_) {
            const Slot &slot = slots_[i];
            if (slot.position == 0)
                return None;
            if (slot.tag == tag && matches(slot.position - 1))
                return slot.position - 1;
        }
    }
    // Enters position under key, which has no entry yet.
    void insert(uint64_t key, uint32_t position);
    // Enters position under key in place of the entry for which matches holds, if any.
    template <class Matches> void assign(uint64_t key, uint32_t position, Matches matches) {
        if (!slots_.empty()) {
            uint64_t hash = hashOf(key);
            uint32_t tag = tagOf(hash);
            for (size_t i = homeOf(hash); slots_[i].position != 0; i = (i + 1) & mask_)
                if (slots_[i].tag == tag && matches(slots_[i].position - 1)) {
                    slots_[i].position = position + 1;
                    return;
                }
        }
        insert(key, position);
    }

  private:
    struct Slot {
        uint32_t tag = 0;      // high 32 bits of the key's hash
        uint32_t position = 0; // the record's position plus one; 0: empty slot
    };
    static uint64_t hashOf(uint64_t key) { return key * 0x9E3779B97F4A7C15ull; }
    static uint32_t tagOf(uint64_t hash) { return static_cast<uint32_t>(hash >> 32); }
    size_t homeOf(uint64_t hash) const { return static_cast<size_t>(hash >> shift_); }
    void grow();
    std::vector<Slot> slots_; // power-of-two count
    size_t mask_ = 0;         // slots_.size() - 1
    int shift_ = 64;          // 64 minus the bits of a slot number
    size_t count_ = 0;        // entries
};

// The temporary labels themselves in an open-addressing table keyed by scope
// and stored number: linear probing, grown at 0.8 load. Growing moves the
// labels, so a label is looked up again in each statement that uses it.
class LocalTable {
  public:
    // The label of scope and stored number, or nullptr.
    LocalLabel *find(const Symbol *scope, int number) const;
    // A fresh label of scope and stored number, in place of any label of the same key.
    LocalLabel *enter(const Symbol *scope, int number);

  private:
    size_t homeOf(const Symbol *scope, int number) const;
    void grow();
    std::vector<LocalLabel> slots_; // power-of-two count; scope nullptr: empty
    size_t mask_ = 0;               // slots_.size() - 1
    int shift_ = 64;                // 64 minus the bits of a slot number
    size_t count_ = 0;              // labels entered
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
Area *lookupArea(const Assembler &as, const Name &name);
// New area at the head of areaList, numbered one above the previous head.
Area *createArea(Assembler &as, const Name &name, uint16_t flags);
// The newest temporary label n$ of scope (only 0..127 can match), or nullptr.
LocalLabel *findLocalLabel(const Assembler &as, const Symbol *scope, int number);
// New temporary label n$ of scope. Its number is kept in a signed byte:
// 128..255 are never found again, and a number above 255 is found under its
// low byte.
LocalLabel *addLocalLabel(Assembler &as, Symbol *scope, int number);

// Builds the mnemonic index, the symbol table with `dot` and the area list with _CODE.
void initTables(Assembler &as);
// -g: every undefined symbol becomes global.
void makeUndefinedGlobal(Assembler &as);
// -a: every defined symbol other than dot becomes global.
void makeDefinedGlobal(Assembler &as);

} // namespace talbrin

// Names of areas and symbols and their hash table. Two names are the same
// when their first 8 characters are, with A-Z folded to a-z (as the
// assembler matches them). A name's key packs those 8 folded characters into
// 64 bits, first character highest, so that comparing keys orders names as
// text compares them folded. The table maps a key to the index of its record
// (an area or a symbol): open addressing with linear probing in one array of
// slots, kept at most three quarters full; key 0 marks a free slot (no name has it, as
// every name has a first character).
#pragma once

#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace veslin {

inline constexpr std::size_t NameLength = 8; // significant characters of a name

using NameKey = std::uint64_t; // the folded first 8 characters, first one highest

// The key of a name.
inline NameKey nameKey(std::string_view name) {
    NameKey key = 0;
    for (std::size_t i = 0; i < NameLength; ++i) {
        unsigned char c = i < name.size() ? static_cast<unsigned char>(name[i]) : 0;
        if (c >= 'A' && c <= 'Z')
            c = static_cast<unsigned char>(c - 'A' + 'a');
        key = key << 8 | c;
    }
    return key;
}

// Map from name key to record index.
class NameTable {
  public:
    static constexpr std::uint32_t NotFound = 0xFFFFFFFF;

    // The index entered under key, or NotFound.
    std::uint32_t find(NameKey key) const;
    // Enters index under key unless key is there; returns the index under key
    // and whether it was entered now.
    std::pair<std::uint32_t, bool> insert(NameKey key, std::uint32_t index);
    // Makes room for count keys, so that entering them never regrows the table.
    void reserve(std::size_t count);

  private:
    struct Slot {
        NameKey key = 0;         // 0: free
        std::uint32_t index = 0; // the record of key
    };

    std::size_t slotOf(NameKey key) const;
    void regrow(std::size_t slotCount);

    std::vector<Slot> slots_; // a power of two of them, or none
    std::size_t count_ = 0;   // keys entered
};

} // namespace veslin

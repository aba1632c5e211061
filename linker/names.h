// Names of areas and symbols. Two names are the same when their first 8
// characters are, with A-Z folded to a-z (as the assembler matches them). A
// name's key packs those 8 folded characters into 64 bits, first character
// highest, so that comparing keys orders names as text compares them folded;
// a hash table from key to record index finds each name in constant time.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace veslin {

inline constexpr std::size_t NameLength = 8; // significant characters of a name

using NameKey = std::uint64_t; // the folded first 8 characters, first one highest; 0: no name

// The key of a name (at least one character, no NUL).
NameKey nameKey(std::string_view name);

// Open-addressing map from a name key to an index; doubles when three quarters full.
class NameIndex {
  public:
    static constexpr std::uint32_t NotFound = 0xFFFFFFFF;

    // The index entered under key, or NotFound.
    std::uint32_t find(NameKey key) const;
    // Enters index under key, which must not be present yet.
    void insert(NameKey key, std::uint32_t index);
    // Makes room for count keys in all, so that entering them never regrows the table.
    void reserve(std::size_t count);

  private:
    std::size_t slotOf(NameKey key) const;
    void place(NameKey key, std::uint32_t index);
    void rehash(std::size_t slotCount);

    std::vector<NameKey> keys_;          // 0: empty slot; size a power of two, or empty
    std::vector<std::uint32_t> indexes_; // the record of each slot's key
    std::size_t count_ = 0;              // keys entered
};

} // namespace veslin

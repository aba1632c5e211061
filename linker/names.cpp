// Name keys and the name hash table: linear probing over two parallel
// arrays (keys and indexes), at most three quarters full.
#include "names.h"

namespace veslin {

NameKey nameKey(std::string_view name) {
    NameKey key = 0;
    for (std::size_t i = 0; i < NameLength; ++i) {
        unsigned char c = i < name.size() ? static_cast<unsigned char>(name[i]) : 0;
        if (c >= 'A' && c <= 'Z')
            c = static_cast<unsigned char>(c - 'A' + 'a');
        key = key << 8 | c;
    }
    return key;
}

std::size_t NameIndex::slotOf(NameKey key) const {
    // Fibonacci hashing spreads keys that differ only in their last characters.
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & (keys_.size() - 1);
}

std::uint32_t NameIndex::find(NameKey key) const {
    if (keys_.empty())
        return NotFound;
    for (std::size_t i = slotOf(key);; i = (i + 1) & (keys_.size() - 1)) {
        if (keys_[i] == key)
            return indexes_[i];
        if (keys_[i] == 0)
            return NotFound;
    }
}

void NameIndex::insert(NameKey key, std::uint32_t index) {
    if (4 * (count_ + 1) > 3 * keys_.size())
        rehash(keys_.empty() ? 64 : 2 * keys_.size());
    place(key, index);
    ++count_;
}

void NameIndex::reserve(std::size_t count) {
    std::size_t slotCount = keys_.empty() ? 64 : keys_.size();
    while (3 * slotCount < 4 * count)
        slotCount *= 2;
    if (slotCount > keys_.size())
        rehash(slotCount);
}

void NameIndex::place(NameKey key, std::uint32_t index) {
    std::size_t i = slotOf(key);
    while (keys_[i] != 0)
        i = (i + 1) & (keys_.size() - 1);
    keys_[i] = key;
    indexes_[i] = index;
}

void NameIndex::rehash(std::size_t slotCount) {
    std::vector<NameKey> oldKeys = std::move(keys_);
    std::vector<std::uint32_t> oldIndexes = std::move(indexes_);
    keys_.assign(slotCount, 0);
    indexes_.assign(slotCount, 0);
    for (std::size_t i = 0; i < oldKeys.size(); ++i)
        if (oldKeys[i] != 0)
            place(oldKeys[i], oldIndexes[i]);
}

} // namespace veslin

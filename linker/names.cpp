// Name keys and the name hash table.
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
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & (slots_.size() - 1);
}

std::uint32_t NameIndex::find(NameKey key) const {
    if (slots_.empty())
        return NotFound;
    for (std::size_t i = slotOf(key);; i = (i + 1) & (slots_.size() - 1)) {
        if (slots_[i].key == key)
            return slots_[i].index;
        if (slots_[i].key == 0)
            return NotFound;
    }
}

void NameIndex::insert(NameKey key, std::uint32_t index) {
    if (2 * (count_ + 1) > slots_.size())
        grow();
    std::size_t i = slotOf(key);
    while (slots_[i].key != 0)
        i = (i + 1) & (slots_.size() - 1);
    slots_[i] = {key, index};
    ++count_;
}

void NameIndex::grow() {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(old.empty() ? 64 : 2 * old.size(), Slot{});
    for (const Slot &slot : old) {
        if (slot.key == 0)
            continue;
        std::size_t i = slotOf(slot.key);
        while (slots_[i].key != 0)
            i = (i + 1) & (slots_.size() - 1);
        slots_[i] = slot;
    }
}

} // namespace veslin

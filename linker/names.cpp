// The name table. Keys hold the first characters in their high bytes, and
// short names leave the low bytes 0, so the key is mixed by a multiplication
// before its high bits pick the first slot.
#include "names.h"

namespace veslin {

std::size_t NameTable::slotOf(NameKey key) const {
    return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 32) & (slots_.size() - 1);
}

std::uint32_t NameTable::find(NameKey key) const {
    if (slots_.empty())
        return NotFound;
    for (std::size_t i = slotOf(key);; i = (i + 1) & (slots_.size() - 1)) {
        if (slots_[i].key == key)
            return slots_[i].index;
        if (slots_[i].key == 0)
            return NotFound;
    }
}

std::pair<std::uint32_t, bool> NameTable::insert(NameKey key, std::uint32_t index) {
    if (4 * (count_ + 1) > 3 * slots_.size())
        regrow(slots_.empty() ? 64 : 2 * slots_.size());
    std::size_t i = slotOf(key);
    for (; slots_[i].key != 0; i = (i + 1) & (slots_.size() - 1))
        if (slots_[i].key == key)
            return {slots_[i].index, false};
    slots_[i] = {key, index};
    ++count_;
    return {index, true};
}

void NameTable::reserve(std::size_t count) {
    std::size_t slotCount = slots_.empty() ? 64 : slots_.size();
    while (3 * slotCount < 4 * count)
        slotCount *= 2;
    if (slotCount > slots_.size())
        regrow(slotCount);
}

void NameTable::regrow(std::size_t slotCount) {
    std::vector<Slot> old = std::move(slots_);
    slots_.assign(slotCount, Slot{});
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

// Relocation: each T line is walked from its first code byte with the address
// of that byte (its offset plus the base of the R line's area part, or the
// offset itself in an absolute area). An entry takes the two T bytes at its
// index as a 16-bit value, low byte first, and adds the address of its symbol
// or the base of its area part; a word puts two bytes into the image, a byte
// or pc-relative item one. Other bytes are copied.
#pragma once

#include <array>
#include <cstdint>

#include "veslin.h"

namespace veslin {

// The image bytes that one relocation entry gives.
struct RelocatedItem {
    std::array<std::uint8_t, 2> bytes{}; // low byte first
    std::uint32_t count = 0;             // the mode's image bytes
    bool inRange = true;                 // a pc-relative displacement fits -128..127
    std::int32_t displacement = 0;       // the pc-relative displacement, signed
};

// The item of mode for the T value value plus amount, at image address address.
RelocatedItem relocateItem(const RelocMode &mode, std::uint16_t value, std::uint16_t amount,
                           std::uint32_t address);

// Walks every code line of every module into the image (needs the layout and
// the symbols); reports bytes given twice, displacements out of range, code
// outside its area part and code past 0xFFFF.
void loadCode(Linker &linker);

} // namespace veslin

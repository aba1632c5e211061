// Numbers in the outputs: the REL, LST and SYM files write every number in
// the radix chosen by -x, -q or -d. One table gives the widths of each radix,
// one formatter writes any number, and one table holds the digits of every
// byte value (the per-line byte fields are copied from it, not formatted).
#pragma once

#include <array>
#include <cstdint>

#include "talbrin.h"

namespace talbrin {

// How one radix writes numbers. The writers place their fields from these
// widths; a 16-bit value always fits its radix's word width.
struct RadixForm {
    char letter;     // first character of the REL file
    unsigned base;   // 16, 8 or 10
    int byteDigits;  // digits of a byte: T and R fields, listing byte fields, SYM area numbers
    int wordDigits;  // digits of a 16-bit value: S lines, listing addresses, SYM values and sizes
    int addressLead; // blanks before a listing address (the address ends in column 7 or 9)
    int rowBytes;    // byte fields in one listing row (the row ends in column 25)
};

// The forms by Radix, in enum order.
inline constexpr RadixForm radixForms[] = {
    // letter base byte word lead row
    {'X', 16, 2, 4, 1, 6}, // Radix::Hex
    {'Q', 8, 3, 6, 1, 4},  // Radix::Octal
    {'D', 10, 3, 5, 2, 4}, // Radix::Decimal
};
static_assert(std::size(radixForms) == RadixCount);

inline const RadixForm &radixForm(Radix radix) {
    return radixForms[static_cast<size_t>(radix)];
}

// The digits of one byte value in one radix, zero-filled to byteDigits, in 4
// chars so that a single fixed-size copy moves them (the rest is spare).
using ByteText = std::array<char, 4>;

// ByteText of every byte value, per Radix.
extern const std::array<std::array<ByteText, 256>, RadixCount> byteTexts;

// Widest formatted number: a 32-bit value in decimal.
inline constexpr int NumberCapacity = 11;

// Writes value in base 8, 10 or 16 (upper-case digits) with at least width
// characters, filled on the left with fill ('0' or ' '), as printf's "%0*X",
// "%*o", "%*u" do; returns the end. out needs room for max(width, 11) characters.
char *formatNumber(char *out, unsigned value, unsigned base, int width, char fill);

} // namespace talbrin

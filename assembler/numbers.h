// Numbers in the outputs: the REL, LST and SYM files write every number in
// the radix chosen by -x, -q or -d. One table gives the widths of each radix;
// byte fields and addresses have their digits put in place in the line being
// composed, every other number is appended to it.
#pragma once

#include <cstdint>
#include <iterator>
#include <string>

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

inline constexpr const RadixForm &radixForm(Radix radix) {
    return radixForms[static_cast<size_t>(radix)];
}

// The digit characters of every radix.
inline constexpr char digitChars[] = "0123456789ABCDEF";

// The one number formatter: numbers in base 8, 10 or 16 (upper-case digits)
// are written by putDigitsBefore straight into the string being composed,
// in place (putDigits, putByteFields) or appended (appendNumber); no text is
// made per number.

// Writes the `count` lowest digits of value in Base backwards, ending before
// end. A constant base lets the compiler divide by shifts and multiplications.
template <unsigned Base> void putDigitsBefore(char *end, int count, unsigned value) {
    for (int i = 0; i < count; ++i) {
        *--end = digitChars[value % Base];
        value /= Base;
    }
}

template <unsigned Base> int digitCountIn(unsigned value) {
    int count = 1;
    for (; value >= Base; value /= Base)
        ++count;
    return count;
}

// The number of digits of value in base (8, 10, else 16).
inline int digitCount(unsigned value, unsigned base) {
    switch (base) {
    case 8:
        return digitCountIn<8>(value);
    case 10:
        return digitCountIn<10>(value);
    default:
        return digitCountIn<16>(value);
    }
}

// Puts the `count` lowest digits of value in base (8, 10, else 16),
// zero-filled, into out[at, at + count) over what is there; nothing when that
// room is not all in out.
inline void putDigits(std::string &out, size_t at, int count, unsigned value, unsigned base) {
    if (count <= 0 || at + static_cast<size_t>(count) > out.size())
        return;
    char *end = out.data() + at + count;
    switch (base) {
    case 8:
        putDigitsBefore<8>(end, count, value);
        break;
    case 10:
        putDigitsBefore<10>(end, count, value);
        break;
    default:
        putDigitsBefore<16>(end, count, value);
        break;
    }
}

// Puts the byteDigits digits of each of count bytes in the radix into out,
// the first at `at` and each next one `stride` characters further, over what
// is there; nothing when that room is not all in out. The radix is chosen
// once for the whole run of bytes.
inline void putByteFields(std::string &out, size_t at, size_t stride, const uint8_t *bytes,
                          size_t count, Radix radix) {
    const auto digits = static_cast<size_t>(radixForm(radix).byteDigits);
    if (count == 0 || stride < digits || at + (count - 1) * stride + digits > out.size())
        return;
    char *field = out.data() + at;
    switch (radix) {
    case Radix::Hex:
        for (size_t i = 0; i < count; ++i, field += stride)
            putDigitsBefore<16>(field + 2, 2, bytes[i]);
        break;
    case Radix::Octal:
        for (size_t i = 0; i < count; ++i, field += stride)
            putDigitsBefore<8>(field + 3, 3, bytes[i]);
        break;
    case Radix::Decimal:
        for (size_t i = 0; i < count; ++i, field += stride)
            putDigitsBefore<10>(field + 3, 3, bytes[i]);
        break;
    }
}
static_assert(radixForm(Radix::Hex).byteDigits == 2 && radixForm(Radix::Octal).byteDigits == 3 &&
              radixForm(Radix::Decimal).byteDigits == 3);

// Appends value with at least width characters (at most 16), filled on the
// left with fill ('0' or ' '), as printf's "%0*X", "%*o", "%*u" do.
void appendNumber(std::string &out, unsigned value, unsigned base, int width, char fill);

} // namespace talbrin

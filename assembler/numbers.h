// Numbers in the outputs: the REL, LST and SYM files write every number in
// the radix chosen by -x, -q or -d. One table gives the widths of each radix;
// the byte fields of the REL and LST lines have their digits put in place,
// every other number is formatted as a NumberText.
#pragma once

#include <array>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>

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

// Puts the byteDigits digits of a byte value in the radix at out: two
// hexadecimal digits, three octal or three decimal ones, zero-filled.
static_assert(radixForm(Radix::Hex).byteDigits == 2 && radixForm(Radix::Octal).byteDigits == 3 &&
              radixForm(Radix::Decimal).byteDigits == 3);
inline void putByteDigits(char *out, Radix radix, uint8_t value) {
    switch (radix) {
    case Radix::Hex:
        out[0] = digitChars[value >> 4];
        out[1] = digitChars[value & 0xF];
        break;
    case Radix::Octal:
        out[0] = digitChars[value >> 6];
        out[1] = digitChars[(value >> 3) & 0x7];
        out[2] = digitChars[value & 0x7];
        break;
    case Radix::Decimal:
        out[0] = digitChars[value / 100];
        out[1] = digitChars[value / 10 % 10];
        out[2] = digitChars[value % 10];
        break;
    }
}

// A number formatted in base 8, 10 or 16 (upper-case digits) with at least
// width characters (at most 16), filled on the left with fill ('0' or ' '),
// as printf's "%0*X", "%*o", "%*u" do; the text lives in the object.
class NumberText {
  public:
    NumberText(unsigned value, unsigned base, int width, char fill);
    std::string_view view() const { return std::string_view(&text_[start_], end_ - start_); }

  private:
    static constexpr size_t MaxWidth = 16; // the widest width honoured
    std::array<char, 32> text_;            // the text at its end: room for any 32-bit number
    size_t start_ = 0;                     // first character of the text
    size_t end_ = 0;                       // one past its last
};

// Appends value formatted as NumberText does.
inline void appendNumber(std::string &out, unsigned value, unsigned base, int width, char fill) {
    out += NumberText(value, base, width, fill).view();
}

} // namespace talbrin

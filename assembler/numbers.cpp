// Numbers in the outputs: the byte digit table, built at compile time from
// the radix forms, and the one number formatter.
#include "numbers.h"

#include <charconv>

namespace talbrin {

namespace {

constexpr std::array<ByteDigits, RadixCount> makeByteDigitTable() {
    constexpr char digitChars[] = "0123456789ABCDEF";
    std::array<ByteDigits, RadixCount> table{};
    for (size_t radix = 0; radix < RadixCount; ++radix) {
        const RadixForm &form = radixForms[radix];
        auto width = static_cast<size_t>(form.byteDigits);
        for (unsigned value = 0; value < 256; ++value) {
            unsigned rest = value;
            for (size_t i = width; i-- > 0;) {
                table[radix][value * width + i] = digitChars[rest % form.base];
                rest /= form.base;
            }
        }
    }
    return table;
}

} // namespace

constexpr std::array<ByteDigits, RadixCount> byteDigitTable = makeByteDigitTable();

void appendNumber(std::string &out, unsigned value, unsigned base, int width, char fill) {
    char digits[32]; // a 32-bit value has at most 11 digits in base 8
    char *end = std::to_chars(digits, digits + sizeof digits, value, static_cast<int>(base)).ptr;
    for (char *digit = digits; digit != end; ++digit)
        if (*digit >= 'a')
            *digit = static_cast<char>(*digit - 'a' + 'A'); // std::to_chars writes a..f
    auto count = static_cast<size_t>(end - digits);
    if (width > 0 && static_cast<size_t>(width) > count)
        out.append(static_cast<size_t>(width) - count, fill);
    out.append(digits, count);
}

} // namespace talbrin

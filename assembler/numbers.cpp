// Numbers in the outputs: the byte-text table, built at compile time from
// the radix forms, and the one number formatter.
#include "numbers.h"

namespace talbrin {

namespace {

constexpr char digitChars[] = "0123456789ABCDEF";

constexpr std::array<std::array<ByteText, 256>, RadixCount> makeByteTexts() {
    std::array<std::array<ByteText, 256>, RadixCount> texts{};
    for (size_t radix = 0; radix < RadixCount; ++radix)
        for (unsigned value = 0; value < 256; ++value) {
            const RadixForm &form = radixForms[radix];
            unsigned rest = value;
            for (int i = form.byteDigits - 1; i >= 0; --i) {
                texts[radix][value][static_cast<size_t>(i)] = digitChars[rest % form.base];
                rest /= form.base;
            }
        }
    return texts;
}

} // namespace

constexpr std::array<std::array<ByteText, 256>, RadixCount> byteTexts = makeByteTexts();

namespace {

// formatNumber for one base: a constant divisor compiles to a multiplication,
// and the listing formats a few numbers on every line.
template <unsigned Base> char *formatIn(char *out, unsigned value, int width, char fill) {
    char digits[NumberCapacity];
    int count = 0;
    do {
        digits[count++] = digitChars[value % Base];
        value /= Base;
    } while (value != 0);
    for (int i = count; i < width; ++i)
        *out++ = fill;
    while (count > 0)
        *out++ = digits[--count];
    return out;
}

} // namespace

char *formatNumber(char *out, unsigned value, unsigned base, int width, char fill) {
    switch (base) {
    case 8:
        return formatIn<8>(out, value, width, fill);
    case 10:
        return formatIn<10>(out, value, width, fill);
    default:
        return formatIn<16>(out, value, width, fill);
    }
}

} // namespace talbrin

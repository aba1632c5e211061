// Numbers in the outputs: the byte digit table, built at compile time from
// the radix forms, and the one number formatter.
#include "numbers.h"

#include <algorithm>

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

NumberText::NumberText(unsigned value, unsigned base, int width, char fill) {
    constexpr char digitChars[] = "0123456789ABCDEF";
    end_ = text_.size();
    start_ = end_;
    do {
        text_[--start_] = digitChars[value % base];
        value /= base;
    } while (value != 0);
    size_t least = text_.size() - std::min(static_cast<size_t>(std::max(width, 0)), MaxWidth);
    while (start_ > least)
        text_[--start_] = fill;
}

} // namespace talbrin

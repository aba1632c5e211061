// Numbers in the outputs: appendNumber, built on digitCount and putDigits.
#include "numbers.h"

#include <algorithm>

namespace talbrin {

namespace {

constexpr int MaxWidth = 16; // the widest width honoured

} // namespace

void appendNumber(std::string &out, unsigned value, unsigned base, int width, char fill) {
    const int digits = digitCount(value, base);
    const int length = std::max(digits, std::clamp(width, 0, MaxWidth));
    const size_t start = out.size();
    out.append(static_cast<size_t>(length), fill);
    putDigits(out, start + static_cast<size_t>(length - digits), digits, value, base);
}

} // namespace talbrin

// Numbers in the outputs: appendNumber, which writes a number's characters
// backwards into a small array on the stack and appends them in one piece.
#include "numbers.h"

#include <algorithm>

namespace talbrin {

namespace {

constexpr int MaxWidth = 16;  // the widest width honoured
constexpr int MaxDigits = 11; // the digits of 0xFFFFFFFF in base 8, the most of any base

template <unsigned Base> void appendIn(std::string &out, unsigned value, int width, char fill) {
    char text[MaxWidth + MaxDigits];
    char *const end = text + sizeof text;
    char *start = end;
    do {
        *--start = digitChars[value % Base];
        value /= Base;
    } while (value != 0);
    char *const least = end - std::clamp(width, 0, MaxWidth);
    while (start > least)
        *--start = fill;
    out.append(start, static_cast<size_t>(end - start));
}

} // namespace

void appendNumber(std::string &out, unsigned value, unsigned base, int width, char fill) {
    switch (base) {
    case 8:
        appendIn<8>(out, value, width, fill);
        break;
    case 10:
        appendIn<10>(out, value, width, fill);
        break;
    default:
        appendIn<16>(out, value, width, fill);
        break;
    }
}

} // namespace talbrin

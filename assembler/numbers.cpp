// Numbers in the outputs: NumberText, the one number formatter.
#include "numbers.h"

#include <algorithm>

namespace talbrin {

NumberText::NumberText(unsigned value, unsigned base, int width, char fill) {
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

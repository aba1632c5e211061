// Error letters: recorded per line in every pass, shown only in pass 2 as one
// console line "letters NNNN" through the buffered standard error stream.
// Letter q throws LineAbandoned, which the per-line loop of the driver catches.
#include "errors.h"

#include <cstring>

namespace talbrin {

void reportError(Assembler &as, char letter) {
    bool known = std::memchr(as.lineErrors, letter, static_cast<size_t>(as.lineErrorCount));
    if (!known && as.lineErrorCount < MaxLineErrors) {
        as.lineErrors[as.lineErrorCount++] = letter;
        as.lineErrors[as.lineErrorCount] = '\0';
    }
    if (letter == 'q')
        throw LineAbandoned{};
}

// Appends value as decimal digits, at least `width` of them (zero-filled).
static size_t formatDecimal(char *out, unsigned value, int width) {
    char digits[16];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count < width)
        digits[count++] = '0';
    for (int i = 0; i < count; ++i)
        out[i] = digits[count - 1 - i];
    return static_cast<size_t>(count);
}

void printLineErrors(Assembler &as) {
    if (as.lineErrorCount == 0)
        return;
    ++as.errorLinesShown;
    if (!as.console)
        return;
    char text[MaxLineErrors + 24];
    size_t length = static_cast<size_t>(as.lineErrorCount);
    std::memcpy(text, as.lineErrors, length);
    text[length++] = ' ';
    length += formatDecimal(text + length, as.lineNumber, 4);
    text[length++] = '\n';
    as.console->write(std::string_view(text, length));
}

void reportOnLineOfItsOwn(Assembler &as, char letter) {
    as.lineErrorCount = 0;
    as.lineErrors[0] = '\0';
    reportError(as, letter);
    if (as.pass == 2)
        printLineErrors(as);
}

} // namespace talbrin

// Error letters: recorded per line in every pass, shown only in pass 2 as one
// console line "letters NNNN". The console lines are held in consoleText and
// written in large blocks: a source may have an error on every line.
// Letter q throws LineAbandoned, which the per-line loop of the driver catches.
#include "diagnostics.h"

#include <cstring>
#include <ostream>

#include "numbers.h"

namespace talbrin {

namespace {

constexpr size_t ConsoleBlock = 1 << 16; // console text held back at most

} // namespace

void reportError(Assembler &as, char letter) {
    bool known = std::memchr(as.lineErrors, letter, static_cast<size_t>(as.lineErrorCount));
    if (!known && as.lineErrorCount < MaxLineErrors) {
        as.lineErrors[as.lineErrorCount++] = letter;
        as.lineErrors[as.lineErrorCount] = '\0';
    }
    if (letter == 'q')
        throw LineAbandoned{};
}

void printLineErrors(Assembler &as) {
    if (as.lineErrorCount == 0)
        return;
    ++as.errorLinesShown;
    if (!as.console)
        return;
    as.consoleText.append(as.lineErrors, static_cast<size_t>(as.lineErrorCount));
    as.consoleText += ' ';
    appendNumber(as.consoleText, as.lineNumber, 10, 4, '0');
    as.consoleText += '\n';
    if (as.consoleText.size() >= ConsoleBlock)
        flushConsole(as);
}

void reportOnLineOfItsOwn(Assembler &as, char letter) {
    as.lineErrorCount = 0;
    as.lineErrors[0] = '\0';
    reportError(as, letter);
    if (as.pass == 2)
        printLineErrors(as);
}

void flushConsole(Assembler &as) {
    if (as.console && !as.consoleText.empty())
        as.console->write(as.consoleText.data(),
                          static_cast<std::streamsize>(as.consoleText.size()));
    as.consoleText.clear();
}

} // namespace talbrin

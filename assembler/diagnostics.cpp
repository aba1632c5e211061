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
    bool known =
        std::memchr(as.errors.lineErrors, letter, static_cast<size_t>(as.errors.lineErrorCount));
    if (!known && as.errors.lineErrorCount < MaxLineErrors) {
        as.errors.lineErrors[as.errors.lineErrorCount++] = letter;
        as.errors.lineErrors[as.errors.lineErrorCount] = '\0';
    }
    if (letter == 'q')
        throw LineAbandoned{};
}

void printLineErrors(Assembler &as) {
    if (as.errors.lineErrorCount == 0)
        return;
    ++as.errors.errorLinesShown;
    if (!as.console)
        return;
    as.errors.consoleText.append(as.errors.lineErrors,
                                 static_cast<size_t>(as.errors.lineErrorCount));
    as.errors.consoleText += ' ';
    appendNumber(as.errors.consoleText, as.input.lineNumber, 10, 4, '0');
    as.errors.consoleText += '\n';
    if (as.errors.consoleText.size() >= ConsoleBlock)
        flushConsole(as);
}

void reportOnLineOfItsOwn(Assembler &as, char letter) {
    as.errors.lineErrorCount = 0;
    as.errors.lineErrors[0] = '\0';
    reportError(as, letter);
    if (as.pass == 2)
        printLineErrors(as);
}

void flushConsole(Assembler &as) {
    if (as.console && !as.errors.consoleText.empty())
        as.console->write(as.errors.consoleText.data(),
                          static_cast<std::streamsize>(as.errors.consoleText.size()));
    as.errors.consoleText.clear();
}

} // namespace talbrin

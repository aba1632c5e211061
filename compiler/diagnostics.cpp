// Diagnostics: the one error line format, used for the errors queued for the
// console and for the fatal errors handed up to the driver.
#include "diagnostics.h"

#include <string>

namespace morvel {

namespace {

// "name(line):*** Error message (detail)***" for the current source line.
std::string errorLine(const Compiler &c, std::string_view message, std::string_view detail,
                      std::uint64_t lineNo) {
    std::string line = c.translatedName;
    line += '(';
    line += std::to_string(lineNo);
    line += "):*** Error ";
    line += message;
    line += " (";
    line += detail;
    line += ")***";
    return line;
}

} // namespace

void compileError(Compiler &c, std::string_view message, std::string_view detail) {
    c.pending.push_back({PendingKind::Message, {}, 0, errorLine(c, message, detail, c.srcLineNo)});
    ++c.errorCount;
}

void fatalError(Compiler &c, std::string_view detail) {
    fatalError(c, detail, c.srcLineNo);
}

void fatalError(Compiler &c, std::string_view detail, std::uint64_t lineNo) {
    ++c.errorCount;
    throw FatalError{errorLine(c, " FATAL> ", detail, lineNo), FatalStatus};
}

} // namespace morvel

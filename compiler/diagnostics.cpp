// Diagnostics: the one error line format, used for the errors written at once
// and for the fatal errors handed up to the driver.
#include "diagnostics.h"

#include <string>

namespace morvel {

namespace {

// "name(line):*** Error message (detail)***" for the current source line.
std::string errorLine(const Compiler &c, std::string_view message, std::string_view detail) {
    std::string line = c.translatedName;
    line += '(';
    line += std::to_string(c.srcLineNo);
    line += "):*** Error ";
    line += message;
    line += " (";
    line += detail;
    line += ")***";
    return line;
}

// An error ends the translation of its source line and counts for the file.
void countError(Compiler &c) {
    c.srcPos = c.srcText.size();
    ++c.errorCount;
}

} // namespace

void compileError(Compiler &c, std::string_view message, std::string_view detail) {
    c.console << errorLine(c, message, detail) << '\n';
    countError(c);
}

void fatalError(Compiler &c, std::string_view detail) {
    std::string line = errorLine(c, " FATAL> ", detail);
    countError(c);
    throw FatalError{std::move(line), FatalStatus};
}

} // namespace morvel

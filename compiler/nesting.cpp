// Nesting stack and labels. The label counter runs on through all files of a
// run; each pushed entry takes its next number, and every label text of the
// statement is formed from that number when written.
#include "nesting.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "diagnostics.h"
#include "output_writer.h"
#include "tokenizer.h"

namespace morvel {

namespace {

// Two-letter code of each nesting kind's break target, indexed by kind.
constexpr std::array<const char *, 8> breakCodes = {"??", "??", "??", "ca", "ew", "od", "of", "sw"};
static_assert(breakCodes.size() == NestSwitch + 1, "one break code per nesting kind");

// Appends number in decimal, zero-padded to three digits at least.
void appendLabelNumber(std::string &text, std::uint64_t number) {
    std::array<char, 20> digits; // the decimal digits of any 64-bit number
    char *end = std::to_chars(digits.data(), digits.data() + digits.size(), number).ptr;
    std::size_t length = static_cast<std::size_t>(end - digits.data());
    std::size_t start = text.size();
    text.resize(start + std::max<std::size_t>(length, 3), '0');
    std::copy(digits.data(), end, text.end() - static_cast<std::ptrdiff_t>(length));
}

} // namespace

void pushNest(Compiler &c, std::string &label, NestKind kind) {
    std::size_t stepMark = currentStepMark(c);
    if (c.nestLevel == MaxNestLevel)
        fatalError(c, Cause::NestingOverflow);
    NestEntry &entry = c.nestStack[++c.nestLevel];
    entry.kind = kind;
    entry.labelNo = c.labelCounter;
    entry.stepMark = stepMark;
    formatLabel(c, label);
    ++c.labelCounter;
}

void popNest(Compiler &c) {
    if (c.nestLevel == 0)
        fatalError(c, Cause::NestingUnderflow);
    --c.nestLevel;
}

// At level 0 the number is that of the unused entry 0, which stays 0.
void formatLabel(Compiler &c, std::string &label) {
    label.resize(4);
    appendLabelNumber(label, c.nestStack[c.nestLevel].labelNo);
}

void findBreakTarget(Compiler &c) {
    for (int level = c.nestLevel; level >= 1; --level) {
        const NestEntry &entry = c.nestStack[level];
        if (entry.kind >= NestWhile) {
            c.breakText.assign("__");
            c.breakText.append(breakCodes[entry.kind]);
            appendLabelNumber(c.breakText, entry.labelNo);
            return;
        }
    }
    sourceError(c, Cause::MisplacedBreak, "break;");
}

} // namespace morvel

// Output writer. Characters collect in outLine with their display column;
// the LF of CR LF finishes a line, which goes whole to the output stream or,
// with stepCapture set, into the step store: NUL-terminated texts one after
// the other in stepStore, their starts in stepLines, used as a stack by
// nested for statements.
#include "output_writer.h"

#include <array>
#include <charconv>
#include <cstring>

#include "diagnostics.h"

namespace morvel {

namespace {

constexpr std::string_view LineEnd = "\r\n";

// Hands a finished line on: to the step store or to the output stream.
void finishLine(Compiler &c) {
    if (c.stepCapture)
        captureStepLine(c, c.outLine);
    else
        std::fwrite(c.outLine.data(), 1, c.outLine.size(), c.output);
    c.outLine.clear();
    c.outColumn = 0;
}

} // namespace

void resetOutput(Compiler &c, std::FILE *output, std::string_view sourceName) {
    c.output = output;
    c.lineTag.assign(";~");
    c.lineTag.append(sourceName);
    c.lineTag.push_back('(');
    c.outLine.clear();
    c.stepCapture = false;
    c.stepCount = 0;
    c.stepFill = 0;
}

void emitChar(Compiler &c, char ch) {
    c.outLine.push_back(ch);
    if (ch == '\t')
        c.outColumn = (c.outColumn & ~std::uint64_t{7}) + 8;
    else
        ++c.outColumn;
    if (ch == '\n')
        finishLine(c);
}

void emitText(Compiler &c, std::string_view text) {
    for (char ch : text)
        emitChar(c, ch);
}

void emitSeparator(Compiler &c) {
    emitChar(c, c.tabMode ? '\t' : ' ');
}

void emitNewline(Compiler &c) {
    emitText(c, LineEnd);
}

// The tag starts at column 32 (TAB mode) and names the last source line read.
void endLine(Compiler &c) {
    if (!c.lineTagMode) {
        emitText(c, LineEnd);
        return;
    }
    if (c.tabMode)
        while (c.outColumn < TagColumn)
            emitChar(c, '\t');
    emitText(c, c.lineTag);
    std::array<char, 24> digits{};
    auto end = std::to_chars(digits.data(), digits.data() + digits.size(), c.srcLineNo).ptr;
    emitText(c, std::string_view(digits.data(), end - digits.data()));
    emitChar(c, ')');
    emitText(c, LineEnd);
}

void emitLabel(Compiler &c, std::string_view name) {
    emitText(c, name);
    emitChar(c, ':');
    endLine(c);
}

void emitOp0(Compiler &c, std::string_view op) {
    emitSeparator(c);
    emitText(c, op);
    endLine(c);
}

void emitOp1(Compiler &c, std::string_view op, std::string_view x) {
    emitSeparator(c);
    emitText(c, op);
    emitSeparator(c);
    emitText(c, x);
    endLine(c);
}

void emitOp2(Compiler &c, std::string_view op, std::string_view x, std::string_view y) {
    emitSeparator(c);
    emitText(c, op);
    emitSeparator(c);
    emitText(c, x);
    emitChar(c, ',');
    emitText(c, y);
    endLine(c);
}

void emitPlainLine(Compiler &c, std::string_view prefix, std::string_view text) {
    emitText(c, prefix);
    emitText(c, text);
    emitNewline(c);
}

void writeRemarkLine(Compiler &c, std::uint64_t lineNo, std::string_view text) {
    std::fputc(';', c.output);
    if (!c.tabMode) {
        std::array<char, 24> digits{};
        auto end = std::to_chars(digits.data(), digits.data() + digits.size(), lineNo).ptr;
        std::fwrite(digits.data(), 1, static_cast<std::size_t>(end - digits.data()), c.output);
        std::fputs(":\t\t\t\t", c.output);
    }
    std::fwrite(text.data(), 1, text.size(), c.output);
    std::fwrite(LineEnd.data(), 1, LineEnd.size(), c.output);
}

// The store keeps its last place free; a full line table is fatal as well.
void captureStepLine(Compiler &c, std::string_view line) {
    if (c.stepCount == StepLineCapacity)
        fatalError(c, " 'FOR' LINE TABLE OVERFLOW(32)");
    c.stepLines[c.stepCount++] = c.stepFill;
    if (c.stepFill + line.size() + 1 >= StepStoreSize)
        fatalError(c, " 'FOR' STACK OVERFLOW");
    std::memcpy(c.stepStore.data() + c.stepFill, line.data(), line.size());
    c.stepStore[c.stepFill + line.size()] = '\0';
    c.stepFill += line.size() + 1;
}

// The released lines are copied out first, so that re-emitting them (and, in
// an outer step, capturing them again) never reads store places being reused.
void flushStepLines(Compiler &c, std::size_t mark) {
    if (mark >= c.stepCount)
        return;
    std::size_t start = c.stepLines[mark];
    std::string released(c.stepStore.data() + start, c.stepFill - start);
    c.stepCount = mark;
    c.stepFill = start;
    for (char ch : released)
        if (ch != '\0')
            emitChar(c, ch);
}

} // namespace morvel

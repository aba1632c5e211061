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
#include "output_file.h"

namespace morvel {

namespace {

constexpr std::string_view LineEnd = "\r\n";

// Writes finished text to the assembly file or the output stream.
void writeOutput(Compiler &c, std::string_view text) {
    if (c.outputFile != nullptr)
        c.outputFile->write(text);
    else
        c.outputStream->write(text.data(), static_cast<std::streamsize>(text.size()));
}

// Hands a finished line on: to the step store or to the output.
void finishLine(Compiler &c) {
    if (c.stepCapture)
        captureStepLine(c, c.outLine);
    else
        writeOutput(c, c.outLine);
    c.outLine.clear();
    c.outColumn = 0;
}

} // namespace

void resetOutput(Compiler &c, OutputFile *file, std::ostream *stream, std::string_view sourceName) {
    c.outputFile = file;
    c.outputStream = stream;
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
    emitChar(c, c.options.tabMode ? '\t' : ' ');
}

void emitNewline(Compiler &c) {
    emitText(c, LineEnd);
}

// The tag starts at column 32 (TAB mode) and names the last source line read.
void endLine(Compiler &c) {
    if (!c.options.lineTagMode) {
        emitText(c, LineEnd);
        return;
    }
    if (c.options.tabMode)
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
    std::string remark = ";";
    if (!c.options.tabMode) {
        std::array<char, 24> digits{};
        auto end = std::to_chars(digits.data(), digits.data() + digits.size(), lineNo).ptr;
        remark.append(digits.data(), end);
        remark += ":\t\t\t\t";
    }
    remark += text;
    remark += LineEnd;
    writeOutput(c, remark);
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

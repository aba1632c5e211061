// Output writer. Texts collect in outLine; the LF of CR LF finishes a line,
// which goes whole to the assembly file or the output stream or,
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

// A TAB moves to the next multiple of 8, every other character one column on.
std::uint64_t outputColumn(const Compiler &c) {
    std::uint64_t column = 0;
    for (char ch : c.outLine)
        column = ch == '\t' ? (column & ~std::uint64_t{7}) + 8 : column + 1;
    return column;
}

void emitChar(Compiler &c, char ch) {
    c.outLine.push_back(ch);
    if (ch == '\n')
        finishLine(c);
}

// The text goes over in pieces: up to each LF, which finishes a line, and the rest.
void emitText(Compiler &c, std::string_view text) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            c.outLine.append(text.substr(start, i + 1 - start));
            finishLine(c);
            start = i + 1;
        }
    }
    c.outLine.append(text.substr(start));
}

void emitSeparator(Compiler &c) {
    c.outLine.push_back(c.options.tabMode ? '\t' : ' ');
}

void emitNewline(Compiler &c) {
    c.outLine += LineEnd;
    finishLine(c);
}

// The tag starts at column 32 (TAB mode) and names the last source line read.
void endLine(Compiler &c) {
    if (c.options.lineTagMode) {
        if (c.options.tabMode)
            for (std::uint64_t column = outputColumn(c); column < TagColumn;
                 column = (column | 7) + 1)
                c.outLine.push_back('\t');
        c.outLine += c.lineTag;
        std::array<char, 24> digits{};
        auto end = std::to_chars(digits.data(), digits.data() + digits.size(), c.srcLineNo).ptr;
        c.outLine.append(digits.data(), end);
        c.outLine.push_back(')');
    }
    emitNewline(c);
}

// Names, labels and operands come from single source lines or from the
// label texts, so they hold no line feed and go straight into outLine; only
// an instruction text (a jump form) may hold one.
void emitLabel(Compiler &c, std::string_view name) {
    c.outLine += name;
    c.outLine.push_back(':');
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
    c.outLine += x;
    endLine(c);
}

void emitOp2(Compiler &c, std::string_view op, std::string_view x, std::string_view y) {
    emitSeparator(c);
    emitText(c, op);
    emitSeparator(c);
    c.outLine += x;
    c.outLine.push_back(',');
    c.outLine += y;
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
    std::string_view lines = released;
    for (std::size_t end = lines.find('\0'); end != std::string_view::npos;
         end = lines.find('\0')) {
        emitText(c, lines.substr(0, end));
        lines.remove_prefix(end + 1);
    }
}

} // namespace morvel

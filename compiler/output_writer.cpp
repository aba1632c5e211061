// Output writer. A line is built in outLine; the LF of CR LF finishes it,
// and it joins the finished text in outText, the one output buffer, or, with
// stepCapture set, goes into the step store (NUL-terminated texts one after
// the other in stepStore, their starts in stepLines, used as a stack by
// nested for statements). The finished text goes to the assembly file in
// blocks of 64 KiB, to a stream at once.
#include "output_writer.h"

#include <array>
#include <charconv>
#include <cstring>

#include "diagnostics.h"
#include "output_file.h"

namespace morvel {

namespace {

constexpr std::string_view LineEnd = "\r\n";
constexpr std::size_t OutputBlockSize = 64 * 1024; // finished text written to a file at once

// The finished lines go out when a block is full, or at once to a stream.
void writeWhenDue(Compiler &c) {
    if (c.outputFile == nullptr || c.outText.size() >= OutputBlockSize)
        writeFinishedLines(c);
}

// Hands a finished line on: to the step store or to the finished text.
void finishLine(Compiler &c) {
    if (c.stepCapture) {
        captureStepLine(c, c.outLine);
    } else {
        c.outText += c.outLine;
        writeWhenDue(c);
    }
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
    c.outText.clear();
    c.stepCapture = false;
    c.stepCount = 0;
    c.stepFill = 0;
}

void writeFinishedLines(Compiler &c) {
    if (c.outputFile != nullptr)
        c.outputFile->write(c.outText);
    else
        c.outputStream->write(c.outText.data(), static_cast<std::streamsize>(c.outText.size()));
    c.outText.clear();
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

// Names, labels, operands and instruction names come from single source
// lines or from fixed texts without a line feed, so they go straight into
// the line; only a jump form (emitOp1) may hold a line feed.
void emitLabel(Compiler &c, std::string_view name) {
    c.outLine += name;
    c.outLine.push_back(':');
    endLine(c);
}

void emitOp0(Compiler &c, std::string_view op) {
    emitSeparator(c);
    c.outLine += op;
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
    c.outLine += op;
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
    c.outText.push_back(';'); // finished text: before the line being built, if any
    if (!c.options.tabMode) {
        std::array<char, 24> digits{};
        auto end = std::to_chars(digits.data(), digits.data() + digits.size(), lineNo).ptr;
        c.outText.append(digits.data(), end);
        c.outText += ":\t\t\t\t";
    }
    c.outText += text;
    c.outText += LineEnd;
    writeWhenDue(c);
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
        c.outLine += lines.substr(0, end); // a whole line with its LF
        finishLine(c);
        lines.remove_prefix(end + 1);
    }
}

} // namespace morvel

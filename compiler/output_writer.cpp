// Output writer. A line is built at the end of outText, the one output
// buffer, behind the finished lines; the LF of CR LF finishes it, or, with
// stepCapture set, moves it into the step store (NUL-terminated texts one
// after the other in stepStore, their starts in stepLines, used as a stack by
// nested for statements). The finished text goes to the assembly file in
// blocks of 64 KiB, to a stream at once. A remark line read while a line is
// being built goes before that line: to a stream at once, else it waits in
// laterRemarks until the line ends, so the line moves once, not per remark.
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

// True while a line is being built.
bool lineOpen(const Compiler &c) {
    return c.lineStart < c.outText.size();
}

// The remark lines read while the line was built go before it.
[[gnu::noinline]] void insertLaterRemarks(Compiler &c) {
    c.outText.insert(c.lineStart, c.laterRemarks);
    c.lineStart += c.laterRemarks.size();
    c.laterRemarks.clear();
}

// The line built moves to the step store.
[[gnu::noinline]] void captureBuiltLine(Compiler &c) {
    captureStepLine(c, std::string_view(c.outText).substr(c.lineStart));
    c.outText.resize(c.lineStart);
}

// Hands a finished line on: to the step store or to the finished text.
void finishLine(Compiler &c) {
    if (!c.laterRemarks.empty())
        insertLaterRemarks(c);
    if (c.stepCapture) {
        captureBuiltLine(c);
    } else {
        c.lineStart = c.outText.size();
        writeWhenDue(c);
    }
}

// Writes text to the file or stream.
void writeOut(Compiler &c, std::string_view text) {
    if (c.outputFile != nullptr)
        c.outputFile->write(text);
    else
        c.outputStream->write(text.data(), static_cast<std::streamsize>(text.size()));
}

} // namespace

void resetOutput(Compiler &c, OutputFile *file, std::ostream *stream, std::string_view sourceName) {
    c.outputFile = file;
    c.outputStream = stream;
    c.lineTag.assign(";~");
    c.lineTag.append(sourceName);
    c.lineTag.push_back('(');
    c.outText.clear();
    c.lineStart = 0;
    c.laterRemarks.clear();
    c.stepCapture = false;
    c.stepCount = 0;
    c.stepFill = 0;
}

// A line being built stays, at the start of the buffer.
void writeFinishedLines(Compiler &c) {
    writeOut(c, std::string_view(c.outText).substr(0, c.lineStart));
    writeOut(c, c.laterRemarks);
    c.outText.erase(0, c.lineStart);
    c.lineStart = 0;
    c.laterRemarks.clear();
}

// A TAB moves to the next multiple of 8, every other character one column on.
std::uint64_t outputColumn(const Compiler &c) {
    std::uint64_t column = 0;
    for (char ch : std::string_view(c.outText).substr(c.lineStart))
        column = ch == '\t' ? (column & ~std::uint64_t{7}) + 8 : column + 1;
    return column;
}

void emitChar(Compiler &c, char ch) {
    c.outText.push_back(ch);
    if (ch == '\n')
        finishLine(c);
}

void emitNewline(Compiler &c) {
    c.outText += LineEnd;
    finishLine(c);
}

namespace {

// The line tag: it starts at column 32 (TAB mode) and names the last source
// line read. (noinline keeps it out of endLine, which runs for every line.)
[[gnu::noinline]] void writeLineTag(Compiler &c) {
    if (c.options.tabMode)
        for (std::uint64_t column = outputColumn(c); column < TagColumn; column = (column | 7) + 1)
            c.outText.push_back('\t');
    c.outText += c.lineTag;
    std::array<char, 24> digits{};
    auto end = std::to_chars(digits.data(), digits.data() + digits.size(), c.srcLineNo).ptr;
    c.outText.append(digits.data(), end);
    c.outText.push_back(')');
}

} // namespace

void endLine(Compiler &c) {
    if (c.options.lineTagMode)
        writeLineTag(c);
    emitNewline(c);
}

// Names, labels, operands and instruction names come from single source
// lines or from fixed texts without a line feed, so they go straight into
// the line; only a jump form (emitOp1) may hold a line feed.
void emitLabel(Compiler &c, std::string_view name) {
    c.outText += name;
    c.outText.push_back(':');
    endLine(c);
}

void emitOp0(Compiler &c, std::string_view op) {
    emitSeparator(c);
    c.outText += op;
    endLine(c);
}

// Only the jump form "dec cx" CR LF TAB "jz" holds a line end: its first
// line is finished on the way.
void emitOp1(Compiler &c, std::string_view op, std::string_view x) {
    emitSeparator(c);
    std::size_t lineFeed = op.find('\n');
    if (lineFeed != std::string_view::npos) {
        c.outText += op.substr(0, lineFeed + 1);
        finishLine(c);
        op.remove_prefix(lineFeed + 1);
    }
    c.outText += op;
    emitSeparator(c);
    c.outText += x;
    endLine(c);
}

void emitOp2(Compiler &c, std::string_view op, std::string_view x, std::string_view y) {
    emitSeparator(c);
    c.outText += op;
    emitSeparator(c);
    c.outText += x;
    c.outText.push_back(',');
    c.outText += y;
    endLine(c);
}

void emitPlainLine(Compiler &c, std::string_view prefix, std::string_view text) {
    emitText(c, prefix);
    emitText(c, text);
    emitNewline(c);
}

void writeRemarkLine(Compiler &c, std::uint64_t lineNo, std::string_view text) {
    bool open = lineOpen(c);
    std::string &remarks = open ? c.laterRemarks : c.outText;
    remarks.push_back(';');
    if (!c.options.tabMode) {
        std::array<char, 24> digits{};
        auto end = std::to_chars(digits.data(), digits.data() + digits.size(), lineNo).ptr;
        remarks.append(digits.data(), end);
        remarks += ":\t\t\t\t";
    }
    remarks += text;
    remarks += LineEnd;
    if (!open) {
        c.lineStart = c.outText.size();
        writeWhenDue(c);
    } else if (c.outputFile == nullptr) {
        writeFinishedLines(c);
    }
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
        c.outText += lines.substr(0, end); // a whole line with its LF
        finishLine(c);
        lines.remove_prefix(end + 1);
    }
}

} // namespace morvel

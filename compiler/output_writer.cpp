// Output writer. A line is built in outLine; the LF of its CR LF finishes it:
// it goes to the assembly file (which buffers it) or the view stream, or,
// with stepCapture set, into the step store (NUL-terminated texts one after
// the other in stepStore, their starts in stepLines, used as a stack by
// nested for statements). A remark line goes straight to the output, so it
// stands before the line being built; a raw line goes through the line being
// built, as any emitted text.
#include "output_writer.h"

#include <array>
#include <charconv>
#include <cstring>
#include <string>
#include <vector>

#include "diagnostics.h"

namespace morvel {

namespace {

constexpr std::string_view LineEnd = "\r\n";

// Writes text to the file or stream.
void writeOut(Compiler &c, std::string_view text) {
    if (c.outputFile && c.outputFile->opened())
        c.outputFile->write(text);
    else
        c.outputStream->write(text.data(), static_cast<std::streamsize>(text.size()));
}

// The store keeps its last place free; a full line table is fatal as well.
// An overflow is reported at source line lineNo.
void captureStepLine(Compiler &c, std::string_view line, std::uint64_t lineNo) {
    if (c.stepCount == StepLineCapacity)
        fatalError(c, Cause::StepLineOverflow, lineNo);
    c.stepLines[c.stepCount++] = c.stepFill;
    if (c.stepFill + line.size() + 1 >= StepStoreSize)
        fatalError(c, Cause::StepStoreOverflow, lineNo);
    std::memcpy(c.stepStore.data() + c.stepFill, line.data(), line.size());
    c.stepStore[c.stepFill + line.size()] = '\0';
    c.stepFill += line.size() + 1;
}

// Hands the finished line on: to the step store or to the output. lineNo
// is the source line it stands for: the last one read, or a raw line's own.
void finishLine(Compiler &c, std::uint64_t lineNo) {
    if (c.stepCapture)
        captureStepLine(c, c.outLine, lineNo);
    else
        writeOut(c, c.outLine);
    c.outLine.clear();
}

// Appends text that ends with a line feed and finishes the line.
void emitLine(Compiler &c, std::string_view text) {
    emitText(c, text);
    finishLine(c, c.srcLineNo);
}

// The remark line of source line lineNo, straight to the output (no tag, no
// capture): ";" text in TAB mode, ";" lineNo ":" and four TABs before text otherwise.
void writeRemarkLine(Compiler &c, std::uint64_t lineNo, std::string_view text) {
    std::string &remark = c.remarkLine;
    remark.assign(";");
    if (!c.options.tabMode) {
        std::array<char, 20> digits;
        char *end = std::to_chars(digits.data(), digits.data() + digits.size(), lineNo).ptr;
        remark.append(digits.data(), end);
        remark += ":\t\t\t\t";
    }
    remark += text;
    remark += LineEnd;
    writeOut(c, remark);
}

// The line tag: it starts at column 32 (TAB mode) and names the last source line read.
void writeLineTag(Compiler &c) {
    if (c.options.tabMode)
        for (std::uint64_t column = outputColumn(c); column < TagColumn; column = (column | 7) + 1)
            c.outLine.push_back('\t');
    c.outLine += c.lineTag;
    c.outLine += std::to_string(c.srcLineNo);
    c.outLine.push_back(')');
}

} // namespace

void resetOutput(Compiler &c, std::ostream *stream, std::string_view sourceName) {
    c.outputStream = stream;
    c.lineTag.assign(";~");
    c.lineTag.append(sourceName);
    c.lineTag.push_back('(');
    c.outLine.clear();
    c.stepCapture = false;
    c.stepCount = 0;
    c.stepFill = 0;
}

// The queue is taken first, so that what its items write cannot reach it;
// after a fatal error on one of them, the rest stay unwritten, as lines the
// run never read.
void writePending(Compiler &c) {
    c.writing.clear();
    c.writingMessages.clear();
    c.writing.swap(c.pending);
    c.writingMessages.swap(c.pendingMessages);
    for (const PendingItem &item : c.writing) {
        switch (item.kind) {
        case PendingKind::Remark:
            writeRemarkLine(c, item.lineNo, item.text);
            break;
        case PendingKind::RawLine: // written as when it was read
            c.outLine += item.text;
            c.outLine += LineEnd;
            finishLine(c, item.lineNo);
            break;
        case PendingKind::Message:
            (item.toErrors ? c.errors : c.console) << item.text << '\n';
            break;
        }
    }
}

void writePendingAfterFatal(Compiler &c) {
    if (c.stepCapture)
        std::erase_if(c.pending,
                      [](const PendingItem &item) { return item.kind == PendingKind::RawLine; });
    writePending(c);
    c.outLine.clear();
}

// A TAB moves to the next multiple of 8, every other character one column on.
std::uint64_t outputColumn(const Compiler &c) {
    std::uint64_t column = 0;
    for (char ch : c.outLine)
        column = ch == '\t' ? (column & ~std::uint64_t{7}) + 8 : column + 1;
    return column;
}

void emitChar(Compiler &c, char ch) {
    emitText(c, std::string_view(&ch, 1));
    if (ch == '\n')
        finishLine(c, c.srcLineNo);
}

void emitNewline(Compiler &c) {
    emitLine(c, LineEnd);
}

void endLine(Compiler &c) {
    if (!c.pending.empty())
        writePending(c);
    if (c.options.lineTagMode)
        writeLineTag(c);
    emitNewline(c);
}

void emitLabel(Compiler &c, std::string_view name) {
    emitText(c, name);
    emitText(c, ":");
    endLine(c);
}

void emitOp0(Compiler &c, std::string_view op) {
    emitSeparator(c);
    emitText(c, op);
    endLine(c);
}

// Only the jump form "dec cx" CR LF TAB "jz" holds a line end: its first
// line is finished on the way.
void emitOp1(Compiler &c, std::string_view op, std::string_view x) {
    emitSeparator(c);
    std::size_t lineFeed = op.find('\n');
    if (lineFeed != std::string_view::npos) {
        emitLine(c, op.substr(0, lineFeed + 1));
        op.remove_prefix(lineFeed + 1);
    }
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
    emitText(c, ",");
    emitText(c, y);
    endLine(c);
}

void emitPlainLine(Compiler &c, std::string_view prefix, std::string_view text) {
    emitText(c, prefix);
    emitText(c, text);
    emitNewline(c);
}

std::size_t currentStepMark(Compiler &c) {
    if (!c.pending.empty())
        writePending(c);
    return c.stepCount;
}

void startStepCapture(Compiler &c) {
    if (!c.pending.empty())
        writePending(c);
    c.stepCapture = true;
}

void stopStepCapture(Compiler &c) {
    if (!c.pending.empty())
        writePending(c);
    c.stepCapture = false;
}

// The released lines are copied out first, so that re-emitting them (and, in
// an outer step, capturing them again) never reads store places being reused.
void flushStepLines(Compiler &c, std::size_t mark) {
    if (!c.pending.empty())
        writePending(c);
    if (mark >= c.stepCount)
        return;
    std::size_t start = c.stepLines[mark];
    std::string released(c.stepStore.data() + start, c.stepFill - start);
    c.stepCount = mark;
    c.stepFill = start;
    std::string_view lines = released;
    for (std::size_t end = lines.find('\0'); end != std::string_view::npos;
         end = lines.find('\0')) {
        emitLine(c, lines.substr(0, end)); // a whole line with its LF
        lines.remove_prefix(end + 1);
    }
}

} // namespace morvel

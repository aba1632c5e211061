// Output writer: builds each generated line, ends it with CR LF or with a
// line tag ";~name(line)" at column 32, and writes it whole to the output,
// or, while a for statement's step is translated, keeps it in the step store
// until the step mark is flushed. Both step tables are fixed in size;
// overflowing either is fatal. Before it writes anything, the writer writes
// what the reader and the error reporter queued (remark lines, raw lines,
// console messages), so all of it stands where it arose.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "morvel.h"

namespace morvel {

// Starts the generated text of one file, written to c.outputFile or, when
// that is not open, to stream: tag prefix ";~" source "(", an empty line
// being built and step store, capture off.
void resetOutput(Compiler &c, std::ostream *stream, std::string_view sourceName);

// Writes what was queued: remark lines to the output, raw lines through the
// line being built, messages to the console.
void writePending(Compiler &c);
// After a fatal error: writes what was queued (raw lines only where they
// would reach the output, not into the step store, which is lost with the
// run) and drops the line being built.
void writePendingAfterFatal(Compiler &c);
// Display column of the next character of the line being built.
std::uint64_t outputColumn(const Compiler &c);
// Appends one character to the line; an LF finishes the line and hands it on.
void emitChar(Compiler &c, char ch);
// Appends text, which holds no line feed (a name or operand, or a fixed text).
inline void emitText(Compiler &c, std::string_view text) {
    if (!c.pending.empty())
        writePending(c);
    c.outLine += text;
}
// A TAB with tabMode set, one blank otherwise.
inline void emitSeparator(Compiler &c) {
    if (!c.pending.empty())
        writePending(c);
    c.outLine.push_back(c.options.tabMode ? '\t' : ' ');
}
// Ends a generated line: CR LF, or with lineTagMode the tag and CR LF.
void endLine(Compiler &c);
// CR LF, never a tag.
void emitNewline(Compiler &c);

// Label line: name ":" and endLine.
void emitLabel(Compiler &c, std::string_view name);
// Instruction without operands: separator, op, endLine.
void emitOp0(Compiler &c, std::string_view op);
// Instruction with one operand: separator, op, separator, x, endLine.
void emitOp1(Compiler &c, std::string_view op, std::string_view x);
// Instruction with two operands: separator, op, separator, x "," y, endLine.
void emitOp2(Compiler &c, std::string_view op, std::string_view x, std::string_view y);
// A line copied from the source, never tagged: prefix, text and CR LF.
void emitPlainLine(Compiler &c, std::string_view prefix, std::string_view text);

// The step mark of a statement opened now: the captured lines held once
// what was queued is written (a queued raw line may still be captured).
std::size_t currentStepMark(Compiler &c);
// Finished lines go to the step store from now on (a for statement's step).
void startStepCapture(Compiler &c);
// Finished lines go to the output again.
void stopStepCapture(Compiler &c);
// Emits the lines captured since mark, in order, and releases them.
void flushStepLines(Compiler &c, std::size_t mark);

} // namespace morvel

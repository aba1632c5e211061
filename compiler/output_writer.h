// Output writer: builds each generated line, ends it with CR LF or with a
// line tag ";~name(line)" at column 32, and writes it whole to the output,
// or, while a for statement's step is translated, keeps it in the step store
// until the step mark is flushed. Both step tables are fixed in size;
// overflowing either is fatal.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

#include "morvel.h"

namespace morvel {

// Starts the generated text of one file, written to file or, when that is
// nullptr, to stream: tag prefix ";~" source "(", empty line and step store,
// capture off.
void resetOutput(Compiler &c, OutputFile *file, std::ostream *stream, std::string_view sourceName);

// Writes the finished lines to the file or stream (also before the file is
// closed, and when a fatal error ends the run).
void writeFinishedLines(Compiler &c);
// Display column of the next character of the line being built.
std::uint64_t outputColumn(const Compiler &c);
// Appends one character to the line; an LF finishes the line and hands it on.
void emitChar(Compiler &c, char ch);
// Appends text, which holds no line feed (a name or operand, or a fixed text).
inline void emitText(Compiler &c, std::string_view text) {
    c.outText += text;
}
// A TAB with tabMode set, one blank otherwise.
inline void emitSeparator(Compiler &c) {
    c.outText.push_back(c.options.tabMode ? '\t' : ' ');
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

// The remark line of source line lineNo, straight to the output (no tag, no
// capture): ";" text in TAB mode, ";" lineNo ":" and four TABs before text otherwise.
void writeRemarkLine(Compiler &c, std::uint64_t lineNo, std::string_view text);
// Stores a finished line in the step store; fatal when a step table is full.
void captureStepLine(Compiler &c, std::string_view line);
// Emits the lines captured since mark, in order, and releases them.
void flushStepLines(Compiler &c, std::size_t mark);

} // namespace morvel

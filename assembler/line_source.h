// The stack of line sources, below the statement layer: the source files of
// the command line at its bottom, read one after the other, then the include
// files and expansions (macro invocations, repeat blocks) opened over them,
// innermost last. nextLine hands out the next line of the innermost source
// into lineBuffer, with its origin; the directives push (.include, an
// invocation, the end of a repeat block) and pop (.mexit) through this
// interface only, and a source that ends is popped here. An expansion starts
// a fresh temporary-label scope per repetition and owns the conditionals
// opened inside it. At most 6 include files and 64 expansions are open at
// once, and at most 1,048,576 lines inside expansions are handed out per pass.
// Its records (InputState, Expansion, LineOrigin, ...) are in talbrin.h.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "talbrin.h"

namespace talbrin {

// Rewinds the source files and empties the stack (pass start).
void startInputPass(Assembler &as);
// Fills lineBuffer with the next line and its origin; false after the last
// source file. A source that fails to read is fatal (FatalError); an include
// file, error i.
bool nextLine(Assembler &as);
// Where the current line stands (its file and physical line, or its body
// line and the expansions around it): the one place that knows where lines
// come from. It stays the current line's until the next nextLine.
const LineOrigin &currentLineOrigin(const Assembler &as);
// Sources open: the command-line level 0, plus each include file and expansion.
int inputDepth(const Assembler &as);

// The current line as far as its NUL.
std::string_view currentLine(const Assembler &as);
// The rest of the current line from the cursor.
std::string_view restOfLine(const Assembler &as);
// The same, and the cursor moves to the line's end.
std::string_view takeRestOfLine(Assembler &as);
// Moves the cursor count characters on (as far as the line's end).
void skipInLine(Assembler &as, size_t count);

// True when another include file may be opened.
bool includeRoomLeft(const Assembler &as);
// Reads the open file next, until its end (a new listing page starts).
void pushInclude(Assembler &as, std::unique_ptr<SourceFile> file);
// Expands block (owned: a repeat block's body, else null) repetitions times,
// with arguments (an invocation's) or items (one per repetition, for the one
// parameter of .irp/.irpc); the step names its kind and opener. The
// expansion takes over the two vectors' contents and hands back the spare
// ones it held, whose strings keep their capacity for the next use. Error i
// when 64 expansions are open: nothing is expanded.
void pushExpansion(Assembler &as, const Block *block, std::unique_ptr<const Block> owned,
                   unsigned repetitions, std::vector<std::string> &arguments,
                   std::vector<std::string> &items, const ExpansionStep &step);
// Ends the innermost expansion with all its repetitions, closing silently
// the include files and conditionals opened inside it; false when none is open.
bool popExpansion(Assembler &as);

// The lines that follow go into a block (the current line opened it, its
// operation word at column), until endBlock.
void beginBlock(Assembler &as, uint32_t column);
void endBlock(Assembler &as);
// True while a block is being read.
bool readingBlock(const Assembler &as);
// Where the block being read (or the last one) began: its opening line and column.
Place blockOpenerPlace(const Assembler &as);
// The source at depth has ended (0: the end of the pass): a block begun
// there raises i on a line of its own and is dropped; true when it was.
bool dropBlockBegunAt(Assembler &as, int depth);

} // namespace talbrin

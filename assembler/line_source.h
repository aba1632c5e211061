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
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "command_line.h"
#include "source_file.h"
#include "tables.h"

namespace talbrin {

struct Assembler;
struct Symbol;

inline constexpr int IncludeDepth = 6;          // open include files at most
inline constexpr size_t MaxExpansionDepth = 64; // expansions open at once
inline constexpr unsigned long MaxExpandedLines =
    1 << 20; // lines handed out inside expansions per pass

// ---- Where a line comes from ----------------------------------------------

// A physical line of a file: a line cut into 127-character pieces is one
// physical line, CR LF ends a line as LF does.
struct FileLocation {
    uint32_t file = 0; // index into InputState::fileNames
    uint32_t line = 0; // physical line in that file, from 1 (0: none)
};

enum class BlockKind : uint8_t { Macro, Rept, Irp, Irpc };

// One open expansion around a line.
struct ExpansionStep {
    BlockKind kind = BlockKind::Macro;
    Name macroName{};            // the macro's name (kind Macro)
    FileLocation opener;         // the invocation line, or the .rept/.irp/.irpc line
    bool openerExpanded = false; // that line was itself an expanded line (opener is its body line)
    unsigned repetition = 1;     // the repetition running, from 1
};

// The origin of the line in lineBuffer.
struct LineOrigin {
    FileLocation text;                     // where its text stands: the file line, or the
                                           // definition's body line of an expanded line
    bool expanded = false;                 // it comes from an expansion's body
    std::vector<ExpansionStep> expansions; // the expansions open around it, outermost first
};

// ---- Blocks and expansions ------------------------------------------------

// One parameter of a block.
struct MacroParam {
    Name name{};             // as written, 8 significant characters
    uint64_t key = 0;        // foldedKey(name)
    std::string defaultText; // used when the argument is missing or empty
};

// A stored block (a .macro definition or a .rept/.irp/.irpc body): its
// parameters and its body lines. Each line is stored as a kind byte, its text
// and "\n": as read, inside an inner block (whose lone "\()" the inner block
// removes) or not; beside it, where each line stands in its file.
inline constexpr char LineOwn = '0';   // a line as read
inline constexpr char LineInner = '1'; // a line as read, inside an inner block
struct Block {
    std::vector<MacroParam> params;      // the parameters
    std::string text;                    // the body lines
    std::vector<FileLocation> lineTexts; // per body line, the origin of its text
};

// One running expansion: a macro's, or a repeat block's with its repetitions.
struct Expansion {
    const Block *block = nullptr;            // what it expands
    std::unique_ptr<const Block> ownedBlock; // a repeat block's body, owned here
    std::vector<std::string> arguments;      // an invocation's arguments
    std::vector<std::string> items;          // .irp/.irpc: the parameter's value per repetition
    std::vector<std::string> values;         // each parameter's text in this repetition
    unsigned repetitions = 1;                // repetitions in all
    ExpansionStep step;                      // its opener, its repetition (from 1)
    size_t position = 0;                     // offset of the next stored line in block->text
    size_t bodyLine = 0;                     // number of the next stored line, from 0
    std::string line;                        // the current expanded line
    size_t piece = 0;                        // offset of its next piece
    bool lineOpen = false;                   // pieces of line are still to come
    int ifBase = 0;                          // ifDepth when it started
    int skipBase = 0;                        // skipLevel when it started
    Symbol *savedScope = nullptr;            // the temporary-label scope in force before it
};

// One entry of the stack: an include file or an expansion. Entries stay in
// place when popped, so that the next push finds its strings and vectors
// with the capacity they had.
struct LineSource {
    std::unique_ptr<SourceFile> file; // an include file, or none: an expansion
    uint32_t fileIndex = 0;           // the include file's name in InputState::fileNames
    Expansion expansion;              // the expansion, when file is none
};

// The input stage of the run state.
struct InputState {
    char lineBuffer[LineBufferSize] = {}; // the current line, NUL-terminated
    int lineCursor = 0;                   // the lexer's read position in lineBuffer
    unsigned lineNumber = 0;              // lines read from files in this pass, all files

    std::array<std::unique_ptr<SourceFile>, MaxInputFiles> inputFiles; // command-line order
    std::array<uint32_t, MaxInputFiles> inputFileIndex{};              // their names in fileNames
    int lastInput = -1;            // index of the last source file (-1: none)
    int currentInput = 0;          // source file read in this pass
    std::vector<LineSource> stack; // include files and expansions, innermost last
    size_t depth = 0;              // entries of stack in use
    int includeCount = 0;          // include files on the stack
    size_t expansionCount = 0;     // expansions on the stack
    bool chainChanged = false;     // an expansion was opened, ended or repeated since the last line

    LineOrigin origin;                                   // of the line in lineBuffer
    std::vector<std::string> fileNames;                  // every file a line came from, as opened
    std::unordered_map<std::string, uint32_t> fileIndex; // name -> its index in fileNames

    int blockDepth = -1;      // the block being read began at this depth (-1: none)
    LineOrigin blockOpener;   // the origin of its opening line
    bool lineRefused = false; // the line would pass MaxExpandedLines: listed with i, not assembled
    int conditionalBase = 0;  // ifDepth below which .else and .endif find nothing to close
    unsigned long expandedLines = 0; // lines handed out inside expansions in this pass
    size_t nextScope = 0; // position in expansionScopes of the scope the next repetition takes
};

// Rewinds the source files and empties the stack (pass start).
void startInputPass(Assembler &as);
// Fills lineBuffer with the next line and its origin; false after the last
// source file. A source that fails to read is fatal (FatalError); an include
// file, error i.
bool nextLine(Assembler &as);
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

// The lines that follow go into a block (the current line opened it), until endBlock.
void beginBlock(Assembler &as);
void endBlock(Assembler &as);
// True while a block is being read.
bool readingBlock(const Assembler &as);
// The source at depth has ended (0: the end of the pass): a block begun
// there raises i on a line of its own and is dropped; true when it was.
bool dropBlockBegunAt(Assembler &as, int depth);

} // namespace talbrin

// Macros and repeat blocks: a block (a .macro definition or a .rept, .irp or
// .irpc body) is read and stored as text, not assembled; an invocation or the
// end of a repeat block starts an expansion, whose lines the line source
// delivers in place of the file's next lines, each with the block's
// parameters replaced. Expansions nest up to 64 deep, and at most 1,048,576
// lines are assembled inside expansions per pass (the lines of the include
// files they open among them). A source that uses none of this
// only meets a few flag tests per line.
// The chief header includes this one: the run state holds a MacroState.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "source_file.h"
#include "tables.h"

namespace talbrin {

struct Assembler;
struct Mnemonic;

inline constexpr size_t MaxExpansionDepth = 64;            // expansions open at once
inline constexpr unsigned long MaxExpandedLines = 1 << 20; // expanded lines assembled per pass

// One parameter of a block.
struct MacroParam {
    Name name{};             // as written, 8 significant characters
    std::string defaultText; // used when the argument is missing or empty
};

// A stored block: its parameters and its body lines. Each line is stored as
// a kind byte, its text and "\n": as read, inside an inner block (whose lone
// "\()" the inner block removes) or not; or, once the block is closed, a
// template: the length of its text, the number of its parameter places, then
// segments of a length byte, that much text and the number of the parameter
// that follows (from 1; 0 ends the line), so that an expansion copies whole
// pieces and never scans for the parameter places.
inline constexpr char LineOwn = '0';      // a line as read
inline constexpr char LineInner = '1';    // a line as read, inside an inner block
inline constexpr char LineTemplate = 't'; // a line with its parameter places marked
inline constexpr char ParamMark = '\x01'; // a parameter's place while compiling a template
enum class BlockKind : uint8_t { Macro, Rept, Irp, Irpc };

struct Block {
    std::vector<MacroParam> params;    // the parameters
    std::string text;                  // the body lines
    BlockKind kind = BlockKind::Macro; // what it is
    Name name{};                       // a macro's name
    Place defined{};                   // gnu form: its opening line
    std::vector<Place> origins;        // gnu form: where each body line stands
    std::string file;                  // the file the body stands in (for the include search)
};

// The block being read (at most one: inner blocks are part of its text).
struct BlockReading {
    bool open = false;                 // lines go into the block, not to the assembler
    bool dropped = false;              // a faulty opening line: the block is read and dropped
    BlockKind kind = BlockKind::Macro; // what opened it
    int nesting = 0;                   // inner blocks open in its body
    int level = 0;                     // inputDepth at its opening line
    uint64_t key = 0;                  // folded macro name
    std::unique_ptr<Block> block;      // parameters and the body read so far
    unsigned count = 0;                // .rept: repetitions
    std::vector<std::string> items;    // .irp/.irpc: the parameter's value per repetition
    Place opened{};                    // gnu form: its opening line
};

// One running expansion: a macro's, or a repeat block's with its repetitions.
struct Expansion {
    const Block *block = nullptr;            // what it expands
    std::unique_ptr<const Block> ownedBlock; // a repeat block's body, owned here
    std::string argumentText;                // an invocation's argument list
    std::vector<std::string> items;          // .irp/.irpc: value per repetition
    std::vector<std::string_view> values;    // each parameter's text in this repetition (first
                                             // the arguments given, in argumentText)
    size_t longestValue = 0;                 // the length of the longest of them
    unsigned repetitions = 1;                // repetitions in all
    unsigned repetition = 0;                 // the current one
    size_t position = 0;                     // offset of the next stored line in block->text
    std::string line;                        // the current expanded line
    size_t piece = 0;                        // offset of its next piece
    bool lineOpen = false;                   // pieces of line are still to come
    int includeBase = -1;                    // includeTop when it started
    int ifBase = 0;                          // ifDepth when it started
    int skipBase = 0;                        // skipLevel when it started
    Symbol *savedScope = nullptr;            // the temporary-label scope in force before it
    Place opened{};                          // gnu form: the invocation or the opening line
    BlockKind kind = BlockKind::Macro;       // what it expands
    Name name{};                             // a macro's name
    size_t lineIndex = 0;                    // stored lines taken in this repetition
};

// The macro part of the run state; reset at each pass start.
struct MacroState {
    bool lineExpanded = false; // the line in lineBuffer comes from an expansion
    bool lineRefused = false;  // it would pass MaxExpandedLines: listed with i, not assembled
    int ifBase = 0;            // ifDepth below which .else and .endif find nothing to close
    std::unordered_map<uint64_t, std::unique_ptr<const Block>> table; // folded name -> macro
    BlockReading reading;                                             // the block being read
    // Open expansions, innermost last, then spare ones: one per level, and one
    // more, so that an invocation refused with 64 open still reads its arguments.
    std::vector<Expansion> frames;
    size_t depth = 0;                            // expansions open
    unsigned long expandedLines = 0;             // lines assembled in this pass inside expansions
    std::deque<Symbol>::iterator nextScope;      // the expansion scope to take next in this pass
    std::string lineScratch;                     // scratch text of a block being compiled
    std::vector<std::string_view> argumentViews; // the arguments of an .irp
};

// Empties the macro table and every expansion (pass start).
void startMacroPass(Assembler &as);
// Inputs open: source level 0, plus each include file and each expansion.
int inputDepth(const Assembler &as);
// The input at depth has ended: a block begun there raises i and is dropped.
void endOfInput(Assembler &as, int depth);
// Delivers the next line of the innermost expansion (or of an include file it
// opened) into lineBuffer; false once no expansion is left.
[[gnu::noinline]] bool nextExpansionLine(Assembler &as);
// True when the line goes to takeBlockLine instead of the assembler.
inline bool blockTakesLine(const MacroState &m) {
    return m.reading.open || m.lineRefused;
}
// A line while a block is being read (stored) or refused (i).
[[gnu::noinline]] void takeBlockLine(Assembler &as);
// .macro .endm .mexit .rept .irp .irpc .endr .incbin on an assembled line.
[[gnu::noinline]] void runMacroDirective(Assembler &as, const Mnemonic &row);
// An invocation of the macro named by key; false when no such macro is defined.
[[gnu::noinline]] bool invokeMacro(Assembler &as, uint64_t key);
// The condition of .ifb (blank true) or .ifnb: the rest of the statement is
// empty, blanks dropped; consumes it.
[[gnu::noinline]] bool restIsBlank(Assembler &as);

} // namespace talbrin

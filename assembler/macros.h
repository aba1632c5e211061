// Macros and repeat blocks, on the statement layer: a block (a .macro
// definition or a .rept, .irp or .irpc body) is read and stored as text, not
// assembled; an invocation or the end of a repeat block pushes an expansion
// onto the stack of line sources (line_source.h), which hands out its lines
// with the block's parameters replaced. A source that uses none of this only
// meets a few flag tests per line.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "line_source.h"
#include "tables.h"

namespace talbrin {

struct Assembler;
struct Mnemonic;

// The block being read (at most one: inner blocks are part of its text); the
// stack of line sources knows whether one is open and where it began.
struct BlockReading {
    bool dropped = false;              // a faulty opening line: the block is read and dropped
    BlockKind kind = BlockKind::Macro; // what opened it
    int nesting = 0;                   // inner blocks open in its body
    uint64_t key = 0;                  // folded macro name
    Name name{};                       // the macro name as written
    std::unique_ptr<Block> block;      // parameters and the body read so far
    unsigned count = 0;                // .rept: repetitions
    std::vector<std::string> items;    // .irp/.irpc: the parameter's value per repetition
};

// A defined macro.
struct Macro {
    Name name{};                 // as written in its .macro line
    std::unique_ptr<Block> body; // parameters and body lines
};

// The macro part of the run state; reset at each pass start.
struct MacroState {
    std::unordered_map<uint64_t, Macro> table; // folded name -> macro
    BlockReading reading;                      // the block being read
    std::vector<std::string> arguments;        // of the invocation being read
};

// Empties the macro table (pass start).
void startMacroPass(Assembler &as);
// A line while a block is being read: stored, or the block's closing line.
void takeBlockLine(Assembler &as);
// .macro .endm .mexit .rept .irp .irpc .endr .incbin on an assembled line.
void runMacroDirective(Assembler &as, const Mnemonic &row);
// An invocation of the macro named by key; false when no such macro is defined.
bool invokeMacro(Assembler &as, uint64_t key);
// The condition of .ifb (blank true) or .ifnb: the rest of the statement is
// empty, blanks dropped; consumes it.
bool restIsBlank(Assembler &as);

} // namespace talbrin

// Macros and repeat blocks, on the statement layer: a block (a .macro
// definition or a .rept, .irp or .irpc body) is read and stored as text, not
// assembled; an invocation or the end of a repeat block pushes an expansion
// onto the stack of line sources (line_source.h), which hands out its lines
// with the block's parameters replaced. A source that uses none of this only
// meets a few flag tests per line. Its records (MacroState, BlockReading,
// Macro) are in talbrin.h.
#pragma once

#include <cstdint>

#include "talbrin.h"

namespace talbrin {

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

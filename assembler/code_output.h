// Code output and relocation: every emitted byte advances the location
// counter; in pass 2 it also goes to the per-line listing buffers and, with
// -o, into the pending T/R object line pair.
#pragma once

#include "operands.h"
#include "talbrin.h"

namespace talbrin {

// An absolute byte (low 8 bits of v).
void emitByte(Assembler &as, uint16_t v);
// A byte from an Expr with its relocation; mode 0 or RelPcRelative.
void emitExprByte(Assembler &as, const Expr &e, uint8_t mode);
// A word from an Expr with its relocation; mode 0.
void emitExprWord(Assembler &as, const Expr &e, uint8_t mode);
// With -o: writes the pending pair (before the location counter jumps).
void flushCode(Assembler &as);
// Gnu form, pass 2: warns when the absolute byte value of e does not fit a
// byte (or, for an index displacement, -128..127); the low byte is used all
// the same. inInstruction: e is an operand of the instruction on the line,
// else the item of a data list just read.
void warnValueOutOfRange(Assembler &as, const Expr &e, bool inInstruction);
inline void warnByteValue(Assembler &as, const Expr &e, bool inInstruction) {
    if (!as.messages.gnu || as.pass != 2)
        return; // the classic form has no such warning
    // Only values from 0100 (0080 for a displacement) to FF7F fail their
    // range: the rest costs a test or two.
    unsigned low = e.mode == ModeIndexIX || e.mode == ModeIndexIY ? 0x80 : 0x100;
    if (static_cast<unsigned>(e.value) - low < 0xFF80u - low)
        warnValueOutOfRange(as, e, inInstruction);
}

} // namespace talbrin

// Code output and relocation: every emitted byte advances the location
// counter; in pass 2 it also goes to the per-line listing buffers and, with
// -o, into the pending T/R object line pair.
#pragma once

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
// byte (or, for an index displacement, -128..127); the low byte is used all the same.
void warnByteValue(Assembler &as, const Expr &e);
// Makes room for n code and m relocation bytes, starting a new pair if needed.
void reserveCode(Assembler &as, int n, int m);

} // namespace talbrin

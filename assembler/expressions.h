// Expression evaluator: 16-bit values with their relocation (absolute,
// relative to an area, or an offset from an external symbol).
#pragma once

#include "talbrin.h"

namespace talbrin {

// Parses one expression at lineCursor into e, taking binary operators whose
// priority is above `priority` (0 takes all); pushes back what ends it.
void evalExpr(Assembler &as, Expr &e, int priority);
// evalExpr on a scratch Expr, then requireAbsolute; returns the value.
uint16_t evalAbsolute(Assembler &as);
// evalExpr(as, e, 0) for a value that outlasts its line (an assignment, a
// reserve count, an origin, a condition): when it was built on a name not
// defined yet, the values of the next pass may differ, so pass 1 must run.
void evalLasting(Assembler &as, Expr &e);
// evalLasting on a scratch Expr, then requireAbsolute; returns the value.
uint16_t evalLastingAbsolute(Assembler &as);
// Error r and the Expr made absolute (value kept) unless it is absolute.
void requireAbsolute(Assembler &as, Expr &e);

// The radix that a prefix character after a leading 0 selects (x 16, d 10,
// o q @ 8, b 2, either case), or 0.
int prefixRadix(int c);

} // namespace talbrin

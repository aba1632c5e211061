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
// Error r and the Expr made absolute (value kept) unless it is absolute.
void requireAbsolute(Assembler &as, Expr &e);
// Value of digit c in radix 2, 8, 10 or 16, or -1.
int digitValue(int c, int radix);
// Priority of binary operator character c, 0 for other characters.
int operatorPriority(int c);

} // namespace talbrin

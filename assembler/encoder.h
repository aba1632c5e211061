// Z80 and HD64180 instruction encoder: checks the operand forms of one
// machine instruction and emits its bytes through the code output.
#pragma once

#include "talbrin.h"

namespace talbrin {

// Assembles the instruction of machine row m; lineCursor stands behind the mnemonic.
void encodeInstruction(Assembler &as, const Mnemonic &m);
// Pass start: HD64180 instructions disabled.
void machinePassInit(Assembler &as);
// Emits an instruction whose low three opcode bits select the operand; 0 when
// emitted, else the refused mode (nothing emitted).
int genOperand(Assembler &as, int prefix, int opcode, Expr &e, bool allowImmediate);
// For ix/iy (pair 5/6 or an indexed mode) emits the prefix and returns hl / ModeIndHL.
int indexPrefix(Assembler &as, int x);

} // namespace talbrin

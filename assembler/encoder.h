// Z80 and HD64180 instruction encoder: checks the operand forms of one
// machine instruction and emits its bytes through the code output.
#pragma once

#include "talbrin.h"

namespace talbrin {

// Assembles the instruction of machine row m; lineCursor stands behind the mnemonic.
void encodeInstruction(Assembler &as, const Mnemonic &m);
// Pass start: HD64180 instructions disabled.
void machinePassInit(Assembler &as);

} // namespace talbrin

// Z80 and HD64180 instruction encoder (stand-in until the encoder lands:
// every machine row records 'o').
#include "encoder.h"

#include "errors.h"

namespace talbrin {

void encodeInstruction(Assembler &as, const Mnemonic &) { reportError(as, 'o'); }

void machinePassInit(Assembler &as) { as.hd64Enabled = 0; }

} // namespace talbrin

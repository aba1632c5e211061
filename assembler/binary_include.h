// .incbin: the bytes of a binary file emitted at the location counter. Only
// a regular file is read, and never more than the statement can emit, so a
// device, a FIFO or a huge file cannot make a run read forever.
#pragma once

#include "talbrin.h"

namespace talbrin {

inline constexpr size_t MaxBinaryBytes = 65536; // bytes one .incbin emits at most

// .incbin delimiter name delimiter [ "," offset [ "," count ] ]
void includeBinary(Assembler &as);

} // namespace talbrin

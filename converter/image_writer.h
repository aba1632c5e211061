// The DX image: Intel HEX data records streamed to the DX file in address
// order with 0x00 filling the gaps, or the input copied byte for byte with -b.
// Nothing of the image is held in memory; each record is written as it comes.
#pragma once

#include "hex_reader.h"
#include "output_file.h"
#include "quillon.h"

namespace quillon {

// Converts the HEX records from the input's start up to the first record of a
// type other than 0, leaving the input just after that record's line.
void convertIntelHex(RunState &state, InputReader &input, OutputFile &dx);
// Copies the whole input unchanged to the DX file.
void convertBinary(InputReader &input, OutputFile &dx);

} // namespace quillon

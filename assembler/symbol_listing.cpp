// Symbol and area table listing (stand-in until the listing lands).
#include "symbol_listing.h"

namespace talbrin {

void listSymbols(Assembler &, OutputFile &) {}

} // namespace talbrin

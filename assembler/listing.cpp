// Listing file (stand-in until the listing lands: nothing is listed).
#include "listing.h"

namespace talbrin {

void listLine(Assembler &) {}

void pageCheck(Assembler &as, OutputFile &) { ++as.pageLines; }

} // namespace talbrin

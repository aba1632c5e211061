// The stages of a link in their order. Every stage runs, so one link reports
// every fault it has.
#include "link.h"

#include "layout.h"
#include "relocation.h"
#include "symbols.h"

namespace veslin {

void linkModules(Linker &linker) {
    collectAreas(linker);
    applyPlacements(linker);
    placeAreas(linker);
    defineSymbols(linker);
    resolveReferences(linker);
    if (linker.options.map || (linker.options.symbolLines && linker.options.writesHex()))
        sortSymbols(linker);
    loadCode(linker);
}

} // namespace veslin

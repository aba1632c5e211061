// Global symbols. Each name is defined by exactly one Def line across all
// modules; its address is its value plus the base of its area's part in the
// defining module (absolute symbols as they are). Every Ref must find a
// definition; each undefined name is reported once, with every place that
// refers to it.
#pragma once

#include <string_view>

#include "veslin.h"

namespace veslin {

// The name of a symbol as its defining module spells it (else its first reference).
inline std::string_view symbolName(const Linker &linker, const Symbol &symbol) {
    return linker.modules[symbol.definition.module].symbols[symbol.entry].name;
}

// Enters every Def into Linker::symbols with its final address (needs the
// layout); reports a second definition of a name with both places.
void defineSymbols(Linker &linker);

// Links every Ref to its symbol; reports each undefined name once.
void resolveReferences(Linker &linker);

// Fills Linker::byValue with the defined symbols sorted by address, then by
// name (compared with A-Z folded), and with -m Linker::byName with them
// sorted by name.
void sortSymbols(Linker &linker);

} // namespace veslin

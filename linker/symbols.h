// Global symbols. Each name is defined by exactly one Def line across all
// modules; its address is its value plus the base of its area's part in the
// defining module (absolute symbols as they are). Every Ref must find a
// definition; each undefined name is reported once, with every place that
// refers to it.
#pragma once

#include <cstdint>
#include <vector>

#include "veslin.h"

namespace veslin {

// Enters every Def into Linker::symbols with its final address (needs the
// layout); reports a second definition of a name with both places.
void defineSymbols(Linker &linker);

// Links every Ref to its symbol; reports each undefined name once.
void resolveReferences(Linker &linker);

// The defined symbols (indexes into Linker::symbols) sorted by name, compared with A-Z folded.
std::vector<std::uint32_t> symbolsByName(const Linker &linker);

// The defined symbols sorted by address, then by name as above.
std::vector<std::uint32_t> symbolsByValue(const Linker &linker);

} // namespace veslin

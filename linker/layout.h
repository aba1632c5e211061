// Area placement. An area is one name across all modules; relocatable areas
// are laid out from address 0 in the order in which they first appear, each
// after the one before unless -a places it. A concatenated area's parts
// follow each other in command-line order, an overlaid area's parts share its
// base; a paged area starts on a multiple of 256 and holds at most 256 bytes;
// an absolute area takes no room. An empty area moves nothing.
#pragma once

#include "veslin.h"

namespace veslin {

// Gathers every module's A lines into Linker::areas; reports flags that
// differ between modules and an area named twice in one file.
void collectAreas(Linker &linker);

// Checks the -a options against the areas and records their addresses.
void applyPlacements(Linker &linker);

// Works out each area's size and base and each part's base; reports areas
// that pass 0xFFFF and paged areas larger than 256 bytes.
void placeAreas(Linker &linker);

} // namespace veslin

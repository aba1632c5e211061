// The map file: the areas in layout order, each with its base, size and
// flags and every module's part with its base, size and file; then the
// global symbols sorted by name and again by value, each with its defining
// module; when the link has libraries, the members that joined.
#pragma once

#include <string>

#include "output_file.h"
#include "veslin.h"

namespace veslin {

// The words of an area's flags: "CON", "OVR" or "ABS", then " PAG" when paged.
std::string flagWords(std::uint8_t flags);

// Writes the whole map file of the run.
void writeMap(const Linker &linker, OutputFile &file);

} // namespace veslin

// The link of the modules read: layout, symbols, relocation into the image.
#pragma once

#include "veslin.h"

namespace veslin {

// Links the modules read into linker.modules: layout, symbols, relocation;
// faults go to linker.errors.
void linkModules(Linker &linker);

} // namespace veslin

// Which library members join the link. A name is wanted while some module of
// the link (an object file, or a member that has joined) refers to it and no
// module of the link defines it. Joining goes in rounds: each round joins the
// first member in library order (the command-line order of the libraries,
// the archive order of members within one) that is not joined yet and
// defines a wanted name, until no member joins. So a wanted name comes from
// the first member in library order that defines it, whatever the order of
// objects and libraries on the command line. The joined members are placed
// after every object file, in library order; the others leave the link.
#pragma once

#include "veslin.h"

namespace veslin {

// Keeps in linker.modules the object files, then the members that join, in
// library order, and records in linker.joined why each joined.
void joinMembers(Linker &linker);

} // namespace veslin

// Statement dispatcher and control statements: reads one statement, decides
// by its first token what it is, and translates goto, if with else, while,
// for, do ... while, switch with case and default, break and function bodies
// itself; every other statement is a simple one (statements.h). Each
// statement that needs labels opens a nesting entry whose number all its
// labels share, and forms each label from that number right before writing
// it (inner statements reuse the texts).
#pragma once

#include "morvel.h"

namespace morvel {

// Translates the next statement; 1 when one that counts was translated, 0 at
// the end of input, after an error, a "#" or "." line or a raw block.
int translateStatement(Compiler &c);

// Translates a block in braces, or one statement that counts and a ";"
// right after it.
void translateBody(Compiler &c);

} // namespace morvel

// Statement dispatcher and simple statements: reads one statement, decides by
// its first token what it is, and translates labels, public labels, function
// definitions and calls, operator statements, assignments and copied
// instructions; control statements go to control_statements.h.
#pragma once

#include "morvel.h"

namespace morvel {

// Translates the next statement; 1 when one that counts was translated, 0 at
// the end of input, after an error, a "#" or "." line or a raw block.
int translateStatement(Compiler &c);

// Translates a block in braces, or one statement (translateSingle).
void translateBody(Compiler &c);

// Translates one statement that counts, and a ";" right after it.
void translateSingle(Compiler &c);

} // namespace morvel

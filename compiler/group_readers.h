// The two inner rules of the group readers on their own, for the tests: the
// translator reads groups through readInnerGroup, readOperand and
// readFirstOperand (tokenizer.h).
#pragma once

#include <string>

#include "morvel.h"

namespace morvel {

// A token, or a whole group in square brackets (TokGroup).
TokenKind readBracketGroup(Compiler &c, TokenText &text);
// As readBracketGroup, or a whole nested group in parentheses, kept.
TokenKind readGroup(Compiler &c, TokenText &text);

} // namespace morvel

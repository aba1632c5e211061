// Simple statements: everything that is not a control statement. A name
// statement is read as its first operand X and the next item Y; the kind of
// Y picks the translation: labels, public labels, function calls, operator
// statements, assignments and copied instructions. The statement dispatcher
// (control_statements.h) decides by the first token which one it is.
#pragma once

#include <string>
#include <string_view>

#include "morvel.h"

namespace morvel {

// Result of translateNameStatement.
enum NameStatementResult : int {
    NothingTranslated = 0,    // an error: nothing that counts as a statement
    StatementTranslated = 1,  // a statement that counts
    FunctionOpened = 2,       // X "()" "{" in column one: X's label is written, its body follows
    FunctionWithoutBrace = 3, // as FunctionOpened, but the "{" was missing (an error)
};

// A statement whose first item is no name (X of kind kind): "#" and "."
// lines, the end of input, or "Missing Identifier". Returns 0.
int translateNonName(Compiler &c, TokenKind kind, std::string_view x);

// The statement that begins with the name x (a keyword excepted).
NameStatementResult translateNameStatement(Compiler &c, std::string_view x);

} // namespace morvel

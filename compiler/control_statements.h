// Control statements: goto, if with else, while, for, do ... while, switch
// with case and default, and break. Each statement that needs labels opens a
// nesting entry whose number all its labels share, and forms each label from
// that number right before writing it (inner statements reuse the texts).
#pragma once

#include "morvel.h"

namespace morvel {

// goto target: "jp target".
int translateGoto(Compiler &c);
// if ( condition ) body [ else body ], or if ( condition ) break / goto target.
int translateIf(Compiler &c);
// while ( condition ) body.
int translateWhile(Compiler &c);
// for ( init ; condition ; step ) body: the step is written after the body.
int translateFor(Compiler &c);
// do body while ( condition ).
int translateDo(Compiler &c);
// switch ( operand ) body: the cases compare with the operand.
int translateSwitch(Compiler &c);
// case value : a test point, compare, and jump to the next test point.
int translateCase(Compiler &c);
// default : the last test point.
int translateDefault(Compiler &c);
// break: jump to the exit of the innermost loop or switch.
int translateBreak(Compiler &c);

} // namespace morvel

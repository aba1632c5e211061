// Z80 operand parser: classifies one operand into an addressing mode, with
// register and condition names matched in fixed tables before any expression.
#pragma once

#include "talbrin.h"

namespace talbrin {

// One entry of a name table; a table ends with an entry whose name is empty.
struct RegName {
    char name[4];   // NUL-padded
    uint16_t value; // 0x0100 plus the register or condition number
};

extern const RegName reg8Names[];  // b c d e h l a
extern const RegName irNames[];    // i r
extern const RegName reg16Names[]; // bc de hl sp ix iy
extern const RegName afNames[];    // af af'
extern const RegName condNames[];  // NZ Z NC C PO PE P M

// Characters that may follow a matched name.
inline constexpr const char *nameTerminators = " \t\n,);";

// Addressing modes stored in Expr::mode.
enum OperandMode : uint8_t {
    ModeImmediate = 30,   // expression or #expression
    ModeReg8 = 31,        // b c d e h l a
    ModeRegIR = 32,       // i r
    ModeReg16 = 33,       // bc de hl sp ix iy
    ModeRegAF = 34,       // af af'
    ModeIndReg8 = 40,     // + register number: (b) .. (a)
    ModeIndC = 41,        // (c)
    ModeIndReg16 = 50,    // + pair number
    ModeIndBC = 50,       // (bc)
    ModeIndDE = 51,       // (de)
    ModeIndHL = 52,       // (hl)
    ModeIndSP = 53,       // (sp)
    ModeIndexIX = 55,     // (ix) or disp(ix)
    ModeIndexIY = 56,     // (iy) or disp(iy)
    ModeIndAddr = 57,     // (expression)
    ModeBadIndirect = 59, // (i) (r) (af) (af'): error a, accepted by no instruction
};

// Reads one operand into e; returns its mode (never 0), also stored in e.mode.
int classifyOperand(Assembler &as, Expr &e);
// Skips blanks and returns the value of the first matching entry (cursor behind it), or 0.
uint16_t lookupName(Assembler &as, const RegName *table);
// skipBlanks must give a comma, else error q.
void expectComma(Assembler &as);

} // namespace talbrin

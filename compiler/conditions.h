// Conditions of if, while, for and do: flag words (z, nc, ge ...), decrement
// tests (--b), dot comparisons (a .ge. b) and comparisons (a == 5). Writes the
// instructions that set the flags and returns the jump code of the jump taken
// when the condition is false; the opposite condition is always code ^ 1.
#pragma once

#include <array>
#include <string_view>

#include "morvel.h"

namespace morvel {

inline constexpr int JumpCodeCount = 36;  // entries of conditionWords and jumpForms
inline constexpr int CodeAlways = 16;     // "1": the unconditional jump
inline constexpr int CodeNever = 17;      // "0": no instruction ("???")
inline constexpr int CodeLoopDecrement = 34; // "xloop": dec cx, then jz

// Condition word of each jump code; entries 2k and 2k+1 are opposites.
inline constexpr std::array<std::string_view, JumpCodeCount> conditionWords = {
    "o",  "no",  "b",   "nb",  "z",  "nz", "be",  "a",   "s",     "ns",   "pe", "po",
    "l",  "ge",  "le",  "g",   "1",  "0",  "cy",  "nc",  "nae",   "ae",   "e",  "ne",
    "nl", "nge", "nbe", "na",  "nle", "ng", "c",  "nc",  "p",     "np",   "xloop", "loop",
};

// Jump text of each code: code 34 holds a line end and gives two lines.
inline constexpr std::array<std::string_view, JumpCodeCount> jumpForms = {
    "jo",    "jno",    "jp\tc,", "jp\tnc,", "jp\tz,", "jp\tnz,", "jbe",  "ja",
    "js",    "jns",    "jpe",    "jpo",     "jl",     "jge",     "jle",  "jg",
    "jp",    "???",    "jp\tc,", "jp\tnc,", "jp\tc,", "jp\tnc,", "je",   "jne",
    "jnl",   "jnge",   "jnbe",   "jna",     "jnle",   "jng",     "jc",   "jnc",
    "jp",    "jnp",    "dec cx\r\n\tjz",    "loop",
};

// Index of the first entry of conditionWords equal to word, or -1.
int findConditionWord(std::string_view word);

// True for the two-letter registers (any case) whose zero test is "or L,L".
bool isZeroTestRegister(std::string_view name);

// Translates a condition up to its ")" (left unread); doMode is 1 for the
// condition of do ... while. Returns the jump code taken when it is false.
int translateCondition(Compiler &c, int doMode);

} // namespace morvel

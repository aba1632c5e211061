// Conditions of if, while, for and do: flag words (z, nc, ge ...), decrement
// tests (--b), dot comparisons (a .ge. b) and comparisons (a == 5). Writes the
// lines of the test and returns the jump code of the jump taken when the
// condition is false; the opposite condition is always code ^ 1.
#pragma once

#include <array>
#include <string_view>

#include "morvel.h"

namespace morvel {

inline constexpr int JumpCodeCount = 36;     // entries of conditionWords and jumpForms
inline constexpr int CodeNever = 17;         // "0": no instruction ("???")
inline constexpr int CodeLoopDecrement = 34; // "xloop": dec cx, then jz

// clang-format off
// Condition word of each jump code; entries 2k and 2k+1 are opposites, so the
// jump code of the opposite condition is code ^ 1. "nc" stands twice (19, 31).
inline constexpr std::array<std::string_view, JumpCodeCount> conditionWords = {
//  2k       2k+1        codes
    "o",     "no",    // 0, 1
    "b",     "nb",    // 2, 3
    "z",     "nz",    // 4, 5
    "be",    "a",     // 6, 7
    "s",     "ns",    // 8, 9
    "pe",    "po",    // 10, 11
    "l",     "ge",    // 12, 13
    "le",    "g",     // 14, 15
    "1",     "0",     // 16, 17: always, never
    "cy",    "nc",    // 18, 19
    "nae",   "ae",    // 20, 21
    "e",     "ne",    // 22, 23
    "nl",    "nge",   // 24, 25
    "nbe",   "na",    // 26, 27
    "nle",   "ng",    // 28, 29
    "c",     "nc",    // 30, 31
    "p",     "np",    // 32, 33
    "xloop", "loop",  // 34, 35
};

// Jump text of each code; after a text that ends in "," the label follows a
// further separator. Code 17 is no instruction; code 34 holds a line end and
// gives two lines.
inline constexpr std::array<std::string_view, JumpCodeCount> jumpForms = {
//  2k                2k+1         codes
    "jo",             "jno",     // 0, 1
    "jp\tc,",         "jp\tnc,", // 2, 3
    "jp\tz,",         "jp\tnz,", // 4, 5
    "jbe",            "ja",      // 6, 7
    "js",             "jns",     // 8, 9
    "jpe",            "jpo",     // 10, 11
    "jl",             "jge",     // 12, 13
    "jle",            "jg",      // 14, 15
    "jp",             "???",     // 16, 17
    "jp\tc,",         "jp\tnc,", // 18, 19
    "jp\tc,",         "jp\tnc,", // 20, 21
    "je",             "jne",     // 22, 23
    "jnl",            "jnge",    // 24, 25
    "jnbe",           "jna",     // 26, 27
    "jnle",           "jng",     // 28, 29
    "jc",             "jnc",     // 30, 31
    "jp",             "jnp",     // 32, 33
    "dec cx\r\n\tjz", "loop",    // 34, 35
};
// clang-format on

// Index of the first entry of conditionWords equal to word, or -1.
int findConditionWord(std::string_view word);

// True for the two-letter names (any case) whose zero test is "or L,L".
bool isZeroTestRegister(std::string_view name);

// Translates a condition up to its ")" (left unread); doMode is 1 for the
// condition of do ... while. afterBlock tells that the condition's leading
// "{ block }" was translated (then a "!" is no negation). Returns the jump
// code taken when the condition is false.
int translateCondition(Compiler &c, int doMode, bool afterBlock);

} // namespace morvel

// Command line: option groups ("-" and letters, in either case) and source
// names, taken left to right. The options hold for the whole run wherever
// they stand. A fault of the line (an unknown letter, a seventh source) is
// kept, not raised: the driver opens the sources named before it first, as
// the line is read left to right.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace talbrin {

// The radix of every number in the REL, LST and SYM files (-x, -q, -d).
enum class Radix : uint8_t { Hex, Octal, Decimal };
inline constexpr size_t RadixCount = 3;

// How the listing flags the bytes of relocatable items: -f, -ff (or more f).
enum class FlagLevel : uint8_t { None, Backquote, Mode };

inline constexpr int MaxInputFiles = 6; // source files on the command line

// The form of the messages about the source (--error-format=gnu|classic).
enum class ErrorFormat : uint8_t { Classic, Gnu };

// What the command line asks for.
struct Options {
    bool optList = false;                           // -l: create the listing file (LST)
    bool optObject = false;                         // -o: create the object file (REL)
    bool optSymbols = false;                        // -s: create the symbol file (SYM)
    bool optUndefGlobal = false;                    // -g: undefined symbols made global
    bool optAllGlobal = false;                      // -a: all user symbols made global
    Radix listRadix = Radix::Hex;                   // the last of -x, -q, -d
    FlagLevel flagLevel = FlagLevel::None;          // one f: Backquote; two or more: Mode
    std::vector<std::string> sources;               // source names in command-line order (up to 6)
    bool listBeforeFirst = false;                   // -l stood before the first source name
    bool objectBeforeFirst = false;                 // -o stood before the first source name
    bool symbolsBeforeFirst = false;                // -s stood before the first source name
    ErrorFormat errorFormat = ErrorFormat::Classic; // the last valid --error-format
    std::string fault; // the line's fatal message ("" for none), after the sources named before it
};

// The usage text: printed for an unknown option letter or a missing source name.
inline constexpr const char *usageText =
    "\n"
    "Talbrin Assembler V01.50  (Zilog Z80 / Hitachi HD64180)\n"
    "\n"
    "Usage: [-dqxgalosf] file1 [file2 file3 ...]\n"
    "  d\tdecimal\tlisting\n"
    "  q\toctal\tlisting\n"
    "  x\thex\tlisting (default)\n"
    "  g\tundefined symbols made global\n"
    "  a\tall user symbols made global\n"
    "  l\tcreate list   output file1[LST]\n"
    "  o\tcreate object output file1[REL]\n"
    "  s\tcreate symbol output file1[SYM]\n"
    "  f\tflag relocatable references by  `   in listing file\n"
    " ff\tflag relocatable references by mode in listing file\n";

// Reads the arguments (without the program name); the fault is the usage
// text for an unknown letter or no source name, "too many input files" for a
// seventh source name.
Options parseCommandLine(const std::vector<std::string> &args);

} // namespace talbrin

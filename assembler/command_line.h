// Command line: option groups ("-" and letters, in either case), long
// options ("--" and a word), -I and source names, taken left to right. The
// options hold for the whole run wherever they stand. A fault of the line (an
// unknown option, a seventh source) is kept, not raised: the driver opens the
// sources named before it first, as the line is read left to right. The line
// is read to its end all the same, so that --help, --version and the last
// --error-format act wherever they stand.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "command_symbols.h"

namespace talbrin {

// The radix of every number in the REL, LST and SYM files (-x, -q, -d).
enum class Radix : uint8_t { Hex, Octal, Decimal };
inline constexpr size_t RadixCount = 3;

// How the listing flags the bytes of relocatable items: -f, -ff (or more f).
enum class FlagLevel : uint8_t { None, Backquote, Mode };

inline constexpr int MaxInputFiles = 6; // source files on the command line

// The form of the run's messages (--error-format).
enum class ErrorFormat : uint8_t {
    Classic, // letters and line numbers, the texts of old (the default)
    Gnu,     // FILE:LINE:COLUMN: SEVERITY: TEXT, as editors and build tools read them
};

// What the run does: assemble, or answer --help or --version (whichever came first).
enum class Request : uint8_t { Assemble, Help, Version };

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
    Request request = Request::Assemble;            // --help or --version, the first of them
    std::vector<std::string> includeDirs;           // -I directories, in command-line order
    std::string makeRuleFile;                       // --MD: where the make rule goes ("" none)
    std::vector<DefinedSymbol> definedSymbols;      // --defsym, one per name (a later one replaces)
    std::string fault; // the line's fatal message ("" for none), after the sources named before it
    std::string faultCause;    // the same fault in the gnu form's words, naming the argument
    bool faultIsUsage = false; // the fault is a usage error (the usage text follows it)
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

// The lines --help adds after the usage text: -I and the long options.
inline constexpr const char *longOptionsText =
    "  -I DIR, -IDIR           look for .include and .incbin files in DIR too\n"
    "  --MD FILE, --MD=FILE    write a make rule of the run's inputs to FILE\n"
    "  --defsym NAME[=VALUE]   define NAME (as NAME = VALUE, 1 by default) before\n"
    "                          the first source line; also --defsym=NAME[=VALUE]\n"
    "  --error-format=gnu      messages as FILE:LINE:COLUMN: error: TEXT\n"
    "  --error-format=classic  error letters and line numbers (the default)\n"
    "  --help                  show this text\n"
    "  --version               show the version\n";

// Reads the arguments (without the program name); the fault is the usage
// text for an unknown option or no source name, "too many input files" for a
// seventh source name.
Options parseCommandLine(const std::vector<std::string> &args);

// The message of the line's fault in the run's form: the classic text, or
// "talbrin: error: CAUSE" followed by the usage text for a usage error.
std::string faultMessage(const Options &options);

// A word for a message, in single quotes: cut at 40 characters with "...",
// then bytes outside blank..tilde written as \xNN.
std::string quoteWord(std::string_view word);

} // namespace talbrin

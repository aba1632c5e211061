// The command line: options come before the first argument that does not
// begin with "-", then the input, the DX image and, if named, the ISX file.
// Among the options, --error-format=gnu|classic chooses the message form,
// --help and --version ask for a text instead of a conversion, and any other
// argument beginning with "--" has no effect.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

// The form of every message of the run.
enum class ErrorFormat {
    classic, // the texts quillon has always printed (the default)
    gnu,     // "FILE:LINE:COLUMN: SEVERITY: TEXT", all on standard error
};

// What the run does.
enum class Action {
    convert,    // the conversion
    help,       // --help: the usage and the long options on standard output
    version,    // --version: the version line on standard output
    usageError, // the usage text, status 1
};

// What the command line asks for.
struct Options {
    ErrorFormat errorFormat = ErrorFormat::classic; // the last valid --error-format
    Action action = Action::convert;    // the first of --help, --version and a usage error
    std::string badOption;              // a usage error's malformed --error-format, if any
    std::size_t fileCount = 0;          // file names given after the options
    std::vector<std::string> noEffect;  // unknown long options, in order
    bool binaryMode = false;            // -b: the input is copied unchanged
    std::string inputName;              // first file argument: HEX or binary input
    std::string dxName;                 // second file argument: the DX image
    std::optional<std::string> isxName; // third file argument: the ISX file, if given
};

// Printed when fewer than two file names follow the options or --error-format
// is malformed, and at the head of --help.
inline constexpr std::string_view usageText = "*****\tIntel HEX to DX,ISX converter Ver 1.1 *****\n"
                                              "quillon infile.hex outfile.dx\n"
                                              "\t-b\tbinary\n"
                                              "\t-s<start>\n"
                                              " or\n"
                                              "quillon infile.hex outfile.dx symfile.isx\n";

// Follows the usage text in --help.
inline constexpr std::string_view longOptionsText =
    "long options, before the first file name:\n"
    "\t--error-format=gnu\tmessages as FILE:LINE: error: TEXT, on standard error\n"
    "\t--error-format=classic\tquillon's own messages (the default)\n"
    "\t--help\tthis text\n"
    "\t--version\tthe version\n";

// The line --version prints.
inline constexpr std::string_view versionLine = "quillon 1.1\n";

// Reads options and file names (args without the program name).
Options parseCommandLine(const std::vector<std::string> &args);

} // namespace quillon

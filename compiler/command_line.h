// Command line of morvel: options first, each an argument beginning with "-"
// (the letter in either case, or a long option "--name"), then the file
// names; the first argument that does not begin with "-" ends the options. A
// bad option or no file name is a usage error, raised as a FatalError whose
// message is the usage text (classic form) or the one error line (gnu form).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace morvel {

// How far each file argument is taken.
enum class Stage {
    Translate, // -S: translate only; the assembly files stay
    Assemble,  // the default: translate and assemble
    Link,      // -e or -c: translate, assemble and link
};

// The form of the messages.
enum class ErrorFormat {
    Classic, // the design's messages (the default)
    Gnu,     // FILE:LINE:COLUMN: SEVERITY: TEXT on standard error
};

// What the command line asks for.
enum class Request {
    Run,     // translate the files
    Help,    // --help: the usage and the long options
    Version, // --version: one line
};

// The settings of one run. The toggles flip each time they are given.
struct Options {
    bool viewMode = false;          // -v: text to the console, tools shown not run
    bool remarkMode = false;        // -r: every source line copied as a comment line
    bool lineTagMode = false;       // -l: generated lines end with ";~name(line)"; -r clears it
    bool tabMode = true;            // separators are TABs; -t makes them blanks
    Stage stage = Stage::Assemble;  // the last of -S, -e, -c wins
    std::string exeName;            // the name given as -ename; empty if none
    std::vector<std::string> files; // the file arguments, in order
    ErrorFormat errorFormat = ErrorFormat::Classic; // the last valid --error-format
};

// The usage text; the driver ends it with a line feed like every fatal message.
inline constexpr std::string_view UsageText = "Syntax is: MORVEL [ options ] file[s]\n"
                                              "\t-S\tgenerate assembly\n"
                                              "\t-e\tgenerate executable\n"
                                              "\t-c\tgenerate .com file \n"
                                              "\t-r\tInsert remarks\n"
                                              "\t-v\tView output\n"
                                              "\t-t\tnoTab\n"
                                              "\t-l\tLinenumber";

// The long options, as --help shows them after the usage text.
inline constexpr std::string_view LongOptionsText =
    "\t--error-format=gnu|classic\tmessages as FILE:LINE:COLUMN: error: TEXT, or as designed\n"
    "\t--help\tshow this text\n"
    "\t--version\tshow the version";

inline constexpr std::string_view VersionText = "morvel 0.01"; // what --version shows

// The form of the messages: the last valid --error-format among the options.
ErrorFormat errorFormatOf(const std::vector<std::string> &args);
// --help or --version, whichever comes first among the options, or Run.
Request requestOf(const std::vector<std::string> &args);

// Reads the arguments (without the program name); throws a FatalError with
// status 1 for an unknown option, a bad long option or no file name.
Options parseCommandLine(const std::vector<std::string> &args);

} // namespace morvel

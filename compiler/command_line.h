// Command line of morvel: options first, each an argument beginning with "-"
// (the letter in either case), then the file names; the first argument that
// does not begin with "-" ends the options. A bad option or no file name is
// a usage error, raised as a FatalError whose message is the usage text.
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

// The settings of one run. The toggles flip each time they are given.
struct Options {
    bool viewMode = false;          // -v: text to the console, tools shown not run
    bool remarkMode = false;        // -r: every source line copied as a comment line
    bool lineTagMode = false;       // -l: generated lines end with ";~name(line)"; -r clears it
    bool tabMode = true;            // separators are TABs; -t makes them blanks
    Stage stage = Stage::Assemble;  // the last of -S, -e, -c wins
    std::string exeName;            // the name given as -ename; empty if none
    std::vector<std::string> files; // the file arguments, in order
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

// Reads the arguments (without the program name); throws a FatalError with
// the usage text and status 1 for an unknown option or no file name.
Options parseCommandLine(const std::vector<std::string> &args);

} // namespace morvel

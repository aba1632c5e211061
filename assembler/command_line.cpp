// Command line: each option letter sets its flag; any other argument is a
// source name.
#include "command_line.h"

#include "diagnostics.h"

namespace talbrin {

namespace {

// Both failures that show the usage text, an unknown letter and a missing source name, throw this
// value, so both exit with status 1.
FatalError usageError() {
    return FatalError{usageText, 1};
}

// Applies one option group ("-" and letters).
void applyOptions(Options &options, const std::string &group) {
    // Index 0 is the dash, so a lone "-" sets nothing and is not taken as a source name.
    for (size_t i = 1; i < group.size(); ++i) {
        switch (group[i]) {
        case 'd':
        case 'D':
            options.listRadix = Radix::Decimal;
            break;
        case 'q':
        case 'Q':
            options.listRadix = Radix::Octal;
            break;
        case 'x':
        case 'X':
            options.listRadix = Radix::Hex;
            break;
        case 'g':
        case 'G':
            options.optUndefGlobal = true;
            break;
        case 'a':
        case 'A':
            options.optAllGlobal = true;
            break;
        case 'l':
        case 'L':
            options.optList = true;
            break;
        case 'o':
        case 'O':
            options.optObject = true;
            break;
        case 's':
        case 'S':
            options.optSymbols = true;
            break;
        case 'f':
        case 'F':
            // Each f climbs one step and stays at Mode: "-ff", "-f -f" and "-fff" all end there,
            // since the level carries over between groups.
            options.flagLevel =
                options.flagLevel == FlagLevel::None ? FlagLevel::Backquote : FlagLevel::Mode;
            break;
        default:
            throw usageError();
        }
    }
}

} // namespace

Options parseCommandLine(const std::vector<std::string> &args) {
    Options options;
    for (const std::string &arg : args) {
        // An empty argument is no option group and counts as a source name.
        if (!arg.empty() && arg[0] == '-') {
            applyOptions(options, arg);
            continue;
        }
        // Tested before the push, so the sixth name is still stored and the seventh throws.
        if (options.sources.size() == MaxInputFiles)
            throw FatalError{"too many input files", 1};
        options.sources.push_back(arg);
    }
    // The driver names the output files after sources.front(), which needs at least one entry.
    if (options.sources.empty())
        throw usageError();
    return options;
}

} // namespace talbrin

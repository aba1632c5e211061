// Command line: each option letter sets its flag; any other argument is a
// source name.
#include "command_line.h"

namespace talbrin {

namespace {

// Applies one option group ("-" and letters); false at an unknown letter.
bool applyOptions(Options &options, const std::string &group) {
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
            options.flagLevel =
                options.flagLevel == FlagLevel::None ? FlagLevel::Backquote : FlagLevel::Mode;
            break;
        default:
            return false;
        }
    }
    return true;
}

} // namespace

Options parseCommandLine(const std::vector<std::string> &args) {
    Options options;
    for (const std::string &arg : args) {
        if (arg == "--error-format=gnu" || arg == "--error-format=classic") {
            options.errorFormat =
                arg == "--error-format=gnu" ? ErrorFormat::Gnu : ErrorFormat::Classic;
            continue;
        }
        if (!arg.empty() && arg[0] == '-') {
            if (!applyOptions(options, arg)) {
                options.fault = usageText;
                return options;
            }
            continue;
        }
        if (options.sources.size() == MaxInputFiles) {
            options.fault = "too many input files";
            return options;
        }
        if (options.sources.empty()) {
            options.listBeforeFirst = options.optList;
            options.objectBeforeFirst = options.optObject;
            options.symbolsBeforeFirst = options.optSymbols;
        }
        options.sources.push_back(arg);
    }
    if (options.sources.empty())
        options.fault = usageText;
    return options;
}

} // namespace talbrin

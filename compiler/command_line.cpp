// Command line: the options, then the file names. Only -e looks at the rest
// of its argument (a name for the executable); -c takes a name as well but
// links exactly as -e does, so its name is not kept.
#include "command_line.h"

#include <cctype>

#include "diagnostics.h"

namespace morvel {

namespace {

// Applies one option argument; false when its letter is not an option.
bool readOption(Options &options, const std::string &arg) {
    if (arg.size() < 2)
        return false;
    switch (std::tolower(static_cast<unsigned char>(arg[1]))) {
    case 's':
        options.stage = Stage::Translate;
        return true;
    case 'e':
        options.stage = Stage::Link;
        if (arg.size() > 2)
            options.exeName = arg.substr(2);
        return true;
    case 'c':
        options.stage = Stage::Link;
        return true;
    case 'r':
        options.remarkMode = !options.remarkMode;
        options.lineTagMode = false;
        return true;
    case 'v':
        options.viewMode = !options.viewMode;
        return true;
    case 't':
        options.tabMode = !options.tabMode;
        return true;
    case 'l':
        options.lineTagMode = !options.lineTagMode;
        return true;
    default:
        return false;
    }
}

} // namespace

Options parseCommandLine(const std::vector<std::string> &args) {
    Options options;
    std::size_t next = 0;
    for (; next < args.size() && !args[next].empty() && args[next][0] == '-'; ++next)
        if (!readOption(options, args[next]))
            throw FatalError{std::string(UsageText), UsageStatus};
    if (next == args.size())
        throw FatalError{std::string(UsageText), UsageStatus};
    options.files.assign(args.begin() + static_cast<std::ptrdiff_t>(next), args.end());
    return options;
}

} // namespace morvel

// The letter after "-" names an option and the rest of the argument is its
// value. Only -b changes the run; -s<start> (a start address that changes
// nothing in the output files) and every other letter are accepted and do
// nothing. Arguments after the ISX file's name are ignored.
#include "command_line.h"

#include "diagnostics.h"

#include <string_view>

namespace quillon {

namespace {

// Printed, with the line end every message gets, when fewer than two file
// arguments are given.
constexpr std::string_view usageText = "*****\tIntel HEX to DX,ISX converter Ver 1.1 *****\n"
                                       "quillon infile.hex outfile.dx\n"
                                       "\t-b\tbinary\n"
                                       "\t-s<start>\n"
                                       " or\n"
                                       "quillon infile.hex outfile.dx symfile.isx";

bool isOption(const std::string &arg) {
    return !arg.empty() && arg[0] == '-';
}

} // namespace

Options parseCommandLine(const std::vector<std::string> &args) {
    Options options;
    std::size_t next = 0;
    for (; next < args.size() && isOption(args[next]); ++next)
        if (args[next].size() > 1 && args[next][1] == 'b')
            options.binaryMode = true;
    if (args.size() - next < 2)
        throw FatalError{std::string(usageText), 1};
    options.inputName = args[next];
    options.dxName = args[next + 1];
    if (args.size() - next > 2)
        options.isxName = args[next + 2];
    return options;
}

} // namespace quillon

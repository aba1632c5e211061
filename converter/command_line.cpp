// The letter after "-" names an option and the rest of the argument is its
// value. Only -b changes the run; -s<start> (a start address that changes
// nothing in the output files) and every other letter are accepted and do
// nothing. An argument beginning with "--" is a long option; the known ones
// are read first, since the message form they set holds for the whole run.
// Arguments after the ISX file's name are ignored.
#include "command_line.h"

namespace quillon {

namespace {

constexpr std::string_view errorFormatOption = "--error-format";

bool isOption(const std::string &arg) {
    return !arg.empty() && arg[0] == '-';
}

bool isLongOption(const std::string &arg) {
    return arg.size() >= 2 && arg[0] == '-' && arg[1] == '-';
}

// "--error-format" alone or with "=VALUE".
bool isErrorFormat(const std::string &arg) {
    std::string_view rest = std::string_view(arg).substr(0, errorFormatOption.size());
    return rest == errorFormatOption &&
           (arg.size() == errorFormatOption.size() || arg[errorFormatOption.size()] == '=');
}

// The form an --error-format argument names, if it names one.
std::optional<ErrorFormat> errorFormatOf(const std::string &arg) {
    if (arg == "--error-format=gnu")
        return ErrorFormat::gnu;
    if (arg == "--error-format=classic")
        return ErrorFormat::classic;
    return std::nullopt;
}

// Reads the long option arg into options.
void readLongOption(const std::string &arg, Options &options) {
    const bool undecided = options.action == Action::convert;
    if (isErrorFormat(arg)) {
        if (std::optional<ErrorFormat> format = errorFormatOf(arg)) {
            options.errorFormat = *format;
        } else if (undecided) {
            options.action = Action::usageError;
            options.badOption = arg;
        }
    } else if (arg == "--help" || arg == "--version") {
        if (undecided)
            options.action = arg == "--help" ? Action::help : Action::version;
    } else {
        options.noEffect.push_back(arg);
    }
}

} // namespace

Options parseCommandLine(const std::vector<std::string> &args) {
    Options options;
    std::size_t next = 0;
    for (; next < args.size() && isOption(args[next]); ++next) {
        if (isLongOption(args[next]))
            readLongOption(args[next], options);
        else if (args[next].size() > 1 && args[next][1] == 'b')
            options.binaryMode = true;
    }
    options.fileCount = args.size() - next;
    if (options.fileCount < 2) {
        if (options.action == Action::convert)
            options.action = Action::usageError;
        return options;
    }
    options.inputName = args[next];
    options.dxName = args[next + 1];
    if (options.fileCount > 2)
        options.isxName = args[next + 2];
    return options;
}

} // namespace quillon

// Command line: the options, then the file names. Only -e looks at the rest
// of its argument (a name for the executable); -c takes a name as well but
// links exactly as -e does, so its name is not kept. The long options are
// read first, over all option arguments, so that the message form and
// --help or --version are known before anything else is done.
#include "command_line.h"

#include <cctype>

#include "diagnostics.h"

namespace morvel {

namespace {

constexpr std::string_view FormatOption = "--error-format=";

// The arguments that are options: those before the first that does not
// begin with "-".
std::size_t optionCount(const std::vector<std::string> &args) {
    std::size_t count = 0;
    while (count < args.size() && !args[count].empty() && args[count][0] == '-')
        ++count;
    return count;
}

bool isLongOption(const std::string &arg) {
    return arg.size() >= 2 && arg[1] == '-';
}

// The form an argument --error-format=FORM sets; false when it is none.
bool formatOption(const std::string &arg, ErrorFormat &form) {
    if (arg == std::string(FormatOption) + "gnu")
        form = ErrorFormat::Gnu;
    else if (arg == std::string(FormatOption) + "classic")
        form = ErrorFormat::Classic;
    else
        return false;
    return true;
}

// Applies one option letter argument; false when its letter is not an option.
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

// The usage error of cause about arg.
[[noreturn]] void usageError(ErrorFormat form, Cause cause, std::string_view arg) {
    std::string message = form == ErrorFormat::Classic
                              ? std::string(UsageText)
                              : messageLine(form, {cause, {}, 0, 0, arg, {}});
    throw FatalError{message, UsageStatus};
}

// A long option: --error-format (read before) or --help and --version, which
// end the run before the options are read; any other is a usage error.
void checkLongOption(ErrorFormat form, const std::string &arg) {
    ErrorFormat ignored = form;
    if (formatOption(arg, ignored) || arg == "--help" || arg == "--version")
        return;
    if (arg.rfind("--error-format", 0) == 0)
        usageError(form, Cause::BadOptionValue, arg);
    usageError(form, Cause::UnknownOption, arg);
}

} // namespace

ErrorFormat errorFormatOf(const std::vector<std::string> &args) {
    ErrorFormat form = ErrorFormat::Classic;
    for (std::size_t i = 0; i < optionCount(args); ++i)
        formatOption(args[i], form);
    return form;
}

Request requestOf(const std::vector<std::string> &args) {
    for (std::size_t i = 0; i < optionCount(args); ++i) {
        if (args[i] == "--help")
            return Request::Help;
        if (args[i] == "--version")
            return Request::Version;
    }
    return Request::Run;
}

Options parseCommandLine(const std::vector<std::string> &args) {
    Options options;
    options.errorFormat = errorFormatOf(args);
    std::size_t count = optionCount(args);
    for (std::size_t i = 0; i < count; ++i) {
        if (isLongOption(args[i]))
            checkLongOption(options.errorFormat, args[i]);
        else if (!readOption(options, args[i]))
            usageError(options.errorFormat, Cause::UnknownOption, args[i]);
    }
    if (count == args.size())
        usageError(options.errorFormat, Cause::NoFileName, {});
    options.files.assign(args.begin() + static_cast<std::ptrdiff_t>(count), args.end());
    return options;
}

} // namespace morvel

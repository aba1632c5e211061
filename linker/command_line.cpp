// Command-line parsing. Each argument is an option group ("-" and letters), a
// long option, or an object file name; values of -o, -a, -l and -L are taken
// as getopt takes them, so "-so NAME", "-oNAME" and "-aA=1000" all work. The
// form of the messages is read first, so that a usage error before the last
// --error-format has its form.
#include "command_line.h"

#include "diagnostics.h"

namespace veslin {

namespace {

[[noreturn]] void usageError(const Options &options, Cause cause,
                             const std::vector<std::string> &args = {}) {
    throw FatalError{messageLine(options.form, "veslin", cause, args), 2};
}

constexpr std::string_view errorFormatOption = "--error-format=";

// The form that the last valid --error-format of args sets; the values of
// -o, -a, -l and -L are passed over.
MessageForm messageForm(const std::vector<std::string> &args) {
    MessageForm form = MessageForm::Classic;
    for (std::size_t next = 0; next < args.size(); ++next) {
        const std::string &arg = args[next];
        if (arg == "--error-format=gnu")
            form = MessageForm::Gnu;
        else if (arg == "--error-format=classic")
            form = MessageForm::Classic;
        if (arg.size() < 2 || arg[0] != '-' || arg[1] == '-')
            continue;
        std::size_t value = arg.find_first_of("oalL", 1);
        if (value != std::string::npos && arg.find('h', 1) > value && value + 1 == arg.size())
            ++next; // the value is the next argument
    }
    return form;
}

// The object file an argument names: ".REL" added when its last path component has no ".".
std::string objectFileName(const std::string &argument) {
    std::size_t slash = argument.rfind('/');
    std::size_t lastStart = slash == std::string::npos ? 0 : slash + 1;
    bool hasDot = argument.find('.', lastStart) != std::string::npos;
    return hasDot ? argument : argument + ".REL";
}

// "-a AREA=ADDR" into a Placement.
Placement parsePlacement(const std::string &value, const Options &options) {
    std::size_t equals = value.find('=');
    std::optional<std::uint32_t> address;
    if (equals != std::string::npos && equals > 0)
        address = parseAddress(std::string_view(value).substr(equals + 1));
    if (!address)
        usageError(options, Cause::MalformedPlacement, {value});
    return Placement{value, value.substr(0, equals), *address};
}

// Applies one value option (o, a, l or L) whose value is value.
void applyValueOption(char letter, const std::string &value, Options &options) {
    if (letter != 'a' && value.empty())
        usageError(options, Cause::EmptyValue, {std::string(1, letter)});
    if (letter == 'o')
        options.baseName = value;
    else if (letter == 'a')
        options.placements.push_back(parsePlacement(value, options));
    else if (letter == 'l')
        options.inputs.push_back({value, true});
    else
        options.libraryDirs.push_back(value);
}

// Reads the option group args[next] ("-" and letters); may take args[next + 1]
// as a value. Returns false when -h was reached.
bool readOptionGroup(const std::vector<std::string> &args, std::size_t &next, Options &options) {
    const std::string &group = args[next];
    for (std::size_t i = 1; i < group.size(); ++i) {
        char letter = group[i];
        switch (letter) {
        case 'i':
            options.hex = true;
            break;
        case 'b':
            options.binary = true;
            break;
        case 's':
            options.symbolLines = true;
            break;
        case 'm':
            options.map = true;
            break;
        case 'h':
            return false;
        case 'o':
        case 'a':
        case 'l':
        case 'L':
            if (i + 1 < group.size()) {
                applyValueOption(letter, group.substr(i + 1), options);
            } else {
                if (next + 1 == args.size())
                    usageError(options, Cause::MissingValue, {std::string(1, letter)});
                applyValueOption(letter, args[++next], options);
            }
            return true;
        default:
            usageError(options, Cause::UnknownOption, {std::string("-") + letter});
        }
    }
    return true;
}

} // namespace

Options parseCommandLine(const std::vector<std::string> &args) {
    Options options;
    options.form = messageForm(args);
    for (std::size_t next = 0; next < args.size(); ++next) {
        const std::string &arg = args[next];
        if (arg == "--help" || arg == "--version") {
            options.action = arg == "--help" ? Action::Help : Action::Version;
            return options;
        }
        if (arg == "--error-format=gnu" || arg == "--error-format=classic")
            continue;
        if (arg.rfind(errorFormatOption, 0) == 0)
            usageError(options, Cause::MalformedErrorFormat, {arg});
        if (arg == "-" || arg.rfind("--", 0) == 0)
            usageError(options, Cause::UnknownOption, {arg});
        if (arg.empty())
            usageError(options, Cause::EmptyArgument);
        if (arg[0] != '-') {
            options.inputs.push_back({objectFileName(arg), false});
            continue;
        }
        if (!readOptionGroup(args, next, options)) {
            options.action = Action::Help;
            return options;
        }
    }
    if (options.inputs.empty())
        noObjectFile(options);
    return options;
}

void noObjectFile(const Options &options) {
    usageError(options, Cause::NoObjectFile);
}

std::string defaultBaseName(const std::string &object) {
    std::size_t slash = object.rfind('/');
    std::size_t lastStart = slash == std::string::npos ? 0 : slash + 1;
    std::size_t dot = object.rfind('.');
    if (dot == std::string::npos || dot <= lastStart) // ".name" has no extension
        return object;
    return object.substr(0, dot);
}

std::optional<std::uint32_t> parseAddress(std::string_view text) {
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X'))
        text.remove_prefix(2);
    else if (text.size() > 1 && (text.back() == 'h' || text.back() == 'H'))
        text.remove_suffix(1);
    if (text.empty())
        return std::nullopt;
    std::uint32_t value = 0;
    for (char c : text) {
        int digit = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + static_cast<std::uint32_t>(digit);
        if (value > 0xFFFF)
            return std::nullopt;
    }
    return value;
}

} // namespace veslin

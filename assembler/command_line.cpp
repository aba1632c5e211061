// Command line: each option letter sets its flag; "-I" and the long options
// take their values, from the same argument or the next one; any other
// argument is a source name. The first fault is kept with its classic text
// and its gnu-form cause; reading goes on to the end of the line (taking no
// more sources), so that an option that answers at once is found anywhere.
#include "command_line.h"

#include <cstdio>

namespace talbrin {

namespace {

// Applies one option group ("-" and letters); returns the first unknown letter, or 0.
char applyOptions(Options &options, const std::string &group) {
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
            return group[i];
        }
    }
    return 0;
}

// Keeps the first fault of the line.
void noteFault(Options &options, std::string classic, std::string cause, bool usage) {
    if (!options.fault.empty())
        return;
    options.fault = std::move(classic);
    options.faultCause = std::move(cause);
    options.faultIsUsage = usage;
}

void noteUsageFault(Options &options, std::string cause) {
    noteFault(options, usageText, std::move(cause), true);
}

// Reads the arguments one at a time; an option with a value may take the next one.
class ArgumentReader {
  public:
    explicit ArgumentReader(const std::vector<std::string> &args) : args_(args) {}
    bool more() const { return next_ < args_.size(); }
    const std::string &take() { return args_[next_++]; }

  private:
    const std::vector<std::string> &args_;
    size_t next_ = 0;
};

// An option's value: inArgument when the argument holds it (after "=", or
// after the letter of -I), else the next argument; false when there is none.
bool takeValue(ArgumentReader &reader, std::string_view inArgument, bool hasValue,
               std::string &value) {
    if (hasValue) {
        value = inArgument;
        return true;
    }
    if (!reader.more())
        return false;
    value = reader.take();
    return true;
}

void addDefinedSymbol(Options &options, const DefinedSymbol &symbol) {
    for (DefinedSymbol &earlier : options.definedSymbols)
        if (foldedKey(earlier.name) == foldedKey(symbol.name)) {
            earlier = symbol;
            return;
        }
    options.definedSymbols.push_back(symbol);
}

// --error-format=FORM: only the "=" form takes the value.
void readErrorFormat(Options &options, const std::string &arg, size_t equals) {
    if (equals == std::string::npos) {
        noteUsageFault(options, "option '--error-format' needs a value: --error-format=gnu or "
                                "--error-format=classic");
        return;
    }
    std::string_view form = std::string_view(arg).substr(equals + 1);
    if (form == "gnu")
        options.errorFormat = ErrorFormat::Gnu;
    else if (form == "classic")
        options.errorFormat = ErrorFormat::Classic;
    else
        noteUsageFault(options, "unknown message form " + quoteWord(form) + " in " +
                                    quoteWord(arg) + ": it is gnu or classic");
}

// --NAME, --NAME=VALUE, --NAME VALUE
void readLongOption(Options &options, const std::string &arg, ArgumentReader &reader) {
    size_t equals = arg.find('=');
    std::string_view name = std::string_view(arg).substr(0, equals);
    bool hasValue = equals != std::string::npos;
    std::string_view inArgument = hasValue ? std::string_view(arg).substr(equals + 1) : "";
    bool request = (name == "--help" || name == "--version") && !hasValue;
    if (request) {
        if (options.request == Request::Assemble)
            options.request = name == "--help" ? Request::Help : Request::Version;
        return;
    }
    if (name == "--error-format") {
        readErrorFormat(options, arg, equals);
        return;
    }
    if (name != "--MD" && name != "--defsym") {
        noteUsageFault(options, "unknown option " + quoteWord(arg));
        return;
    }
    std::string value;
    if (!takeValue(reader, inArgument, hasValue, value)) {
        noteUsageFault(options, "option " + quoteWord(name) + " needs a value");
        return;
    }
    if (name == "--MD") {
        if (value.empty())
            noteUsageFault(options, "option '--MD' needs a file name");
        else
            options.makeRuleFile = value;
        return;
    }
    DefinedSymbol symbol;
    std::string wrong = readDefinedSymbol(value, symbol);
    if (!wrong.empty())
        noteUsageFault(options, "malformed --defsym " + quoteWord(value) + ": " + wrong);
    else
        addDefinedSymbol(options, symbol);
}

// -I DIR, -IDIR (I or i as the first letter after "-")
void readIncludeDir(Options &options, const std::string &arg, ArgumentReader &reader) {
    std::string dir;
    if (!takeValue(reader, std::string_view(arg).substr(2), arg.size() > 2, dir)) {
        noteUsageFault(options, "option " + quoteWord(arg) + " needs a directory");
        return;
    }
    if (dir.empty())
        noteUsageFault(options, "option " + quoteWord(arg) + " needs a directory, not ''");
    else
        options.includeDirs.push_back(dir);
}

void readSourceName(Options &options, const std::string &arg) {
    if (!options.fault.empty())
        return; // the run ends at the fault: nothing after it is opened
    if (options.sources.size() == MaxInputFiles) {
        noteFault(options, "too many input files",
                  "too many input files: " + quoteWord(arg) + " would be the seventh", false);
        return;
    }
    if (options.sources.empty()) {
        options.listBeforeFirst = options.optList;
        options.objectBeforeFirst = options.optObject;
        options.symbolsBeforeFirst = options.optSymbols;
    }
    options.sources.push_back(arg);
}

} // namespace

Options parseCommandLine(const std::vector<std::string> &args) {
    Options options;
    ArgumentReader reader(args);
    while (reader.more()) {
        const std::string &arg = reader.take();
        if (arg.size() >= 2 && arg[0] == '-' && arg[1] == '-') {
            readLongOption(options, arg, reader);
        } else if (arg.size() >= 2 && arg[0] == '-' && (arg[1] == 'I' || arg[1] == 'i')) {
            readIncludeDir(options, arg, reader);
        } else if (!arg.empty() && arg[0] == '-') {
            char unknown = applyOptions(options, arg);
            if (unknown != 0)
                noteUsageFault(options, "unknown option letter " +
                                            quoteWord(std::string_view(&unknown, 1)) + " in " +
                                            quoteWord(arg));
        } else {
            readSourceName(options, arg);
        }
    }
    if (options.sources.empty())
        noteUsageFault(options, "no source file named");
    return options;
}

std::string faultMessage(const Options &options) {
    if (options.errorFormat == ErrorFormat::Classic)
        return options.fault;
    std::string message = "talbrin: error: " + options.faultCause;
    if (options.faultIsUsage)
        message += "\n" + std::string(usageText);
    return message;
}

std::string quoteWord(std::string_view word) {
    constexpr size_t MaxQuoted = 40;
    bool cut = word.size() > MaxQuoted;
    std::string text = "'";
    for (char c : word.substr(0, MaxQuoted)) {
        auto byte = static_cast<unsigned char>(c);
        if (byte >= ' ' && byte <= '~') {
            text += c;
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            text += escaped;
        }
    }
    return text + (cut ? "...'" : "'");
}

} // namespace talbrin

// The table of causes, the two forms of a message, and the fault list.
#include "diagnostics.h"

#include <array>
#include <cstdarg>
#include <cstdio>

namespace veslin {

namespace {

constexpr std::size_t CauseCount = static_cast<std::size_t>(Cause::Count);

// One row per cause, in the order of Cause.
constexpr std::array<CauseTexts, CauseCount> causeTable{{
    {Cause::UnknownOption, "error", "unknown option {n}", "unknown option '{n}'"},
    {Cause::EmptyArgument, "error", "empty argument", "empty argument"},
    {Cause::MissingValue, "error", "option -{} needs a value", "option '-{}' needs a value"},
    {Cause::EmptyValue, "error", "empty -{} value", "empty value of option '-{}'"},
    {Cause::MalformedPlacement, "error",
     "malformed -a value \"{n}\" (expected AREA=ADDR, ADDR hexadecimal up to FFFF)",
     "malformed -a value '{n}' (expected AREA=ADDR, ADDR hexadecimal up to FFFF)"},
    {Cause::MalformedErrorFormat, "error", "unknown option {n}",
     "malformed option '{n}' (expected --error-format=gnu or --error-format=classic)"},
    {Cause::NoObjectFile, "error", "no object file", "no object file"},
    {Cause::CannotOpen, "error", "cannot open: {}", "cannot open: {}"},
    {Cause::CannotRead, "error", "cannot read: {}", "cannot read: {}"},
    {Cause::TooLarge, "error", "larger than 64 MiB, too large for an object file",
     "larger than 64 MiB, too large for an object file"},
    {Cause::LibraryNotFound, "error", "cannot find -l{n}: tried {}",
     "cannot find library '-l{n}': tried {}"},
    {Cause::ThinArchive, "error",
     "archive header at offset {}: a thin archive, whose members are files of their own, is "
     "not read",
     "archive header at offset {}: a thin archive, whose members are files of their own, is "
     "not read"},
    {Cause::HeaderCutShort, "error", "archive header at offset {}: only {} bytes, a header has 60",
     "archive header at offset {}: only {} bytes, a header has 60"},
    {Cause::HeaderEnd, "error",
     "archive header at offset {}: it does not end in a back-quote and a line feed",
     "archive header at offset {}: it does not end in a back-quote and a line feed"},
    {Cause::SizeNotDecimal, "error",
     "archive header at offset {}: size \"{n}\" is not a decimal number",
     "archive header at offset {}: size '{n}' is not a decimal number"},
    {Cause::MemberPastEnd, "error",
     "archive header at offset {}: its member of {} bytes runs past the end of the file ({} "
     "bytes follow the header)",
     "archive header at offset {}: its member of {} bytes runs past the end of the file ({} "
     "bytes follow the header)"},
    {Cause::LongNameMissing, "error",
     "archive header at offset {}: long name \"{n}\" is not in the name table",
     "archive header at offset {}: long name '{n}' is not in the name table"},
    {Cause::BsdNameNotDecimal, "error",
     "archive header at offset {}: name \"{n}\" is not #1/ and a decimal length",
     "archive header at offset {}: name '{n}' is not #1/ and a decimal length"},
    {Cause::BsdNameTooLong, "error",
     "archive header at offset {}: name \"{n}\" is longer than its member ({} bytes)",
     "archive header at offset {}: name '{n}' is longer than its member ({} bytes)"},
    {Cause::EmptyFile, "error", "empty file, not an object file", "empty file, not an object file"},
    {Cause::HighByteFirst, "error", "high byte first ({}) is not supported",
     "high byte first ('{}') is not supported"},
    {Cause::RadixExpected, "error", "radix line expected: XL, QL or DL",
     "radix line expected: XL, QL or DL"},
    {Cause::RadixLineLater, "error", "radix line after line 1", "radix line after line 1"},
    {Cause::EmptyLine, "error", "empty line", "empty line"},
    {Cause::UnknownLineKind, "error", "unknown line kind '{w}'", "unknown line kind '{w}'"},
    {Cause::NotANumber, "error", "\"{w}\" is not {} number", "'{w}' is not {} number"},
    {Cause::DoesNotFit, "error", "{w} does not fit in {}", "'{w}' does not fit in {}"},
    {Cause::AfterFirstCodeLine, "error", "{} line after the first T line",
     "{} line after the first T line"},
    {Cause::BeforeHeader, "error", "{} line before the H line", "{} line before the H line"},
    {Cause::SecondHeader, "error", "second H line (the first is line {})",
     "second H line (the first is line {})"},
    {Cause::NoHeader, "error", "no H line", "no H line"},
    {Cause::MalformedHeader, "error", "malformed H line (expected \"H n areas n global symbols\")",
     "malformed H line (expected 'H n areas n global symbols')"},
    {Cause::MalformedModuleLine, "error", "malformed M line (expected \"M name\")",
     "malformed M line (expected 'M name')"},
    {Cause::MalformedAreaLine, "error", "malformed A line (expected \"A name size n flags n\")",
     "malformed A line (expected 'A name size n flags n')"},
    {Cause::MalformedSymbolLine, "error",
     "malformed S line (expected \"S name Defnnnn\" or \"S name Refnnnn\")",
     "malformed S line (expected 'S name Defnnnn' or 'S name Refnnnn')"},
    {Cause::MalformedByteLine, "error", "malformed {} line (expected \"{}\" and bytes)",
     "malformed {} line (expected '{}' and bytes)"},
    {Cause::MalformedName, "error", "malformed name \"{w}\"", "malformed name '{w}'"},
    {Cause::UnknownAreaFlags, "error", "unknown area flags {w}", "unknown area flags '{w}'"},
    {Cause::HeaderAreaCount, "error", "H line counts {} areas but there are {}",
     "H line counts {} areas but there are {}"},
    {Cause::HeaderSymbolCount, "error", "H line counts {} global symbols but there are {}",
     "H line counts {} global symbols but there are {}"},
    {Cause::TooFewCodeBytes, "error", "T line with fewer than two bytes",
     "T line with fewer than two bytes"},
    {Cause::CodeWithoutRelocation, "error", "T line without its R line",
     "T line without its R line"},
    {Cause::RelocationWithoutCode, "error", "R line without a T line before it",
     "R line without a T line before it"},
    {Cause::TooFewRelocationBytes, "error", "R line with fewer than four bytes",
     "R line with fewer than four bytes"},
    {Cause::RelocationStart, "error", "R line does not start with 00 00",
     "R line does not start with 00 00"},
    {Cause::PartialEntry, "error", "R line ends inside a relocation entry",
     "R line ends inside a relocation entry"},
    {Cause::NumberBeyondTable, "error", "{} number {} beyond {}", "{} number {} beyond {}"},
    {Cause::UnknownMode, "error", "relocation mode {} unknown", "relocation mode {} unknown"},
    {Cause::IndexBelowTwo, "error", "relocation index {} below 2", "relocation index {} below 2"},
    {Cause::IndexBeyondLine, "error", "relocation index {} beyond the code line",
     "relocation index {} beyond the code line"},
    {Cause::EntriesOverlap, "error", "relocation entries at index {} and {} overlap",
     "relocation entries at index {} and {} overlap"},
    {Cause::TooManyFaults, "note", "too many faults; the rest was not {}",
     "too many faults; the rest was not {}"},
    {Cause::AreaTwiceInFile, "error", "area {n} appears twice in this file (first at line {})",
     "area '{n}' appears twice in this file (first at line {})"},
    {Cause::AreaFlagsDiffer, "error", "area {n} has flags {} here but {} in {}",
     "area '{n}' has flags {} here but {} in {}"},
    {Cause::PagedAreaTooLarge, "error", "area {n} is paged and its size {} is more than 0100",
     "area '{n}' is paged and its size {} is more than 0100"},
    {Cause::AreaPastEnd, "error", "area {n} at {} with size {} passes FFFF",
     "area '{n}' at {} with size {} passes FFFF"},
    {Cause::PlacedTwice, "error", "-a {n}: area {n} placed twice",
     "option '-a {n}': area '{n}' placed twice"},
    {Cause::NoSuchArea, "error", "-a {n}: no module has an area {n}",
     "option '-a {n}': no module has an area '{n}'"},
    {Cause::PlacedAbsolute, "error", "-a {n}: area {n} is absolute",
     "option '-a {n}': area '{n}' is absolute"},
    {Cause::PagedPlacement, "error", "-a {n}: paged area {n} must start at a multiple of 0100",
     "option '-a {n}': paged area '{n}' must start at a multiple of 0100"},
    {Cause::DefinedTwice, "error", "symbol {n} already defined in {}",
     "symbol '{n}' already defined in {}"},
    {Cause::Undefined, "error", "undefined symbol {n}{}", "undefined symbol '{n}'{}"},
    {Cause::LoadedTwice, "error", "address {} already loaded from {}",
     "address {} already loaded from {}"},
    {Cause::RangeLoadedTwice, "error", "addresses {}-{} already loaded from {}",
     "addresses {}-{} already loaded from {}"},
    {Cause::CodePastArea, "error", "code at offset {} passes the end of area {n} (size {})",
     "code at offset {} passes the end of area '{n}' (size {})"},
    {Cause::CodePastFFFF, "error", "code passes address FFFF", "code passes address FFFF"},
    {Cause::DisplacementRange, "error",
     "pc-relative displacement {} at address {} out of range -128..127",
     "pc-relative displacement {} at address {} out of range -128..127"},
    {Cause::OutputIsInput, "error", "output file is also an input file",
     "output file is also an input file"},
    {Cause::OutputsOneFile, "error", "output file is the same file as {}",
     "output file is the same file as {}"},
    {Cause::CannotRemove, "error", "cannot remove {}: {}", "cannot remove '{}': {}"},
    {Cause::CannotCreate, "error", "cannot create: {}", "cannot create: {}"},
    {Cause::CannotWrite, "error", "cannot write: {}", "cannot write: {}"},
    {Cause::OutOfMemory, "fatal error", "out of memory", "out of memory"},
    {Cause::StandardOutput, "error", "cannot write the standard output",
     "cannot write the standard output"},
}};

constexpr bool tableInCauseOrder() {
    for (std::size_t i = 0; i < CauseCount; ++i)
        if (static_cast<std::size_t>(causeTable[i].cause) != i)
            return false;
    return true;
}
static_assert(tableInCauseOrder(), "one row per cause, in the order of Cause");

// A quoted word: cut after longest characters of the original, then escaped.
std::string cutName(std::string_view name, std::size_t longest) {
    std::string shown = shownName(name.substr(0, longest));
    if (name.size() > longest)
        shown += "...";
    return shown;
}

} // namespace

const CauseTexts &textsOf(Cause cause) {
    return causeTable[static_cast<std::size_t>(cause)];
}

std::string causeText(MessageForm form, Cause cause, const std::vector<std::string> &args) {
    const CauseTexts &texts = textsOf(cause);
    std::string_view format = form == MessageForm::Gnu ? texts.gnu : texts.classic;
    constexpr std::size_t gnuLongest = 40;
    constexpr std::size_t classicWordLongest = 24;
    std::string text;
    std::size_t next = 0; // the next argument
    while (!format.empty()) {
        std::size_t open = format.find('{');
        text += format.substr(0, open);
        if (open == std::string_view::npos)
            break;
        std::size_t close = format.find('}', open);
        std::string_view kind = format.substr(open + 1, close - open - 1);
        std::string_view arg = next < args.size() ? std::string_view(args[next]) : "";
        ++next;
        if (kind.empty())
            text += arg;
        else if (form == MessageForm::Gnu)
            text += cutName(arg, gnuLongest);
        else if (kind == "w")
            text += cutName(arg, classicWordLongest);
        else
            text += shownName(arg);
        format.remove_prefix(close + 1);
    }
    return text;
}

std::string messageLine(MessageForm form, std::string_view where, Cause cause,
                        const std::vector<std::string> &args) {
    std::string text = causeText(form, cause, args);
    if (form == MessageForm::Gnu)
        return std::string(where.empty() ? "veslin" : where) + ": " + textsOf(cause).severity +
               ": " + text;
    return where.empty() ? text : std::string(where) + ": " + text;
}

void report(Linker &linker, std::string_view where, Cause cause,
            const std::vector<std::string> &args) {
    linker.errors.push_back(messageLine(linker.options.form, where, cause, args));
}

bool reportAt(Linker &linker, Place place, Cause cause, const std::vector<std::string> &args,
              const char *rest) {
    Module &module = linker.modules[place.module];
    if (module.faults >= MaxFaultsPerFile)
        return false;
    report(linker, placeText(linker, place), cause, args);
    if (++module.faults < MaxFaultsPerFile)
        return true;
    report(linker, placeText(linker, {place.module, 0}), Cause::TooManyFaults, {rest});
    return false;
}

std::string formatText(const char *format, ...) {
    va_list args;
    va_start(args, format);
    va_list again;
    // The measuring pass uses up args, so the writing pass needs its own copy, taken before the
    // first vsnprintf.
    va_copy(again, args);
    int length = std::vsnprintf(nullptr, 0, format, args);
    va_end(args);
    // A negative length means a formatting error and yields an empty string.
    std::string text(length > 0 ? static_cast<std::size_t>(length) : 0, '\0');
    if (length > 0)
        std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);
    return text;
}

std::string placeText(const Linker &linker, Place place) {
    std::string file = shownName(linker.modules[place.module].fileName);
    return place.line == 0 ? file : file + ":" + std::to_string(place.line);
}

std::string shownName(std::string_view name) {
    std::string shown;
    for (char c : name) {
        // Where char is signed, byte E9 would be negative and print as \xFFFFFFE9; the cast keeps
        // it at two digits.
        auto byte = static_cast<unsigned char>(c);
        if (byte >= ' ' && byte <= '~')
            shown.push_back(c);
        else
            shown += formatText("\\x%02X", byte);
    }
    return shown;
}

} // namespace veslin

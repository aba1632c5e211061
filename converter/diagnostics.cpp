// The texts of quillon's messages, one row per cause. A classic text is the
// one quillon has always printed, with {file} and {line} standing for the
// file's name and the line number; a gnu text follows its location and
// severity, with {1}, {2}, {3} standing for the message's values, each shown
// cut at 40 characters and with bytes outside blank..tilde as \xNN.
#include "diagnostics.h"

#include "hex_reader.h"

#include <array>
#include <cstring>
#include <string_view>

namespace quillon {

namespace {

enum class Severity { error, warning, fatal };

// One cause's texts.
struct CauseText {
    Cause cause;              // the row's cause, for the check below
    Severity severity;        // how the gnu form calls it
    std::string_view classic; // the classic text ("" where none is printed)
    std::string_view gnu;     // the gnu text after "LOCATION: SEVERITY: "
};

// clang-format off
constexpr std::array<CauseText, causeCount> causeTexts = {{
    // cause                   severity            classic text                       gnu text
    {Cause::missingFiles,      Severity::error,   "",
     "expected at least 2 file names (the input and the DX file), found {1}"},
    {Cause::badErrorFormat,    Severity::error,   "",
     "malformed option '{1}': the form is gnu or classic"},
    {Cause::optionWithoutEffect, Severity::warning, "", "option '{1}' has no effect"},
    {Cause::cannotOpen,        Severity::fatal,   "Fatal: can't open file:{file}",   "cannot open: {1}"},
    {Cause::cannotCreate,      Severity::fatal,   "Fatal: can't create file:{file}", "cannot create: {1}"},
    {Cause::cannotRead,        Severity::fatal,   "Fatal: can't read file:{file}",   "cannot read: {1}"},
    {Cause::cannotWrite,       Severity::fatal,   "Fatal: can't write file:{file}",  "cannot write: {1}"},
    {Cause::cannotWriteOutput, Severity::fatal,   "Fatal: can't write standard output",
     "cannot write standard output"},
    {Cause::outOfMemory,       Severity::fatal,   "Fatal: out of memory",            "out of memory"},
    {Cause::notARecord,        Severity::error,   "fatal:err :",
     "not an Intel HEX record: the line does not begin with ':'"},
    {Cause::addressBack,       Severity::error,   "fatal:address back!",
     "record at {1} lies below {2}, the end of the data already written"},
    {Cause::countField,        Severity::error,
     "fatal:line {line}: count field is not two hexadecimal digits",
     "count field '{1}' is not two hexadecimal digits"},
    {Cause::tooShort,          Severity::error,   "fatal:line {line}: line too short for its count",
     "line too short for its count: {1} data bytes need {2} characters, the line has {3}"},
    {Cause::addressField,      Severity::error,
     "fatal:line {line}: address field is not four hexadecimal digits",
     "address field '{1}' is not four hexadecimal digits"},
    {Cause::typeField,         Severity::error,
     "fatal:line {line}: type field is not two hexadecimal digits",
     "type field '{1}' is not two hexadecimal digits"},
    {Cause::dataField,         Severity::error,
     "fatal:line {line}: data field is not hexadecimal digits",
     "data byte '{1}' is not two hexadecimal digits"},
    {Cause::checksumField,     Severity::error,
     "fatal:line {line}: checksum field is not two hexadecimal digits",
     "checksum field '{1}' is not two hexadecimal digits"},
    {Cause::checksum,          Severity::error,   "fatal:line {line}: bad checksum", "bad checksum"},
    {Cause::trailingText,      Severity::error,
     "fatal:line {line}: characters after the checksum", "characters after the checksum"},
}};
// clang-format on

// Every row stands at its cause's place.
constexpr bool rowsInOrder() {
    for (std::size_t i = 0; i < causeTexts.size(); ++i)
        if (static_cast<std::size_t>(causeTexts[i].cause) != i)
            return false;
    return true;
}
static_assert(rowsInOrder(), "causeTexts has one row per Cause, in order");

constexpr std::size_t shownLength = 40; // characters of a value shown before "..."

// text with every byte outside blank..tilde as \xNN.
std::string escaped(std::string_view text) {
    std::string shown;
    for (char c : text) {
        if (c >= ' ' && c <= '~') {
            shown.push_back(c);
        } else {
            constexpr char digits[] = "0123456789ABCDEF";
            const auto byte = static_cast<unsigned char>(c);
            shown += {'\\', 'x', digits[byte >> 4], digits[byte & 15]};
        }
    }
    return shown;
}

// A value as a message shows it: cut at shownLength characters, then escaped.
std::string shownValue(std::string_view value) {
    if (value.size() > shownLength)
        return escaped(value.substr(0, shownLength)) + "...";
    return escaped(value);
}

// text with each "{name}" replaced by what replacement gives for name.
template <typename Replacement> std::string fillIn(std::string_view text, Replacement replacement) {
    std::string filled;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t open = text.find('{', at);
        std::size_t close = open == std::string_view::npos ? open : text.find('}', open);
        if (close == std::string_view::npos) {
            filled.append(text.substr(at));
            break;
        }
        filled.append(text.substr(at, open - at));
        filled.append(replacement(text.substr(open + 1, close - open - 1)));
        at = close + 1;
    }
    return filled;
}

std::string_view severityName(Severity severity) {
    switch (severity) {
    case Severity::error:
        return "error";
    case Severity::warning:
        return "warning";
    case Severity::fatal:
        return "fatal error";
    }
    return "error";
}

// "FILE:LINE:COLUMN", "FILE:LINE", "FILE" or "quillon", as much as message has.
std::string location(const Message &message) {
    if (message.file.empty())
        return "quillon";
    std::string where = escaped(message.file);
    if (message.line > 0)
        where += ":" + std::to_string(message.line);
    if (message.line > 0 && message.column > 0)
        where += ":" + std::to_string(message.column);
    return where;
}

std::string gnuText(const Message &message) {
    const CauseText &row = causeTexts[static_cast<std::size_t>(message.cause)];
    std::string text = fillIn(row.gnu, [&](std::string_view name) {
        std::size_t index = name.empty() ? 0 : static_cast<std::size_t>(name[0] - '0');
        return index >= 1 && index <= message.values.size() ? shownValue(message.values[index - 1])
                                                            : std::string();
    });
    return location(message) + ": " + std::string(severityName(row.severity)) + ": " + text;
}

std::string classicText(const Message &message) {
    const CauseText &row = causeTexts[static_cast<std::size_t>(message.cause)];
    return fillIn(row.classic, [&](std::string_view name) {
        return name == "file" ? message.file : std::to_string(message.line);
    });
}

// The errno text of error, or "" for none.
std::string reason(int error) {
    return error != 0 ? std::strerror(error) : "";
}

// A message about the file name as a whole.
Message aboutFile(Cause cause, const std::string &name, int error) {
    return Message{cause, name, 0, 0, {reason(error)}};
}

// The values a record fault's gnu text names, taken from the record's text.
std::vector<std::string> faultValues(const std::string &text, RecordFault fault) {
    const std::size_t at = static_cast<std::size_t>(fault.column - 1);
    const auto field = [&](std::size_t width) {
        return at < text.size() ? text.substr(at, width) : std::string();
    };
    switch (fault.cause) {
    case Cause::countField:
    case Cause::typeField:
    case Cause::dataField:
    case Cause::checksumField:
        return {field(2)};
    case Cause::addressField:
        return {field(4)};
    case Cause::tooShort: {
        const int count = hexByte(text, 1);
        return {std::to_string(count), std::to_string(11 + 2 * count), std::to_string(text.size())};
    }
    default:
        return {};
    }
}

// Four hexadecimal digits, as quillon shows an address.
std::string hex4(std::uint16_t value) {
    constexpr char digits[] = "0123456789ABCDEF";
    return {digits[value >> 12], digits[(value >> 8) & 15], digits[(value >> 4) & 15],
            digits[value & 15]};
}

} // namespace

std::string messageText(ErrorFormat format, const Message &message) {
    return format == ErrorFormat::gnu ? gnuText(message) : classicText(message);
}

std::string_view outOfMemoryText(ErrorFormat format) {
    return format == ErrorFormat::gnu
               ? "quillon: fatal error: out of memory"
               : causeTexts[static_cast<std::size_t>(Cause::outOfMemory)].classic;
}

FatalError cannotOpen(ErrorFormat format, const std::string &name, int error) {
    return {messageText(format, aboutFile(Cause::cannotOpen, name, error)), 1};
}

FatalError cannotCreate(ErrorFormat format, const std::string &name, int error) {
    return {messageText(format, aboutFile(Cause::cannotCreate, name, error)), 1};
}

FatalError notARecord(ErrorFormat format, const std::string &input, int lineNumber) {
    return {messageText(
                format,
                Message{Cause::notARecord, input, static_cast<std::uint64_t>(lineNumber), 0, {}}),
            1};
}

FatalError addressBack(ErrorFormat format, const std::string &input, int lineNumber,
                       std::uint16_t address, std::uint16_t nextAddress) {
    return {messageText(format, Message{Cause::addressBack,
                                        input,
                                        static_cast<std::uint64_t>(lineNumber),
                                        0,
                                        {hex4(address), hex4(nextAddress)}}),
            1};
}

FatalError malformedRecord(ErrorFormat format, const std::string &input, int lineNumber,
                           const std::string &text, RecordFault fault) {
    // The gnu form gives no column for a wrong checksum, as for the other faults
    // of a whole record.
    const std::uint64_t column = fault.cause == Cause::checksum ? 0 : fault.column;
    return {messageText(format, Message{fault.cause, input, static_cast<std::uint64_t>(lineNumber),
                                        column, faultValues(text, fault)}),
            1};
}

std::string cannotRead(ErrorFormat format, const std::string &name, int error) {
    return messageText(format, aboutFile(Cause::cannotRead, name, error));
}

std::string cannotWrite(ErrorFormat format, const std::string &name, int error) {
    return messageText(format, aboutFile(Cause::cannotWrite, name, error));
}

} // namespace quillon

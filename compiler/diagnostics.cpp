// Diagnostics: the table of causes with their texts in both forms, the one
// formatter of a message line, and the reports of the translation.
#include "diagnostics.h"

#include <cstdio>
#include <string>

namespace morvel {

namespace {

constexpr std::size_t QuoteLimit = 40; // characters of a quoted word shown
constexpr std::size_t TextLimit = 240; // bytes of a gnu TEXT at most

#define SOURCE_ERROR "{file}({line}):*** Error "
#define SOURCE_FATAL "{file}({line}):*** Error  FATAL>  "

// clang-format off
// One row per Cause, in its order:
//  classic on stderr, classic line,                                   gnu severity,         gnu TEXT
constexpr std::array<CauseText, CauseCount> causeTexts = {{
    {false, SOURCE_ERROR "Missing  ({detail})***",                     Severity::Error,      "missing {quoted}"},
    {false, SOURCE_ERROR " Missing  ({detail})***",                    Severity::Error,      "missing {quoted} before the end of the line"},
    {false, SOURCE_ERROR "Missing Identifier ({detail})***",           Severity::Error,      "missing identifier {quoted}"},
    {false, SOURCE_ERROR "Illegal Operator ({detail})***",             Severity::Error,      "illegal operator {quoted}"},
    {false, SOURCE_ERROR "Both Operand are the same ({detail})***",    Severity::Error,      "both operands are the same and {quoted} is not + - & | ^ * or /"},
    {false, SOURCE_ERROR "Missing func ({)***",                        Severity::Error,      "missing '{' after the function name, found {quoted}"},
    {false, SOURCE_ERROR "Misplaced (break;)***",                      Severity::Error,      "break outside a loop or switch"},
    {false, SOURCE_ERROR "Illegal condition ({detail})***",            Severity::Error,      "illegal condition {quoted}"},
    {false, SOURCE_ERROR "Illegal compare operator ({detail})***",     Severity::Error,      "illegal compare operator {quoted}"},
    {false, SOURCE_FATAL "(NESTING LEVEL OVERFLOW(16))***",            Severity::FatalError, "nesting deeper than 16 statements"},
    {false, SOURCE_FATAL "(NESTING LEVEL UNDERFLOW)***",               Severity::FatalError, "more statements closed than opened (a case after default?)"},
    {false, SOURCE_FATAL "( 'FOR' STACK OVERFLOW)***",                 Severity::FatalError, "the steps of the open for statements hold more than 4 KiB"},
    {false, SOURCE_FATAL "( 'FOR' LINE TABLE OVERFLOW(32))***",        Severity::FatalError, "the steps of the open for statements hold more than 32 lines"},
    {false, SOURCE_FATAL "(STATEMENT DEPTH OVERFLOW(256))***",         Severity::FatalError, "statements nested deeper than 256"},
    {false, "",                                                        Severity::Warning,    "'{' is not closed before the end of the file"},
    {false, "cannot open '{file}'.",                                   Severity::Error,      "cannot open: {reason}"},
    {false, "cannot open '{file}'.",                                   Severity::Error,      "cannot create: {reason}"},
    {false, "Bad extention '{file}'",                                  Severity::Error,      "bad extension: .exe and .com files are neither translated nor assembled"},
    {false, "Both file are same.",                                     Severity::Error,      "the source and its assembly file are the same file"},
    {false, "Too many .obj files.({detail})",                          Severity::Error,      "too many object files ({detail}): a link takes at most 10"},
    {true,  "cannot read '{file}': {reason}",                          Severity::Error,      "cannot read: {reason}"},
    {true,  "cannot write '{file}': {reason}",                         Severity::Error,      "cannot write: {reason}"},
    {true,  "cannot write 'standard output': {reason}",                Severity::Error,      "cannot write standard output: {reason}"},
    {false, "",                                                        Severity::Error,      "{quoted} failed with status {reason}"},
    {false, "cannot run '{detail}': {reason}",                         Severity::Error,      "{quoted} cannot be started: {reason}"},
    {false, "lost '{detail}': {reason}",                               Severity::Error,      "lost {quoted}: {reason}"},
    {false, "morvel: out of memory",                                   Severity::FatalError, "out of memory"},
    {false, "{detail}",                                                Severity::Error,      "unknown option {quoted}"},
    {false, "{detail}",                                                Severity::Error,      "no file name"},
    {false, "{detail}",                                                Severity::Error,      "bad value in {quoted}: the message form is gnu or classic"},
}};
// clang-format on

#undef SOURCE_ERROR
#undef SOURCE_FATAL

const CauseText &textOf(Cause cause) {
    return causeTexts[static_cast<std::size_t>(cause)];
}

// Bytes outside blank..tilde as \xNN.
std::string escaped(std::string_view text) {
    std::string out;
    for (char ch : text) {
        unsigned char byte = static_cast<unsigned char>(ch);
        if (byte >= 0x20 && byte <= 0x7E) {
            out.push_back(ch);
        } else {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            out += hex;
        }
    }
    return out;
}

// A word in single quotes: cut at 40 characters with "...", then escaped.
std::string quoted(std::string_view word) {
    std::string shown = escaped(word.substr(0, QuoteLimit));
    if (word.size() > QuoteLimit)
        shown += "...";
    return "'" + shown + "'";
}

// Replaces each {name} of text with its value.
std::string filled(std::string_view text, const Report &report, bool gnu) {
    std::string out;
    while (!text.empty()) {
        std::size_t open = text.find('{');
        std::size_t close = open == std::string_view::npos ? open : text.find('}', open);
        if (close == std::string_view::npos) {
            out += text;
            break;
        }
        std::string_view name = text.substr(open + 1, close - open - 1);
        out += text.substr(0, open);
        if (name != "file" && name != "line" && name != "detail" && name != "quoted" &&
            name != "reason") { // a brace of the text itself
            out.push_back('{');
            text.remove_prefix(open + 1);
            continue;
        }
        if (name == "file")
            out += gnu ? escaped(report.file) : std::string(report.file);
        else if (name == "line")
            out += std::to_string(report.line);
        else if (name == "detail")
            out += gnu ? escaped(report.detail) : std::string(report.detail);
        else if (name == "quoted")
            out += quoted(report.detail);
        else
            out += gnu ? escaped(report.reason) : std::string(report.reason);
        text.remove_prefix(close + 1);
    }
    return out;
}

constexpr std::string_view severityName(Severity severity) {
    switch (severity) {
    case Severity::Warning:
        return "warning";
    case Severity::FatalError:
        return "fatal error";
    default:
        return "error";
    }
}

// FILE:LINE:COLUMN:, FILE:LINE:, FILE: or morvel: before the severity.
std::string gnuPlace(const Report &report) {
    if (report.file.empty())
        return "morvel:";
    std::string place = escaped(report.file);
    if (report.line != 0) {
        place += ":" + std::to_string(report.line);
        if (report.column != 0)
            place += ":" + std::to_string(report.column);
    }
    return place + ":";
}

// The report of cause at the current source line, about column of line.
Report sourceReport(const Compiler &c, Cause cause, std::string_view detail, std::uint64_t line,
                    std::size_t column) {
    return {cause, c.translatedName, c.srcLineNo, line == c.srcLineNo ? column : 0, detail, {}};
}

// Queues a message line of the translation for the writer.
void queueMessage(Compiler &c, const Report &report) {
    std::string line = messageLine(c.options.errorFormat, report);
    if (line.empty())
        return;
    std::string_view text = c.pendingMessages.emplace_back(std::move(line));
    c.pending.push_back(
        {PendingKind::Message, text, 0, onErrorStream(c.options.errorFormat, report.cause)});
}

} // namespace

std::string messageLine(ErrorFormat form, const Report &report) {
    const CauseText &text = textOf(report.cause);
    if (form == ErrorFormat::Classic)
        return filled(text.classic, report, false);
    std::string body = filled(text.gnu, report, true);
    if (body.size() > TextLimit)
        body.resize(TextLimit);
    return gnuPlace(report) + " " + std::string(severityName(text.severity)) + ": " + body;
}

bool onErrorStream(ErrorFormat form, Cause cause) {
    return form == ErrorFormat::Gnu || textOf(cause).classicOnErrors;
}

void report(Compiler &c, const Report &report) {
    std::string line = messageLine(c.options.errorFormat, report);
    if (!line.empty())
        (onErrorStream(c.options.errorFormat, report.cause) ? c.errors : c.console) << line << '\n';
}

void compileError(Compiler &c, Cause cause, std::string_view detail) {
    compileErrorAt(c, cause, detail, c.itemLine, c.itemColumn);
}

void compileErrorAt(Compiler &c, Cause cause, std::string_view detail, std::uint64_t line,
                    std::size_t column) {
    queueMessage(c, sourceReport(c, cause, detail, line, column));
    ++c.errorCount;
}

void warnUnclosedBlock(Compiler &c, std::uint64_t line, std::size_t column) {
    queueMessage(c, {Cause::UnclosedBlock, c.translatedName, line, column, {}, {}});
}

void fatalError(Compiler &c, Cause cause) {
    ++c.errorCount;
    throw FatalError{
        messageLine(c.options.errorFormat, sourceReport(c, cause, {}, c.itemLine, c.itemColumn)),
        FatalStatus};
}

void fatalError(Compiler &c, Cause cause, std::uint64_t lineNo) {
    ++c.errorCount;
    throw FatalError{
        messageLine(c.options.errorFormat, {cause, c.translatedName, lineNo, 0, {}, {}}),
        FatalStatus};
}

} // namespace morvel

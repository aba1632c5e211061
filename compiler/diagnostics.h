// Diagnostics of the compiler: every message morvel prints has a cause, one
// value of Cause, whose row in causeTexts holds its text in both message
// forms. The classic form is the design's ("name(line):*** Error message
// (detail)***", "cannot open 'name'." ...), on the stream the design gives
// it; the gnu form is "FILE:LINE:COLUMN: SEVERITY: TEXT", "FILE: SEVERITY:
// TEXT" or "morvel: SEVERITY: TEXT", always on standard error, with the
// word it is about quoted. An error in a source is counted for its file and
// queued, so the writer puts it in order with the text around it; a fatal
// error ends the whole run as a FatalError, printed by the driver.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "morvel.h"

namespace morvel {

// Ends the whole run: the driver prints message and a line feed and ends
// with status. Thrown for a fatal translation error and for a bad command line.
struct FatalError {
    std::string message; // the text as printed, without its line feed
    int status;          // the exit status of the run
};

inline constexpr int UsageStatus = 1; // exit status after a bad command line
inline constexpr int FatalStatus = 9; // exit status after a fatal error

// The cause of every message.
enum class Cause : int {
    // Errors in a source (counted for the file).
    MissingToken,           // expectToken did not find its token
    MissingGroupEnd,        // a group's ")" or "]" not on its line
    MissingIdentifier,      // a statement begins with no name
    IllegalOperator,        // no statement takes the item after the first operand
    SameOperands,           // X = X followed by no operator
    MissingFunctionBrace,   // no "{" after a function's "()"
    MisplacedBreak,         // break outside loops and switches
    IllegalCondition,       // a flag or dot word not in the table
    IllegalCompareOperator, // an operator not in the comparison table
    // Fatal errors of the translation (status 9).
    NestingOverflow,        // a 17th open statement
    NestingUnderflow,       // more statements closed than opened
    StepStoreOverflow,      // for steps fill the 4 KiB step store
    StepLineOverflow,       // for steps hold more than 32 lines
    StatementDepthOverflow, // statements nested deeper than 256
    // Warnings (the gnu form only).
    UnclosedBlock, // a "{" still open at the end of the file
    // Files and outside programs.
    CannotOpenSource,  // the source does not open
    CannotCreateAsm,   // the assembly file cannot be created
    BadExtension,      // a .exe or .com file argument
    SameFile,          // the assembly file would be the source
    TooManyObjects,    // an eleventh object file
    CannotRead,        // a source that cannot be read whole
    CannotWrite,       // an assembly file (or "con") not written completely
    CannotWriteOutput, // standard output did not take everything
    ToolFailed,        // optasm or tlink ended with a nonzero status
    ToolNotStarted,    // optasm or tlink could not be started
    ToolLost,          // waiting for optasm or tlink failed
    OutOfMemory,       // memory ran out (status 9)
    // The command line (status 1).
    UnknownOption,  // an option letter or long option that is none
    NoFileName,     // no file name after the options
    BadOptionValue, // --error-format without gnu or classic
    Count,          // number of causes
};
inline constexpr std::size_t CauseCount = static_cast<std::size_t>(Cause::Count);

enum class Severity { Error, Warning, FatalError };

// The texts of a cause. In them, {file} is the file named, {line} the line,
// {detail} the word the message is about as it is, {quoted} the same in
// single quotes (cut at 40 characters and escaped), {reason} a second
// detail (an errno text, a status).
struct CauseText {
    bool classicOnErrors;     // the classic form goes to standard error (else output)
    std::string_view classic; // the whole classic line; "" when it prints none
    Severity severity;        // of the gnu form
    std::string_view gnu;     // TEXT of the gnu line
};

// What one message says.
struct Report {
    Cause cause;
    std::string_view file;   // the file the message is about; "" for the program
    std::uint64_t line = 0;  // its line; 0 when none applies
    std::size_t column = 0;  // its column from 1; 0 when none applies
    std::string_view detail; // the word or value named
    std::string_view reason; // a second detail
};

// The line of a report in the form given, without its line feed; "" when
// the form has none for its cause.
std::string messageLine(ErrorFormat form, const Report &report);
// True when the report of cause goes to standard error in form.
bool onErrorStream(ErrorFormat form, Cause cause);
// Prints a report now on its stream (a message of the driver).
void report(Compiler &c, const Report &report);

// Reports an error at the current source line about the item read last
// (its column when it stands on that line): counts it and queues its line.
void compileError(Compiler &c, Cause cause, std::string_view detail);
// As compileError, about the item that starts at column of line.
void compileErrorAt(Compiler &c, Cause cause, std::string_view detail, std::uint64_t line,
                    std::size_t column);
// Queues the gnu form's warning that the block whose "{" stands at line and
// column was not closed; the classic form has none.
void warnUnclosedBlock(Compiler &c, std::uint64_t line, std::size_t column);
// Throws a fatal error of the translation at the current source line.
[[noreturn]] void fatalError(Compiler &c, Cause cause);
// As fatalError, at source line lineNo (no column).
[[noreturn]] void fatalError(Compiler &c, Cause cause, std::uint64_t lineNo);

} // namespace morvel

// The faults of a run and their texts. Every fault has its cause, one value
// of Cause, whose row in the table of causes holds its severity and its two
// texts: the classic form (FILE:LINE: TEXT) and the gnu form (FILE:LINE:
// SEVERITY: TEXT, words quoted in single quotes), chosen with
// --error-format. A usage error ends the run at once as a FatalError; every
// other fault goes into Linker::errors through report(), the one way in,
// and the driver prints them when the run ends. Text from the command line
// or a file is shown safely (bytes outside blank..tilde escaped), so that no
// message can drive the terminal.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "veslin.h"

namespace veslin {

// Every cause of a message.
enum class Cause : std::uint8_t {
    // the command line
    UnknownOption,
    EmptyArgument,
    MissingValue,
    EmptyValue,
    MalformedPlacement,
    MalformedErrorFormat,
    NoObjectFile,
    // the input files
    CannotOpen,
    CannotRead,
    TooLarge,
    LibraryNotFound,
    ThinArchive,
    HeaderCutShort,
    HeaderEnd,
    SizeNotDecimal,
    MemberPastEnd,
    LongNameMissing,
    BsdNameNotDecimal,
    BsdNameTooLong,
    // the lines of an object file
    EmptyFile,
    HighByteFirst,
    RadixExpected,
    RadixLineLater,
    EmptyLine,
    UnknownLineKind,
    NotANumber,
    DoesNotFit,
    AfterFirstCodeLine,
    BeforeHeader,
    SecondHeader,
    NoHeader,
    MalformedHeader,
    MalformedModuleLine,
    MalformedAreaLine,
    MalformedSymbolLine,
    MalformedByteLine,
    MalformedName,
    UnknownAreaFlags,
    HeaderAreaCount,
    HeaderSymbolCount,
    TooFewCodeBytes,
    CodeWithoutRelocation,
    RelocationWithoutCode,
    TooFewRelocationBytes,
    RelocationStart,
    PartialEntry,
    NumberBeyondTable,
    UnknownMode,
    IndexBelowTwo,
    IndexBeyondLine,
    EntriesOverlap,
    TooManyFaults,
    // the link
    AreaTwiceInFile,
    AreaFlagsDiffer,
    PagedAreaTooLarge,
    AreaPastEnd,
    PlacedTwice,
    NoSuchArea,
    PlacedAbsolute,
    PagedPlacement,
    DefinedTwice,
    Undefined,
    LoadedTwice,
    RangeLoadedTwice,
    CodePastArea,
    CodePastFFFF,
    DisplacementRange,
    // the outputs and the run
    OutputIsInput,
    OutputsOneFile,
    CannotRemove,
    CannotCreate,
    CannotWrite,
    OutOfMemory,
    StandardOutput,
    Count // the number of causes, not a cause
};

// A cause's row: its severity in the gnu form and its texts. In a text, {}
// stands for an argument as given, {n} for a name (shown whole in the
// classic form, cut after 40 characters in the gnu form) and {w} for a word
// of a file (cut after 24 characters in the classic form, 40 in the gnu
// form); both are shown with bytes outside blank..tilde escaped.
struct CauseTexts {
    Cause cause;
    const char *severity; // "error", "note" or "fatal error"
    const char *classic;
    const char *gnu;
};

// The row of a cause.
const CauseTexts &textsOf(Cause cause);

// A fault found before its place is known: its cause and its arguments.
struct Fault {
    Cause cause = Cause::Count; // Count: no fault
    std::vector<std::string> args;

    bool found() const { return cause != Cause::Count; }
};

// A usage error, with its one line: the message never holds its line end.
struct FatalError {
    std::string message; // one line, without its line feed (the driver adds it)
    int status;          // exit status of the run
};

// The text of a cause with its arguments in the form.
std::string causeText(MessageForm form, Cause cause, const std::vector<std::string> &args = {});

// The whole message line: "where: TEXT" (classic; TEXT alone when where is
// empty) or "where: SEVERITY: TEXT" (gnu; "veslin" when where is empty).
std::string messageLine(MessageForm form, std::string_view where, Cause cause,
                        const std::vector<std::string> &args = {});

// Appends a fault of the file (or option, or program) where to the run's errors.
void report(Linker &linker, std::string_view where, Cause cause,
            const std::vector<std::string> &args = {});

// Faults reported of one file (an object or a library member), whichever
// stage finds them; the rest of that file's faults are left out.
inline constexpr std::uint32_t MaxFaultsPerFile = 100;

// Appends a fault at "file:line" (or "file" for line 0) to the run's errors
// as a fault of that file. The file's MaxFaultsPerFile-th fault is followed
// by "file: too many faults; the rest was not " + rest, and later faults of
// the file are dropped. Returns false once the file has reached the cap.
bool reportAt(Linker &linker, Place place, Cause cause, const std::vector<std::string> &args = {},
              const char *rest = "reported");

// printf into a std::string.
[[gnu::format(printf, 1, 2)]] std::string formatText(const char *format, ...);

// "file:line" of a place, or "file" for line 0.
std::string placeText(const Linker &linker, Place place);

// A file name or option value for a message: bytes outside blank..tilde as \xNN.
std::string shownName(std::string_view name);

// Appends the lowest `digits` hexadecimal digits of value (at most 8), upper
// case, leading zeros kept.
inline void appendHex(std::string &text, std::uint32_t value, int digits) {
    constexpr const char *hexDigits = "0123456789ABCDEF";
    char buffer[8];
    for (int i = digits - 1; i >= 0; --i, value >>= 4)
        buffer[i] = hexDigits[value & 0xF];
    text.append(buffer, static_cast<std::size_t>(digits));
}

} // namespace veslin

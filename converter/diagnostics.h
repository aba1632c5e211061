// quillon's messages. Every message has a cause (quillon.h) and is built
// here, in the form the command line chose: classic (the texts quillon has
// always printed) or gnu ("FILE:LINE:COLUMN: SEVERITY: TEXT", as editors and
// build tools read it). A fatal condition of the command line or the input is
// thrown as a FatalError; a file that cannot be read or written completely is
// remembered by its reader or writer and handed back as a text. No message
// carries its line end: the driver ends each one with "\n".
#pragma once

#include "quillon.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

// A fatal condition, thrown up to the driver, which prints it and ends the run.
struct FatalError {
    std::string message; // the text as printed, without the line end
    int status;          // the exit status of the run
};

// What one message says: its cause, where it points and the values it names.
struct Message {
    Cause cause;                     // what happened
    std::string file;                // the file it is about, "" for the run as a whole
    std::uint64_t line = 0;          // physical line of file from 1, 0 for none
    std::uint64_t column = 0;        // byte column of line from 1, 0 for none
    std::vector<std::string> values; // the words and numbers the gnu text names
};

// The text of message in format. The classic text of the usage error, the
// malformed --error-format and a long option without effect is empty: the
// first two print the usage text instead, the third nothing.
std::string messageText(ErrorFormat format, const Message &message);

// The message of Cause::outOfMemory, which takes no memory to print.
std::string_view outOfMemoryText(ErrorFormat format);

// "Fatal: can't open file:NAME": the input cannot be opened (errno tells why).
FatalError cannotOpen(ErrorFormat format, const std::string &name, int error);
// "Fatal: can't create file:NAME": an output file cannot be created.
FatalError cannotCreate(ErrorFormat format, const std::string &name, int error);
// "fatal:err :": line lineNumber of input, before the end of the data, does
// not begin with ":".
FatalError notARecord(ErrorFormat format, const std::string &input, int lineNumber);
// "fatal:address back!": a record at address starts below nextAddress.
FatalError addressBack(ErrorFormat format, const std::string &input, int lineNumber,
                       std::uint16_t address, std::uint16_t nextAddress);
// "fatal:line N: FAULT": record line text (line lineNumber of input) is not well formed.
FatalError malformedRecord(ErrorFormat format, const std::string &input, int lineNumber,
                           const std::string &text, RecordFault fault);

// "Fatal: can't read file:NAME": reading the input failed.
std::string cannotRead(ErrorFormat format, const std::string &name, int error);
// "Fatal: can't write file:NAME": an output file was not written completely.
std::string cannotWrite(ErrorFormat format, const std::string &name, int error);

} // namespace quillon

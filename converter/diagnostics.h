// quillon's messages. A fatal condition of the command line or the input is
// thrown as a FatalError, which the driver prints on standard output; a file
// that cannot be read or written completely is remembered by its reader or
// writer and told on standard error. No message carries its line end: the
// driver ends each one with "\n".
#pragma once

#include "quillon.h"

#include <string>

namespace quillon {

// A fatal condition, thrown up to the driver, which prints it and ends the run.
struct FatalError {
    std::string message; // the text as printed, without the line end
    int status;          // the exit status of the run
};

// "Fatal: can't open file:NAME": the input cannot be opened.
FatalError cannotOpen(const std::string &name);
// "Fatal: can't create file:NAME": an output file cannot be created.
FatalError cannotCreate(const std::string &name);
// "fatal:err :": a line before the end of the data does not begin with ":".
FatalError notARecord();
// "fatal:address back!": a record starts below the data written so far.
FatalError addressBack();
// "fatal:line N: FAULT": record line lineNumber is not well formed.
FatalError malformedRecord(int lineNumber, RecordFault fault);

// "Fatal: can't read file:NAME": reading the input failed.
std::string cannotRead(const std::string &name);
// "Fatal: can't write file:NAME": an output file was not written completely.
std::string cannotWrite(const std::string &name);

} // namespace quillon

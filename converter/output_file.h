// A DX or ISX output file on POSIX calls, written through its own buffer. A
// failed write, rewind or close is remembered, never thrown: close() gives it
// as the message to print, so the run never reports success for a file it
// did not write, and where that message goes is for the caller to choose.
// The destructor writes nothing: a file must be closed to keep what is
// buffered.
#pragma once

#include "command_line.h"

#include <string>
#include <string_view>

namespace quillon {

// One output file of the run.
class OutputFile {
  public:
    // Creates (truncates) the file, not inherited by programs the process
    // starts; opened() tells whether that worked, errno why not.
    explicit OutputFile(std::string name, ErrorFormat format = ErrorFormat::classic);
    // Closes the file if close() was not reached; what is buffered is dropped.
    ~OutputFile();
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    bool opened() const { return fd_ >= 0; } // the file was created and is not closed
    bool ok() const { return !failed_; }     // nothing has failed so far

    // Writes bytes; nothing more is written once a write has failed.
    void write(std::string_view bytes);
    // Writes what is buffered and moves to the start of the file (the ISX
    // header is written again there once the count is known).
    void rewind();
    // Writes what is buffered and closes the file; the message "Fatal: can't
    // write file:NAME" (in format) when anything failed since it was
    // created, else "".
    std::string close();

  private:
    void flush();
    void fail();

    std::string name_;    // the file's name, for the message
    ErrorFormat format_;  // the form of the message
    int fd_ = -1;         // the open file, or -1
    bool failed_ = false; // a write, rewind or close has failed
    int error_ = 0;       // errno of the first failure
    std::string buffer_;  // bytes not yet written, at most bufferSize
};

} // namespace quillon

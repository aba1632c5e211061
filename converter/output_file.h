// A DX or ISX output file on POSIX calls, written through one buffer. A
// failed write, rewind or close is remembered, never thrown: close() gives it
// as the message to print, so the run never reports success for a file it
// did not write, and where that message goes is for the caller to choose.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace quillon {

// One output file of the run.
class OutputFile {
  public:
    // Creates (truncates) the file; opened() tells whether that worked.
    explicit OutputFile(std::string name);
    // Writes what is buffered and closes the file if close() was not reached.
    ~OutputFile();
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    bool opened() const { return fd_ >= 0; } // the file was created
    bool ok() const { return !failed_; }     // nothing has failed so far

    // Writes size bytes; nothing more is written once a write has failed.
    void write(const std::uint8_t *bytes, std::size_t size);
    // Writes what is buffered and moves to the start of the file.
    void rewind();
    // Writes what is buffered and closes the file; "Fatal: can't write
    // file:NAME" when anything failed since it was created, else "".
    std::string close();

  private:
    void flush();

    std::string name_;                 // the file's name, for the message
    int fd_ = -1;                      // the open file, or -1
    bool failed_ = false;              // a write, rewind or close has failed
    std::vector<std::uint8_t> buffer_; // bytes not yet written
    std::size_t used_ = 0;             // bytes held in buffer_
};

} // namespace quillon

// Buffered output file for the listing, object and symbol files. Writes
// collect in the file's own buffer and reach the file in large blocks through
// POSIX calls; the first failed write or close is remembered, and close()
// says what failed.
#pragma once

#include <string>
#include <string_view>

namespace talbrin {

// One output file created for writing; a failure is kept, not thrown.
class OutputFile {
  public:
    // Creates (truncates) the file; `opened()` tells whether that worked.
    explicit OutputFile(std::string name);
    // Closes the file if it is still open; what is still buffered is dropped.
    ~OutputFile();
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    bool opened() const { return fd_ >= 0; } // the file was created and is not closed
    void write(std::string_view text);
    // Writes the rest and closes the file: "NAME: cannot write." when
    // anything written to it was lost, else "".
    std::string close();

  private:
    void flush();
    std::string name_;
    int fd_ = -1;         // the file, or -1 (not created, or closed)
    bool failed_ = false; // a write or the close failed
    std::string buffer_;  // written, not yet in the file
};

} // namespace talbrin

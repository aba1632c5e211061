// One output file, written with POSIX calls and every result checked. Writes
// are gathered in a 64 KiB buffer, so a writer may pass any number of small
// pieces. Nothing throws: the first failure is kept, later writes are
// dropped, and close() says what failed, so the caller decides what a
// failure means.
#pragma once

#include <string>
#include <string_view>

namespace veslin {

// A file created (or truncated) when opened, written, then closed.
class OutputFile {
  public:
    explicit OutputFile(const std::string &name); // creates or truncates name
    ~OutputFile();                                // closes a file still open; writes nothing
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    // True while the file is open: created, and not closed yet.
    bool opened() const { return fd_ >= 0; }
    // Writes all of bytes, unless an earlier step failed.
    void write(std::string_view bytes);
    // Closes the file; "" when everything was written, else "NAME: cannot create|write: REASON".
    std::string close();

  private:
    static constexpr std::size_t BufferSize = 1 << 16;

    void flush();
    void writeOut(std::string_view bytes);
    void fail(const char *what);

    std::string name_;
    int fd_;
    std::string buffer_;  // written, not yet passed to the file
    std::string failure_; // the first failure, empty while all is well
};

} // namespace veslin

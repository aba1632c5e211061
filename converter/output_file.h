// A DX or ISX output file, created in binary mode, whose every write, flush,
// seek and close is checked: a file that cannot be written completely (disk
// full, write error, error on close) becomes a FatalError naming it, so the
// run never reports success for a file it did not write.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace quillon {

// One output file of the run; closed by close(), or silently on unwinding.
class OutputFile {
  public:
    // Creates (truncates) the file; throws "Fatal: can't create file:<name>".
    explicit OutputFile(std::string name);
    // Closes the file if close() was not reached; what was written stays.
    ~OutputFile();
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    // Writes size bytes; throws "Fatal: can't write file:<name>" when they cannot be written.
    void write(const std::uint8_t *bytes, std::size_t size);
    // Pushes the buffered bytes to the file; throws like write.
    void flush();
    // Flushes, then moves to the start of the file; false when the file cannot seek.
    bool seekStart();
    // Flushes and closes the file; throws like write when either fails.
    void close();
    // Throws "Fatal: can't write file:<name>", for the error stream.
    [[noreturn]] void fail() const;

  private:
    std::string name_;         // the file's name, for messages
    std::vector<char> buffer_; // stdio buffer; outlives the FILE
    std::FILE *file_;          // the open file; nullptr once closed
};

} // namespace quillon

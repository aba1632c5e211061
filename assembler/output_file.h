// Buffered output file for the listing, object and symbol files, and for the
// console (a stream the caller of the run hands in). Writes go to a large
// buffer and reach the file in big blocks; the first failed write, flush or
// close is remembered so the run can report it.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

namespace talbrin {

// One output file created for writing; failures are collected, not thrown.
class OutputFile {
  public:
    // Creates (truncates) the file; `ok()` tells whether that worked.
    explicit OutputFile(std::string name);
    // Writes to stream (the console), which close() flushes and leaves open.
    OutputFile(std::ostream &stream, std::string name);
    ~OutputFile();
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    bool ok() const { return !failed_; }                           // no failure so far
    bool opened() const { return fd_ >= 0 || stream_ != nullptr; } // the file was created
    const std::string &name() const { return name_; }              // the composed file name

    void put(char c) {
        if (used_ == Capacity)
            flush();
        buffer_[used_++] = c;
    }
    void write(std::string_view text);
    // Writes the buffer out; false once anything has failed.
    bool flush();
    // Flushes and closes; false when anything failed since creation.
    bool close();

  private:
    static constexpr size_t Capacity = 1 << 16;
    std::string name_;
    int fd_ = -1;                    // the file, or -1
    std::ostream *stream_ = nullptr; // the stream instead of a file, or none
    bool failed_ = false;
    size_t used_ = 0;
    char buffer_[Capacity];
};

} // namespace talbrin

// Buffered output file for the listing, object and symbol files. Writes go to
// a large buffer and reach the file in big blocks through POSIX calls; the
// first failed write or close is remembered, and close() says what failed.
#pragma once

#include <string>
#include <string_view>

namespace talbrin {

// One output file created for writing; a failure is kept, not thrown.
class OutputFile {
  public:
    // Creates (truncates) the file; `opened()` tells whether that worked.
    explicit OutputFile(std::string name);
    ~OutputFile();
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    bool opened() const { return fd_ >= 0; }          // the file was created
    const std::string &name() const { return name_; } // the composed file name

    void put(char c) {
        if (used_ == Capacity)
            flush();
        buffer_[used_++] = c;
    }
    void write(std::string_view text);
    // Room for n characters (at most 4096) at the end of the buffer, for a
    // caller that formats in place; commit() takes the end of what it wrote.
    char *space(size_t n) {
        if (Capacity - used_ < n)
            flush();
        return buffer_ + used_;
    }
    void commit(const char *end) { used_ = static_cast<size_t>(end - buffer_); }
    // Writes the rest and closes the file: "NAME: cannot write." when
    // anything written to it was lost, else "".
    std::string close();

  private:
    void flush();
    static constexpr size_t Capacity = 1 << 16;
    std::string name_;
    int fd_ = -1;         // the file, or -1 (not created, or closed)
    bool failed_ = false; // a write or the close failed
    size_t used_ = 0;
    char buffer_[Capacity];
};

} // namespace talbrin

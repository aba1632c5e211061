// The assembly file, written through POSIX calls from a buffer of its own. A
// write that fails is remembered, later writes are dropped, and close() says
// what failed, so the translation never has to stop for it.
#pragma once

#include <string>
#include <string_view>

namespace morvel {

// One output file, created (or truncated) by name.
class OutputFile {
  public:
    explicit OutputFile(const std::string &name);
    ~OutputFile(); // closes a file still open; writes nothing
    OutputFile(const OutputFile &) = delete;
    OutputFile &operator=(const OutputFile &) = delete;

    // False when the file could not be created.
    bool opened() const { return fd_ >= 0; }
    // Appends text to the buffer, which goes to the file in blocks of 64 KiB.
    void write(std::string_view text) {
        buffer_ += text;
        if (buffer_.size() >= BlockSize)
            writeBuffer();
    }
    // Writes the buffer and closes the file: "" on success, else
    // "cannot write 'NAME': REASON" for the first failure of a write or of the close.
    std::string close();

  private:
    static constexpr std::size_t BlockSize = 64 * 1024; // buffered text written at once

    void writeBuffer();

    std::string name_;   // the name the file was opened by
    int fd_ = -1;        // the open file, -1 when closed or never opened
    int error_ = 0;      // errno of the first failed write or close; 0 if none
    std::string buffer_; // text not yet written
};

} // namespace morvel

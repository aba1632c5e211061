// Buffered source input: a source or include file read as text lines.
// A line ends at LF; a CR directly before the LF is dropped, so CR LF files
// read exactly as LF files. Lines are delivered in pieces of at most
// `capacity - 1` characters, as a C text stream with fgets would deliver them.
#pragma once

#include <string>

namespace talbrin {

// One source or include file, open for reading; rewound at each pass start.
class SourceFile {
  public:
    // Opens the file; `opened()` tells whether that worked.
    explicit SourceFile(std::string name);
    ~SourceFile();
    SourceFile(const SourceFile &) = delete;
    SourceFile &operator=(const SourceFile &) = delete;

    bool opened() const { return fd_ >= 0; }          // the file could be opened
    const std::string &name() const { return name_; } // the name it was opened by

    // Reads the next line piece into buf, NUL-terminated and without its line
    // end: at most capacity - 1 characters, as a C text stream with fgets
    // would cut them. Returns its length, or -1 at the end of the file. A read
    // error counts as the end of the file.
    int readLine(char *buf, int capacity);
    // Goes back to the start of the file.
    void rewind();

  private:
    bool fill();
    static constexpr size_t Capacity = 1 << 16;
    std::string name_;
    int fd_ = -1;
    size_t start_ = 0;
    size_t end_ = 0;
    bool atEnd_ = false;
    char buffer_[Capacity];
};

} // namespace talbrin

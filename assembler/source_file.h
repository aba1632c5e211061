// Buffered source input: a source or include file read as text lines.
// A line ends at LF; a CR directly before the LF is dropped, so CR LF files
// read exactly as LF files. Lines are delivered in pieces of at most
// `capacity - 1` characters, as a C text stream with fgets would deliver them.
// A failed read or rewind is kept apart from the end of the file.
#pragma once

#include <string>

namespace talbrin {

inline constexpr int LineBufferSize = 128; // the assembler's line buffer: 127 characters + NUL

// One source or include file, open for reading; rewound at each pass start.
class SourceFile {
  public:
    // Opens the file; `opened()` tells whether that worked.
    explicit SourceFile(std::string name);
    ~SourceFile();
    SourceFile(const SourceFile &) = delete;
    SourceFile &operator=(const SourceFile &) = delete;

    bool opened() const { return fd_ >= 0; }          // the file could be opened
    bool failed() const { return failed_; }           // a read or rewind failed
    const std::string &name() const { return name_; } // the name it was opened by
    // The physical line the last piece read belongs to, from 1: the pieces
    // of a long line share their line's number.
    unsigned physicalLine() const { return physicalLine_; }
    // The offset of the last piece read in its physical line (0 for its first piece).
    unsigned pieceStart() const { return pieceStart_; }
    int openError() const { return openError_; } // errno of a failed open, else 0
    int readError() const { return readError_; } // errno of a failed read, else 0

    // Reads the first block ahead; false when that fails (a directory, for one).
    bool readable();
    // Reads the next line piece into buf, NUL-terminated and without its line
    // end: at most capacity - 1 characters, as a C text stream with fgets
    // would cut them. Returns its length, or -1 when nothing is left: at the
    // end of the file, or after a failed read (then failed() is true).
    int readLine(char *buf, int capacity);
    // Goes back to the start of the file; a file that cannot (a FIFO) fails.
    void rewind();

  private:
    bool fill();
    static constexpr size_t Capacity = 1 << 16;
    std::string name_;
    int fd_ = -1;
    size_t start_ = 0;
    size_t end_ = 0;
    bool atEnd_ = false;  // nothing more to read: end of file or failure
    bool failed_ = false; // a read or rewind failed
    int openError_ = 0;
    int readError_ = 0;
    unsigned physicalLine_ = 0;   // line of the last piece read
    unsigned pieceStart_ = 0;     // offset of that piece in its line
    unsigned nextPieceStart_ = 0; // offset of the next piece in its line: 0 after a line end
    char buffer_[Capacity];
};

} // namespace talbrin

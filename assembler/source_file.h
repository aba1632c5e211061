// Buffered source input: a source or include file read as text lines.
// A line ends at LF; a CR directly before the LF is dropped, so CR LF files
// read exactly as LF files. Lines are delivered in pieces of at most
// `capacity - 1` characters, as a C text stream with fgets would deliver them.
// A failed read or rewind is kept apart from the end of the file.
#pragma once

#include <string>

namespace talbrin {

// Where a line, or a word on it, stands: a file (by its index in the run's
// list of file names), its physical line and the column from 1.
struct Place {
    int file = -1;     // index of the file name (-1: none)
    unsigned line = 0; // physical line of that file, from 1
    int column = 0;    // column from 1 (a TAB is one); 0: none
};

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
    int openError() const { return openError_; }      // errno of a failed open, else 0
    int readError() const { return readError_; }      // errno of a failed read, else 0
    unsigned physicalLine() const { return line_; }   // physical line of the last piece read
    int pieceStart() const { return pieceStart_; }    // its offset in that physical line
    int fileIndex = -1;                               // its index among the run's file names
    bool countLines = false; // keep physicalLine() and pieceStart() (the gnu form)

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
    unsigned line_ = 0;      // physical lines begun so far
    int pieceStart_ = 0;     // offset of the last piece in its physical line
    int nextPieceStart_ = 0; // offset of the next piece (0: a new physical line)
    char buffer_[Capacity];
};

} // namespace talbrin

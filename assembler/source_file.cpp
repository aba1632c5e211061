// Buffered source input: POSIX reads into a 64 KiB buffer, lines cut out of
// it with memccpy. The buffer always holds a whole line piece plus the CR LF
// that may end it, so a CR LF pair is recognised even across a read boundary.
#include "source_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace talbrin {

SourceFile::SourceFile(std::string name) : name_(std::move(name)) {
    fd_ = ::open(name_.c_str(), O_RDONLY);
    if (fd_ < 0)
        openError_ = errno;
}

SourceFile::~SourceFile() {
    if (fd_ >= 0)
        ::close(fd_);
}

// Moves the unread bytes to the front and reads until the buffer is full or
// the file ends; false when nothing is left to read.
bool SourceFile::fill() {
    if (start_ > 0) {
        std::memmove(buffer_, buffer_ + start_, end_ - start_);
        end_ -= start_;
        start_ = 0;
    }
    while (!atEnd_ && end_ < Capacity) {
        ssize_t got = fd_ < 0 ? 0 : ::read(fd_, buffer_ + end_, Capacity - end_);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            atEnd_ = true;
            failed_ = got < 0;
            if (failed_)
                readError_ = errno;
            break;
        }
        end_ += static_cast<size_t>(got);
    }
    return end_ > start_;
}

bool SourceFile::readable() {
    if (end_ == start_ && !atEnd_)
        fill();
    return !failed_;
}

int SourceFile::readLine(char *buf, int capacity) {
    size_t room = capacity > 1 ? static_cast<size_t>(capacity - 1) : 0;
    // A piece of `room` characters may be followed by CR LF: keep room + 2 bytes at hand.
    if (end_ - start_ < room + 2 && !atEnd_)
        fill();
    size_t avail = end_ - start_;
    if (avail == 0 || capacity < 1) {
        if (capacity >= 1)
            buf[0] = '\0';
        return -1;
    }
    // A line end counts where the line before it fits: its LF may stand at
    // index room when a CR precedes it, so the copy takes up to room + 1
    // bytes (the buffer's whole capacity) and stops after an LF.
    const char *text = buffer_ + start_;
    size_t window = avail < room + 1 ? avail : room + 1;
    auto *copyEnd = static_cast<char *>(::memccpy(buf, text, '\n', window));
    size_t length =
        avail < room ? avail : room; // no line end in reach: a full piece or the last line
    size_t consumed = length;
    if (copyEnd != nullptr) {
        size_t before = static_cast<size_t>(copyEnd - buf) - 1; // characters before the LF
        size_t line = before > 0 && text[before - 1] == '\r' ? before - 1 : before;
        if (line < room) {
            length = line;
            consumed = before + 1;
        }
    }
    buf[length] = '\0';
    start_ += consumed;
    // Only the first piece of a line starts at 0: a piece that takes no line
    // end is never empty, so the next piece of its line starts further on.
    pieceStart_ = nextPieceStart_;
    if (pieceStart_ == 0)
        ++physicalLine_;
    nextPieceStart_ = consumed == length ? pieceStart_ + static_cast<unsigned>(length) : 0;
    return static_cast<int>(length);
}

void SourceFile::rewind() {
    failed_ = fd_ >= 0 && ::lseek(fd_, 0, SEEK_SET) < 0;
    start_ = 0;
    end_ = 0;
    atEnd_ = failed_;
    physicalLine_ = 0;
    pieceStart_ = 0;
    nextPieceStart_ = 0;
}

} // namespace talbrin

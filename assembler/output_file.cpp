// Buffered output file: POSIX write in blocks of 64 KiB or more, the first
// failure kept until close() reports it.
#include "output_file.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace talbrin {

namespace {

constexpr size_t BlockSize = 1 << 16; // buffered text that is written at once

} // namespace

OutputFile::OutputFile(std::string name) : name_(std::move(name)) {
    fd_ = ::open(name_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    failed_ = fd_ < 0;
    buffer_.reserve(BlockSize);
}

OutputFile::~OutputFile() {
    if (fd_ >= 0)
        ::close(fd_);
}

void OutputFile::write(std::string_view text) {
    if (buffer_.size() + text.size() > BlockSize)
        flush();
    buffer_ += text;
    if (buffer_.size() >= BlockSize)
        flush();
}

void OutputFile::flush() {
    const char *next = buffer_.data();
    size_t left = buffer_.size();
    if (fd_ < 0)
        failed_ = true;
    while (left > 0 && !failed_) {
        ssize_t written = ::write(fd_, next, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            failed_ = true;
            break;
        }
        next += written;
        left -= static_cast<size_t>(written);
    }
    buffer_.clear();
}

std::string OutputFile::close() {
    if (fd_ >= 0) {
        flush();
        if (::close(fd_) != 0)
            failed_ = true;
        // A second close(), such as the destructor's, then skips the descriptor and returns the
        // same result.
        fd_ = -1;
    }
    return failed_ ? name_ + ": cannot write." : "";
}

} // namespace talbrin

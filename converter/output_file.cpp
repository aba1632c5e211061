// Writes go to a 64 KiB buffer and reach the file when it is full and more
// bytes come, so a full disk or a file-size limit shows on the write that
// overflows the buffer. Every write(2), lseek and close is checked.
#include "output_file.h"

#include "diagnostics.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace quillon {

namespace {

constexpr std::size_t bufferSize = 1 << 16;

} // namespace

OutputFile::OutputFile(std::string name)
    : name_(std::move(name)), fd_(::open(name_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666)),
      buffer_(bufferSize) {}

OutputFile::~OutputFile() {
    if (fd_ >= 0)
        (void)close(); // unwinding: the run reports its own failure
}

void OutputFile::write(const std::uint8_t *bytes, std::size_t size) {
    while (size > 0 && !failed_) {
        if (used_ == buffer_.size())
            flush();
        std::size_t part = std::min(size, buffer_.size() - used_);
        std::memcpy(buffer_.data() + used_, bytes, part);
        used_ += part;
        bytes += part;
        size -= part;
    }
}

void OutputFile::flush() {
    std::size_t done = 0;
    while (done < used_ && !failed_) {
        ssize_t wrote = ::write(fd_, buffer_.data() + done, used_ - done);
        if (wrote > 0)
            done += static_cast<std::size_t>(wrote);
        else if (wrote == 0 || errno != EINTR)
            failed_ = true;
    }
    used_ = 0;
}

void OutputFile::rewind() {
    flush();
    if (!failed_ && ::lseek(fd_, 0, SEEK_SET) != 0)
        failed_ = true;
}

std::string OutputFile::close() {
    if (!failed_)
        flush();
    if (::close(fd_) != 0)
        failed_ = true;
    fd_ = -1;
    return failed_ ? cannotWrite(name_) : std::string();
}

} // namespace quillon

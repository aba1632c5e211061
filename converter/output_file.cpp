// Writes go to a 64 KiB buffer and reach the file when it is full and more
// bytes come, so a full disk or a file-size limit shows on the write that
// overflows the buffer. Every write(2), lseek and close is checked.
#include "output_file.h"

#include "diagnostics.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace quillon {

namespace {

constexpr std::size_t bufferSize = 1 << 16;

} // namespace

// The buffer comes first: when memory runs out, no file is left behind.
OutputFile::OutputFile(std::string name, ErrorFormat format)
    : name_(std::move(name)), format_(format) {
    buffer_.reserve(bufferSize);
    fd_ = ::open(name_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

OutputFile::~OutputFile() {
    if (fd_ >= 0)
        ::close(fd_);
}

void OutputFile::write(std::string_view bytes) {
    while (!bytes.empty() && !failed_) {
        if (buffer_.size() == bufferSize)
            flush();
        std::size_t part = std::min(bytes.size(), bufferSize - buffer_.size());
        buffer_.append(bytes.substr(0, part));
        bytes.remove_prefix(part);
    }
}

void OutputFile::flush() {
    std::string_view rest = buffer_;
    while (!rest.empty() && !failed_) {
        ssize_t wrote = ::write(fd_, rest.data(), rest.size());
        if (wrote > 0)
            rest.remove_prefix(static_cast<std::size_t>(wrote));
        else if (wrote == 0 || errno != EINTR)
            fail(); // a write of nothing leaves errno as it was
    }
    buffer_.clear();
}

void OutputFile::rewind() {
    flush();
    if (!failed_ && ::lseek(fd_, 0, SEEK_SET) != 0)
        fail();
}

void OutputFile::fail() {
    if (!failed_)
        error_ = errno;
    failed_ = true;
}

std::string OutputFile::close() {
    if (!failed_)
        flush();
    if (::close(fd_) != 0)
        fail();
    fd_ = -1;
    return failed_ ? cannotWrite(format_, name_, error_) : std::string();
}

} // namespace quillon

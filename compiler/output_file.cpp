// Output file: text collects in a 64 KiB buffer and goes out with write(2)
// in whole blocks; partial writes are continued. The first failure (a full
// disk, a file-size limit, an error on close) is kept for close().
#include "output_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace morvel {

namespace {

constexpr std::size_t BufferSize = 64 * 1024;

} // namespace

OutputFile::OutputFile(const std::string &name) : name_(name) {
    fd_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    buffer_.reserve(BufferSize);
}

OutputFile::~OutputFile() {
    if (fd_ >= 0)
        close();
}

void OutputFile::write(std::string_view text) {
    buffer_.append(text);
    if (buffer_.size() >= BufferSize)
        flush();
}

void OutputFile::flush() {
    std::size_t done = 0;
    while (error_ == 0 && done < buffer_.size()) {
        ssize_t written = ::write(fd_, buffer_.data() + done, buffer_.size() - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            error_ = written < 0 ? errno : EIO;
        else
            done += static_cast<std::size_t>(written);
    }
    buffer_.clear();
}

std::string OutputFile::close() {
    if (fd_ < 0)
        return "";
    flush();
    if (::close(fd_) != 0 && error_ == 0)
        error_ = errno;
    fd_ = -1;
    if (error_ == 0)
        return "";
    return "cannot write '" + name_ + "': " + std::strerror(error_);
}

} // namespace morvel

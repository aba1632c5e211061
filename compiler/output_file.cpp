// Output file on open(2), write(2) and close(2). The buffer goes out when it
// holds 64 KiB and at the close; partial writes are continued, and the first
// failure (a full disk, a file-size limit, an error on close) is kept for close().
#include "output_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace morvel {

OutputFile::OutputFile(const std::string &name) : name_(name) {
    fd_ = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

OutputFile::~OutputFile() {
    if (fd_ >= 0)
        ::close(fd_);
}

void OutputFile::writeBuffer() {
    std::string_view text = buffer_;
    while (error_ == 0 && !text.empty()) {
        ssize_t written = ::write(fd_, text.data(), text.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            error_ = written < 0 ? errno : EIO;
        else
            text.remove_prefix(static_cast<std::size_t>(written));
    }
    buffer_.clear();
}

std::string OutputFile::close() {
    if (fd_ < 0)
        return "";
    writeBuffer();
    if (::close(fd_) != 0 && error_ == 0)
        error_ = errno;
    fd_ = -1;
    if (error_ == 0)
        return "";
    return "cannot write '" + name_ + "': " + std::strerror(error_);
}

} // namespace morvel

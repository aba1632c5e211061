// An output file on open, write and close; a write that takes nothing is a
// full device.
#include "output_file.h"

#include "diagnostics.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace veslin {

OutputFile::OutputFile(const std::string &name)
    : name_(name), fd_(::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666)) {
    if (fd_ < 0)
        fail("cannot create");
}

OutputFile::~OutputFile() {
    if (fd_ >= 0)
        ::close(fd_);
}

void OutputFile::write(std::string_view bytes) {
    // Flushing before the append keeps the bytes in order and the buffer within BufferSize: with
    // 65000 bytes held, a piece of 1000 would make 66000, over 65536, so the 65000 go out first.
    if (buffer_.size() + bytes.size() > BufferSize)
        flush();
    // The buffer is empty here, so writing a large piece directly cannot overtake earlier bytes.
    if (bytes.size() >= BufferSize)
        return writeOut(bytes);
    if (buffer_.capacity() < BufferSize)
        buffer_.reserve(BufferSize);
    buffer_ += bytes;
}

std::string OutputFile::close() {
    flush();
    if (fd_ >= 0 && ::close(fd_) != 0)
        fail("cannot write");
    // Keeps the destructor from closing the descriptor a second time.
    fd_ = -1;
    return failure_;
}

void OutputFile::flush() {
    writeOut(buffer_);
    buffer_.clear();
}

void OutputFile::writeOut(std::string_view bytes) {
    // A failed open has already set failure_, so ::write never sees a descriptor of -1.
    while (!bytes.empty() && failure_.empty()) {
        ssize_t written = ::write(fd_, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            // A return of 0 sets no errno, and fail() builds its reason from errno.
            if (written == 0)
                errno = ENOSPC;
            return fail("cannot write");
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

void OutputFile::fail(const char *what) {
    if (failure_.empty())
        failure_ = shownName(name_) + ": " + what + ": " + std::strerror(errno);
}

} // namespace veslin

// Buffered output file: POSIX write in 64 KiB blocks, the first failure kept
// until close() reports it.
#include "output_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace talbrin {

// Text gathers in a buffer that flush() empties into the descriptor when room runs out and again
// at close(), and failed_, once set, stays set so no later success hides a loss.
OutputFile::OutputFile(std::string name) : name_(std::move(name)) {
    fd_ = ::open(name_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    failed_ = fd_ < 0;
}

OutputFile::~OutputFile() {
    close();
}

void OutputFile::write(std::string_view text) {
    while (!text.empty()) {
        if (used_ == Capacity)
            flush();
        size_t chunk = std::min(Capacity - used_, text.size());
        std::memcpy(buffer_ + used_, text.data(), chunk);
        used_ += chunk;
        text.remove_prefix(chunk);
    }
}

void OutputFile::flush() {
    const char *next = buffer_;
    size_t left = used_;
    // Reset before the outcome is known: after a failure the pending bytes are dropped, and
    // callers still find room.
    used_ = 0;
    if (fd_ < 0) {
        failed_ = true;
        return;
    }
    while (left > 0 && !failed_) {
        ssize_t written = ::write(fd_, next, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            failed_ = true;
            break;
        }
        // A write may be partial: with 65536 bytes due and 4096 taken, the loop goes on with
        // 61440.
        next += written;
        left -= static_cast<size_t>(written);
    }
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

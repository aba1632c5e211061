// Checked binary output files. Writes go through a large stdio buffer; the
// results of fwrite, fflush, fseek and fclose are all looked at, because a
// full disk usually shows only when a buffer is flushed or the file closed.
#include "output_file.h"

#include "quillon.h"

namespace quillon {

namespace {

constexpr std::size_t writeBufferSize = 1 << 16;

} // namespace

OutputFile::OutputFile(std::string name)
    : name_(std::move(name)), buffer_(writeBufferSize), file_(std::fopen(name_.c_str(), "wb")) {
    if (file_ == nullptr)
        throw FatalError{"Fatal: can't create file:" + name_ + "\n"};
    std::setvbuf(file_, buffer_.data(), _IOFBF, buffer_.size());
}

OutputFile::~OutputFile() {
    if (file_ != nullptr)
        std::fclose(file_);
}

void OutputFile::fail() const {
    throw FatalError{"Fatal: can't write file:" + name_ + "\n", 1, MessageStream::errors};
}

void OutputFile::write(const std::uint8_t *bytes, std::size_t size) {
    if (size != 0 && std::fwrite(bytes, 1, size, file_) != size)
        fail();
}

void OutputFile::flush() {
    if (std::fflush(file_) != 0)
        fail();
}

bool OutputFile::seekStart() {
    flush();
    return std::fseek(file_, 0, SEEK_SET) == 0;
}

void OutputFile::close() {
    std::FILE *file = file_;
    file_ = nullptr;
    bool flushed = std::fflush(file) == 0 && !std::ferror(file);
    if (std::fclose(file) != 0 || !flushed)
        fail();
}

} // namespace quillon

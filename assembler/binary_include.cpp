// .incbin: the file is opened without blocking (a FIFO would wait for a
// writer), checked to be a regular file, and read with pread from the offset
// for at most the bytes it may emit. It is read in every pass, so that every
// pass moves the location counter alike.
#include "binary_include.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "code_output.h"
#include "diagnostics.h"
#include "expressions.h"
#include "include_search.h"
#include "lexer.h"
#include "make_rule.h"

namespace talbrin {

namespace {

// What reading a binary file gave.
struct BinaryRead {
    bool ok = false;   // a regular file, opened and read without failure
    int error = 0;     // else errno of the failure (0: not a regular file)
    off_t size = 0;    // its size
    std::string bytes; // the bytes read from the offset
};

// Reads at most limit bytes from offset of the regular file name.
BinaryRead readBinaryFile(const std::string &name, off_t offset, size_t limit) {
    BinaryRead result;
    int fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        result.error = errno;
        return result;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        result.error = S_ISDIR(info.st_mode) ? EISDIR : 0;
        ::close(fd);
        return result;
    }
    result.size = info.st_size;
    size_t wanted = offset < info.st_size ? static_cast<size_t>(info.st_size - offset) : 0;
    result.bytes.resize(std::min(wanted, limit));
    size_t got = 0;
    result.ok = true;
    while (got < result.bytes.size()) {
        ssize_t n = ::pread(fd, result.bytes.data() + got, result.bytes.size() - got,
                            offset + static_cast<off_t>(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            result.ok = false;
            result.error = errno;
        }
        if (n <= 0)
            break;
        got += static_cast<size_t>(n);
    }
    result.bytes.resize(got);
    ::close(fd);
    return result;
}

} // namespace

void includeBinary(Assembler &as) {
    int delimiter = skipBlanks(as);
    std::string name;
    for (int c = getChar(as); c != 0 && c != delimiter; c = getChar(as))
        name.push_back(static_cast<char>(c));
    uint16_t offset = 0;
    bool counted = false;
    uint16_t count = 0;
    if (peekNonBlank(as) == ',') {
        getChar(as);
        offset = evalLastingAbsolute(as);
        if (peekNonBlank(as) == ',') {
            getChar(as);
            count = evalLastingAbsolute(as);
            counted = true;
        }
    }
    // One byte beyond what may be emitted tells that the rest is too long.
    std::string path = findIncludeOfLine(as, name, IncludeKind::Binary);
    BinaryRead file = readBinaryFile(path, offset, counted ? count : MaxBinaryBytes + 1);
    if (!file.ok) { // cannot be opened or read, or not a regular file
        reportError(as, Cause::IncbinCannotRead, name,
                    file.error != 0 ? std::strerror(file.error) : "not a regular file");
        return;
    }
    recordInput(as, path);
    size_t emit = file.bytes.size();
    if (offset > file.size)
        reportError(as, Cause::IncbinPastEnd, offset, name, static_cast<long>(file.size));
    else if (counted && emit < count)
        reportError(as, Cause::IncbinShort, count, static_cast<long>(emit), name, offset);
    if (!counted && emit > MaxBinaryBytes) {
        reportError(as, Cause::IncbinTooLong, name, offset);
        emit = MaxBinaryBytes;
    }
    for (size_t i = 0; i < emit; ++i)
        emitByte(as, static_cast<uint8_t>(file.bytes[i]));
}

} // namespace talbrin

// Writing and removing the output files with POSIX calls, every result checked.
#include "output_files.h"

#include "hex_writer.h"
#include "image.h"
#include "map_writer.h"
#include "messages.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>
#include <utility>

namespace veslin {

namespace {

// True when name is one of the object files: the same name, or the same file
// as one that was opened.
bool isInput(const Linker &linker, const std::string &name) {
    struct stat info {};
    bool exists = ::stat(name.c_str(), &info) == 0;
    for (const Module &module : linker.modules) {
        if (module.fileName == name)
            return true;
        if (exists && module.inode != 0 &&
            module.inode == static_cast<std::uint64_t>(info.st_ino) &&
            module.device == static_cast<std::uint64_t>(info.st_dev))
            return true;
    }
    return false;
}

// The regular file that name stands for, created empty if it is not there
// (nothing is truncated); nullopt for a device (several outputs may go to
// /dev/null) and when it cannot be opened (writing it reports why).
std::optional<std::pair<dev_t, ino_t>> fileIdentity(const std::string &name) {
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    bool known = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    ::close(fd);
    if (!known)
        return std::nullopt;
    return std::make_pair(info.st_dev, info.st_ino);
}

// Reports each output that is the same file as an earlier one (through a
// symbolic or a hard link); false when there was one.
bool outputsAreDistinct(Linker &linker, const std::vector<Output> &outputs) {
    std::vector<std::optional<std::pair<dev_t, ino_t>>> identities;
    bool distinct = true;
    for (const Output &output : outputs) {
        identities.push_back(fileIdentity(output.name));
        for (std::size_t before = 0; before + 1 < identities.size(); ++before) {
            if (identities.back() && identities.back() == identities[before]) {
                linker.errors.push_back(shownName(output.name) +
                                        ": output file is the same file as " +
                                        shownName(outputs[before].name));
                distinct = false;
                break;
            }
        }
    }
    return distinct;
}

// One file being written: created at once, written in blocks, closed; the
// first failure is kept and later writes are dropped.
class FileWriter {
  public:
    explicit FileWriter(const std::string &name)
        : name_(name), fd_(::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666)) {
        if (fd_ < 0)
            fail("cannot create");
    }
    ~FileWriter() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileWriter(const FileWriter &) = delete;
    FileWriter &operator=(const FileWriter &) = delete;

    void write(std::string_view bytes) {
        while (!bytes.empty() && message_.empty()) {
            ssize_t written = ::write(fd_, bytes.data(), bytes.size());
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0) {
                if (written == 0)
                    errno = ENOSPC; // a write that takes nothing: the device is full
                return fail("cannot write");
            }
            bytes.remove_prefix(static_cast<std::size_t>(written));
        }
    }
    // Closes the file; false with message set when anything failed.
    bool close(std::string &message) {
        if (fd_ >= 0 && ::close(fd_) != 0 && message_.empty())
            fail("cannot write");
        fd_ = -1;
        message = message_;
        return message_.empty();
    }

  private:
    void fail(const char *what) {
        if (message_.empty())
            message_ = shownName(name_) + ": " + what + ": " + std::strerror(errno);
    }

    std::string name_;
    int fd_;
    std::string message_; // the first failure, empty while all is well
};

// Writes one output file; false with message on a failure.
bool writeOutput(const Linker &linker, const Output &output, std::string &message) {
    FileWriter file(output.name);
    TextSink sink;
    sink.drain = [&file](std::string_view block) { file.write(block); };
    switch (output.kind) {
    case OutputKind::Hex:
        writeHex(linker, sink);
        break;
    case OutputKind::Binary:
        file.write(binaryImage(linker.image));
        break;
    case OutputKind::Map:
        writeMap(linker, sink);
        break;
    }
    return file.close(message);
}

} // namespace

void removeOutputs(Linker &linker, const std::vector<Output> &outputs) {
    for (const Output &output : outputs) {
        struct stat info {};
        const char *name = output.name.c_str();
        if (::lstat(name, &info) != 0 || S_ISDIR(info.st_mode) || isInput(linker, output.name))
            continue;
        if (::unlink(name) != 0)
            linker.errors.push_back("cannot remove " + shownName(output.name) + ": " +
                                    std::strerror(errno));
    }
}

std::vector<Output> plannedOutputs(const Options &options) {
    std::vector<Output> outputs;
    if (options.writesHex())
        outputs.push_back({OutputKind::Hex, options.baseName + ".hex"});
    if (options.binary)
        outputs.push_back({OutputKind::Binary, options.baseName + ".bin"});
    if (options.map)
        outputs.push_back({OutputKind::Map, options.baseName + ".map"});
    return outputs;
}

void writeOutputs(Linker &linker) {
    std::vector<Output> outputs = plannedOutputs(linker.options);
    for (const Output &output : outputs)
        if (isInput(linker, output.name))
            linker.errors.push_back(shownName(output.name) + ": output file is also an input file");
    if (!linker.errors.empty() || !outputsAreDistinct(linker, outputs))
        return removeOutputs(linker, outputs);
    // The files are independent: each is written by its own thread, and the
    // failures are reported in the order of the outputs.
    std::vector<std::string> messages(outputs.size());
    std::vector<std::thread> writers;
    std::size_t next = 0;
    try {
        for (; next + 1 < outputs.size(); ++next)
            writers.emplace_back([&, next] { writeOutput(linker, outputs[next], messages[next]); });
    } catch (const std::system_error &) {
        // no thread to be had: this one writes the rest
    }
    for (; next < outputs.size(); ++next)
        writeOutput(linker, outputs[next], messages[next]);
    for (std::thread &writer : writers)
        writer.join();
    bool failed = false;
    for (std::string &message : messages) {
        if (message.empty())
            continue;
        linker.errors.push_back(std::move(message));
        failed = true;
    }
    if (failed)
        removeOutputs(linker, outputs); // also those written in full
}

} // namespace veslin

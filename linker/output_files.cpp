// Writing and removing the output files with POSIX calls, every result checked.
#include "output_files.h"

#include "hex_writer.h"
#include "image.h"
#include "map_writer.h"
#include "messages.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace veslin {

namespace {

// True when a and b name one existing file.
bool sameFile(const std::string &a, const std::string &b) {
    struct stat first {};
    struct stat second {};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

bool isInput(const Linker &linker, const std::string &name) {
    for (const std::string &object : linker.options.objects)
        if (object == name || sameFile(object, name))
            return true;
    return false;
}

// Removes every output that exists, except inputs; a folder in its place stays.
void removeOutputs(const Linker &linker, const std::vector<Output> &outputs) {
    for (const Output &output : outputs) {
        struct stat info {};
        const char *name = output.name.c_str();
        if (::lstat(name, &info) == 0 && !S_ISDIR(info.st_mode) && !isInput(linker, output.name))
            ::unlink(name);
    }
}

std::string contentsOf(const Linker &linker, OutputKind kind) {
    switch (kind) {
    case OutputKind::Hex: return hexText(linker);
    case OutputKind::Binary: return binaryImage(linker.image);
    case OutputKind::Map: return mapText(linker);
    }
    return {};
}

} // namespace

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

bool writeWholeFile(const std::string &name, std::string_view contents, std::string &message) {
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (fd < 0) {
        message = name + ": cannot create: " + std::strerror(errno);
        return false;
    }
    while (!contents.empty()) {
        ssize_t written = ::write(fd, contents.data(), contents.size());
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            message = name + ": cannot write: " + std::strerror(written < 0 ? errno : ENOSPC);
            ::close(fd);
            return false;
        }
        contents.remove_prefix(static_cast<std::size_t>(written));
    }
    if (::close(fd) != 0) {
        message = name + ": cannot write: " + std::strerror(errno);
        return false;
    }
    return true;
}

void writeOutputs(Linker &linker) {
    std::vector<Output> outputs = plannedOutputs(linker.options);
    for (const Output &output : outputs)
        if (isInput(linker, output.name))
            linker.errors.push_back(output.name + ": output file is also an input file");
    if (!linker.errors.empty())
        return removeOutputs(linker, outputs);
    bool failed = false;
    for (const Output &output : outputs) {
        std::string message;
        if (!writeWholeFile(output.name, contentsOf(linker, output.kind), message)) {
            linker.errors.push_back(message);
            failed = true;
        }
    }
    if (failed)
        removeOutputs(linker, outputs); // also those written in full
}

} // namespace veslin

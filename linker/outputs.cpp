// Checking, writing and removing the output files.
#include "outputs.h"

#include "diagnostics.h"
#include "hex_writer.h"
#include "image.h"
#include "map_writer.h"
#include "output_file.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace veslin {

namespace {

using FileIdentity = std::pair<dev_t, ino_t>; // device and inode

// True when name is one of the input files: the same name, or the same file
// as one that was opened.
bool isInput(const Linker &linker, const std::string &name) {
    struct stat info {};
    bool exists = ::stat(name.c_str(), &info) == 0;
    for (const InputFile &input : linker.inputs) {
        if (input.name == name)
            return true;
        if (exists && input.inode != 0 && input.inode == static_cast<std::uint64_t>(info.st_ino) &&
            input.device == static_cast<std::uint64_t>(info.st_dev))
            return true;
    }
    return false;
}

// The regular file that name stands for, created empty if it is not there
// (nothing is truncated); nullopt for a device (several outputs may go to
// /dev/null) and when it cannot be opened (writing it reports why).
std::optional<FileIdentity> outputIdentity(const std::string &name) {
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0)
        return std::nullopt;
    struct stat info {};
    bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    ::close(fd);
    if (!regular)
        return std::nullopt;
    return FileIdentity{info.st_dev, info.st_ino};
}

// Reports each output that is the same file as an earlier one (through a
// symbolic or a hard link).
void checkDistinct(Linker &linker, const std::vector<Output> &outputs) {
    std::vector<std::optional<FileIdentity>> identities;
    for (const Output &output : outputs) {
        identities.push_back(outputIdentity(output.name));
        for (std::size_t before = 0; before + 1 < identities.size(); ++before) {
            if (identities.back() && identities.back() == identities[before]) {
                report(linker, shownName(output.name), Cause::OutputsOneFile,
                       {shownName(outputs[before].name)});
                break;
            }
        }
    }
}

// Reports the failure text of an output file, "NAME: cannot create: REASON"
// or "NAME: cannot write: REASON", with its cause.
void reportWriteFailure(Linker &linker, const std::string &name, const std::string &failure) {
    std::string shown = shownName(name);
    std::string_view what = std::string_view(failure).substr(shown.size() + 2);
    constexpr std::string_view create = "cannot create: ";
    bool creating = what.substr(0, create.size()) == create;
    std::string_view reason = what.substr(what.find(": ") + 2);
    report(linker, shown, creating ? Cause::CannotCreate : Cause::CannotWrite,
           {std::string(reason)});
}

// Writes what one output file holds.
void writeOutput(const Linker &linker, OutputKind kind, OutputFile &file) {
    switch (kind) {
    case OutputKind::Hex:
        return writeHex(linker, file);
    case OutputKind::Binary:
        return file.write(binaryImage(linker.image));
    case OutputKind::Map:
        return writeMap(linker, file);
    }
}

} // namespace

std::vector<Output> plannedOutputs(const Options &options) {
    std::vector<Output> outputs;
    if (options.baseName.empty()) // the command line was not read through
        return outputs;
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
            report(linker, shownName(output.name), Cause::OutputIsInput);
    if (linker.errors.empty())
        checkDistinct(linker, outputs);
    if (!linker.errors.empty())
        return removeOutputs(linker);
    bool failed = false;
    for (const Output &output : outputs) {
        OutputFile file(output.name);
        writeOutput(linker, output.kind, file);
        std::string failure = file.close();
        if (!failure.empty()) {
            reportWriteFailure(linker, output.name, failure);
            failed = true;
        }
    }
    if (failed)
        removeOutputs(linker); // also those written in full
}

void removeOutputs(Linker &linker) {
    for (const Output &output : plannedOutputs(linker.options)) {
        struct stat info {};
        const char *name = output.name.c_str();
        if (::lstat(name, &info) != 0 || S_ISDIR(info.st_mode) || isInput(linker, output.name))
            continue;
        if (::unlink(name) != 0)
            report(linker, "", Cause::CannotRemove, {shownName(output.name), std::strerror(errno)});
    }
}

} // namespace veslin

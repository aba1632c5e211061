// Reading the input files: the whole of each file into memory (the 64 MiB
// limit bounds it, whatever a file or device holds), then its objects.
#include "inputs.h"

#include "archive.h"
#include "command_line.h"
#include "diagnostics.h"
#include "rel_reader.h"

#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace veslin {

namespace {

// The largest input file read: far more than any link of a 64 KiB space needs.
constexpr std::size_t MaxInputSize = std::size_t{64} << 20;

// Appends what fd holds to text, but stops once more than MaxInputSize bytes
// are in; returns 0, or the error number of a failed read.
int readWhole(int fd, std::string &text) {
    std::array<char, 1 << 16> block;
    while (text.size() <= MaxInputSize) {
        ssize_t got = ::read(fd, block.data(), block.size());
        if (got == 0)
            return 0;
        if (got < 0 && errno != EINTR)
            return errno;
        if (got > 0)
            text.append(block.data(), static_cast<std::size_t>(got));
    }
    return 0;
}

// Reads the file name whole into bytes and enters it in linker.inputs;
// false, after the report, when it cannot be opened or read whole or is too large.
bool readFile(Linker &linker, const std::string &name, std::string &bytes) {
    InputFile &input = linker.inputs.emplace_back();
    input.name = name;
    std::string shown = shownName(name);
    int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        report(linker, shown, Cause::CannotOpen, {std::strerror(errno)});
        return false;
    }
    struct stat info {};
    int error = ::fstat(fd, &info) == 0 ? 0 : errno;
    input.device = static_cast<std::uint64_t>(info.st_dev);
    input.inode = static_cast<std::uint64_t>(info.st_ino);
    // A regular file's size tells at once (a sparse file may claim terabytes).
    bool tooLarge = error == 0 && S_ISREG(info.st_mode) &&
                    static_cast<std::uintmax_t>(info.st_size) > MaxInputSize;
    if (error == 0 && !tooLarge)
        error = readWhole(fd, bytes);
    ::close(fd);
    if (error != 0) {
        report(linker, shown, Cause::CannotRead, {std::strerror(error)});
        return false;
    }
    if (tooLarge || bytes.size() > MaxInputSize) {
        report(linker, shown, Cause::TooLarge);
        return false;
    }
    return true;
}

// The file of -l name: libNAME.a in the first -L directory that has it, else
// in the current directory; "" after a report naming every place tried.
std::string findLibrary(Linker &linker, const std::string &name) {
    std::string file = "lib" + name + ".a";
    std::vector<std::string> places;
    for (const std::string &dir : linker.options.libraryDirs)
        places.push_back(dir + (dir.back() == '/' ? "" : "/") + file);
    places.push_back(file);
    std::string tried;
    for (const std::string &place : places) {
        struct stat info {};
        if (::stat(place.c_str(), &info) == 0 && !S_ISDIR(info.st_mode))
            return place;
        if (!tried.empty())
            tried += ", ";
        tried += shownName(place);
    }
    report(linker, "veslin", Cause::LibraryNotFound, {name, tried});
    return {};
}

// Reads text as one object file: fileName names it in messages; member is
// the name a library member has in its archive.
void readObject(Linker &linker, std::string fileName, std::string member, bool fromLibrary,
                std::string_view text) {
    Module &module = linker.modules.emplace_back();
    module.fileName = std::move(fileName);
    module.member = std::move(member);
    module.fromLibrary = fromLibrary;
    readObjectText(linker, static_cast<std::uint32_t>(linker.modules.size() - 1), text);
}

// Reads every member of the library in bytes, named "path(member)".
void readLibrary(Linker &linker, const std::string &path, std::string_view bytes) {
    ArchiveContents contents = readArchive(bytes);
    for (const ArchiveMember &member : contents.members)
        readObject(linker, path + "(" + member.name + ")", member.name, true, member.data);
    if (contents.fault.found())
        report(linker, shownName(path), contents.fault.cause, contents.fault.args);
}

} // namespace

bool readInputs(Linker &linker) {
    bool objects = false;
    std::string bytes; // each file's in turn
    for (const InputName &input : linker.options.inputs) {
        std::string path = input.searched ? findLibrary(linker, input.name) : input.name;
        if (path.empty())
            continue;
        bytes.clear();
        bool read = readFile(linker, path, bytes);
        bool library = read && isArchive(bytes);
        if (!library && (read || !input.searched)) {
            objects = true;
            if (linker.options.baseName.empty())
                linker.options.baseName = defaultBaseName(path);
        }
        if (!read)
            continue;
        linker.inputs.back().library = library;
        if (library)
            readLibrary(linker, path, bytes);
        else
            readObject(linker, path, {}, false, bytes);
    }
    return objects;
}

} // namespace veslin

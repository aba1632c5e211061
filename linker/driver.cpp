// The main sequence. Every object file is read and checked first; when one
// cannot be read or is malformed, the link stops after the reading (its other
// faults would only echo the first ones). Otherwise layout, symbols and
// relocation all run, so one link reports every fault it has.
#include "driver.h"

#include "command_line.h"
#include "layout.h"
#include "output_files.h"
#include "rel_reader.h"
#include "relocation.h"
#include "symbols.h"

#include <algorithm>
#include <atomic>
#include <new>
#include <system_error>
#include <thread>

namespace veslin {

namespace {

constexpr std::size_t MaxReaders = 8; // threads reading object files at once

// Frees what the run holds but the file names and identities, reports the
// allocation failure and removes the outputs, as after any other fault.
void reportOutOfMemory(Linker &linker) {
    for (Module &module : linker.modules) {
        Module kept;
        kept.fileName = std::move(module.fileName);
        kept.device = module.device;
        kept.inode = module.inode;
        module = std::move(kept);
    }
    linker.areas = {};
    linker.symbols = {};
    linker.image.bytes = {};
    linker.image.loadedBy = {};
    linker.image.loaders = {};
    linker.errors.push_back("veslin: out of memory");
    removeOutputs(linker, plannedOutputs(linker.options));
}

} // namespace

void linkModules(Linker &linker) {
    collectAreas(linker);
    applyPlacements(linker);
    placeAreas(linker);
    defineSymbols(linker);
    resolveReferences(linker);
    sortSymbols(linker);
    loadCode(linker);
}

void readObjects(Linker &linker) {
    for (const std::string &object : linker.options.objects) {
        Module module;
        module.fileName = object;
        linker.modules.push_back(std::move(module));
    }
    const std::size_t count = linker.modules.size();
    std::vector<std::vector<std::string>> messages(count);
    std::atomic<std::size_t> next{0};
    auto readSome = [&] {
        for (std::size_t m = next++; m < count; m = next++)
            readObjectFile(linker, static_cast<std::uint32_t>(m), messages[m]);
    };
    std::size_t workers = std::min<std::size_t>(
        {MaxReaders, std::max(1u, std::thread::hardware_concurrency()), (count + 3) / 4});
    std::vector<std::thread> helpers;
    try {
        while (helpers.size() + 1 < workers)
            helpers.emplace_back(readSome);
    } catch (const std::system_error &) {
        // no more threads to be had: those started and this one read the rest
    }
    readSome();
    for (std::thread &helper : helpers)
        helper.join();
    for (std::vector<std::string> &fileMessages : messages)
        for (std::string &message : fileMessages)
            linker.errors.push_back(std::move(message));
}

void linkObjects(Linker &linker) {
    readObjects(linker);
    if (linker.errors.empty())
        linkModules(linker);
}

int runVeslin(const std::vector<std::string> &args, std::ostream &out, std::ostream &err) {
    CommandLine line;
    try {
        line = parseCommandLine(args);
    } catch (const FatalError &error) {
        err << error.message << '\n' << usageText;
        return error.status;
    }
    if (line.action == Action::Help) {
        out << usageText;
        return 0;
    }
    if (line.action == Action::Version) {
        out << versionLine << '\n';
        return 0;
    }
    Linker linker;
    linker.options = std::move(line.options);
    try {
        linkObjects(linker);
        writeOutputs(linker);
    } catch (const std::bad_alloc &) {
        reportOutOfMemory(linker);
    }
    for (const std::string &message : linker.errors)
        err << message << '\n';
    return linker.errors.empty() ? 0 : 1;
}

} // namespace veslin

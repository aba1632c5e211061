// The main sequence. Every object file is read and checked first; when one
// cannot be read or is malformed, the link stops after the reading (its other
// faults would only echo the first ones). Otherwise layout, symbols and
// relocation all run, so one link reports every fault it has. Running out of
// memory anywhere ends the run as any other fault does.
#include "driver.h"

#include "command_line.h"
#include "diagnostics.h"
#include "layout.h"
#include "outputs.h"
#include "rel_reader.h"
#include "relocation.h"
#include "symbols.h"

#include <new>

namespace veslin {

namespace {

// Reads every object of linker.options into linker.modules, in command-line order.
void readObjects(Linker &linker) {
    linker.modules.resize(linker.options.objects.size());
    for (std::uint32_t m = 0; m < linker.modules.size(); ++m) {
        linker.modules[m].fileName = linker.options.objects[m];
        readObjectFile(linker, m);
    }
}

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
    linker.areaIds = {};
    linker.symbols = {};
    linker.symbolIds = {};
    linker.image.bytes = {};
    linker.image.loadedBy = {};
    linker.image.loaders = {};
    report(linker, "veslin: out of memory");
    removeOutputs(linker);
}

// Prints the run's faults; returns the exit status.
int finishLink(const Linker &linker, std::ostream &err) {
    for (const std::string &message : linker.errors)
        err << message << '\n';
    return linker.errors.empty() ? 0 : 1;
}

} // namespace

void linkModules(Linker &linker) {
    collectAreas(linker);
    applyPlacements(linker);
    placeAreas(linker);
    defineSymbols(linker);
    resolveReferences(linker);
    if (linker.options.map || (linker.options.symbolLines && linker.options.writesHex()))
        sortSymbols(linker);
    loadCode(linker);
}

int runVeslin(const std::vector<std::string> &args, std::ostream &out, std::ostream &err) {
    int status = 0;
    try {
        Options options = parseCommandLine(args);
        if (options.action == Action::Help) {
            out << usageText;
        } else if (options.action == Action::Version) {
            out << versionLine << '\n';
        } else {
            Linker linker;
            linker.options = std::move(options);
            try {
                readObjects(linker);
                if (linker.errors.empty())
                    linkModules(linker);
                writeOutputs(linker);
            } catch (const std::bad_alloc &) {
                reportOutOfMemory(linker);
            }
            status = finishLink(linker, err);
        }
    } catch (const FatalError &error) {
        err << error.message << '\n' << usageText;
        status = error.status;
    }
    if (!out.flush()) { // the usage or version text did not arrive
        err << "veslin: cannot write the standard output\n";
        status = 1;
    }
    if (!err.flush() && status == 0)
        status = 1;
    return status;
}

} // namespace veslin

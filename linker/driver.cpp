// The main sequence. Every object file is read and checked first; when one
// cannot be read or is malformed, the link stops after the reading (its other
// faults would only echo the first ones). Otherwise the link runs whole, so
// it reports every fault it has. Running out of memory anywhere ends the run
// here, as any other fault of the link does.
#include "driver.h"

#include "command_line.h"
#include "diagnostics.h"
#include "link.h"
#include "outputs.h"
#include "rel_reader.h"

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
    linker.byName = {};
    linker.byValue = {};
    linker.image = {};
    linker.errors = {};
    report(linker, "veslin: out of memory");
    removeOutputs(linker);
}

// Prints the run's faults; returns the exit status.
int printFaults(const Linker &linker, std::ostream &err) {
    for (const std::string &message : linker.errors)
        err << message << '\n';
    return linker.errors.empty() ? 0 : 1;
}

// The link of the objects that the command line names, up to its outputs.
void linkObjects(Linker &linker) {
    readObjects(linker);
    if (linker.errors.empty())
        linkModules(linker);
    writeOutputs(linker);
}

} // namespace

int run(const std::vector<std::string> &args, std::ostream &out, std::ostream &err) {
    Linker linker;
    int status = 0;
    try {
        linker.options = parseCommandLine(args);
        if (linker.options.action == Action::Help) {
            out << usageText;
        } else if (linker.options.action == Action::Version) {
            out << versionLine << '\n';
        } else {
            linkObjects(linker);
            status = printFaults(linker, err);
        }
    } catch (const FatalError &error) {
        err << error.message << '\n' << usageText;
        status = error.status;
    } catch (const std::bad_alloc &) {
        reportOutOfMemory(linker);
        status = printFaults(linker, err);
    }
    // A standard stream that did not take what was written fails the run, as
    // an output file that cannot be written does.
    if (!out.flush()) {
        err << "veslin: cannot write the standard output\n";
        status = 1;
    }
    if (!err.flush())
        status = 1;
    return status;
}

} // namespace veslin

// The main sequence. Every input file is read and checked first, every
// library member too; when one cannot be read or is malformed, the link stops
// after the reading (its other faults would only echo the first ones). Then
// the members that the objects need join them. Otherwise the link runs whole, so
// it reports every fault it has. Running out of memory anywhere ends the run
// here, as any other fault of the link does.
#include "driver.h"

#include "command_line.h"
#include "diagnostics.h"
#include "inputs.h"
#include "libraries.h"
#include "link.h"
#include "outputs.h"

#include <new>

namespace veslin {

namespace {

// Frees what the run holds but the input files' names and identities,
// reports the allocation failure and removes the outputs, as after any other
// fault.
void reportOutOfMemory(Linker &linker) {
    linker.modules = {};
    linker.joined = {};
    linker.areas = {};
    linker.areaIds = {};
    linker.symbols = {};
    linker.symbolIds = {};
    linker.byName = {};
    linker.byValue = {};
    linker.image = {};
    linker.errors = {};
    report(linker, "veslin", Cause::OutOfMemory);
    removeOutputs(linker);
}

// Prints the run's faults; returns the exit status.
int printFaults(const Linker &linker, std::ostream &err) {
    for (const std::string &message : linker.errors)
        err << message << '\n';
    return linker.errors.empty() ? 0 : 1;
}

// The link of the inputs that the command line names, up to its outputs.
void linkInputs(Linker &linker) {
    bool objects = readInputs(linker);
    if (linker.errors.empty()) {
        if (!objects)
            noObjectFile(linker.options);
        if (hasLibraries(linker))
            joinMembers(linker);
        linkModules(linker);
    }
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
            linkInputs(linker);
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
        err << messageLine(linker.options.form, "veslin", Cause::StandardOutput) << '\n';
        status = 1;
    }
    if (!err.flush())
        status = 1;
    return status;
}

} // namespace veslin

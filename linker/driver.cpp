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

namespace veslin {

void linkModules(Linker &linker) {
    collectAreas(linker);
    applyPlacements(linker);
    placeAreas(linker);
    defineSymbols(linker);
    resolveReferences(linker);
    sortSymbols(linker);
    loadCode(linker);
}

void linkObjects(Linker &linker) {
    for (const std::string &object : linker.options.objects) {
        Module module;
        module.fileName = object;
        linker.modules.push_back(std::move(module));
        readObjectFile(linker, static_cast<std::uint32_t>(linker.modules.size() - 1));
    }
    if (linker.errors.empty()) linkModules(linker);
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
    linkObjects(linker);
    writeOutputs(linker);
    for (const std::string &message : linker.errors)
        err << message << '\n';
    return linker.errors.empty() ? 0 : 1;
}

} // namespace veslin

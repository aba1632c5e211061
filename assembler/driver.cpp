// Assembler driver: command line, file names, the three passes with their
// per-pass resets, and the end of the run (last object pair, symbol tables,
// closing and checking every output file). Fatal conditions are FatalError
// exceptions, turned at the end of the run into their message on the console
// and their status.
#include "driver.h"

#include <cstring>
#include <new>

#include "code_output.h"
#include "encoder.h"
#include "errors.h"
#include "lexer.h"
#include "line_assembler.h"
#include "listing.h"
#include "macros.h"
#include "object_file.h"
#include "symbol_listing.h"
#include "tables.h"

namespace talbrin {

namespace {

constexpr const char *usageLines[] = {
    "Usage: [-dqxgalosf] file1 [file2 file3 ...]",
    "  d\tdecimal\tlisting",
    "  q\toctal\tlisting",
    "  x\thex\tlisting (default)",
    "  g\tundefined symbols made global",
    "  a\tall user symbols made global",
    "  l\tcreate list   output file1[LST]",
    "  o\tcreate object output file1[REL]",
    "  s\tcreate symbol output file1[SYM]",
    "  f\tflag relocatable references by  `   in listing file",
    " ff\tflag relocatable references by mode in listing file",
    "",
};

FatalError usageError() {
    std::string text =
        std::string("\nTalbrin Assembler ") + versionText + "  (" + cpuName + ")\n\n";
    for (const char *line : usageLines)
        text += std::string(line) + "\n";
    return FatalError{text, 1};
}

// Composes a file name: the directory part as given, the last component up to
// its first ".", then "." and ext, else the component's own extension, else ASM.
std::string composeName(const std::string &name, const std::string &ext) {
    size_t slash = name.rfind('/');
    size_t componentStart = slash == std::string::npos ? 0 : slash + 1;
    size_t dot = name.find('.', componentStart);
    std::string stem = name.substr(0, dot == std::string::npos ? name.size() : dot);
    std::string extension = ext;
    if (extension.empty())
        extension = dot != std::string::npos ? name.substr(dot + 1) : defaultSourceExt;
    return stem + "." + extension;
}

std::unique_ptr<SourceFile> openSource(const std::string &name) {
    std::string composed = composeName(name, "");
    auto file = std::make_unique<SourceFile>(composed);
    if (!file->opened())
        throw FatalError{composed + ": cannot open.\n", 1};
    if (!file->readable())
        throw FatalError{composed + ": cannot read.\n", 1};
    return file;
}

std::unique_ptr<OutputFile> createOutput(const std::string &name, const char *ext) {
    std::string composed = composeName(name, ext);
    auto file = std::make_unique<OutputFile>(composed);
    if (!file->opened())
        throw FatalError{composed + ": cannot create.\n", 1};
    return file;
}

// Creates the LST, REL and SYM files whose options are set and that do not exist yet.
void createOutputs(Assembler &as, const std::string &firstName) {
    if (as.optList && !as.listFile)
        as.listFile = createOutput(firstName, "LST");
    if (as.optObject && !as.objectFile)
        as.objectFile = createOutput(firstName, "REL");
    if (as.optSymbols && !as.symbolFile)
        as.symbolFile = createOutput(firstName, "SYM");
}

// Applies one option group ("-" and letters).
void applyOptions(Assembler &as, const std::string &group) {
    for (size_t i = 1; i < group.size(); ++i) {
        switch (group[i]) {
        case 'd':
        case 'D':
            as.listRadix = Radix::Decimal;
            break;
        case 'q':
        case 'Q':
            as.listRadix = Radix::Octal;
            break;
        case 'x':
        case 'X':
            as.listRadix = Radix::Hex;
            break;
        case 'g':
        case 'G':
            ++as.optUndefGlobal;
            break;
        case 'a':
        case 'A':
            ++as.optAllGlobal;
            break;
        case 'l':
        case 'L':
            ++as.optList;
            break;
        case 'o':
        case 'O':
            ++as.optObject;
            break;
        case 's':
        case 'S':
            ++as.optSymbols;
            break;
        case 'f':
        case 'F':
            ++as.flagLevel;
            break;
        default:
            throw usageError();
        }
    }
}

void readCommandLine(Assembler &as, const std::vector<std::string> &args) {
    std::string firstName;
    for (const std::string &arg : args) {
        if (!arg.empty() && arg[0] == '-') {
            applyOptions(as, arg);
            continue;
        }
        if (++as.lastInput >= MaxInputFiles)
            throw FatalError{"too many input files\n", 1};
        as.inputFiles[static_cast<size_t>(as.lastInput)] = openSource(arg);
        if (as.lastInput == 0) {
            firstName = arg;
            createOutputs(as, firstName);
        }
    }
    if (as.lastInput < 0)
        throw usageError();
    createOutputs(as, firstName); // options given only after the first file
}

// The fixed list of resets at the start of every pass.
void startPass(Assembler &as) {
    bool afterPassZero = as.pass > 0 && as.passesRun == 1; // pass 1, or pass 2 without it
    if (afterPassZero && as.optUndefGlobal)
        makeUndefinedGlobal(as);
    if (afterPassZero && as.optAllGlobal)
        makeDefinedGlobal(as);
    if (as.pass == 2 && as.optObject && as.objectFile)
        writeObjectHeader(as);
    as.skipLevel = 0;
    as.ifDepth = 0;
    as.ifStack[0] = IfEntry{};
    as.radix = 10;
    as.lineNumber = 0;
    as.pageNumber = 0;
    as.subtitleText[0] = '\0';
    startNewPage(as);
    for (auto &include : as.includeStack)
        include.reset();
    as.includeTop = -1;
    as.currentInput = 0;
    as.moduleCount = 0;
    for (int i = 0; i <= as.lastInput; ++i)
        as.inputFiles[static_cast<size_t>(i)]->rewind();
    for (Area *area = as.areaList; area; area = area->link)
        area->size = 0;
    as.dot.value = 0;
    as.dot.area = &as.defaultArea;
    as.localScope = &as.dot;
    startMacroPass(as);
    machinePassInit(as);
}

void assembleOneLine(Assembler &as) {
    if (!as.macros.lineExpanded)
        ++as.lineNumber; // an expanded line has the number of the last line read
    as.lineByteCount = 0;
    as.lineErrorCount = 0;
    as.lineErrors[0] = '\0';
    as.lineCursor = 0;
    try {
        if (!takeBlockLine(as))
            assembleLine(as);
    } catch (const LineAbandoned &) {
        // error q: the rest of the line is not assembled
    }
    if (as.pass == 2) {
        printLineErrors(as);
        listLine(as);
    }
}

void endPass(Assembler &as) {
    switchArea(as, as.dot.area);
    endOfInput(as, 0); // an unfinished block
    if (as.skipLevel != 0 || as.ifDepth != 0)
        reportOnLineOfItsOwn(as, 'i'); // an unterminated conditional
}

// Closes an output file; returns the message line when anything written to it was lost, else "".
std::string closeOutput(std::unique_ptr<OutputFile> &file) {
    if (!file)
        return "";
    std::string lost = file->close() ? "" : file->name() + ": cannot write.\n";
    file.reset();
    return lost;
}

int finishRun(Assembler &as) {
    if (as.optObject && as.objectFile)
        reserveCode(as, 1000, 1000);
    if (as.optSymbols && as.symbolFile)
        listSymbols(as, *as.symbolFile);
    else if (as.optList && as.listFile)
        listSymbols(as, *as.listFile);
    std::string lost = closeOutput(as.listFile);
    lost += closeOutput(as.objectFile);
    lost += closeOutput(as.symbolFile);
    if (!lost.empty())
        throw FatalError{lost, 1};
    return as.errorLinesShown > 0 ? 2 : 0;
}

// Pass 1 fixes the values that pass 0 could not know yet. When pass 0 met
// none that lasted beyond its line (and no temporary label defined twice or
// numbered above 127), pass 1 would read the same lines, define the same
// values and move the location counter the same way as pass 0 did, so it is
// left out and pass 2 follows pass 0.
bool fixPassNeeded(const Assembler &as) {
    switch (as.fixPassChoice) {
    case FixPass::Always:
        return true;
    case FixPass::Never:
        return false;
    default:
        return as.fixPassNeeded;
    }
}

int assemble(Assembler &as, const std::vector<std::string> &args) {
    readCommandLine(as, args);
    initTables(as);
    for (as.pass = 0; as.pass <= 2; ++as.pass) {
        if (as.pass == 1 && !fixPassNeeded(as))
            continue;
        startPass(as);
        while (nextLine(as))
            assembleOneLine(as);
        endPass(as);
        ++as.passesRun;
    }
    as.pass = 2;
    return finishRun(as);
}

} // namespace

int runAssembler(const std::vector<std::string> &args, std::ostream &out, std::ostream &err,
                 const RunSettings &settings, int *passesRun) {
    out << '\n' << std::flush; // before anything reaches err
    auto as = std::make_unique<Assembler>();
    as->fixPassChoice = settings.fixPass;
    as->console = std::make_unique<OutputFile>(err, "standard error");
    int status = 1;
    try {
        status = assemble(*as, args);
    } catch (const FatalError &fatal) {
        as->console->write(fatal.message);
        status = fatal.status;
    } catch (const std::bad_alloc &) {
        as->console->write("Out of space!\n");
        status = 1;
    }
    as->console->close();
    if (passesRun != nullptr)
        *passesRun = as->passesRun;
    return status;
}

} // namespace talbrin

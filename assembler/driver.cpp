// Assembler driver: files, the three passes with their per-pass resets, and
// the end of the run (last object pair, symbol tables, closing and checking
// every output file). Fatal conditions are FatalError exceptions; this is the
// one place that turns them into their message on the console and their
// status, and that checks the standard output and error took what was written.
#include "driver.h"

#include <new>

#include "code_output.h"
#include "command_line.h"
#include "command_symbols.h"
#include "diagnostics.h"
#include "encoder.h"
#include "line_assembler.h"
#include "line_source.h"
#include "listing.h"
#include "macros.h"
#include "make_rule.h"
#include "object_file.h"
#include "pass_choice.h"
#include "symbol_listing.h"
#include "tables.h"

namespace talbrin {

namespace {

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

std::unique_ptr<SourceFile> openSource(Assembler &as, const std::string &name) {
    std::string composed = composeName(name, "");
    auto file = std::make_unique<SourceFile>(composed);
    if (!file->opened())
        throw FatalError{
            fileFault(as, composed, ": cannot open.", "cannot open", file->openError()), 1};
    if (!file->readable())
        throw FatalError{
            fileFault(as, composed, ": cannot read.", "cannot read", file->readError()), 1};
    return file;
}

std::unique_ptr<OutputFile> createOutput(const Assembler &as, const std::string &name,
                                         const char *ext) {
    std::string composed = composeName(name, ext);
    auto file = std::make_unique<OutputFile>(composed);
    if (!file->opened())
        throw FatalError{fileFault(as, composed, ": cannot create.", "cannot create", 0), 1};
    return file;
}

// Creates the LST, REL and SYM files asked for that do not exist yet,
// named after the first source.
void createOutputs(Assembler &as, bool list, bool object, bool symbols) {
    const std::string &firstName = as.options.sources.front();
    if (list && !as.listFile)
        as.listFile = createOutput(as, firstName, "LST");
    if (object && !as.objectFile)
        as.objectFile = createOutput(as, firstName, "REL");
    if (symbols && !as.symbolFile)
        as.symbolFile = createOutput(as, firstName, "SYM");
}

// Opens the files as the command line names them, left to right: each
// source, the outputs whose options stood before the first source as soon as
// it is open; then the line's fault, if any; then the outputs of options
// given only after the first source.
void openFiles(Assembler &as) {
    const Options &options = as.options;
    for (const std::string &name : options.sources) {
        as.input.inputFiles[static_cast<size_t>(++as.input.lastInput)] = openSource(as, name);
        recordInput(as, as.input.inputFiles[static_cast<size_t>(as.input.lastInput)]->name());
        if (as.input.lastInput == 0)
            createOutputs(as, options.listBeforeFirst, options.objectBeforeFirst,
                          options.symbolsBeforeFirst);
    }
    if (!options.fault.empty())
        throw FatalError{faultMessage(options), 1};
    createOutputs(as, options.optList, options.optObject, options.optSymbols);
}

// The fixed list of resets at the start of every pass; afterPassZero: the
// pass that follows pass 0 (pass 1, or pass 2 when pass 1 is left out).
void startPass(Assembler &as, bool afterPassZero) {
    if (afterPassZero && as.options.optUndefGlobal)
        makeUndefinedGlobal(as);
    if (afterPassZero && as.options.optAllGlobal)
        makeDefinedGlobal(as);
    if (as.pass == 2 && as.objectFile)
        writeObjectHeader(as);
    as.statements.startPass();
    as.listing.startPass();
    startInputPass(as);
    as.symbols.startPass();
    startMacroPass(as);
    machinePassInit(as);
    startMessagePass(as);
    defineCommandLineSymbols(as); // as if NAME = VALUE stood before the first line
}

// A line past the limit of expanded lines: listed as source with i.
void refuseLine(Assembler &as) {
    as.listing.listMode = ListSource;
    reportError(as, Cause::ExpansionLimit);
}

void assembleOneLine(Assembler &as) {
    if (!as.input.origin.expanded)
        ++as.input.lineNumber; // an expanded line has the number of the last line read
    as.code.startLine();
    as.errors.startLine();
    as.input.lineCursor = 0;
    if (as.messages.gnu && as.pass == 2)
        noteLineStart(as);
    try {
        if (as.input.lineRefused)
            refuseLine(as);
        else if (readingBlock(as))
            takeBlockLine(as);
        else
            assembleLine(as);
    } catch (const LineAbandoned &) {
        // error q: the rest of the line is not assembled
    }
    if (as.pass == 2) {
        if (as.messages.gnu)
            watchWrap(as);
        printLineErrors(as);
        listLine(as);
    }
}

void endPass(Assembler &as) {
    switchArea(as, as.symbols.dot.area);
    dropBlockBegunAt(as, 0);                                        // an unfinished block
    if (as.statements.skipLevel != 0 || as.statements.ifDepth != 0) // an unterminated conditional
        reportOnLineOfItsOwn(
            as, as.statements.ifDepth > 0 ? as.statements.ifStack[1].opened : linePlace(as),
            Cause::IfOpenAtEnd);
}

// Closes the output files that are open, in the order LST, REL, SYM; the
// failure text of each that lost what was written to it.
std::vector<std::string> closeOutputs(Assembler &as) {
    std::vector<std::string> lost;
    for (std::unique_ptr<OutputFile> *file : {&as.listFile, &as.objectFile, &as.symbolFile}) {
        if (!*file)
            continue;
        std::string failure = (*file)->close();
        file->reset();
        const std::string classic = ": cannot write.";
        if (as.messages.gnu && failure.size() > classic.size() &&
            failure.compare(failure.size() - classic.size(), classic.size(), classic) == 0)
            failure = fileFault(as, failure.substr(0, failure.size() - classic.size()), "",
                                "cannot write", 0);
        if (!failure.empty())
            lost.push_back(failure);
    }
    return lost;
}

// Pass 1 fixes the values that pass 0 could not know yet. When pass 0 met
// none that lasted beyond its line (and no temporary label defined twice or
// numbered above 127), pass 1 would read the same lines, define the same
// values and move the location counter the same way as pass 0 did, so it is
// left out and pass 2 follows pass 0.
bool fixPassNeeded(const Assembler &as, FixPass choice) {
    switch (choice) {
    case FixPass::Always:
        return true;
    case FixPass::Never:
        return false;
    default:
        return as.fixPassNeeded;
    }
}

// --help and --version answer on the standard output, without the banner;
// false when the run assembles.
bool answerRequest(const Options &options, std::ostream &out) {
    if (options.request == Request::Help)
        out << usageText << longOptionsText;
    else if (options.request == Request::Version)
        out << "talbrin " << versionText << '\n';
    return options.request != Request::Assemble;
}

// The three passes and the end of the run: the last object pair and the
// symbol tables. Returns the status of a run that reached its end.
int assemble(Assembler &as, const std::vector<std::string> &args, std::ostream &out,
             PassChoice &choice) {
    as.options = parseCommandLine(args);
    as.messages.gnu = as.options.errorFormat == ErrorFormat::Gnu;
    if (answerRequest(as.options, out))
        return 0;
    out << '\n' << std::flush; // before anything reaches err
    openFiles(as);
    initTables(as);
    for (as.pass = 0; as.pass <= 2; ++as.pass) {
        if (as.pass == 1 && !fixPassNeeded(as, choice.fixPass))
            continue;
        startPass(as, choice.passesRun == 1);
        while (nextLine(as))
            assembleOneLine(as);
        endPass(as);
        ++choice.passesRun;
    }
    as.pass = 2;
    flushCode(as);
    if (as.symbolFile)
        listSymbols(as, *as.symbolFile);
    else if (as.listFile)
        listSymbols(as, *as.listFile);
    writeMakeRule(as);
    return as.errors.errorLinesShown > 0 ? 2 : 0;
}

// Prints each failure that ends the run on its own line; the status is that
// of the failures.
int reportFailures(std::ostream &err, const std::vector<FatalError> &failures, int status) {
    for (const FatalError &failure : failures) {
        err << failure.message << '\n';
        status = failure.status;
    }
    return status;
}

// A run must have written all of its standard output and error: one that
// could not be written is a failure of the run, status 1, said on standard
// error when that is standard output's.
int checkStreams(int status, std::ostream &out, std::ostream &err) {
    if (!out.flush()) {
        err << "standard output: cannot write.\n";
        status = 1;
    }
    if (!err.flush())
        status = 1;
    return status;
}

} // namespace

int runWithPassChoice(const std::vector<std::string> &args, std::ostream &out, std::ostream &err,
                      PassChoice &choice) {
    std::vector<FatalError> failures;
    failures.reserve(1); // the failure of a run out of memory needs no more
    int status = 1;
    std::string makeRuleFile;
    {
        auto as = std::make_unique<Assembler>();
        as->console = &err;
        try {
            status = assemble(*as, args, out, choice);
        } catch (const FatalError &fatal) {
            failures.push_back(fatal);
        } catch (const std::bad_alloc &) {
            failures.push_back(FatalError{runFault(*as, "Out of space!", "out of memory"), 1});
        }
        flushConsole(*as);
        makeRuleFile = as->options.makeRuleFile;
        // After a fatal error the outputs keep what was written to them; only
        // the failures of a run that reached its end are reported.
        std::vector<std::string> lost = closeOutputs(*as);
        if (failures.empty())
            for (std::string &failure : lost)
                failures.push_back(FatalError{std::move(failure), 1});
    }
    status = reportFailures(err, failures, status);
    status = checkStreams(status, out, err);
    if (status == 1)
        removeMakeRule(makeRuleFile); // a stale rule would hide a missing input
    return status;
}

int run(const std::vector<std::string> &args, std::ostream &out, std::ostream &err) {
    PassChoice choice;
    return runWithPassChoice(args, out, err, choice);
}

} // namespace talbrin

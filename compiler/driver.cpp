// Compiler driver: walks the file arguments in order, decides per file by
// its extension what to do, runs the outside assembler optasm and linker
// tlink, and counts failures. Outside programs are started with
// posix_spawnp: PATH search, an argument vector, no shell.
#include "driver.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <spawn.h>
#include <sys/wait.h>

#include "command_line.h"
#include "control_statements.h"
#include "diagnostics.h"
#include "file_names.h"
#include "morvel.h"
#include "output_writer.h"
#include "tokenizer.h"

extern char **environ;

namespace morvel {

namespace {

constexpr const char *BannerText = "Morvel80 Structured Assembly Compiler  Release 0.01\n"
                                   "Copyright (C) the Morvel80 developers. All rights reserved.\n";

constexpr std::uint64_t MaxStatus = 255;     // the failure count as an exit status, at most
constexpr const char *ConsoleDevice = "con"; // view mode's output name

struct FileCloser {
    void operator()(std::FILE *file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Why a stream did not take everything written to it; "" when it did.
std::string streamFailure(std::ostream &stream) {
    stream.flush();
    if (stream)
        return "";
    return std::strerror(errno != 0 ? errno : EIO);
}

// The reason in OutputFile's failure text "cannot write 'NAME': REASON".
std::string_view writeFailureReason(std::string_view failure, std::string_view name) {
    return failure.substr(std::min(failure.size(), name.size() + 17));
}

// Reports that name could not be written completely, for reason.
void reportWriteFailure(Compiler &c, std::string_view name, std::string_view reason) {
    report(c, {Cause::CannotWrite, name, 0, 0, {}, reason});
}

// The text of errno now.
std::string errnoText() {
    return std::strerror(errno != 0 ? errno : EIO);
}

// The text of one file: an empty line, the statements, an empty line.
void translateSource(Compiler &c) {
    emitNewline(c);
    while (!c.srcAtEnd)
        translateStatement(c);
    emitNewline(c);
}

// Closes the assembly file, if one is open: "" or what failed.
std::string closeOutput(Compiler &c) {
    if (!c.outputFile)
        return "";
    std::string failure = c.outputFile->close();
    c.outputFile.reset();
    return failure;
}

// Steps per file: reset, open both files, read the source whole, an empty
// line, the statements, an empty line, close, and the error count if any. A
// source that could not be read whole is a failure of its own (2), and is
// translated as an empty one.
int translateFile(Compiler &c, const std::string &source, const std::string &output) {
    c.errorCount = 0;
    errno = 0;
    FilePtr in(std::fopen(source.c_str(), "rb"));
    if (!in) {
        report(c, {Cause::CannotOpenSource, source, 0, 0, {}, errnoText()});
        return 2;
    }
    if (output != ConsoleDevice) {
        errno = 0;
        c.outputFile.emplace(output);
        if (!c.outputFile->opened()) {
            report(c, {Cause::CannotCreateAsm, output, 0, 0, {}, errnoText()});
            c.outputFile.reset();
            return 2;
        }
    }
    c.translatedName = source;
    std::string readFailure = loadSource(c, in.get());
    in.reset();
    resetOutput(c, &c.console, source);
    translateSource(c);
    bool toFile = c.outputFile.has_value();
    std::string failure = toFile ? closeOutput(c) : streamFailure(c.console);
    if (!failure.empty())
        reportWriteFailure(c, output, toFile ? writeFailureReason(failure, output) : failure);
    if (c.errorCount != 0)
        c.console << "\n " << c.errorCount << " Error(s)\n";
    if (!readFailure.empty()) {
        report(c, {Cause::CannotRead, source, 0, 0, {}, readFailure});
        return 2;
    }
    return c.errorCount == 0 && failure.empty() ? 0 : 1;
}

// Runs program with args through the PATH search and returns its exit status
// (nonzero when it cannot be started); in view mode only shows the command.
int runTool(Compiler &c, const std::string &program, const std::vector<std::string> &args) {
    if (c.options.viewMode) {
        std::string command = program + " ";
        for (const std::string &arg : args)
            command += arg + " ";
        c.console << command << '\n';
        return 0;
    }
    c.console.flush(); // the tool writes to the same standard output
    c.errors.flush();
    std::vector<std::string> argStrings{program};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (std::string &arg : argStrings)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    int spawnError = posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (spawnError != 0) {
        report(c, {Cause::ToolNotStarted, {}, 0, 0, program, std::strerror(spawnError)});
        return 127;
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            report(c, {Cause::ToolLost, {}, 0, 0, program, errnoText()});
            return 127;
        }
    }
    int result = 1;
    if (WIFEXITED(status))
        result = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        result = 128 + WTERMSIG(status);
    if (result != 0)
        report(c, {Cause::ToolFailed, {}, 0, 0, program, std::to_string(result)});
    return result;
}

// Has c.asmName assembled and lists its object file; 0 success, 1 failure.
int assembleFile(Compiler &c) {
    if (c.objectNames.size() == ObjectCapacity) {
        ++c.refusedObjects;
        std::string count = std::to_string(c.objectNames.size() + c.refusedObjects);
        report(c, {Cause::TooManyObjects, c.asmName, 0, 0, count, {}});
        return 1;
    }
    int result = 0;
    if (classifyExtension(c.asmName) != ClassObject)
        result = runTool(c, "optasm", {"/ml", c.asmName, ";"}) != 0 ? 1 : 0;
    std::string objectName = c.asmName;
    replaceExtension(objectName, extensionTable[ClassObject]);
    c.objectNames.push_back(objectName);
    return result;
}

// Has all listed object files linked into c.exeName; 0 success, 1 failure.
int linkProgram(Compiler &c) {
    std::vector<std::string> args(c.objectNames.begin(), c.objectNames.end());
    args.insert(args.end(), {",", c.exeName, ",NUL;"});
    return runTool(c, "tlink", args) != 0 ? 1 : 0;
}

// Translates c.sourceName into c.asmName (set here); 0 success, 1 failure.
int compileFile(Compiler &c) {
    c.console << c.sourceName << '\n';
    if (c.options.viewMode) {
        c.asmName = ConsoleDevice;
    } else {
        c.asmName = c.sourceName;
        replaceExtension(c.asmName, extensionTable[ClassAsm]);
    }
    if (c.asmName == c.sourceName) {
        report(c, {Cause::SameFile, c.sourceName, 0, 0, {}, {}});
        return 1;
    }
    return translateFile(c, c.sourceName, c.asmName) != 0 ? 1 : 0;
}

// Translates, assembles and deletes one source file argument.
void handleSource(Compiler &c) {
    if (compileFile(c) != 0) {
        ++c.failureCount;
        return;
    }
    if (c.options.stage == Stage::Translate)
        return;
    if (assembleFile(c) != 0) {
        ++c.failureCount;
        return;
    }
    if (!c.options.viewMode)
        std::remove(c.asmName.c_str());
}

// Handles one file argument by its class.
void handleFileArgument(Compiler &c, const std::string &arg) {
    c.sourceName = arg;
    switch (classifyExtension(c.sourceName)) {
    case ClassNone:
        c.sourceName += extensionTable[ClassSource];
        handleSource(c);
        break;
    case ClassSource:
    case ClassOther:
        handleSource(c);
        break;
    case ClassAsm:
    case ClassObject:
        if (c.options.stage == Stage::Translate)
            break;
        c.asmName = c.sourceName;
        c.failureCount += assembleFile(c);
        break;
    case ClassExe:
    case ClassCom:
        report(c, {Cause::BadExtension, c.sourceName, 0, 0, {}, {}});
        ++c.failureCount;
        break;
    }
}

// The main sequence after the banner: the file arguments, then the link.
void runSteps(Compiler &c) {
    const Options &options = c.options;
    c.exeName = options.exeName.empty() ? options.files.front() : options.exeName;
    replaceExtension(c.exeName, extensionTable[ClassExe]);
    for (const std::string &file : options.files)
        handleFileArgument(c, file);
    if (c.failureCount == 0 && options.stage == Stage::Link)
        c.failureCount += linkProgram(c);
}

// After a fatal error: the lines finished before it and the messages
// queued still go out, and the assembly file is closed.
void abandonTranslation(Compiler &c) {
    writePendingAfterFatal(c);
    std::string name = c.asmName;
    std::string failure = closeOutput(c);
    if (!failure.empty())
        reportWriteFailure(c, name, writeFailureReason(failure, name));
}

// Out of memory: the source and the queue are dropped to make room, what was
// finished goes to the assembly file, and the file is closed.
void abandonForMemory(Compiler &c) {
    c.pending.clear();
    c.pendingMessages.clear();
    std::string().swap(c.srcBuffer);
    c.srcText = {};
    c.outLine.clear();
    closeOutput(c);
}

// True when standard output and standard error took everything written to
// them; a failure of standard output is reported on standard error.
bool streamsWritten(Compiler &c) {
    std::string failure = streamFailure(c.console);
    if (!failure.empty())
        report(c, {Cause::CannotWriteOutput, {}, 0, 0, {}, failure});
    c.errors.flush();
    return failure.empty() && c.errors;
}

// Prints a FatalError: on the console in the classic form; in the gnu form
// on standard error, and a usage error's usage text on the console as well.
void printFatal(Compiler &c, const FatalError &fatal) {
    bool gnu = c.options.errorFormat == ErrorFormat::Gnu;
    (gnu ? c.errors : c.console) << fatal.message << '\n';
    if (gnu && fatal.status == UsageStatus)
        c.console << UsageText << '\n';
}

// What --help and --version show.
void showRequest(Compiler &c, Request request) {
    if (request == Request::Help)
        c.console << UsageText << '\n' << LongOptionsText << '\n';
    else
        c.console << VersionText << '\n';
}

} // namespace

// The one place where the run ends: the banner, then the steps; a
// FatalError or running out of memory ends the run with its status, printed
// here. --help and --version only show their text. A standard output or
// error that did not take everything is one more failed step of a run that
// ended by its count.
int run(const std::vector<std::string> &args, std::ostream &out, std::ostream &err) {
    Compiler c(out, err);
    c.options.errorFormat = errorFormatOf(args);
    int status = 0;
    bool counted = false;
    try {
        Request request = requestOf(args);
        if (request != Request::Run) {
            showRequest(c, request);
            counted = true;
        } else {
            out << BannerText;
            c.options = parseCommandLine(args);
            runSteps(c);
            counted = true;
        }
    } catch (const FatalError &fatal) {
        abandonTranslation(c);
        printFatal(c, fatal);
        status = fatal.status;
    } catch (const std::bad_alloc &) {
        abandonForMemory(c);
        report(c, {Cause::OutOfMemory, {}, 0, 0, {}, {}});
        status = FatalStatus;
    }
    if (!streamsWritten(c) && counted)
        ++c.failureCount;
    if (counted)
        status = static_cast<int>(std::min(c.failureCount, MaxStatus));
    return status;
}

} // namespace morvel

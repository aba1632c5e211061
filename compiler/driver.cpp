// Compiler driver: walks the file arguments in order, decides per file by
// its extension what to do, runs the outside assembler optasm and linker
// tlink, and counts failures. Outside programs are started with
// posix_spawnp: PATH search, an argument vector, no shell.
#include "driver.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <spawn.h>
#include <sys/wait.h>

#include "command_line.h"
#include "diagnostics.h"
#include "output_file.h"
#include "output_writer.h"
#include "statements.h"
#include "tokenizer.h"

extern char **environ;

namespace morvel {

namespace {

constexpr const char *BannerText = "Morvel80 Structured Assembly Compiler  Release 0.01\n"
                                   "Copyright (C) the Morvel80 developers. All rights reserved.\n";

// Extension of each file class, indexed by FileClass.
constexpr std::array<const char *, 6> extensionTable = {"", ".m", ".asm", ".obj", ".exe", ".com"};

constexpr std::uint64_t MaxStatus = 255; // the failure count as an exit status, at most

struct FileCloser {
    void operator()(std::FILE *file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

// Start of the last path component of name.
std::size_t lastComponentStart(std::string_view name) {
    std::size_t slash = name.rfind('/');
    return slash == std::string_view::npos ? 0 : slash + 1;
}

// Position of the extension's "." in the last path component, or npos.
std::size_t extensionDot(std::string_view name) {
    std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot < lastComponentStart(name))
        return std::string_view::npos;
    return dot;
}

bool equalIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// The failure of a stream that did not take everything written to it: ""
// when it did, else "cannot write 'NAME': REASON".
std::string streamFailure(std::ostream &stream, const std::string &name) {
    stream.flush();
    if (stream)
        return "";
    int error = errno != 0 ? errno : EIO;
    return "cannot write '" + name + "': " + std::strerror(error);
}

// The text of one file: an empty line, the statements, an empty line. The
// lines finished before a fatal error still reach the output.
void translateSource(Compiler &c) {
    try {
        emitNewline(c);
        while (!c.srcAtEnd)
            translateStatement(c);
        emitNewline(c);
    } catch (const FatalError &) {
        writeFinishedLines(c);
        throw;
    }
    writeFinishedLines(c);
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
        c.console << "cannot run '" << program << "': " << std::strerror(spawnError) << '\n';
        return 127;
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            c.console << "lost '" << program << "': " << std::strerror(errno) << '\n';
            return 127;
        }
    }
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : 1;
}

// Has c.asmName assembled and lists its object file; 0 success, 1 failure.
int assembleFile(Compiler &c) {
    if (c.objectNames.size() == ObjectCapacity) {
        ++c.refusedObjects;
        c.console << "Too many .obj files.(" << c.objectNames.size() + c.refusedObjects << ")\n";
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
        c.console << "Both file are same.\n";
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
        c.console << "Bad extention '" << c.sourceName << "'\n";
        ++c.failureCount;
        break;
    }
}

// The main sequence after the banner: the file arguments, then the link.
int runSteps(const Options &options, std::ostream &out, std::ostream &err) {
    Compiler c(options, out, err);
    c.exeName = options.exeName.empty() ? options.files.front() : options.exeName;
    replaceExtension(c.exeName, extensionTable[ClassExe]);
    for (const std::string &file : options.files)
        handleFileArgument(c, file);
    if (c.failureCount == 0 && options.stage == Stage::Link)
        c.failureCount += linkProgram(c);
    return static_cast<int>(std::min(c.failureCount, MaxStatus));
}

} // namespace

FileClass classifyExtension(std::string_view name) {
    std::size_t dot = extensionDot(name);
    if (dot == std::string_view::npos)
        return ClassNone;
    std::string_view ext = name.substr(dot);
    for (std::size_t i = 0; i < extensionTable.size(); ++i)
        if (equalIgnoringCase(ext, extensionTable[i]))
            return static_cast<FileClass>(i);
    return ClassOther;
}

void replaceExtension(std::string &name, std::string_view ext) {
    std::size_t dot = extensionDot(name);
    if (dot != std::string::npos && name.size() - dot < 5)
        name.resize(dot);
    name += ext;
}

// Steps per file: reset, open both files, an empty line, the statements, an
// empty line, close, and the error count if any. A source that could not be
// read to its end is a failure of its own (2).
int translateFile(Compiler &c, const std::string &source, const std::string &output) {
    c.errorCount = 0;
    FilePtr in(std::fopen(source.c_str(), "rb"));
    if (!in) {
        c.console << "cannot open '" << source << "'.\n";
        return 2;
    }
    std::optional<OutputFile> file;
    if (output != ConsoleDevice) {
        file.emplace(output);
        if (!file->isOpen()) {
            c.console << "cannot open '" << output << "'.\n";
            return 2;
        }
    }
    c.translatedName = source;
    resetReader(c, in.get());
    resetOutput(c, file ? &*file : nullptr, &c.console, source);
    translateSource(c);
    std::string failure = file ? file->close() : streamFailure(c.console, output);
    if (!failure.empty())
        c.errors << failure << '\n';
    if (c.errorCount != 0)
        c.console << "\n " << c.errorCount << " Error(s)\n";
    if (c.srcReadError != 0) {
        c.errors << "cannot read '" << source << "': " << std::strerror(c.srcReadError) << '\n';
        return 2;
    }
    return c.errorCount == 0 && failure.empty() ? 0 : 1;
}

// The one place where the run ends: the banner, then the steps; a
// FatalError from any of them is printed here, and a standard output or
// error that did not take everything makes the run a failure.
int runCompiler(const std::vector<std::string> &args, std::ostream &out, std::ostream &err) {
    out << BannerText;
    int status = 0;
    try {
        status = runSteps(parseCommandLine(args), out, err);
    } catch (const FatalError &fatal) {
        out << fatal.message << '\n';
        status = fatal.status;
    }
    std::string failure = streamFailure(out, "standard output");
    if (!failure.empty()) {
        err << failure << '\n';
        if (status == 0)
            status = 1;
    }
    err.flush();
    if (!err && status == 0)
        status = 1;
    return status;
}

} // namespace morvel

// Compiler driver: reads the options, walks the file arguments in order,
// decides per file by its extension what to do, runs the outside assembler
// optasm and linker tlink, and counts failures. Outside programs are started
// with posix_spawnp: PATH search, an argument vector, no shell.
#include "driver.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <memory>
#include <spawn.h>
#include <sys/wait.h>

#include "output_writer.h"
#include "statements.h"
#include "tokenizer.h"

extern char **environ;

namespace morvel {

namespace {

constexpr const char *BannerText = "Morvel80 Structured Assembly Compiler  Release 0.01\n"
                                   "Copyright (C) the Morvel80 developers. All rights reserved.\n";

constexpr const char *UsageText = "Syntax is: MORVEL [ options ] file[s]\n"
                                  "\t-S\tgenerate assembly\n"
                                  "\t-e\tgenerate executable\n"
                                  "\t-c\tgenerate .com file \n"
                                  "\t-r\tInsert remarks\n"
                                  "\t-v\tView output\n"
                                  "\t-t\tnoTab\n"
                                  "\t-l\tLinenumber\n";

// Extension of each file class, indexed by FileClass.
constexpr std::array<const char *, 6> extensionTable = {"", ".m", ".asm", ".obj", ".exe", ".com"};

constexpr int StreamBufferSize = 8192;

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

void writeConsole(Compiler &c, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), c.console);
}

// Applies one option argument; false when its letter is not an option.
bool readOption(Compiler &c, const std::string &arg) {
    if (arg.size() < 2)
        return false;
    std::string rest = arg.substr(2);
    switch (std::tolower(static_cast<unsigned char>(arg[1]))) {
    case 's':
        c.stage = 0;
        return true;
    case 'e':
        c.stage = 2;
        if (!rest.empty())
            c.exeName = rest;
        return true;
    case 'c':
        c.stage = 3;
        if (!rest.empty())
            c.comName = rest;
        return true;
    case 'r':
        c.remarkMode ^= 1;
        c.lineTagMode = 0;
        return true;
    case 'v':
        c.viewMode ^= 1;
        return true;
    case 't':
        c.tabMode ^= 1;
        return true;
    case 'l':
        c.lineTagMode ^= 1;
        return true;
    default:
        return false;
    }
}

// Translates, assembles and deletes one source file argument.
void handleSource(Compiler &c) {
    if (compileFile(c) != 0) {
        ++c.failureCount;
        return;
    }
    if (c.stage < 1)
        return;
    if (assembleFile(c) != 0) {
        ++c.failureCount;
        return;
    }
    if (!c.viewMode)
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
        if (c.stage == 0)
            break;
        c.asmName = c.sourceName;
        c.failureCount += assembleFile(c);
        break;
    case ClassExe:
    case ClassCom:
        writeConsole(c, "Bad extention '" + c.sourceName + "'\n");
        ++c.failureCount;
        break;
    }
}

// False (after a message on the error stream) when file had a write error.
bool finishOutput(Compiler &c, std::FILE *file, const std::string &name, bool close) {
    bool failed = std::fflush(file) != 0 || std::ferror(file) != 0;
    int savedErrno = errno;
    if (close && std::fclose(file) != 0 && !failed) {
        failed = true;
        savedErrno = errno;
    }
    if (failed)
        std::fprintf(c.errors, "cannot write '%s': %s\n", name.c_str(), std::strerror(savedErrno));
    return !failed;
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

int compileFile(Compiler &c) {
    writeConsole(c, c.sourceName + "\n");
    if (c.viewMode) {
        c.asmName = ConsoleDevice;
    } else {
        c.asmName = c.sourceName;
        replaceExtension(c.asmName, extensionTable[ClassAsm]);
    }
    if (c.asmName == c.sourceName) {
        writeConsole(c, "Both file are same.\n");
        return 1;
    }
    return translateFile(c, c.sourceName, c.asmName) != 0 ? 1 : 0;
}

// Steps per file: reset, open both streams with 8192-byte buffers, an empty
// line, the statements, an empty line, close, and the error count if any. A
// source that could not be read to its end is a failure of its own (2).
int translateFile(Compiler &c, const std::string &source, const std::string &output) {
    c.errorCount = 0;
    FilePtr in(std::fopen(source.c_str(), "rb"));
    if (!in) {
        writeConsole(c, "cannot open '" + source + "'.\n");
        return 2;
    }
    std::setvbuf(in.get(), nullptr, _IOFBF, StreamBufferSize);
    bool toConsole = output == ConsoleDevice;
    FilePtr ownedOut;
    std::FILE *out = c.console;
    if (!toConsole) {
        ownedOut.reset(std::fopen(output.c_str(), "wb"));
        if (!ownedOut) {
            writeConsole(c, "cannot open '" + output + "'.\n");
            return 2;
        }
        std::setvbuf(ownedOut.get(), nullptr, _IOFBF, StreamBufferSize);
        out = ownedOut.get();
    }
    c.translatedName = source;
    resetReader(c, in.get());
    resetOutput(c, out, source);
    emitNewline(c);
    while (!c.srcAtEnd)
        translateStatement(c);
    emitNewline(c);
    bool written = finishOutput(c, out, output, !toConsole);
    ownedOut.release();
    if (c.errorCount != 0)
        writeConsole(c, "\n " + std::to_string(c.errorCount) + " Error(s)\n");
    if (c.srcReadError != 0) {
        std::fprintf(c.errors, "cannot read '%s': %s\n", source.c_str(),
                     std::strerror(c.srcReadError));
        return 2;
    }
    return c.errorCount == 0 && written ? 0 : 1;
}

int assembleFile(Compiler &c) {
    if (c.objectCount == ObjectCapacity) {
        ++c.refusedObjects;
        writeConsole(c, "Too many .obj files.(" + std::to_string(c.objectCount + c.refusedObjects) +
                            ")\n");
        return 1;
    }
    int result = 0;
    if (classifyExtension(c.asmName) != ClassObject)
        result = runTool(c, "optasm", {"/ml", c.asmName, ";"}) != 0 ? 1 : 0;
    std::string objectName = c.asmName;
    replaceExtension(objectName, extensionTable[ClassObject]);
    c.objectNames.push_back(objectName);
    ++c.objectCount;
    return result;
}

int linkProgram(Compiler &c) {
    std::vector<std::string> args(c.objectNames.begin(), c.objectNames.end());
    args.insert(args.end(), {",", c.exeName, ",NUL;"});
    return runTool(c, "tlink", args) != 0 ? 1 : 0;
}

int runTool(Compiler &c, const std::string &program, const std::vector<std::string> &args) {
    if (c.viewMode) {
        std::string command = program + " ";
        for (const std::string &arg : args)
            command += arg + " ";
        writeConsole(c, command + "\n");
        return 0;
    }
    std::fflush(c.console); // the tool writes to the same standard output
    std::fflush(c.errors);
    std::fflush(stdout);
    std::vector<std::string> argStrings{program};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (std::string &arg : argStrings)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    int spawnError = posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (spawnError != 0) {
        writeConsole(c, "cannot run '" + program + "': " + std::strerror(spawnError) + "\n");
        return 127;
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            writeConsole(c, "lost '" + program + "': " + std::strerror(errno) + "\n");
            return 127;
        }
    }
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : 1;
}

namespace {

// Reads the options; returns the index of the first file argument. A bad
// option or no file argument ends the run with the usage text.
std::size_t readOptions(Compiler &c, const std::vector<std::string> &args) {
    std::size_t next = 0;
    for (; next < args.size() && !args[next].empty() && args[next][0] == '-'; ++next)
        if (!readOption(c, args[next]))
            throw FatalError{UsageText, 1};
    if (next == args.size())
        throw FatalError{UsageText, 1};
    return next;
}

// The main sequence: options, file arguments, link; returns the status.
int runSteps(Compiler &c, const std::vector<std::string> &args) {
    writeConsole(c, BannerText);
    std::size_t next = readOptions(c, args);
    if (c.exeName.empty())
        c.exeName = args[next];
    if (c.comName.empty())
        c.comName = args[next];
    replaceExtension(c.exeName, extensionTable[ClassExe]);
    replaceExtension(c.comName, extensionTable[ClassCom]);
    for (; next < args.size(); ++next)
        handleFileArgument(c, args[next]);
    if (c.failureCount == 0 && c.stage >= 2)
        c.failureCount += linkProgram(c);
    return static_cast<int>(std::min<std::uint64_t>(c.failureCount, 255));
}

} // namespace

// The one place where the run ends: a FatalError from any step is printed here.
int runDriver(Compiler &c, const std::vector<std::string> &args, std::FILE *console,
              std::FILE *errors) {
    c.console = console;
    c.errors = errors;
    int status = 0;
    try {
        status = runSteps(c, args);
    } catch (const FatalError &fatal) {
        writeConsole(c, fatal.message);
        status = fatal.status;
    }
    if (!finishOutput(c, c.console, "standard output", false) && status == 0)
        status = 1;
    return status;
}

} // namespace morvel

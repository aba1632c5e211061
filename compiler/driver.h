// Compiler driver: banner, options, file classes by extension, and the steps
// taken per file (translate, assemble with optasm, delete the intermediate
// file) and for the run (link with tlink). The exit status is the number of
// failed steps, at most 255, or 9 after a fatal translation error.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "morvel.h"

namespace morvel {

// File classes: the index of a name's extension in the extension table.
enum FileClass : int {
    ClassNone = 0,   // no "." in the name
    ClassSource = 1, // ".m"
    ClassAsm = 2,    // ".asm"
    ClassObject = 3, // ".obj"
    ClassExe = 4,    // ".exe"
    ClassCom = 5,    // ".com"
    ClassOther = 6,  // any other extension: translated as source
};

inline constexpr const char *ConsoleDevice = "con"; // view mode's output name

// Runs morvel on its arguments (without the program name): messages and the
// console device go to console, failures to read or write a file to errors.
// Returns the exit status.
int runDriver(Compiler &c, const std::vector<std::string> &args, std::FILE *console,
              std::FILE *errors);

// The class of a name by the extension of its last path component.
FileClass classifyExtension(std::string_view name);

// Cuts a short extension (at most three characters after the ".") and appends ext.
void replaceExtension(std::string &name, std::string_view ext);

// Translates c.sourceName into c.asmName (set here); 0 success, 1 failure.
int compileFile(Compiler &c);

// Translates source into output ("con": the console); 0, 1 (errors) or 2 (files).
int translateFile(Compiler &c, const std::string &source, const std::string &output);

// Has c.asmName assembled and lists its object file; 0 success, 1 failure.
int assembleFile(Compiler &c);

// Has all listed object files linked into c.exeName; 0 success, 1 failure.
int linkProgram(Compiler &c);

// Runs program with args through the PATH search and returns its exit status
// (nonzero when it cannot be started); in view mode only shows the command.
int runTool(Compiler &c, const std::string &program, const std::vector<std::string> &args);

} // namespace morvel

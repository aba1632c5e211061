// Compiler driver: banner, command line, file classes by extension, and the
// steps taken per file (translate, assemble with optasm, delete the
// intermediate file) and for the run (link with tlink). The exit status is
// the number of failed steps, at most 255, or 9 after a fatal translation
// error.
#pragma once

#include <ostream>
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
// console device go to out, failures to read or write a file to err.
// Returns the exit status.
int runCompiler(const std::vector<std::string> &args, std::ostream &out, std::ostream &err);

// The class of a name by the extension of its last path component.
FileClass classifyExtension(std::string_view name);

// Cuts a short extension (at most three characters after the ".") and appends ext.
void replaceExtension(std::string &name, std::string_view ext);

// Translates source into output ("con": the console); 0, 1 (errors or a
// write failure) or 2 (a file that cannot be opened or read).
int translateFile(Compiler &c, const std::string &source, const std::string &output);

} // namespace morvel

// Harness of the core assembler tests: writes source files into a temporary
// directory, runs the real talbrin there and collects its status, console
// output and the REL, LST and SYM files it wrote.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "run_program.h"

namespace coretest {

// What one run of talbrin produced.
struct Run {
    int status = -1; // exit status
    std::string out; // standard output
    std::string err; // standard error (console error lines, messages)
    std::string rel; // prog.REL, empty when not written
    std::string lst; // prog.LST, empty when not written
    std::string sym; // prog.SYM, empty when not written
};

// Reads a regular file if it exists, else "" (a link to a device is not read).
inline std::string readIfPresent(const std::filesystem::path &file) {
    return std::filesystem::is_regular_file(file) ? testsupport::readFile(file) : std::string();
}

// Runs talbrin with args in dir and collects the prog.* outputs.
inline Run runIn(const testsupport::TempDir &dir, const std::vector<std::string> &args,
                 const std::string &stem = "prog") {
    testsupport::RunOptions options;
    options.cwd = dir.path();
    testsupport::RunResult result = testsupport::runProgram(TALBRIN_PATH, args, options);
    Run run;
    run.status = result.status;
    run.out = result.out;
    run.err = result.err;
    run.rel = readIfPresent(dir / (stem + ".REL"));
    run.lst = readIfPresent(dir / (stem + ".LST"));
    run.sym = readIfPresent(dir / (stem + ".SYM"));
    return run;
}

// Assembles one source text as prog.ASM with the given options (default -o).
inline Run assemble(const std::string &source, const std::vector<std::string> &options = {"-o"}) {
    testsupport::TempDir dir;
    testsupport::writeFile(dir / "prog.ASM", source);
    std::vector<std::string> args = options;
    args.push_back("prog");
    return runIn(dir, args);
}

// The T lines of a hexadecimal REL file joined by "|", without their "T " prefix.
inline std::string codeLines(const std::string &rel) {
    std::string joined;
    size_t start = 0;
    while (start < rel.size()) {
        size_t end = rel.find('\n', start);
        if (end == std::string::npos)
            end = rel.size();
        std::string line = rel.substr(start, end - start);
        if (line.rfind("T ", 0) == 0) {
            if (!joined.empty())
                joined += '|';
            joined.append(line, 2, std::string::npos);
        }
        start = end + 1;
    }
    return joined;
}

} // namespace coretest

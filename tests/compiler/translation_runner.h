// Helper for the statement tests: runs morvel -S in process on sources
// written into a temporary directory (the working directory for the run) and
// returns the status, the console text after the two banner lines, and the
// whole bytes of each .asm.
#pragma once

#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "driver.h"
#include "run_program.h"

namespace morveltest {

// Makes a directory the working directory while it lives; then the old one again.
class WorkingDirectory {
  public:
    explicit WorkingDirectory(const std::filesystem::path &dir)
        : old_(std::filesystem::current_path()) {
        std::filesystem::current_path(dir);
    }
    ~WorkingDirectory() { std::filesystem::current_path(old_); }
    WorkingDirectory(const WorkingDirectory &) = delete;
    WorkingDirectory &operator=(const WorkingDirectory &) = delete;

  private:
    std::filesystem::path old_;
};

// What one run of morvel -S left behind.
struct Translation {
    int status = -1;                   // exit status
    std::string console;               // standard output after the banner
    std::vector<std::string> asmFiles; // bytes of each NAME.asm, in source order
};

// The console text after the banner's two lines.
inline std::string afterBanner(const std::string &out) {
    std::size_t first = out.find('\n');
    std::size_t second = first == std::string::npos ? first : out.find('\n', first + 1);
    return second == std::string::npos ? std::string() : out.substr(second + 1);
}

// Runs morvel -S [options] in process on named sources ("a.m", text), in order.
inline Translation translateFiles(const std::vector<std::pair<std::string, std::string>> &sources,
                                  const std::vector<std::string> &options = {}) {
    testsupport::TempDir dir;
    std::vector<std::string> args = {"-S"};
    args.insert(args.end(), options.begin(), options.end());
    for (const auto &[name, text] : sources) {
        testsupport::writeFile(dir / name, text);
        args.push_back(name);
    }
    std::ostringstream out;
    std::ostringstream err;
    Translation t;
    {
        WorkingDirectory inDir(dir.path());
        t.status = morvel::run(args, out, err);
    }
    t.console = afterBanner(out.str());
    EXPECT_EQ(err.str(), "");
    for (const auto &[name, text] : sources) {
        std::string asmName = name.substr(0, name.rfind('.')) + ".asm";
        std::filesystem::path file = dir / asmName;
        t.asmFiles.push_back(testsupport::readFileIfExists(file).value_or(""));
    }
    return t;
}

// Runs morvel -S [options] prog.m on one source.
inline Translation translateSource(const std::string &source,
                                   const std::vector<std::string> &options = {}) {
    return translateFiles({{"prog.m", source}}, options);
}

// A whole .asm file: the empty first line, the lines with CR LF, the empty last line.
inline std::string asmFile(const std::vector<std::string> &lines) {
    std::string text = "\r\n";
    for (const std::string &line : lines)
        text += line + "\r\n";
    return text + "\r\n";
}

// The console of a run over prog.m: its name, the error lines, and the count.
inline std::string consoleWithErrors(const std::vector<std::string> &errors) {
    std::string text = "prog.m\n";
    for (const std::string &error : errors)
        text += "prog.m" + error + "\n";
    if (!errors.empty())
        text += "\n " + std::to_string(errors.size()) + " Error(s)\n";
    return text;
}

// One end-to-end row: source, expected .asm lines, expected error lines
// ("(line):*** Error ..." after the file name).
struct TranslationRow {
    const char *title;               // what the row shows
    std::string source;              // prog.m
    std::vector<std::string> lines;  // prog.asm between its empty first and last line
    std::vector<std::string> errors; // console error lines, without "prog.m"
};

// Runs each row and compares the whole .asm bytes, the console and the status.
inline void checkRows(const std::vector<TranslationRow> &rows,
                      const std::vector<std::string> &options = {}) {
    for (const TranslationRow &row : rows) {
        SCOPED_TRACE(row.title);
        Translation t = translateSource(row.source, options);
        EXPECT_EQ(t.asmFiles[0], asmFile(row.lines));
        EXPECT_EQ(t.console, consoleWithErrors(row.errors));
        EXPECT_EQ(t.status, row.errors.empty() ? 0 : 1);
    }
}

} // namespace morveltest

// Helpers for end-to-end tests: run a built program in a temporary
// directory, capture its status and output streams, and read or write files.
// Output streams go through files, not pipes, so a chatty program never blocks.
#pragma once

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// What one run of a program produced.
struct RunResult {
    int status = -1; // exit status, or 128 + signal number when killed
    std::string out; // everything written to standard output
    std::string err; // everything written to standard error
};

// Options for one run beyond program and arguments.
struct RunOptions {
    std::filesystem::path cwd;         // working directory (empty: current)
    std::string stdinText;             // bytes fed to standard input
    std::vector<std::string> extraEnv; // "NAME=value" entries added or replaced
};

// Runs program with args (argv[0] is the program path) and waits for it.
RunResult runProgram(const std::string &program, const std::vector<std::string> &args,
                     const RunOptions &options = {});

// A fresh directory under the system temporary directory, removed on destruction.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir &) = delete;
    TempDir &operator=(const TempDir &) = delete;
    const std::filesystem::path &path() const { return path_; }
    std::filesystem::path operator/(std::string_view name) const { return path_ / name; }

  private:
    std::filesystem::path path_;
};

// Whole file as bytes; fails the current test when it cannot be read.
std::string readFile(const std::filesystem::path &file);
// Whole file as bytes, or nullopt when there is no such file (a run did not create it).
std::optional<std::string> readFileIfExists(const std::filesystem::path &file);
// Writes bytes to a file, replacing it.
void writeFile(const std::filesystem::path &file, std::string_view bytes);
// Text of a file under the tests/ source folder, given relative to it.
std::string readTestData(std::string_view relativePath);
// Absolute path of a file under the tests/ source folder.
std::filesystem::path testDataPath(std::string_view relativePath);
// A read-only stream that gives bytes (which must outlive it), then fails
// with EIO instead of ending: a read error part way through an input.
std::FILE *failingAfter(std::string &bytes);
// The arguments joined by blanks, for a trace line.
std::string joinArgs(const std::vector<std::string> &args);

} // namespace testsupport

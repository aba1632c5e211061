// Process and file helpers for the end-to-end tests (POSIX fork/exec).
#include "run_program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <random>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

// Runs a program in a forked child whose three standard streams are files in a scratch directory,
// then waits and reads those files back into the result. The argument and environment arrays are
// built before the fork, and the child uses its copy of them. The other helpers make self-removing
// directories, read and write whole files, and supply a stream that breaks off with an error.
extern char **environ;

namespace testsupport {

namespace {

std::vector<std::string> mergedEnvironment(const std::vector<std::string> &extra) {
    std::vector<std::string> env;
    for (char **entry = environ; *entry != nullptr; ++entry) {
        std::string_view text(*entry);
        bool replaced = false;
        for (const std::string &add : extra) {
            auto nameLength = add.find('=');
            // The comparison includes the '=', so "PATH=x" replaces "PATH=/bin" but leaves
            // "PATHEXT=y" alone.
            if (text.substr(0, nameLength + 1) == std::string_view(add).substr(0, nameLength + 1))
                replaced = true;
        }
        if (!replaced)
            env.emplace_back(text);
    }
    env.insert(env.end(), extra.begin(), extra.end());
    return env;
}

// The pointers lead into the strings' own buffers, so the vector must stay alive and unchanged
// until execve, which finds the end of the array by the null entry.
std::vector<char *> pointerArray(std::vector<std::string> &strings) {
    std::vector<char *> pointers;
    for (std::string &s : strings)
        pointers.push_back(s.data());
    pointers.push_back(nullptr);
    return pointers;
}

int openOrDie(const std::filesystem::path &file, int flags) {
    int fd = ::open(file.c_str(), flags, 0644);
    // Called in the forked child: _exit skips the exit handlers and the flushing of stdio buffers
    // inherited from the test process.
    if (fd < 0)
        _exit(126);
    return fd;
}

} // namespace

RunResult runProgram(const std::string &program, const std::vector<std::string> &args,
                     const RunOptions &options) {
    // Separate from options.cwd, so the capture files don't show up among the program's own
    // outputs.
    TempDir io;
    writeFile(io / "stdin", options.stdinText);
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<std::string> env = mergedEnvironment(options.extraEnv);
    std::vector<char *> argvPointers = pointerArray(argv);
    std::vector<char *> envPointers = pointerArray(env);

    pid_t child = ::fork();
    if (child == 0) {
        ::dup2(openOrDie(io / "stdin", O_RDONLY), 0);
        ::dup2(openOrDie(io / "stdout", O_WRONLY | O_CREAT | O_TRUNC), 1);
        ::dup2(openOrDie(io / "stderr", O_WRONLY | O_CREAT | O_TRUNC), 2);
        // This comes before execve, which searches no PATH, so a relative program path is resolved
        // against the new directory.
        if (!options.cwd.empty() && ::chdir(options.cwd.c_str()) != 0)
            _exit(126);
        ::execve(program.c_str(), argvPointers.data(), envPointers.data());
        // Reached only when execve fails, since on success it does not return.
        _exit(127);
    }
    RunResult result;
    int waitStatus = 0;
    // A signal can interrupt the wait, which is then simply repeated.
    while (::waitpid(child, &waitStatus, 0) < 0 && errno == EINTR) {
    }
    // A child killed by signal 9 gives 128 + 9 = 137.
    if (WIFEXITED(waitStatus))
        result.status = WEXITSTATUS(waitStatus);
    else if (WIFSIGNALED(waitStatus))
        result.status = 128 + WTERMSIG(waitStatus);
    result.out = readFile(io / "stdout");
    result.err = readFile(io / "stderr");
    return result;
}

TempDir::TempDir() {
    std::random_device seed;
    std::mt19937_64 random(seed());
    auto base = std::filesystem::temp_directory_path();
    for (;;) {
        path_ = base / ("z80t-" + std::to_string(random()));
        // False means that the name already exists, so another number is tried; other errors
        // throw.
        if (std::filesystem::create_directory(path_))
            break;
    }
}

TempDir::~TempDir() {
    // With an error code, a failed removal doesn't throw out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string readFile(const std::filesystem::path &file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        ADD_FAILURE() << "cannot read " << file;
        return {};
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::optional<std::string> readFileIfExists(const std::filesystem::path &file) {
    if (!std::filesystem::exists(file))
        return std::nullopt;
    return readFile(file);
}

void writeFile(const std::filesystem::path &file, std::string_view bytes) {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        ADD_FAILURE() << "cannot write " << file;
}

std::filesystem::path testDataPath(std::string_view relativePath) {
    return std::filesystem::path(TESTS_SOURCE_DIR) / relativePath;
}

std::string readTestData(std::string_view relativePath) {
    return readFile(testDataPath(relativePath));
}

// Each read removes what it delivers from the caller's string: read 4096 bytes at a time, 5000
// bytes come as 4096, then 904, then EIO. Returning 0 instead of -1 would look like a normal end
// of file.
std::FILE *failingAfter(std::string &bytes) {
    cookie_io_functions_t io{};
    io.read = [](void *cookie, char *buffer, std::size_t size) -> ssize_t {
        auto *rest = static_cast<std::string *>(cookie);
        if (rest->empty()) {
            errno = EIO;
            return -1;
        }
        std::size_t count = std::min(size, rest->size());
        std::memcpy(buffer, rest->data(), count);
        rest->erase(0, count);
        return static_cast<ssize_t>(count);
    };
    return fopencookie(&bytes, "r", io);
}

std::string joinArgs(const std::vector<std::string> &args) {
    std::string joined;
    for (const std::string &a : args)
        joined += a + " ";
    return joined;
}

} // namespace testsupport

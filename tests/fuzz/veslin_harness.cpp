// The in-process fuzzing harness of veslin: AFL++ persistent mode over
// veslin::run. Each test case is written to the object file INPUT in the
// current folder (the fuzzer's scratch folder), then one whole run links it
// with the arguments given, writing or removing its outputs there as the real
// program does; its streams go to string streams. One process serves many
// test cases, since a run keeps no state outside its Linker.
//   veslin_harness INPUT ARGS...     (ARGS as for veslin, naming INPUT)
// Built without AFL++, it runs the one test case read from standard input.
#include "driver.h"

#include <cstdio>
#include <fcntl.h>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#ifdef __AFL_FUZZ_TESTCASE_LEN
__AFL_FUZZ_INIT();
#endif

namespace {

// Writes the test case to name, replacing the file; false when it cannot.
bool writeInput(const char *name, const unsigned char *bytes, std::size_t length) {
    int fd = ::open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    bool ok = true;
    while (length > 0 && ok) {
        ssize_t written = ::write(fd, bytes, length);
        ok = written > 0;
        if (ok) {
            bytes += written;
            length -= static_cast<std::size_t>(written);
        }
    }
    return ::close(fd) == 0 && ok;
}

// One run on the test case: written to input, then linked with args.
bool runOnce(const char *input, const std::vector<std::string> &args, const unsigned char *bytes,
             std::size_t length) {
    if (!writeInput(input, bytes, length))
        return false;
    std::ostringstream out;
    std::ostringstream err;
    veslin::run(args, out, err);
    return true;
}

} // namespace

int main(int argc, char **argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: veslin_harness INPUT ARGS...\n");
        return 2;
    }
    const char *input = argv[1];
    const std::vector<std::string> args(argv + 2, argv + argc);
#ifdef __AFL_FUZZ_TESTCASE_LEN
    __AFL_INIT();
    const unsigned char *testCase = __AFL_FUZZ_TESTCASE_BUF;
    while (__AFL_LOOP(10000))
        if (!runOnce(input, args, testCase, static_cast<std::size_t>(__AFL_FUZZ_TESTCASE_LEN)))
            return 1;
    return 0;
#else
    std::string testCase(std::istreambuf_iterator<char>(std::cin), {});
    bool ran = runOnce(input, args, reinterpret_cast<const unsigned char *>(testCase.data()),
                       testCase.size());
    return ran ? 0 : 1;
#endif
}

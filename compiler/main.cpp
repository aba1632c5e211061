// morvel: translates structured assembly sources into assembly text and has
// the results assembled and linked. Reads the command line, runs the driver,
// returns its status.
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "driver.h"

int main(int argc, char **argv) {
    // Past a file-size limit a write then fails with EFBIG and is reported
    // like any other write failure, instead of the signal ending the run.
    std::signal(SIGXFSZ, SIG_IGN);
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    morvel::Compiler compiler;
    return morvel::runDriver(compiler, args, stdout, stderr);
}

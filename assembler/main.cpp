// talbrin, the Z80 / HD64180 cross assembler: reads the command line, runs
// the assembler library and returns its exit status. SIGXFSZ is ignored so
// that a file-size limit makes a write fail (EFBIG), which the run reports,
// instead of killing the process with its outputs half written.
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "driver.h"

int main(int argc, char **argv) {
    std::signal(SIGXFSZ, SIG_IGN);
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return talbrin::run(args, std::cout, std::cerr);
}

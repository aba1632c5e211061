// morvel: translates structured assembly sources into assembly text and has
// the results assembled and linked. Hands the command line to the driver and
// returns its status.
#include <csignal>
#include <iostream>
#include <string>
#include <vector>

#include "driver.h"

int main(int argc, char **argv) {
    std::signal(SIGXFSZ, SIG_IGN); // past a file-size limit a write fails with EFBIG
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return morvel::run(args, std::cout, std::cerr);
}

// veslin, the linker: REL object files to Intel HEX, binary image and map.
// Hands the command line to the run and returns its status. SIGXFSZ is
// ignored, so that past a file-size limit a write fails (EFBIG) and is
// reported like any other write failure.
#include "driver.h"

#include <csignal>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char **argv) {
    std::signal(SIGXFSZ, SIG_IGN);
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return veslin::run(args, std::cout, std::cerr);
}

// veslin, the linker: REL object files to Intel HEX, binary image and map.
// Reads the command line, runs the linker library and returns its status.
#include "driver.h"

#include <csignal>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char **argv) {
    std::signal(SIGXFSZ, SIG_IGN); // past a file-size limit a write fails with EFBIG, reported
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    int status = veslin::runVeslin(args, std::cout, std::cerr);
    if (!std::cout.flush()) { // the usage or version text did not arrive
        std::cerr << "veslin: cannot write the standard output\n";
        return 1;
    }
    return status;
}

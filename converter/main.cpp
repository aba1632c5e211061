// quillon: Intel HEX (or raw binary) to DX image and ISX symbol file.
// Reads the command line, runs the converter, returns its status. SIGXFSZ is
// ignored so that a file-size limit makes a write fail (EFBIG), which the run
// reports, instead of killing the process with its outputs half written.
#include "driver.h"

#include <csignal>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char **argv) {
    std::signal(SIGXFSZ, SIG_IGN);
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return quillon::run(args, std::cout, std::cerr);
}

// quillon: Intel HEX (or raw binary) to DX image and ISX symbol file.
// Reads the command line, runs the converter, returns its status.
#include "driver.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char **argv) {
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return quillon::runQuillon(args, stdout, stderr);
}

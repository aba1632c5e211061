// talbrin, the Z80 / HD64180 cross assembler: reads the command line, runs
// the assembler library and returns its exit status.
#include <iostream>
#include <string>
#include <vector>

#include "driver.h"

int main(int argc, char **argv) {
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    return talbrin::runAssembler(args, std::cout, std::cerr);
}

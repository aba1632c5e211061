// morvel: translates structured assembly sources into assembly text and has
// the results assembled and linked. Reads the command line, runs the driver,
// returns its status.
#include <cstdio>
#include <string>
#include <vector>

#include "driver.h"

int main(int argc, char **argv) {
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    morvel::Compiler compiler;
    return morvel::runDriver(compiler, args, stdout, stderr);
}

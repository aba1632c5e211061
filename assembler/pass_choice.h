// Test seam of the driver: when pass 1 runs. The program leaves pass 1 out
// when pass 0 found it unnecessary; the tests also run it always or never,
// to show that the outcome is the same. (Never also leaves out the gnu
// form's notes at the other definitions of a name defined twice: pass 1
// records them.)
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace talbrin {

// When pass 1 runs: when pass 0 found it necessary (as run does), always or never.
enum class FixPass { WhenNeeded, Always, Never };

// The choice for one run, and what the run did with it.
struct PassChoice {
    FixPass fixPass = FixPass::WhenNeeded; // when pass 1 runs
    int passesRun = 0;                     // passes carried out (2 or 3 after a full run)
};

// run with the choice of pass 1.
int runWithPassChoice(const std::vector<std::string> &args, std::ostream &out, std::ostream &err,
                      PassChoice &choice);

} // namespace talbrin

// --MD FILE: a make rule of the run's inputs. The files a run opens (its
// sources, then every include and .incbin file of any pass) are recorded in
// the order first opened, each once, under the name they were opened by; at
// the end of a run that reached pass 2 the rule names the outputs as targets
// and the inputs as prerequisites, with a phony rule for each input that is
// not a command-line source (so make goes on when an include file is gone).
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace talbrin {

struct Assembler;
struct Options;

// The inputs of a run, in the order first opened, each once.
class OpenedInputs {
  public:
    // Records name unless it is recorded already.
    void add(const std::string &name);
    const std::vector<std::string> &names() const { return names_; }

  private:
    std::vector<std::string> names_;
    std::unordered_set<std::string> seen_;
};

// Records an input the run opened, when a make rule is asked for.
void recordInput(Assembler &as, const std::string &name);

// The text of the rule: "TARGETS: PREREQUISITES", then "NAME:" for each
// prerequisite from index `sources` on. Blanks are written "\ ", "$" "$$"
// and "#" "\#"; returns "" and sets refused to the first name that a rule
// cannot hold (a TAB, a line end, or ':' followed by a blank).
std::string makeRuleText(const std::vector<std::string> &targets,
                         const std::vector<std::string> &prerequisites, size_t sources,
                         std::string &refused);

// Writes the rule of the run to the --MD file (before the outputs are closed:
// a run that then fails removes it again).
void writeMakeRule(Assembler &as);

// A run that ends with status 1 leaves no rule behind: removes file, the
// --MD file, if one was named.
void removeMakeRule(const std::string &file);

} // namespace talbrin

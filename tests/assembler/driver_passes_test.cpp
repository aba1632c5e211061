// Pass 1 is left out when pass 0 shows that it would repeat pass 0. These
// tests run the assembler with pass 1 as pass 0 decides, always and never,
// and compare every output: leaving it out must change nothing, and
// where pass 0 asks for it, leaving it out must be what changes the outputs.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "talbrin_harness.h"

namespace {

using namespace talbrintest;
using talbrin::FixPass;

bool sameOutputs(const Outcome &a, const Outcome &b) {
    return a.status == b.status && a.out == b.out && a.err == b.err && a.rel == b.rel && a.lst == b.lst &&
           a.sym == b.sym;
}

// Assembles source as prog.ASM with options, pass 1 chosen by fixPass.
Outcome assembleWith(const std::string &source, FixPass fixPass, const std::vector<std::string> &options = {"-los"}) {
    return assemble(source, options, fixPass);
}

void expectSameOutputs(const Outcome &a, const Outcome &b, const std::string &source) {
    EXPECT_EQ(a.status, b.status) << source;
    EXPECT_EQ(a.err, b.err) << source;
    EXPECT_EQ(a.rel, b.rel) << source;
    EXPECT_EQ(a.lst, b.lst) << source;
    EXPECT_EQ(a.sym, b.sym) << source;
}

// A program whose forward references all end in code bytes: jumps, data words,
// temporary labels, externals, an indexed displacement, both areas.
const char *const programWithoutLastingForwardValues =
    "\t.globl ext\n"
    "start:\tjp later\n"
    "\tld a,later - start(ix)\n"
    "\t.dw later, ext + 2, 1$\n"
    "1$:\tjr 2$\n"
    "2$:\t.db <(later - start), >(later - start)\n"
    "size = 2$ - start\n"
    "\t.ds size\n"
    "\t.area DATA\n"
    "table:\t.dw start, later\n"
    "\t.area _CODE\n"
    "later:\tcall ext\n"
    "\t.if size - 5\n"
    "\tnop\n"
    "\t.endif\n"
    "\tld hl,(table)\n";

// A label defined twice: pass 1 sets it at each definition as pass 0 did.
const char *const programWithLabelDefinedTwice = "\t.dw a\na:\t.db 1\na:\t.ds a\nb:\t.dw a, b\n";

TEST(Passes, ProgramsWithoutLastingForwardValuesTakeTwoPasses) {
    for (const std::vector<std::string> &options :
         {std::vector<std::string>{"-los"}, {"-losg"}, {"-losa"}, {"-o"}}) {
        Outcome chosen = assembleWith(programWithoutLastingForwardValues, FixPass::WhenNeeded, options);
        Outcome full = assembleWith(programWithoutLastingForwardValues, FixPass::Always, options);
        EXPECT_EQ(chosen.passes, 2) << options[0];
        EXPECT_EQ(full.passes, 3);
        EXPECT_EQ(chosen.status, 0) << chosen.err;
        expectSameOutputs(chosen, full, options[0]);
    }
    Outcome chosen = assembleWith(programWithLabelDefinedTwice, FixPass::WhenNeeded);
    Outcome full = assembleWith(programWithLabelDefinedTwice, FixPass::Always);
    EXPECT_EQ(chosen.passes, 2);
    EXPECT_EQ(chosen.err, "mp 0002\nm 0003\n"); // m on both definitions, p on the first: the label keeps the value of the second
    expectSameOutputs(chosen, full, programWithLabelDefinedTwice);
}

// Each case defines `later` (or a temporary label) after a line whose lasting
// value rests on it; without pass 1 the outputs differ, so pass 0 asks for it.
struct LastingCase {
    const char *what;
    const char *source;
};

const LastingCase lastingCases[] = {
    {"reserve count", "\t.ds later - start\nstart:\t.db 1\nlater:\t.dw later\n"},
    {"reserve words", "\t.blkw n\n\t.dw x\nx:\nn = 3\n"},
    {"assignment", "v = later - start + 1\nstart:\t.ds v\nlater:\t.dw later\n"},
    {"assignment to dot", "start:\t. = . + n\nlater:\t.dw later\nn = 4\n"},
    {"condition", "\t.if n\n\tnop\n\t.endif\nx:\t.dw x\nn = 1\n"},
    {"origin", "\t.area A (ABS)\n\t.org n\nx:\t.dw x\nn = 100h\n"},
    {"temporary label count", "base:\t.ds 1$ - base\n\t.db 0\n1$:\t.dw 1$\n"},
    {"external made a value", "\t.globl e\n\t.dw v\nv = e\ne = 7\n"},
    {"jp through a displacement", "start:\tjp later - start(ix)\nlater:\t.dw later\n"},
    {"temporary label defined twice", "x:\t.dw 1$\n1$:\t.db 1\n1$:\t.db 2\ny:\t.dw 1$, y\n"},
};

TEST(Passes, LastingValuesOfForwardReferencesKeepPassOne) {
    for (const LastingCase &c : lastingCases) {
        Outcome chosen = assembleWith(c.source, FixPass::WhenNeeded);
        Outcome full = assembleWith(c.source, FixPass::Always);
        Outcome skipped = assembleWith(c.source, FixPass::Never);
        EXPECT_EQ(chosen.passes, 3) << c.what;
        expectSameOutputs(chosen, full, c.what);
        EXPECT_EQ(skipped.passes, 2) << c.what;
        EXPECT_FALSE(sameOutputs(skipped, full)) << c.what << ": pass 1 changes nothing here";
    }
}

// Random programs of labels referred to before and after their definitions,
// in every kind of statement that takes a value.
class ProgramGenerator {
  public:
    explicit ProgramGenerator(unsigned seed) : random_(seed) {}

    std::string next() {
        std::string text = "\t.globl ext\nL0:\n";
        defined_ = 1;
        int openIfs = 0;
        int lines = pick(4, 24);
        for (int i = 0; i < lines; ++i) {
            switch (pick(0, 15)) {
            case 0:
            case 1:
                text += label(defined_ < 9 ? defined_++ : pick(0, 9)) + ":\n";
                break;
            case 2:
                text += "\t.db " + ref() + " - L0, " + ref() + " & 0FFh\n";
                break;
            case 3:
                text += "\t.dw " + ref() + ", ext + 1, " + temporary() + "\n";
                break;
            case 4:
                text += "\tjp " + ref() + "\n\tjr " + temporary() + "\n";
                break;
            case 5:
                text += "\tld a," + ref() + " - L0(ix)\n";
                break;
            case 6:
                text += "\t.ds " + lastingRef() + " - L0 & 7\n";
                break;
            case 7:
                text += "v" + std::to_string(pick(0, 2)) + " = " + lastingRef() + " - L0 + v" +
                        std::to_string(pick(0, 2)) + "\n";
                break;
            case 8:
                text += "\t.db v" + std::to_string(pick(0, 2)) + "\n";
                break;
            case 9:
                text += "\t.if " + lastingRef() + " - L0 & 1\n\tnop\n";
                ++openIfs;
                break;
            case 10:
                if (openIfs > 0) {
                    text += "\t.endif\n";
                    --openIfs;
                }
                break;
            case 11:
                text += temporary() + ":\t.db 0\n";
                break;
            case 12:
                text += "\t. = . + " + std::to_string(pick(0, 3)) + "\n";
                break;
            case 13:
                text += "\tjp " + ref() + " - L0(iy)\n";
                break;
            case 14:
                text += pick(0, 1) ? "\t.area DATA\n" : "\t.area _CODE\n";
                break;
            default:
                text += "\tcall ext\n\t.dw " + ref() + "\n";
                break;
            }
        }
        while (openIfs-- > 0)
            text += "\t.endif\n";
        return text;
    }

  private:
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    static std::string label(int n) { return "L" + std::to_string(n); }
    std::string ref() { return label(pick(0, 9)); }
    // Values that outlast their line mostly rest on labels defined already.
    std::string lastingRef() { return pick(0, 3) == 0 ? ref() : label(pick(0, defined_ - 1)); }
    std::string temporary() { return std::to_string(pick(1, 3)) + "$"; }

    std::mt19937 random_;
    int defined_ = 0; // labels L0 .. L(defined_ - 1) written so far
};

TEST(Passes, RandomProgramsComeOutAlikeWithAndWithoutPassOne) {
    ProgramGenerator generator(20261222);
    int twoPassRuns = 0;
    const int programs = 150;
    for (int i = 0; i < programs; ++i) {
        std::string source = generator.next();
        std::vector<std::string> options{i % 3 == 0 ? "-losg" : "-los"};
        Outcome chosen = assembleWith(source, FixPass::WhenNeeded, options);
        Outcome full = assembleWith(source, FixPass::Always, options);
        expectSameOutputs(chosen, full, source);
        if (chosen.passes == 2)
            ++twoPassRuns;
    }
    // The generator must exercise both decisions for the comparison to mean much.
    EXPECT_GT(twoPassRuns, programs / 10);
    EXPECT_LT(twoPassRuns, programs - programs / 10);
}

} // namespace

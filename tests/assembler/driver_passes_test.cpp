// Pass 1 is left out when pass 0 shows that it would repeat pass 0. These
// tests run the assembler with pass 1 as pass 0 decides, always and never,
// and compare every output: leaving it out must change nothing, and
// where pass 0 asks for it, leaving it out must be what changes the outputs.
#include <gtest/gtest.h>

#include <array>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "talbrin_harness.h"

namespace {

using namespace talbrintest;
using talbrin::FixPass;

bool sameOutputs(const Outcome &a, const Outcome &b) {
    return a.status == b.status && a.out == b.out && a.err == b.err && a.rel == b.rel &&
           a.lst == b.lst && a.sym == b.sym;
}

// Assembles source as prog.ASM with options, pass 1 chosen by fixPass.
Outcome assembleWith(const std::string &source, FixPass fixPass,
                     const std::vector<std::string> &options = {"-los"}) {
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
        Outcome chosen =
            assembleWith(programWithoutLastingForwardValues, FixPass::WhenNeeded, options);
        Outcome full = assembleWith(programWithoutLastingForwardValues, FixPass::Always, options);
        EXPECT_EQ(chosen.passes, 2) << options[0];
        EXPECT_EQ(full.passes, 3);
        EXPECT_EQ(chosen.status, 0) << chosen.err;
        expectSameOutputs(chosen, full, options[0]);
    }
    Outcome chosen = assembleWith(programWithLabelDefinedTwice, FixPass::WhenNeeded);
    Outcome full = assembleWith(programWithLabelDefinedTwice, FixPass::Always);
    EXPECT_EQ(chosen.passes, 2);
    EXPECT_EQ(chosen.err, "mp 0002\nm 0003\n"); // m on both definitions, p on the first: the label
                                                // keeps the value of the second
    expectSameOutputs(chosen, full, programWithLabelDefinedTwice);
}

// The gnu form's notes name every definition of a name defined twice, which
// pass 1 records: it runs for such a name, and only for one, with the
// outputs of the classic form's two passes.
TEST(Passes, GnuFormRunsPassOneForANameDefinedTwice) {
    const std::vector<std::string> gnu = {"-los", "--error-format=gnu"};
    Outcome classic = assembleWith(programWithLabelDefinedTwice, FixPass::WhenNeeded);
    Outcome notes = assembleWith(programWithLabelDefinedTwice, FixPass::WhenNeeded, gnu);
    EXPECT_EQ(classic.passes, 2);
    EXPECT_EQ(notes.passes, 3);
    EXPECT_NE(notes.err.find("prog.ASM:3:1: note: 'a' is also defined here"), std::string::npos)
        << notes.err;
    EXPECT_EQ(notes.status, classic.status);
    EXPECT_EQ(notes.rel, classic.rel);
    EXPECT_EQ(notes.lst, classic.lst);
    EXPECT_EQ(notes.sym, classic.sym);
    const std::string assigned = "a:\t.db 1\na = 5\n\t.dw a\n"; // a label assigned too
    EXPECT_EQ(assembleWith(assigned, FixPass::WhenNeeded, gnu).passes, 3);
    EXPECT_EQ(assembleWith(programWithoutLastingForwardValues, FixPass::WhenNeeded, gnu).passes, 2);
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
    // A temporary label above 127 is stored under its low byte: pass 0 gives it
    // an entry of its own, later lookups of the low byte find the newest entry.
    {"temporary label above 127 after its low byte", "3$:\tnop\n259$:\tnop\n\t.dw 3$\n"},
    {"low byte shared, read lasting", "3$:\tnop\n\t.ds 5\n259$:\tnop\n\t.ds 3$\nx:\t.dw x\n"},
    {"two above 127 sharing a low byte", "259$:\tnop\n\t.ds 3$\n515$:\tnop\nx:\t.dw x\n"},
    {"repeat count", "\t.rept n\n\tnop\n\t.endr\nx:\t.dw x\nn = 2\n"},
    {"binary include offset and count", "\t.incbin \"prog.ASM\", n, n\nx:\t.dw x\nn = 2\n"},
    {"reserve count inside an expansion",
     "\t.macro r c\n\t.ds \\c\n\t.endm\n\tr n\nx:\t.dw x\nn = 2\n"},
    {"temporary label defined twice in an expansion",
     "\t.macro t\n\t.dw 1$\n1$:\t.db 1\n1$:\t.db 2\n\t.dw 1$\n\t.endm\nx:\tt\n\t.dw x\n"},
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

// Random programs of labels and temporary labels referred to before and after
// their definitions, in every kind of statement. Temporary label numbers run
// from 0 to 65535 and often share a low byte (only 0 to 127 can be found
// again, under the low byte), and a scope often holds more than eight of them
// (then their lookups go through the index). Each program takes one style of
// temporary label numbers, and half the programs read values that outlast
// their line only from names defined before, so that many need no pass 1.
class ProgramGenerator {
  public:
    // withMacros: the programs also define and invoke macros and repeat
    // blocks, with temporary labels and lasting values inside the expansions.
    explicit ProgramGenerator(unsigned seed, bool withMacros = false)
        : random_(seed), withMacros_(withMacros) {}

    std::string next() {
        style_ = static_cast<Style>(pick(0, 3));
        backwardOnly_ = pick(0, 1) == 0;
        lowBytes_ = {pick(0, 255), pick(0, 127), pick(0, 255)};
        scopeNumbers_.clear();
        defined_ = 1;
        openIfs_ = 0;
        std::string text = "\t.globl ext\n";
        if (withMacros_)
            text += macroDefinitions;
        text += "L0:\n";
        int lines = pick(4, 40);
        for (int i = 0; i < lines; ++i)
            text += statement();
        while (openIfs_-- > 0)
            text += "\t.endif\n";
        return text;
    }

  private:
    enum Style {
        Distinct, // 0..127, each once per scope
        Repeated, // 0..11, repeated within a scope
        Shared,   // 0..65535 on a few low bytes, each once per scope
        Any,      // 0..65535
    };

    // Macros whose bodies hold temporary labels, forward references and
    // lasting values; one invokes another and one ends early by .mexit.
    static constexpr const char *macroDefinitions =
        "\t.macro tm a, b=1\n1$:\t.db \\a - L0 & 0FFh, \\b\n\tjr 1$\n\tjr 2$\n\tnop\n2$:\n\t.endm\n"
        "\t.macro res n\n\t.ds \\n & 3\n\t.ifb \\n\n\t.mexit\n\t.endif\n\ttm \\n\n\t.endm\n"
        "\t.macro lab name\n\\name\\()x:\t.dw \\name\\()x, 3$\n3$:\t.db 0\n\t.endm\n";

    // An invocation or a repeat block.
    std::string macroStatement() {
        switch (pick(0, 5)) {
        case 0:
            return "\ttm " + ref() + (pick(0, 1) ? ", 7\n" : "\n");
        case 1:
            return "\tres " + lastingRef() + " - L0\n";
        case 2:
            return "\t.rept " + lastingRef() + " - L0 & 3\n4$:\t.db " + temporary() +
                   " - L0\n\tjr 4$\n\t.endr\n";
        case 3:
            return "\t.irp r, " + ref() + ", " + ref() + "\n\t.dw \\r\n5$:\tjr 5$\n\t.endr\n";
        case 4:
            return "\t.irpc c, 12\n\t.db \\c\n\t.ds " + lastingRef() + " - L0 & \\c\n\t.endr\n";
        default:
            return "\tlab M" + digit(3) + "\n\tres\n";
        }
    }

    std::string statement() {
        if (withMacros_ && pick(0, 3) == 0)
            return macroStatement();
        switch (pick(0, 21)) {
        case 0:
        case 1:
            return labelDefinition();
        case 2:
            return "\t.db " + ref() + " - L0, " + ref() + " & 0FFh, " + temporary() + " - L0\n";
        case 3:
            return "\t.dw " + ref() + ", ext + 1, " + temporary() + "\n";
        case 4:
            return "\tjp " + ref() + "\n\tjr " + temporary() + "\n\tdjnz " + temporary() + "\n";
        case 5:
            return "\tld a," + ref() + " - L0(ix)\n\tld (iy+" + temporary() + " - L0),b\n";
        case 6:
            return "\t.ds " + lastingRef() + " - L0 & 7\n";
        case 7:
            return "v" + digit(2) + (pick(0, 3) ? " = " : " == ") + lastingRef() + " - L0 + v" +
                   digit(2) + "\n";
        case 8:
            return "\t.db v" + digit(2) + "\n";
        case 9:
            ++openIfs_;
            return "\t.if " + lastingRef() + " - L0 & 1\n\tnop\n";
        case 10:
            return conditionalEnd();
        case 11:
        case 12:
        case 13:
            return temporaryRun();
        case 14:
            return "\t. = . + " + digit(3) + "\n";
        case 15:
            return "\tjp " + lastingRef() + " - L0(iy)\n";
        case 16:
            return areaChange();
        case 17:
            return "\tcall ext\n\t.dw " + ref() + "\n";
        case 18:
            return lastingTemporary();
        case 19:
            return otherDirective();
        case 20:
            return instructions();
        default:
            return faultyLine();
        }
    }

    // name: (a new label, or one defined before), sometimes global (name::)
    std::string labelDefinition() {
        scopeNumbers_.clear();
        int n = defined_ < 9 ? defined_++ : pick(0, 9);
        return label(n) + (pick(0, 4) ? ":" : "::") + (pick(0, 1) ? "\n" : "\tnop\n");
    }

    // .endif, sometimes .else first, rarely a second .else (error i)
    std::string conditionalEnd() {
        if (openIfs_ == 0)
            return "\t.else\n"; // error i
        --openIfs_;
        switch (pick(0, 3)) {
        case 0:
            return "\t.else\n\t.db 1\n\t.endif\n";
        case 1:
            return "\t.else\n\t.else\n\tnop\n\t.endif\n";
        default:
            return "\t.endif\n";
        }
    }

    // Several temporary labels in a row, each with or without code.
    std::string temporaryRun() {
        std::string text;
        for (int count = pick(1, 12); count > 0; --count) {
            text += definedTemporary() + ":";
            text += pick(0, 2) == 0 ? "\n" : "\t.db " + temporary() + " - L0\n";
        }
        return text;
    }

    // A value that outlasts its line, read from a temporary label.
    std::string lastingTemporary() {
        std::string term = lastingTemporaryTerm();
        if (pick(0, 1))
            return "\t.ds " + term + " - L0 & 3\n";
        std::string t = "t" + digit(1);
        return t + " = " + term + " - L0\n\t.db " + t + "\n";
    }

    std::string areaChange() {
        switch (pick(0, 3)) {
        case 0:
            return "\t.area DATA\n";
        case 1:
            return "\t.area ABSA (ABS)\n\t.org 100h + (" + lastingRef() + " - L0 & 15)\n";
        case 2:
            return "\t. = " + lastingRef() + "\n";
        default:
            return "\t.area _CODE\n";
        }
    }

    std::string otherDirective() {
        const char *const lines[] = {
            "\t.even\n",         "\t.odd\n",           "\t.blkw 3\n",     "\t.ascii \"ab\"\n",
            "\t.asciz /x\\n/\n", "\t.radix x\n",       "\t.radix d\n",    "\t.module m\n",
            "\t.title T\n",      "\t.sbttl S\n",       "\t.page\n",       "\t.globl g, ext\n",
            "\t.byte 10, 0b1\n", "\t.word 'a, \"bc\n", "\t.blkb 2 * 3\n", "\t.hd64\n",
        };
        return lines[pick(0, static_cast<int>(std::size(lines)) - 1)];
    }

    std::string instructions() {
        const std::string lines[] = {
            "\tld hl," + ref() + "\n",
            "\tld (" + ref() + "),a\n",
            "\tld (ix+" + digit(3) + "),#" + ref() + " - L0\n",
            "\tbit 3,(iy+2)\n\tset " + digit(7) + ",a\n",
            "\trst 8\n\tim 1\n",
            "\tin a,(" + ref() + " - L0)\n\tout (c),a\n",
            "\tadd ix,de\n\tex (sp),hl\n\tpush af\n\tpop iy\n",
            "\tmlt bc\n\ttst 3\n", // HD64180 rows: o before .hd64
            "\tjr nz," + ref() + "\n\tret z\n",
            "\tsub " + ref() + " - L0\n\tand (hl)\n\trlc (ix+1)\n",
        };
        return lines[pick(0, static_cast<int>(std::size(lines)) - 1)];
    }

    // Lines with errors, and lines holding several statements.
    std::string faultyLine() {
        switch (pick(0, 5)) {
        case 0:
            return "\tbogus 1\n";
        case 1:
            return "\t.db 1, (\n"; // q abandons the line
        case 2:
            return label(pick(0, defined_ - 1)) + " = 5\n"; // m: a label assigned
        case 3:
            return label(pick(0, 9)) + ": " + definedTemporary() + ": nop\n";
        case 4:
            return "x = 1 .db x, " + temporary() + "\n";
        default:
            return temporary() + " nop\n"; // q: no colon
        }
    }

    // A temporary label number in the program's style.
    int temporaryNumber() {
        switch (style_) {
        case Distinct:
            return pick(0, 127);
        case Repeated:
            return pick(0, 11);
        case Shared:
            return lowBytes_[static_cast<size_t>(pick(0, 2))] +
                   256 * (pick(0, 1) ? 0 : pick(1, 255));
        default:
            return pick(0, 65535);
        }
    }

    // The text n$ of a temporary label to define; in the styles that want it,
    // a number the scope has not used yet.
    std::string definedTemporary() {
        int number = temporaryNumber();
        bool once = style_ == Distinct || style_ == Shared;
        for (int tries = 0; once && scopeNumbers_.count(number) != 0 && tries < 10; ++tries)
            number = temporaryNumber();
        scopeNumbers_.insert(number);
        return std::to_string(number) + "$";
    }

    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
    std::string digit(int high) { return std::to_string(pick(0, high)); }
    static std::string label(int n) { return "L" + std::to_string(n); }
    std::string ref() { return label(pick(0, 9)); }
    std::string temporary() { return std::to_string(temporaryNumber()) + "$"; }
    // A label for a value that outlasts its line: one defined already, or in
    // the other half of the programs sometimes any label.
    std::string lastingRef() {
        return !backwardOnly_ && pick(0, 3) == 0 ? ref() : label(pick(0, defined_ - 1));
    }
    // The same for a temporary label: one the scope has defined, if any.
    std::string lastingTemporaryTerm() {
        if (scopeNumbers_.empty() || (!backwardOnly_ && pick(0, 3) == 0))
            return backwardOnly_ ? label(pick(0, defined_ - 1)) : temporary();
        auto it = scopeNumbers_.begin();
        std::advance(it, pick(0, static_cast<int>(scopeNumbers_.size()) - 1));
        return std::to_string(*it) + "$";
    }

    std::mt19937 random_;
    bool withMacros_ = false; // macro invocations and repeat blocks among the statements
    Style style_ = Distinct;
    bool backwardOnly_ = false;   // lasting values read only names defined before
    std::array<int, 3> lowBytes_; // the low bytes of the Shared style
    std::set<int> scopeNumbers_;  // temporary labels defined in the current scope
    int defined_ = 0;             // labels L0 .. L(defined_ - 1) written so far
    int openIfs_ = 0;             // .if without .endif so far
};

// Assembles each program of the generator with and without the shortcut under
// -los, -losg and -losa in turn and expects the same outputs.
void expectRandomProgramsAlike(ProgramGenerator &generator, int programs) {
    int twoPassRuns = 0;
    const std::vector<std::string> optionSets[] = {{"-los"}, {"-losg"}, {"-losa"}};
    for (int i = 0; i < programs; ++i) {
        std::string source = generator.next();
        const std::vector<std::string> &options = optionSets[i % 3];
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

TEST(Passes, RandomProgramsComeOutAlikeWithAndWithoutPassOne) {
    ProgramGenerator generator(20261222);
    expectRandomProgramsAlike(generator, 400);
}

TEST(Passes, RandomProgramsWithMacrosComeOutAlikeWithAndWithoutPassOne) {
    ProgramGenerator generator(20261225, true);
    expectRandomProgramsAlike(generator, 300);
}

} // namespace

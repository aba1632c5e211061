// Conditions: the word lookup and the zero-test register list as units, and
// end to end every condition word, comparison, dot comparison, decrement
// form and error, each inside an if (jump on false to __el000) or a do loop.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "conditions.h"
#include "translation_runner.h"

namespace {

using morveltest::checkRows;

// The expected codes are positions in the word table, with -1 for no match. The lookup compares
// letter for letter, so "Z" misses although "z" is 4, and "nzz" misses although it begins with
// "nz". For "nc" the earlier position 19 wins, which decides the jump spelling: 19 pairs with "cy"
// at 18, while 31 pairs with "c" at 30.
TEST(ConditionsTest, WordLookupTakesTheFirstEqualEntry) {
    struct Row {
        const char *word;
        int code;
    };
    const Row rows[] = {
        {"o", 0},  {"z", 4},      {"1", 16},    {"0", 17}, {"nc", 19}, // "nc" stands at 19 and 31
        {"c", 30}, {"xloop", 34}, {"loop", 35}, {"Z", -1}, {"q", -1},
        {"", -1},  {"nzz", -1}, // the caller lowers the word first
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.word);
        EXPECT_EQ(morvel::findConditionWord(row.word), row.code);
    }
}

// Capitals may be mixed freely within a name. This list decides when a comparison with 0 is
// written as an or of the register with itself instead of a cp.
TEST(ConditionsTest, ZeroTestRegistersAreTwoLettersInAnyCase) {
    for (const char *name : {"ax", "bx", "cx", "dx", "ah", "bh", "ch", "dh", "al", "bl", "cl", "dl",
                             "si", "di", "AX", "Si", "dI"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(morvel::isZeroTestRegister(name));
    }
    // The whole text must match: "eax" and "ax " contain a listed name but fail, and so do
    // two-letter registers outside the list. The refusal of "hl" is why hl == 0 becomes "cp hl,0"
    // in the Comparisons test.
    for (const char *name : {"a", "hl", "sp", "bp", "eax", "ax ", "", "ix"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(morvel::isZeroTestRegister(name));
    }
}

// if (word) jumps to __el000 with the jump of the opposite condition (code ^ 1).
TEST(ConditionsTest, EveryConditionWordGivesTheOppositeJump) {
    struct Row {
        const char *word;
        const char *jump; // jump taken when the word's condition is false
    };
    const Row rows[] = {
        {"o", "jno"},       {"no", "jo"},     {"b", "jp\tnc,"}, {"nb", "jp\tc,"},  {"z", "jp\tnz,"},
        {"nz", "jp\tz,"},   {"be", "ja"},     {"a", "jbe"},     {"s", "jns"},      {"ns", "js"},
        {"pe", "jpo"},      {"po", "jpe"},    {"l", "jge"},     {"ge", "jl"},      {"le", "jg"},
        {"g", "jle"},       {"1", "???"},     {"0", "jp"},      {"cy", "jp\tnc,"}, {"nc", "jp\tc,"},
        {"nae", "jp\tnc,"}, {"ae", "jp\tc,"}, {"e", "jne"},     {"ne", "je"},      {"nl", "jnge"},
        {"nge", "jnl"},     {"nbe", "jna"},   {"na", "jnbe"},   {"nle", "jng"},    {"ng", "jnle"},
        {"c", "jnc"},       {"p", "jnp"},     {"np", "jp"},     {"xloop", "loop"}, {"NE", "je"},
        {"Ge", "jl"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.word);
        checkRows({{row.word,
                    std::string("\tif (") + row.word + ") {}\n",
                    {std::string("\t") + row.jump + "\t__el000", "__el000:"},
                    {}}});
    }
    // Code 34's jump is two lines: "dec cx" without a tag, then TAB jz.
    checkRows({{"loop", "\tif (loop) {}\n", {"\tdec cx", "\tjz\t__el000", "__el000:"}, {}}});
    // With -t the tab between instruction and operand becomes a blank. The tab in front of jz
    // stays, but the dec line, which has no tab by default either side of cx, starts with a blank
    // here.
    checkRows(
        {{"loop with blanks", "\tif (loop) {}\n", {" dec cx", "\tjz __el000", "__el000:"}, {}}},
        {"-t"});
    // With -l a line ends in its source file and line number, set at column 32 with tab stops of
    // 8: "jz" needs two tabs after the label, and the label line needs three. The dec line gets
    // none because it is part of the jump's own text.
    checkRows({{"loop with tags",
                "\tif (loop) {}\n",
                {"\tdec cx", "\tjz\t__el000\t\t;~prog.m(1)", "__el000:\t\t\t;~prog.m(1)"},
                {}}},
              {"-l"});
}

// "!" swaps a code with its pair partner, and the jump on false swaps it again, so !z ends up
// jumping on z itself. In "!a == 5" it covers the whole comparison, not the operand a. A block's
// instructions are written before the jump, so the flags they leave are the ones the following
// word tests.
TEST(ConditionsTest, NegationAndFlagBlocks) {
    checkRows({
        {"'!' turns the condition round", "\tif (!z) {}\n", {"\tjp\tz,\t__el000", "__el000:"}, {}},
        {"'!' of a comparison",
         "\tif (!a == 5) {}\n",
         {"\tcp\ta,5", "\tjp\tz,\t__el000", "__el000:"},
         {}},
        {"a block sets the flags",
         "\tif ({ bit 3,a; } nz) {}\n",
         {"\tbit\t3,a", "\tjp\tz,\t__el000", "__el000:"},
         {}},
    });
}

// The operands go into a cp, and the jump that follows leaves when the comparison is false. The
// sign operators use the unsigned conditions: a < 10 leaves on nc. The dot words use the signed
// ones: .ge. leaves on jl. For "&" true means a nonzero result, so it leaves on z. The zero test
// applies to == and != and keeps the register as it was typed.
TEST(ConditionsTest, Comparisons) {
    checkRows({
        {"==", "\tif (a == 5) {}\n", {"\tcp\ta,5", "\tjp\tnz,\t__el000", "__el000:"}, {}},
        {"!=", "\tif (a != 5) {}\n", {"\tcp\ta,5", "\tjp\tz,\t__el000", "__el000:"}, {}},
        {"<", "\tif (a < 10) {}\n", {"\tcp\ta,10", "\tjp\tnc,\t__el000", "__el000:"}, {}},
        {">=", "\tif (a >= 10) {}\n", {"\tcp\ta,10", "\tjp\tc,\t__el000", "__el000:"}, {}},
        {">", "\tif (a > 10) {}\n", {"\tcp\ta,10", "\tjbe\t__el000", "__el000:"}, {}},
        {"<=", "\tif (a <= 10) {}\n", {"\tcp\ta,10", "\tja\t__el000", "__el000:"}, {}},
        {"&", "\tif (a & 1) {}\n", {"\ttest\ta,1", "\tjp\tz,\t__el000", "__el000:"}, {}},
        {"zero test of a listed register",
         "\tif (ax == 0) {}\n",
         {"\tor\tax,ax", "\tjp\tnz,\t__el000", "__el000:"},
         {}},
        {"zero test with !=, any case",
         "\tif (SI != 0) {}\n",
         {"\tor\tSI,SI", "\tjp\tz,\t__el000", "__el000:"},
         {}},
        {"other registers compare",
         "\tif (hl == 0) {}\n",
         {"\tcp\thl,0", "\tjp\tnz,\t__el000", "__el000:"},
         {}},
        {"only the text 0",
         "\tif (ax == 00) {}\n",
         {"\tcp\tax,00", "\tjp\tnz,\t__el000", "__el000:"},
         {}},
        {"no zero test for <",
         "\tif (ax < 0) {}\n",
         {"\tcp\tax,0", "\tjp\tnc,\t__el000", "__el000:"},
         {}},
        {"operands keep their groups",
         "\tif ((ix+2) == table[bx]) {}\n",
         {"\tcp\t(ix+2),table[bx]", "\tjp\tnz,\t__el000", "__el000:"},
         {}},
        {"dot comparison",
         "\tif (a .ge. 10) {}\n",
         {"\tcp\ta,10", "\tjl\t__el000", "__el000:"},
         {}},
        {"dot word in capitals",
         "\tif (a .GE. b) {}\n",
         {"\tcp\ta,b", "\tjl\t__el000", "__el000:"},
         {}},
    });
}

// --b is true while the result is not zero, so an if leaves on z. In a do the jump is taken on
// true, which for cx is what the loop instruction does in one step: decrement and jump unless
// zero. That form is tied to the spellings "cx" and "CX"; "Cx" gets a separate dec and jump. !--cx
// uses the two-line jump of code 34.
TEST(ConditionsTest, Decrements) {
    checkRows({
        {"--b", "\tif (--b) {}\n", {"\tdec\tb", "\tjp\tz,\t__el000", "__el000:"}, {}},
        {"!--b", "\tif (!--b) {}\n", {"\tdec\tb", "\tjp\tnz,\t__el000", "__el000:"}, {}},
        {"--b compared",
         "\tif (--b >= 3) {}\n",
         {"\tdec\tb", "\tcp\tb,3", "\tjp\tc,\t__el000", "__el000:"},
         {}},
        {"--cx outside do decrements",
         "\tif (--cx) {}\n",
         {"\tdec\tcx", "\tjp\tz,\t__el000", "__el000:"},
         {}},
        {"do while (--cx) uses loop",
         "\tdo { nop; } while (--cx);\n",
         {"__do000:", "\tnop", "\tloop\t__do000", "__od000:"},
         {}},
        {"do while (--CX) too",
         "\tdo { nop; } while (--CX);\n",
         {"__do000:", "\tnop", "\tloop\t__do000", "__od000:"},
         {}},
        {"do while (--Cx) decrements",
         "\tdo { nop; } while (--Cx);\n",
         {"__do000:", "\tnop", "\tdec\tCx", "\tjp\tnz,\t__do000", "__od000:"},
         {}},
        {"do while (!--cx)",
         "\tdo { nop; } while (!--cx);\n",
         {"__do000:", "\tnop", "\tdec cx", "\tjz\t__do000", "__od000:"},
         {}},
    });
}

TEST(ConditionsTest, Errors) {
    checkRows({
        // The ")" was lookahead and is found; the body on the line is dropped.
        {"unknown flag word",
         "\tif (q) { nop; }\n\tinc a\n",
         {"\t???\t__el000", "\tinc\ta", "__el000:"},
         {"(1):*** Error Illegal condition (q)***"}},
        {"unknown flag word is shown lowered",
         "\tif (Q) {}\n",
         {"\t???\t__el000", "__el000:"},
         {"(1):*** Error Illegal condition (q)***"}},
        {"!unknown gives code 16",
         "\tif (!q) {}\n",
         {"\tjp\t__el000", "__el000:"},
         {"(1):*** Error Illegal condition (q)***"}},
        {"unknown dot word names the left operand",
         "\tif (a .xx. b) {}\n",
         {"\t???\t__el000", "__el000:"},
         {"(1):*** Error Illegal condition (a)***", "(1):*** Error Missing  ())***"}},
        {"unknown compare operator",
         "\tif (a = 5) {}\n\tnop;\n",
         {"\t???\t__el000", "__el000:"},
         {"(1):*** Error Illegal compare operator (=)***", "(2):*** Error Missing  ())***"}},
    });
}

} // namespace

// Statement dispatcher and simple statements, end to end: morvel -S on small
// sources; the whole .asm bytes (CR LF, TABs), the error lines and the status
// are compared with texts worked out by hand.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "translation_runner.h"

namespace {

using morveltest::checkRows;
using morveltest::consoleWithErrors;
using morveltest::translateSource;
using morveltest::TranslationRow;

// A row holds a title, the source, the expected .asm lines and the expected error lines. Spacing
// shrinks to its first character: in "ld  a ,  b" the gap after ld becomes the separator TAB, and
// the two blanks after the comma become one. A comment swallows its line end, so "inc c" on the
// next line joins the open instruction unless a ';' closed it before the comment.
TEST(StatementsTest, InstructionsAreCopiedItemByItem) {
    checkRows({
        {"operands", "\tld a,b\n", {"\tld\ta,b"}, {}},
        {"one blank after an item survives", "\tld a, b\n", {"\tld\ta, b"}, {}},
        {"a TAB after an item survives as a TAB", "\tld a,\tb\n", {"\tld\ta,\tb"}, {}},
        {"more spacing shrinks to its first character", "\tld  a ,  b\n", {"\tld\ta , b"}, {}},
        {"column one keeps its name at the line start", "buf ds 10\n", {"buf\tds 10"}, {}},
        {"first operand loses its parentheses", "\tld (hl),a\n", {"\tld\thl,a"}, {}},
        {"later operands keep them", "\tld a,(hl)\n", {"\tld\ta,(hl)"}, {}},
        {"a literal is one item", "\tdb 'a;b', 0\n", {"\tdb\t'a;b', 0"}, {}},
        {"';' ends the instruction", "\tnop; inc a\n", {"\tnop", "\tinc\ta"}, {}},
        {"no operands", "\tnop\n\texx\n", {"\tnop", "\texx"}, {}},
        {"capitals are no keywords", "\tNOP\n\tIF z\n", {"\tNOP", "\tIF\tz"}, {}},
        {"return is ret", "\treturn\n\treturn nz\n", {"\tret", "\tret\tnz"}, {}},
        {"a comment continues the instruction on the next line",
         "\tld a,b // load\n\tinc c\n",
         {"\tld\ta,b inc c"},
         {}},
        {"a comment ended by ';' does not",
         "\tld a,b; // load\n\tinc c\n",
         {"\tld\ta,b", "\tinc\tc"},
         {}},
        {"a line longer than 255 characters",
         "\tdb " + std::string(300, 'x') + "\n",
         {"\tdb\t" + std::string(300, 'x')},
         {}},
    });
}

// X = X op Z becomes the two-operand instruction, but mul and div name only the right operand, ax
// being implied. An assignment takes a single right operand: "a = b + 1" writes "ld a,b", and the
// '+' then fails as the start of a new statement. An error drops the rest of its line, which is
// why "a << 1" without '=' finds its operand b on the next line and writes "shl a,b".
TEST(StatementsTest, AssignmentsAndOperators) {
    checkRows({
        {"assignment", "\tcount = 10\n", {"\tld\tcount,10"}, {}},
        {"X = X + Z and X += Z",
         "\tcount = count + 1\n\tcount += 1\n",
         {"\tadd\tcount,1", "\tadd\tcount,1"},
         {}},
        {"assignment to parentheses keeps them", "\t(hl) = a\n", {"\tld\t(hl),a"}, {}},
        {"every operator row",
         "\thl++\n\thl--\n\ta += b\n\ta -= b\n\ta +< b\n\ta -< b\n\ta &= b\n\ta |= b\n"
         "\ta ^= b\n\ta <<= 1\n\ta >>= 2\n",
         {"\tinc\thl", "\tdec\thl", "\tadd\ta,b", "\tsub\ta,b", "\tadc\ta,b", "\tsbc\ta,b",
          "\tand\ta,b", "\tor\ta,b", "\txor\ta,b", "\tshl\ta,1", "\tshr\ta,2"},
         {}},
        {"X = X op Z for every op",
         "\ta = a - b\n\ta = a & b\n\ta = a | b\n\ta = a ^ b\n\tax = ax * bx\n\tax = ax / cx\n",
         {"\tsub\ta,b", "\tand\ta,b", "\tor\ta,b", "\txor\ta,b", "\tmul\tbx", "\tdiv\tcx"},
         {}},
        {"X = X alone", "\ta = a;\n", {}, {"(1):*** Error Both Operand are the same (;)***"}},
        {"X = X with another operator",
         "\ta = a << 1\n",
         {},
         {"(1):*** Error Both Operand are the same (<<)***"}},
        {"the assignment ends at its right side",
         "\ta = b + 1\n",
         {"\tld\ta,b"},
         {"(1):*** Error Missing Identifier (+)***"}},
        {"no compound '*='",
         "\tax *= bx\n\tnop\n",
         {"\tnop"},
         {"(1):*** Error Illegal Operator (*)***"}},
        {"comparisons are no statements",
         "\ta == b\n",
         {},
         {"(1):*** Error Illegal Operator (==)***"}},
        {"shift without '=' reads its operand after the dropped line",
         "\ta << 1\n\tb\n",
         {"\tshl\ta,b"},
         {"(1):*** Error Missing  (=)***"}},
    });
}

TEST(StatementsTest, LabelsFunctionsAndCalls) {
    checkRows({
        {"label", "loop1:\n", {"loop1:"}, {}},
        {"public label", "main::\n", {"\tpublic\tmain", "main:"}, {}},
        {"label then an instruction on its line", "start: ld a,b\n", {"start:", "\tld\ta,b"}, {}},
        {"indented call", "\tprint()\n", {"\tcall\tprint"}, {}},
        {"function in column one",
         "print() {\n\tld a,b\n\tprint()\n}\n\tnop\n",
         {"print:", "\tld\ta,b", "\tcall\tprint", "\tret", "\tnop"},
         {}},
        {"function without its brace",
         "main()\n\tnop;\n}\n",
         {"main:", "\tret"},
         {"(2):*** Error Missing func ({)***"}},
        {"statement starting with neither name nor ';'",
         "\t, a\n}\n",
         {},
         {"(1):*** Error Missing Identifier (,)***", "(2):*** Error Missing Identifier (})***"}},
    });
}

// A '#' gives way to a TAB and the rest of the line follows untouched, trailing blanks included; a
// '.' is kept after the TAB. Raw text gets no TAB at all, and the lines with "{*" and "*}" leave
// nothing in the output.
TEST(StatementsTest, PassedLinesAndRawBlocks) {
    checkRows({
        {"'#' line", "#org 100h\n", {"\torg 100h"}, {}},
        {"'#' copies the rest unchanged", "\t# ld a , b  \n", {"\t ld a , b  "}, {}},
        {"'.' line is a directive", ".area _CODE\n", {"\t.area _CODE"}, {}},
        {"raw block", "{*\n raw  text\n*}\n\tnop\n", {" raw  text", "\tnop"}, {}},
        {"empty statements", ";;\n\t;\n", {}, {}},
    });
}

// The condition is turned round to jump past the body, so z becomes "jp nz" to __el000. To know
// whether an else follows, the if must read one token too many, and that token must still be
// translated as if freshly read: the ret after "inc a" may not take "ld a,b" as its operands. In
// the last row the input ends inside the block, and the closing label is written all the same.
TEST(StatementsTest, ColumnOneAndLookaheadAcrossLines) {
    checkRows({
        {"if in column one writes its instruction at the line start",
         "if (z) inc a\n",
         {"\tjp\tnz,\t__el000", "inc\ta", "__el000:"},
         {}},
        // A name alone on its line is a whole statement also when it was
        // taken as lookahead (by the braced block, the function body, the if).
        {"a lone name taken as lookahead stands alone",
         "\tif (z) {\n\tnop\n\tinc a\n\t}\n",
         {"\tjp\tnz,\t__el000", "\tnop", "\tinc\ta", "__el000:"},
         {}},
        {"with ';' it stands alone",
         "\tif (z) {\n\tnop;\n\tinc a\n\t}\n",
         {"\tjp\tnz,\t__el000", "\tnop", "\tinc\ta", "__el000:"},
         {}},
        {"a lone name before '}'",
         "\tif (z) {\n\tret\n\t}\n",
         {"\tjp\tnz,\t__el000", "\tret", "__el000:"},
         {}},
        {"the if looked ahead for else",
         "\tif (z) inc a\n\tret\n\tld a,b\n",
         {"\tjp\tnz,\t__el000", "\tinc\ta", "__el000:", "\tret", "\tld\ta,b"},
         {}},
        {"return and exx alone in a function body",
         "main() {\n\texx\n\treturn\n}\n",
         {"main:", "\texx", "\tret", "\tret"},
         {}},
        {"a keyword still reads on over the line end",
         "\twhile (z) {\n\tbreak\n\t;\n\t}\n",
         {"__wh000:", "\tjp\tnz,\t__ew000", "\tjp\t__ew000", "\tjp\t__wh000", "__ew000:"},
         {}},
        {"a name followed by a comment reads on, as everywhere",
         "\tif (z) {\n\tnop // c\n\tinc a\n\t}\n",
         {"\tjp\tnz,\t__el000", "\tnop\tinc a", "__el000:"},
         {}},
        {"a lone name at the outer level stands alone",
         "\tnop\n\tld a,b\n",
         {"\tnop", "\tld\ta,b"},
         {}},
        // The lookahead token of the last line is still translated at the end of input.
        {"lookahead at the end of input",
         "\tif (z) inc a\n\tret\n",
         {"\tjp\tnz,\t__el000", "\tinc\ta", "__el000:", "\tret"},
         {}},
        {"lookahead of a last line without LF",
         "\tif (z) {\n\tret",
         {"\tjp\tnz,\t__el000", "\tret", "__el000:"},
         {}},
    });
}

TEST(StatementsTest, SeparatorsAndTags) {
    // Options apply to every row of a call, so each option set needs its own checkRows. With -t
    // each separator TAB becomes one blank, while labels still start in column one.
    checkRows({{"blank separators",
                "\tld a,b\n\ta += 1\nx: nop;\n",
                {" ld a,b", " add a,1", "x:", " nop"},
                {}}},
              {"-t"});
    // Tags are moved to column 32 by TABs. "\tld\ta,b" ends at column 19 and needs two, by way of
    // 24; "next:" ends at column 5 and needs four. The '#' line still counts as a source line but
    // gets no tag.
    checkRows({{"tags on generated lines, none on '#' lines",
                "\tld a,b\nnext:\n#org 100h\n",
                {"\tld\ta,b\t\t;~prog.m(1)", "next:\t\t\t\t;~prog.m(2)", "\torg 100h"},
                {}}},
              {"-l"});
}

// Statements nested inside each other without opening nesting entries (for
// inits, function definitions) stop the run instead of exhausting the stack.
TEST(StatementsTest, TooDeepRecursionIsFatal) {
    struct Row {
        const char *title;
        std::string source;
    };
    // Neither text closes what it opens; the run has to stop before the end of the input matters.
    // 300 levels are well past the limit of 256.
    std::string functions;
    for (int i = 0; i < 300; ++i)
        functions += "f() { ";
    // The leading TAB keeps the first for out of column one. Each init part is itself a statement,
    // here the next for, so the depth grows by one with each "for (".
    std::string fors = "\t";
    for (int i = 0; i < 300; ++i)
        fors += "for (";
    const Row rows[] = {{"function definitions", functions + "\n"}, {"for inits", fors + "\n"}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.title);
        morveltest::Translation t = translateSource(row.source);
        // Status 9 is that of a fatal stop, unlike ordinary errors, after which translation goes
        // on.
        EXPECT_EQ(t.status, 9);
        // The console is compared whole: after the file name there is a single message, so nothing
        // more may be reported once the limit is hit.
        EXPECT_EQ(t.console,
                  "prog.m\nprog.m(1):*** Error  FATAL>  (STATEMENT DEPTH OVERFLOW(256))***\n");
    }
}

} // namespace

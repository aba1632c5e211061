// Macros, repeat blocks and .incbin. The natural test: a source with macros
// assembles to the same REL and SYM files as the same source expanded by
// hand. Then every error rule once with its console lines, the limits, and
// the pieces (argument splitting, substitution) on their own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "talbrin_harness.h"

namespace {

using namespace talbrintest;

// Both sources of a row are assembled on their own and their REL and SYM files are compared as
// whole texts. A row therefore has to define the same ordinary labels and symbols on both sides,
// not just emit the same bytes.
struct Pair {
    // Names the row in the failure trace, since all rows share the same checks.
    const char *what;
    std::string withMacros; // prog.ASM
    std::string byHand;     // the same program expanded by hand
    // Both runs of a row get this file, even when the hand-expanded source does not include it. In
    // the .include row only the macro body reads it, and byHand has its bytes written out.
    std::string include;    // inc.ASM beside it, when not empty
};

// A run of prog.ASM with -os, and inc.ASM when given.
Outcome assembleWithInclude(const std::string &source, const std::string &include) {
    // A fresh directory for each call keeps the files of one run out of the next, so the two runs
    // of a pair can use the same name, prog, and nothing that depends on the name can differ.
    TempDir dir;
    writeFile(dir / "prog.ASM", source);
    // An empty text means no inc.ASM at all, so a row cannot ask for an include file that exists
    // but is empty.
    if (!include.empty())
        writeFile(dir / "inc.ASM", include);
    return runIn(dir, {"-os", "prog"});
}

// The length is chosen so that the first piece of the expanded line comes to exactly 127
// characters. It must stay defined before pairs: both are initialized at run time in the order
// they stand in this file, and pairs builds two of its texts from it.
const std::string longText(117, 'x');

// Arguments are substituted as text, so the hand side keeps expressions unevaluated: down 3 passes
// on 3-1, then 3-1-1, and stops when .if sees 3-1-1-1, which is 0. Labels private to an expansion
// have no counterpart by hand, so those rows write the jump relative to the current address: jr 2$
// to the statement right behind it becomes jr .+2. In the row with loc: the jump back to the outer
// 1$ is written jr top, because by hand loc: would have ended the scope of that 1$.
const Pair pairs[] = {
    {"ldw, delay, .rept and .irp together",
     "\t.macro\tldw reg, val=0\n\tld\t\\reg,#\\val\n\t.endm\n"
     "\t.macro\tdelay n\n\tld\tb,#\\n\n1$:\tdjnz\t1$\n\t.endm\n"
     "start:\tldw\thl, 1234h\n\tldw\tde\n\tdelay\t10\n"
     "\t.rept\t2\n\tnop\n\t.endr\n\t.irp\tr, bc, hl\n\tpush\t\\r\n\t.endr\n",
     "start:\tld\thl,#1234h\n\tld\tde,#0\n\tld\tb,#10\n1$:\tdjnz\t1$\n"
     "\tnop\n\tnop\n\tpush\tbc\n\tpush\thl\n",
     ""},
    {"parameters, defaults, missing and empty arguments",
     "\t.macro three, a, b = 5 , c=7\n\t.db \\a, \\b, \\c\n\t.endm\n"
     "\tthree 1\n\tthree 1,,3\n\tthree 1, 2, 3 ; comment\n\tTHREE 9, , \n",
     "\t.db 1, 5, 7\n\t.db 1, 5, 3\n\t.db 1, 2, 3\n\t.db 9, 5, 7\n", ""},
    {"a default with blanks, parentheses and a comma inside them",
     "\t.macro m, a=( 1, 2 ) , b\n\t.ascii /\\a/\n\t.db 0\\b\n\t.endm\n\tm\n\tm ,4\n",
     "\t.ascii /( 1, 2 )/\n\t.db 0\n\t.ascii /( 1, 2 )/\n\t.db 04\n", ""},
    {"parameter names of more than 8 characters and in any case",
     "\t.macro m longparameter, Other\n\t.db \\LONGPARAMETER, \\other, \\longpara\n\t.endm\n"
     "\tm 1, 2\n",
     "\t.db 1, 2, 1\n", ""},
    {"parentheses group commas, an unmatched ) does not",
     "\t.macro txt a, b\n\t.ascii /\\a/\n\t.db \\b\n\t.endm\n"
     "\ttxt (x,(y,z)), 3\n\ttxt ), 4\n",
     "\t.ascii /(x,(y,z))/\n\t.db 3\n\t.ascii /)/\n\t.db 4\n", ""},
    {"a closed quoted text keeps its commas, semicolons and quotes",
     "\t.macro print msg, n\n\t.ascii \\msg\n\t.db \\n\n\t.endm\n"
     "\tprint \"Hi, you; \\\"two\\\" (\", 1\n",
     "\t.ascii \"Hi, you; \\\"two\\\" (\"\n\t.db 1\n", ""},
    {"character constants: ',' and 'a ' are one unit each",
     "\t.macro two a, b\n\t.db \\a\n\t.db \\b\n\t.endm\n"
     "\ttwo ',', 1\n\ttwo 'a ', 5\n\ttwo '(', ')'\n\ttwo ';', '\\''\n",
     "\t.db ','\n\t.db 1\n\t.db 'a '\n\t.db 5\n\t.db '('\n\t.db ')'\n"
     "\t.db ';'\n\t.db '\\''\n",
     ""},
    {"\\() joins a parameter to what follows; a lone backslash stays",
     "\t.macro pair v\n\t.db \\v\\()h, \\v\n\tjr \\()x\\()\\v\\()\\()\n"
     "\\()x\\()\\v\\():\t.ascii \"a\\tb\\\\\"\n\t.endm\n\tpair 10\n",
     "\t.db 10h, 10\n\tjr x10\nx10:\t.ascii \"a\\tb\\\\\"\n", ""},
    // A name runs as far as its letters and digits: \tb is no \t.
    {"a parameter named t takes the escape's letter as a whole name",
     "\t.macro m t\n\t.ascii \"a\\t b\\tb\"\n\t.endm\n\tm x\n", "\t.ascii \"ax b\\tb\"\n", ""},
    {"nested invocations and a recursion that ends",
     "\t.macro inner v\n\t.db \\v\n\t.endm\n"
     "\t.macro outer v\n\tinner \\v\n\tinner \\v+1\n\t.endm\n"
     "\t.macro down n\n\t.if \\n\n\t.db \\n\n\tdown \\n-1\n\t.endif\n\t.endm\n"
     "\touter 5\n\tdown 3\n",
     "\t.db 5\n\t.db 5+1\n\t.db 3\n\t.db 3-1\n\t.db 3-1-1\n", ""},
    {"a macro that defines a macro",
     "\t.macro maker name, value\n\t.macro \\name\n\t.db \\value\n\t.endm\n\t.endm\n"
     "\tmaker one, 1\n\tmaker two, 2\n\ttwo\n\tone\n",
     "\t.db 2\n\t.db 1\n", ""},
    {"\\() inside an inner .irp survives the macro's expansion",
     "\t.macro regs a, b\n\t.irp r, \\a, \\b\n\t.db \\r\\()h\n\t.endr\n\t.endm\n"
     "\tregs 1, 2\n",
     "\t.db 1h\n\t.db 2h\n", ""},
    {".rept 0, 1 and many, with a count from a symbol",
     "n = 3\n\t.rept 0\n\t.db 9\n\t.endr\n\t.rept 1\n\t.db 1\n\t.endr\n"
     "\t.rept n * 100 ; a comment\n\tnop\n\t.endr\n",
     "n = 3\n\t.db 1\n" +
         [] {
             // The lambda is called on the spot to build the text inside the table. Its 300 lines
             // must match the source's count, n * 100 with n = 3; a different number here would
             // change the REL file of the hand version and fail the row.
             std::string nops;
             for (int i = 0; i < 300; ++i)
                 nops += "\tnop\n";
             return nops;
         }(),
     ""},
    {".irp with arguments, with none, and .irpc with text and with none",
     "\t.irp v, 1, (2,3), \"a,b\"\n\t.ascii /\\v/\n\t.endr\n"
     "\t.irp v,\n\t.db 7\\v\n\t.endr\n"
     "\t.irpc c,  a b; comment\n\t.ascii /\\c/\n\t.endr\n"
     "\t.irpc c,\n\t.db 8\n\t.endr\n",
     "\t.ascii /1/\n\t.ascii /(2,3)/\n\t.ascii /\"a,b\"/\n\t.db 7\n"
     "\t.ascii /a/\n\t.ascii / /\n\t.ascii /b/\n",
     ""},
    {".mexit inside .ifb ends the expansion; .ifnb",
     "\t.macro opt a, b\n\t.db \\a\n\t.ifb \\b\n\t.mexit\n\t.endif\n\t.db \\b\n"
     "\t.ifnb \\b\n\t.db 0\n\t.endif\n\t.endm\n"
     "\topt 1\n\topt 2, 3\n\t.rept 5\n\t.db 4\n\t.mexit\n\t.endr\n",
     "\t.db 1\n\t.db 2\n\t.db 3\n\t.db 0\n\t.db 4\n", ""},
    {"temporary labels are private to each expansion and repetition",
     "\t.macro wait\n1$:\tdjnz 1$\n\tjr 2$\n2$:\n\t.endm\n"
     "start:\tnop\n1$:\tnop\n\twait\n\twait\n\tjr 1$\n"
     "\t.rept 2\n3$:\tjr 3$\n\t.endr\n\tjr 1$\n",
     "start:\tnop\n1$:\tnop\n\tdjnz .\n\tjr .+2\n\tdjnz .\n\tjr .+2\n\tjr 1$\n"
     "\tjr .\n\tjr .\n\tjr 1$\n",
     ""},
    {"an ordinary label in a body starts a scope inside the expansion only",
     "\t.macro m\nloc:\tnop\n1$:\tjr 1$\n\t.endm\n"
     "top:\n1$:\tnop\n\tm\n\tjr 1$\n",
     "top:\n1$:\tnop\nloc:\tnop\n\tjr .\n\tjr top\n", ""},
    {".include inside a body, an invocation inside an include",
     "\t.macro m v\n\t.db \\v\n\t.include \"inc.ASM\"\n\t.db \\v+1\n\t.endm\n"
     "\tm 1\n",
     "\t.db 1\n\t.db 10\n\t.db 2\n\t.db 1+1\n", "\t.db 10\n\t.macro m2\n\t.db 2\n\t.endm\n\tm2\n"},
    {"an expanded line longer than 127 characters is cut in pieces",
     // 9 + 117 + 1 characters make the first piece, the nop the second.
     "\t.macro m t\n\t.ascii /\\t/\tnop\n\t.endm\n\tm " + longText + "\n",
     "\t.ascii /" + longText + "/\tnop\n", ""},
    {"macro names and symbol names are apart; labels before invocations",
     "\t.macro loop\n\tnop\n\t.endm\nloop:\tloop\n\tjp loop\nx = 4 loop\n",
     "loop:\tnop\n\tjp loop\nx = 4\n\tnop\n", ""},
    {"skipped conditionals skip openers, closers and invocations",
     "\t.macro m\n\t.db 1\n\t.endm\n\t.if 0\n\tm\n\t.macro m\n\t.endm\n\t.endr\n"
     "\t.ifb x\n\t.endif\n\t.else\n\tm\n\t.endif\n",
     "\t.db 1\n", ""},
};

// The check is by equivalence and needs no expected bytes: whatever the hand-expanded source gives
// is the reference for the macro source.
TEST(Macros, ExpandAsTheSourceExpandedByHand) {
    for (const Pair &pair : pairs) {
        SCOPED_TRACE(pair.what);
        Outcome macros = assembleWithInclude(pair.withMacros, pair.include);
        Outcome hand = assembleWithInclude(pair.byHand, pair.include);
        // The reference has to assemble without messages first. Otherwise two sources that fail in
        // the same way would compare equal and the row would prove nothing.
        EXPECT_EQ(hand.err, "");
        EXPECT_EQ(macros.err, "");
        EXPECT_EQ(macros.status, 0);
        // The whole REL text is compared, not only its code bytes, so a difference in any other
        // record fails the row too.
        EXPECT_EQ(macros.rel, hand.rel);
        // The symbol listing shows a label that an expansion lost, added or placed at another
        // address.
        EXPECT_EQ(macros.sym, hand.sym);
    }
}

// The macro is opened in prog.ASM and closed by the first line of next.ASM, whose second line then
// expands it to a single .db 1. The end of a source file on the command line does not close a
// block while another file follows, unlike the end of an include file, which has its own row in
// errorRows.
TEST(Macros, ABlockRunsOnIntoTheNextSourceFile) {
    TempDir dir;
    writeFile(dir / "prog.ASM", "\t.macro m\n\t.db 1\n");
    writeFile(dir / "next.ASM", "\t.endm\n\tm\n");
    Outcome macros = runIn(dir, {"-os", "prog", "next"});
    // The reference is one file with the one byte the invocation leaves; the split over two files
    // must not show in the REL file.
    Outcome hand = assemble("\t.db 1\n", {"-os"});
    // An i here would mean that the end of prog.ASM closed the block, or that .endm in next.ASM
    // found none open.
    EXPECT_EQ(macros.err, "");
    EXPECT_EQ(macros.rel, hand.rel);
}

// One error rule: a source, its console lines and the code it leaves.
struct ErrorRow {
    const char *what;
    std::string source;
    std::string err;  // console lines
    // The first two bytes are the address, low byte first, and the code follows: 00 00 01 01 02 is
    // 01 01 02 at address 0. The text is empty when the source leaves no code.
    std::string code; // codeLines of the REL file
};

// Most rows go on after the faulty line, so that code shows what the error left behind. In the
// last row n counts the expansions that ran: 64 of them raise it to 64, the 65th invocation is
// refused, and .db n gives 40 in hexadecimal. Its error has number 6, the line of the outermost
// invocation, however deep it arises.
const ErrorRow errorRows[] = {
    {"the wrong closer closes the block with i", "\t.rept 2\n\t.db 1\n\t.endm\n\t.db 2\n",
     "i 0003\n", "00 00 01 01 02"},
    {".endr closing a macro", "\t.macro m\n\t.db 1\n\t.endr\n\tm\n", "i 0003\n", "00 00 01"},
    {"a label before a closer: q, closed, the label not defined",
     "\t.macro m\n\t.db 1\nx:\t.endm\n\tm\n\t.dw x\n", "q 0003\nu 0005\n", "00 00 01 00 00"},
    {"a label before an inner closer: q when read and when expanded",
     "\t.macro m\n\t.rept 1\n\t.db 1\n1$:\t.endr\n\t.endm\n\tm\n", "q 0004\nq 0006\n", "00 00 01"},
    {"a closer with no open block: i, and q beside it after a label",
     "\t.endm\n\t.endr\nx:\t.endr\n", "i 0001\ni 0002\niq 0003\n", ""},
    {"a block left open at the end of the source, before the open .if",
     "\t.if 1\n\t.macro m\n\t.db 1\n", "i 0003\ni 0003\n", ""},
    {"a block left open at the end of an include file",
     "\t.include \"inc.ASM\"\n\t.db 2\n\t.endm\n", "i 0003\ni 0005\n", "00 00 01 02"},
    // The opening line is one only once expanded, so the body does not nest it.
    {"a block left open at the end of an expansion",
     "\t.macro m op\n\t\\op 2\n\t.endm\n\tm .rept\n\t.db 3\n\t.endr\n", "i 0004\ni 0006\n",
     "00 00 03"},
    {"a .macro without a name", "\t.macro\n\t.db 1\n\t.endm\n\t.db 2\n", "q 0001\n", "00 00 02"},
    {"a .rept whose count raises q: nothing expands, the body is read",
     "\t.rept (\n\t.db 1\n\t.endr\n\t.db 2\n", "q 0001\n", "00 00 02"},
    {".irp without a parameter name, .irpc without the comma",
     "\t.irp , 1\n\t.db 1\n\t.endr\n\t.irpc c\n\t.db 2\n\t.endr\n", "q 0001\nq 0004\n", ""},
    {"a macro named after an instruction, a directive, an option or .hd64",
     "\t.macro nop\n\t.db 1\n\t.endm\n\t.macro .IRPC\n\t.endm\n\t.macro abs\n\t.endm\n"
     "\t.macro .hd64\n\t.endm\n\t.macro mlt\n\t.endm\n\tnop\n",
     "m 0001\nm 0004\nm 0006\nm 0008\nm 0010\n", "00 00 00"},
    {"a macro defined twice: m, the first definition stays",
     "\t.macro m\n\t.db 1\n\t.endm\n\t.macro M a\n\t.db 2\n\t.endm\n\tm\n", "m 0004\n", "00 00 01"},
    {"parameters: no comma between, a duplicate, not a name, a comma with none after",
     "\t.macro a p q\n\t.endm\n\t.macro b p, P\n\t.endm\n\t.macro c 1\n\t.endm\n"
     "\t.macro d p,\n\t.endm\n\ta\n\tb\n\tc\n\td\n",
     "q 0001\nq 0003\nq 0005\nq 0007\no 0009\no 0010\no 0011\no 0012\n", ""},
    // The words after a ";" on an opening line with parameters are read as
    // statements, whether the list has one parameter or several.
    {"a comment after one parameter and after several reads the same",
     "\t.macro a p ; two words\n\t.endm\n\t.macro b p, q=1 ; two words\n\t.endm\n",
     "o 0001\no 0003\n", ""},
    {"a taken name with faulty parameters: m, then q", "\t.macro ld a b\n\t.endm\n", "mq 0001\n",
     ""},
    {"an invocation before the definition", "\tm\n\t.macro m\n\t.db 1\n\t.endm\n\tm\n", "o 0001\n",
     "00 00 01"},
    {"more arguments than parameters: q, not expanded",
     "\t.macro m a\n\t.db \\a\n\t.endm\n\tm 1, 2\n\tm 3\n", "q 0004\n", "00 00 03"},
    {".else and .endif in an expansion match only its own conditionals",
     "\t.macro m\n\t.else\n\t.endif\n\t.db 1\n\t.endm\n\t.if 1\n\tm\n\t.else\n\t.db 2\n\t.endif\n",
     "i 0007\ni 0007\n", "00 00 01"},
    {"conditionals left open at the end of an expansion: one i, closed",
     "\t.macro m\n\t.if 1\n\t.if 0\n\t.endm\n\tm\n\t.db 1\n", "i 0005\n", "00 00 01"},
    {".mexit outside an expansion", "\t.mexit\n", "i 0001\n", ""},
    {"the file lines after a .mexit that ended the last expansion are counted",
     "\t.macro m\n\t.mexit\n\t.endm\n\tm\n\tbogus\n\t.db x\n", "o 0005\nu 0006\n", "00 00 00"},
    {"an error inside an expansion has the invocation's number",
     "\t.macro m\n\t.db 1\n\tbogus\n\t.db x\n\t.endm\n\n\tm\n", "o 0007\nu 0007\n", "00 00 01 00"},
    {"a relocatable .rept count: r, its value used", "x:\t.rept x + 2\n\tnop\n\t.endr\n",
     "r 0001\n", "00 00 00 00"},
    {"65 nested expansions: i at the 65th, not expanded",
     "n = 0\n\t.macro deep\nn = n + 1\n\tdeep\n\t.endm\n\tdeep\n\t.db n\n", "i 0006\n", "00 00 40"},
};

TEST(Macros, ErrorRules) {
    for (const ErrorRow &row : errorRows) {
        SCOPED_TRACE(row.what);
        // Every row gets the same inc.ASM, though only the include row reads it. Its .macro is
        // left open on purpose, as that row tests a block still open at the end of an include
        // file.
        Outcome run = assembleWithInclude(row.source, "\t.db 1\n\t.macro inner\n");
        // The console text must match exactly, so an extra or repeated message fails a row just as
        // a missing one does.
        EXPECT_EQ(run.err, row.err);
        // The exit status follows from the console text: 2 as soon as a row expects any message,
        // whatever its letter, and 0 for a row without one.
        EXPECT_EQ(run.status, row.err.empty() ? 0 : 2);
        // A run with errors still leaves a REL file to check. An undefined name gives zeros, for
        // example: .db x adds one 00 and .dw x two.
        EXPECT_EQ(codeLines(run.rel), row.code);
    }
}

struct IncbinRow {
    const char *source;
    const char *err;  // console lines
    const char *code; // codeLines of the REL file
};

// The first number after the file name is how many bytes to skip, the second how many to take: 1,
// 2 skips 01 and takes 02 03, and the .db 9 behind them on the same line is still assembled. An
// offset equal to the file's length is allowed and gives nothing; one beyond it is an error. A
// count that is too large is an error as well, but the bytes there are get emitted.
TEST(Macros, IncbinOffsetsCountsAndErrors) {
    const IncbinRow rows[] = {
        {"\t.incbin \"data.bin\"\n", "", "00 00 01 02 03 04 05"},
        {"\t.incbin /data.bin/ , 2\n", "", "00 00 03 04 05"},
        {"\t.incbin \"data.bin\", 1, 2 .db 9\n", "", "00 00 02 03 09"},
        {"\t.incbin \"data.bin\", 5\n", "", ""},                       // the offset at the end
        {"\t.incbin \"data.bin\", 6\n", "a 0001\n", ""},               // past the end
        {"\t.incbin \"data.bin\", 3, 5\n", "a 0001\n", "00 00 04 05"}, // what there is
        {"\t.incbin \"data.bin\", n\nn = 4\n", "", "00 00 05"},        // a forward offset
        {"x:\t.incbin \"data.bin\", x + 4\n", "r 0001\n", "00 00 05"},
        {"\t.incbin \"none.bin\"\n\t.db 1\n", "i 0001\n", "00 00 01"},
        {"\t.incbin \"data.bin\n", "", "00 00 01 02 03 04 05"}, // the name runs to the line's end
        // 65,536 bytes wrap the location counter: the last T line holds the last two and the .db.
        {"\t.incbin \"long.bin\"\n\t.db 1\n", "a 0001\n", "FE FF 00 00 01"},
    };
    // Each byte is its offset plus one, so the expected code shows directly where reading began. A
    // zero byte added to this literal would end the string there.
    std::string data = "\x01\x02\x03\x04\x05";
    for (const IncbinRow &row : rows) {
        SCOPED_TRACE(row.source);
        TempDir dir;
        writeFile(dir / "prog.ASM", row.source);
        writeFile(dir / "data.bin", data);
        // 70,000 bytes are more than the 65,536 addresses of the location counter, so the file
        // cannot fit. The length and fill character are given because a literal could not carry
        // the zeros.
        writeFile(dir / "long.bin", std::string(70000, '\0'));
        Outcome run = runIn(dir, {"-o", "prog"});
        EXPECT_EQ(run.err, row.err);
        std::string code = codeLines(run.rel);
        // The complete code text of the long file would be far too big for the table, so for this
        // row only its end is compared.
        if (std::string(row.source).find("long.bin") != std::string::npos) {
            // The location counter is back at 0 after 65,536 bytes, and the .db behind them moves
            // it to 1, which is the size the area record shows.
            EXPECT_NE(run.rel.find("A _CODE size 1 flags 0"), std::string::npos);
            // Keeps what follows the last separator between code lines: FE FF is address FFFE,
            // then come the last two zeros and the 01. Without any separator rfind gives npos,
            // npos + 1 is 0, and the whole text stays.
            code = code.substr(code.rfind('|') + 1);
        }
        EXPECT_EQ(code, row.code);
    }
}

// Definitions, invocations, a macro that holds a .rept and skips a .mexit,
// repeat blocks, an .incbin with a continuation row, and errors inside
// expansions: every expanded line has a blank line number and a + in column
// 32; its console line carries the number of the last line read.
TEST(Macros, ListingAndConsoleOfExpansions) {
    // The radix changes only the listing, so both runs share the source, the expected console
    // lines and the exit status, and each has its own stored listing.
    for (const char *radix : {"x", "q"}) {
        SCOPED_TRACE(radix);
        TempDir dir;
        writeFile(dir / "macros.asm", readTestData("assembler/golden/macros.asm"));
        // The binary file has to lie beside the source for the .incbin in it.
        writeFile(dir / "macros.bin", readTestData("assembler/golden/macros.bin"));
        Outcome run = runIn(dir, {std::string("-l") + radix, "macros.asm"}, "macros");
        // The two errors are part of the test: they arise inside expansions, and the run must
        // still produce its complete listing.
        EXPECT_EQ(run.err, "ao 0021\nu 0026\n");
        EXPECT_EQ(run.status, 2);
        // The listing is compared character by character, page headers included, so a change to
        // the line frame or the header needs both stored files updated.
        EXPECT_EQ(run.lst, readTestData(std::string("assembler/golden/macros_") + radix + ".LST"));
    }
}

} // namespace

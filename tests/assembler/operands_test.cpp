// Operand parser: classifyOperand on single operand texts, checked for the
// addressing mode, the value, whether the result is absolute, the text left
// on the line and the error letters; and the name-table lookups on their own
// (a name matches only as a whole word, ended by one of the terminators).
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "diagnostics.h"
#include "operands.h"
#include "tables.h"

namespace {

using namespace talbrin;

// An assembler with its tables, the absolute symbol dsp = 10h and the label
// lbl at 20h of _CODE, positioned on a line of text.
struct ParserFixture {
    Assembler as;

    ParserFixture() {
        initTables(as);
        define("dsp", 0x10, nullptr);
        define("lbl", 0x20, &as.symbols.defaultArea);
    }

    void define(const char *name, uint16_t value, Area *area) {
        Symbol *s = lookupSymbol(as, makeName(name), foldedKey(makeName(name)));
        s->type = 1;
        s->value = value;
        s->area = area;
    }

    void setLine(const char *text) {
        std::memset(as.input.lineBuffer, 0, sizeof as.input.lineBuffer);
        std::strncpy(as.input.lineBuffer, text, sizeof as.input.lineBuffer - 1);
        as.input.lineCursor = 0;
        as.errors.lineErrorCount = 0;
        as.errors.lineErrors[0] = '\0';
    }

    std::string rest() const { return std::string(as.input.lineBuffer + as.input.lineCursor); }
};

// One operand text and what the parser makes of it.
struct OperandRow {
    const char *text;   // the line, starting with the operand
    int mode;           // expected addressing mode
    uint16_t value;     // expected value field
    bool absolute;      // flags 0 and no base
    const char *rest;   // text left behind the operand
    const char *errors; // letters recorded
};

TEST(Operands, ClassifiesEveryMode) {
    const OperandRow rows[] = {
        // text          mode            value   abs   rest     errors
        {"b", ModeReg8, 0, true, "", ""},
        {"c,", ModeReg8, 1, true, ",", ""},
        {"d", ModeReg8, 2, true, "", ""},
        {"E", ModeReg8, 3, true, "", ""},
        {"h ;x", ModeReg8, 4, true, ";x", ""}, // the suffix check eats blanks
        {"l)", ModeReg8, 5, true, ")", ""},
        {"a", ModeReg8, 7, true, "", ""},
        {"i", ModeRegIR, 0x47, true, "", ""},
        {"R", ModeRegIR, 0x4F, true, "", ""},
        {"bc", ModeReg16, 0, true, "", ""},
        {"de", ModeReg16, 1, true, "", ""},
        {"HL", ModeReg16, 2, true, "", ""},
        {"Hl", ModeReg16, 2, true, "", ""},
        {"sp", ModeReg16, 3, true, "", ""},
        {"ix", ModeReg16, 5, true, "", ""},
        {"iy", ModeReg16, 6, true, "", ""},
        {"af", ModeRegAF, 4, true, "", ""},
        {"af'", ModeRegAF, 4, true, "", ""},
        {"(b)", 40, 0, true, "", ""},
        {"(c)", ModeIndC, 0, true, "", ""},
        {"(a)", 47, 0, true, "", ""},
        {"(bc)", ModeIndBC, 0, true, "", ""},
        {"(de)", ModeIndDE, 0, true, "", ""},
        {"(hl)", ModeIndHL, 0, true, "", ""},
        {"( hl )", ModeIndHL, 0, true, "", ""},
        {"(sp)", ModeIndSP, 0, true, "", ""},
        {"(ix)", ModeIndexIX, 0, true, "", ""},
        {"(IY),a", ModeIndexIY, 0, true, ",a", ""},
        {"(100)", ModeIndAddr, 100, true, "", ""},
        {"(lbl+1)", ModeIndAddr, 0x21, false, "", ""},
        {"(2+3)*4", ModeIndAddr, 5, true, "*4", ""},
        {"(ix+3)", ModeIndAddr, 3, true, "", "u"}, // ix+3: ix is a symbol here
        {"#(2+3)*4", ModeImmediate, 20, true, "", ""},
        {"#hl", ModeImmediate, 0, true, "", "u"}, // '#' takes no register
        {"12h", ModeImmediate, 0x12, true, "", ""},
        {"dsp", ModeImmediate, 0x10, true, "", ""},
        {"lbl", ModeImmediate, 0x20, false, "", ""},
        {"hl2", ModeImmediate, 0, true, "", "u"}, // no register: the symbol hl2
        {"a+1", ModeImmediate, 1, true, "", "u"}, // the symbol a plus one
        {"hl+dsp", ModeImmediate, 0x10, true, "", "u"},
        {"dsp(ix)", ModeIndexIX, 0x10, true, "", ""},
        {"dsp ( iy ) ,b", ModeIndexIY, 0x10, true, " ,b", ""},
        {"-3(ix)", ModeIndexIX, 0xFFFD, true, "", ""},
        {"lbl(iy)", ModeIndexIY, 0x20, false, "", ""},
        {"5(ix)", ModeIndexIX, 5, true, "", ""}, // a digit takes the suffix too
        {"0(iy)", ModeIndexIY, 0, true, "", ""},
        {"7Fh(ix)", ModeIndexIX, 0x7F, true, "", ""},
        {"dsp(hl)", ModeImmediate, 0x10, true, "", "a"}, // only ix and iy index
        {"5(bc)", ModeImmediate, 5, true, "", "a"},
        {"b(ix)", ModeIndexIX, 0, true, "", "u"}, // "(" ends no name: b is a symbol
        {"b (ix)", ModeIndexIX, 0, true, "", ""}, // a register may carry the suffix
        {"(i)", ModeBadIndirect, 0, true, "", "a"},
        {"(r)", ModeBadIndirect, 0, true, "", "a"},
        {"(af)", ModeBadIndirect, 0, true, "", "a"},
        {"(af')", ModeBadIndirect, 0, true, "", "a"},
    };
    ParserFixture f;
    for (const OperandRow &row : rows) {
        SCOPED_TRACE(row.text);
        f.setLine(row.text);
        Expr e;
        int mode = classifyOperand(f.as, e);
        EXPECT_EQ(mode, row.mode);
        EXPECT_EQ(e.mode, row.mode);
        EXPECT_EQ(e.value, row.value);
        EXPECT_EQ(e.isAbsolute(), row.absolute);
        EXPECT_EQ(f.rest(), row.rest);
        EXPECT_STREQ(f.as.errors.lineErrors, row.errors);
    }
}

// Texts on which the parser records q and abandons the line.
TEST(Operands, MissingParenthesisAbandonsTheLine) {
    const char *texts[] = {"(hl", "(hl,a", "(100", "(ix", "dsp(ix", "5(iy,a", "(i", "dsp(5)"};
    ParserFixture f;
    for (const char *text : texts) {
        SCOPED_TRACE(text);
        f.setLine(text);
        Expr e;
        EXPECT_THROW(classifyOperand(f.as, e), LineAbandoned);
        EXPECT_NE(std::strchr(f.as.errors.lineErrors, 'q'), nullptr);
    }
}

// One lookup: the line, the table, the value found and the text left.
struct LookupRow {
    const char *text;
    const RegName *table;
    uint16_t value;
    const char *rest;
};

TEST(Operands, LookupNameNeedsATerminator) {
    const LookupRow rows[] = {
        {"  nz,x", condNames, 0x100, ",x"},
        {"Nz", condNames, 0x100, ""},
        {"z ", condNames, 0x101, " "},
        {"nc", condNames, 0x102, ""},
        {"C;", condNames, 0x103, ";"},
        {"po", condNames, 0x104, ""},
        {"pe", condNames, 0x105, ""},
        {"p", condNames, 0x106, ""},
        {"m\t", condNames, 0x107, "\t"},
        {"zz", condNames, 0, "zz"}, // no match: left on the first non-blank
        {"  pz", condNames, 0, "pz"},
        {"nz+1", condNames, 0, "nz+1"},
        {"hl)", reg16Names, 0x102, ")"},
        {"hlx", reg16Names, 0, "hlx"},
        {"hl", reg8Names, 0, "hl"}, // h does not match the start of hl
        {"af'", afNames, 0x104, ""},
        {"af", afNames, 0x104, ""},
        {"af'x", afNames, 0, "af'x"},
        {"i", irNames, 0x147, ""},
        {"", reg8Names, 0, ""},
        // a name ends at a blank, TAB, comma, ")" or ";", or at the end of the
        // line; "+" and "(" continue the word
        {"hl,", reg16Names, 0x102, ","},
        {"hl;", reg16Names, 0x102, ";"},
        {"hl\t", reg16Names, 0x102, "\t"},
        {"hl ", reg16Names, 0x102, " "},
        {"hl", reg16Names, 0x102, ""},
        {"hl+", reg16Names, 0, "hl+"},
        {"hl(", reg16Names, 0, "hl("},
    };
    ParserFixture f;
    for (const LookupRow &row : rows) {
        SCOPED_TRACE(row.text);
        f.setLine(row.text);
        EXPECT_EQ(lookupName(f.as, row.table), row.value);
        EXPECT_EQ(f.rest(), row.rest);
    }
}

TEST(Operands, LookupNameTakesAnyTable) {
    const RegName table[] = {{"xy", 0x105}, {"q'", 0x101}, {"", 0}};
    ParserFixture f;
    f.setLine(" XY)");
    EXPECT_EQ(lookupName(f.as, table), 0x105);
    EXPECT_EQ(f.rest(), ")");
    f.setLine("q',1");
    EXPECT_EQ(lookupName(f.as, table), 0x101);
    EXPECT_EQ(f.rest(), ",1");
    f.setLine("xyz");
    EXPECT_EQ(lookupName(f.as, table), 0);
    EXPECT_EQ(f.rest(), "xyz");
}

TEST(Operands, LookupNameOnSingleEntries) {
    // A one-entry table matches only its own name, as a whole word.
    const RegName bc[] = {reg16Names[0], {"", 0}};
    const RegName sp[] = {reg16Names[3], {"", 0}};
    const RegName p[] = {condNames[6], {"", 0}};
    const RegName pe[] = {condNames[5], {"", 0}};
    ParserFixture f;
    f.setLine("sp),");
    EXPECT_EQ(lookupName(f.as, bc), 0);
    EXPECT_EQ(lookupName(f.as, sp), 0x103);
    EXPECT_EQ(f.rest(), "),");
    f.setLine("pe");
    EXPECT_EQ(lookupName(f.as, p), 0); // P is only the start of pe
    EXPECT_EQ(f.rest(), "pe");
    EXPECT_EQ(lookupName(f.as, pe), 0x105);
    EXPECT_EQ(f.rest(), "");
}

} // namespace

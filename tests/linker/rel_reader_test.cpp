// The object file reader on well-formed input: numbers in the three radixes
// and their ranges, and whole files read into module records. One module is
// written in several spellings (octal, decimal, CR LF, TABs, lower case,
// leading zeros, no last line feed); each must read to the same records.
#include "diagnostics.h"
#include "inputs.h"
#include "link_harness.h"
#include "rel_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using veslin::NumberFault;
using veslin::readNumber;

struct NumberRow {
    const char *text;
    int radix;
    // The largest value accepted, itself included: with FF as the limit, FF is read and 100 is too
    // big.
    std::uint32_t limit;
    NumberFault fault;
    // In rows that expect a fault this is filler and is not compared.
    std::uint32_t value; // when read
};

TEST(ReadNumber, ReadsEachRadixWithinItsField) {
    // The long row of a one and many zeros has zeros in its low 32 bits, so unchecked 32-bit
    // arithmetic would end at 0 and pass for a valid number. In the last row the digits would be
    // too many as well, but the G decides the result.
    const NumberRow rows[] = {
        {"FF", 16, 0xFF, NumberFault::None, 0xFF},
        {"ff", 16, 0xFF, NumberFault::None, 0xFF}, // either case
        {"aB", 16, 0xFF, NumberFault::None, 0xAB},
        {"0000FF", 16, 0xFF, NumberFault::None, 0xFF}, // any count of digits
        {"100", 16, 0xFF, NumberFault::TooBig, 0},     // past a byte
        {"FFFF", 16, 0xFFFF, NumberFault::None, 0xFFFF},
        {"10000", 16, 0xFFFF, NumberFault::TooBig, 0},
        {"0", 16, 0xFF, NumberFault::None, 0},
        {"G", 16, 0xFF, NumberFault::NotDigits, 0},
        {"377", 8, 0xFF, NumberFault::None, 0xFF},
        {"400", 8, 0xFF, NumberFault::TooBig, 0},
        {"177777", 8, 0xFFFF, NumberFault::None, 0xFFFF},
        {"8", 8, 0xFF, NumberFault::NotDigits, 0}, // not an octal digit
        {"255", 10, 0xFF, NumberFault::None, 255},
        {"256", 10, 0xFF, NumberFault::TooBig, 0},
        {"65535", 10, 0xFFFF, NumberFault::None, 65535},
        {"1A", 10, 0xFF, NumberFault::NotDigits, 0},
        {"", 16, 0xFF, NumberFault::NotDigits, 0},
        {"-1", 10, 0xFF, NumberFault::NotDigits, 0},
        {"00000000000000000000000000001", 16, 0xFF, NumberFault::None, 1},
        // Many digits must not wrap around to a small value.
        {"10000000000000000000000000000", 16, 0xFFFFFFFF, NumberFault::TooBig, 0},
        {"FFFFFFFF", 16, 0xFFFFFFFF, NumberFault::None, 0xFFFFFFFF},
        {"1G0000000000000000000", 16, 0xFF, NumberFault::NotDigits, 0}, // a bad digit wins
    };
    for (const NumberRow &row : rows) {
        SCOPED_TRACE(std::string(row.text) + " radix " + std::to_string(row.radix));
        // A value that no row expects, so a call that reports success without storing a result is
        // caught.
        std::uint32_t value = 12345;
        EXPECT_EQ(readNumber(row.text, row.radix, row.limit, value), row.fault);
        // On a fault the test leaves value unchecked, so it sets no rule for what readNumber
        // stores then.
        if (row.fault == NumberFault::None) {
            EXPECT_EQ(value, row.value);
        }
    }
}

// Everything the reader keeps of a module, one fact a line.
std::string describe(const veslin::Module &module) {
    // Turning the records into text lets one string comparison cover them all, and a failure shows
    // the facts that differ side by side. A field added to the records is not tested until it is
    // printed here.
    std::string text = "module " + module.name + "\n";
    for (const veslin::AreaPart &part : module.parts)
        text += veslin::formatText("A %s size %X flags %X line %u\n", part.name.c_str(), part.size,
                                   part.flags, part.line);
    // part is the position of the symbol's area in module.parts, printed as a signed number
    // because it is -1 for a symbol that stands before the first A line, as ext and abs do in the
    // expected text.
    for (const veslin::SymbolEntry &entry : module.symbols)
        text +=
            veslin::formatText("S %s %s%04X part %d line %u\n", entry.name.c_str(),
                               entry.defined ? "Def" : "Ref", entry.value, entry.part, entry.line);
    for (const veslin::CodeLine &code : module.lines) {
        text += veslin::formatText("T line %u part %u:", code.line, code.part);
        // The lines share one byte array: code.bytes is where this line starts in module.code. The
        // count includes the two address bytes, so T 00 00 FF prints three bytes.
        for (std::uint32_t b = 0; b < code.byteCount; ++b)
            text += veslin::formatText(" %02X", module.code[code.bytes + b]);
        // The entries are shared in the same way, with code.entries as the start of this line's
        // run in module.entries. A line without relocations has a count of 0 and prints no
        // brackets.
        for (std::uint32_t e = 0; e < code.entryCount; ++e) {
            const veslin::RelocEntry &entry = module.entries[code.entries + e];
            text +=
                veslin::formatText(" [%02X %u %u]", entry.mode().mode, entry.index, entry.number);
        }
        text += "\n";
    }
    return text;
}

// Each entry shows mode, index and number: the R line's 00 05 00 00 becomes [00 5 0]. Its first
// four bytes are not entries; the second pair is the area, printed as the part. Line numbers count
// from the radix line as 1, so the first T line is 9.
const std::string expectedModule =
    "module demo\n"
    "A _CODE size 8 flags 0 line 6\n"
    "A DATA size 1 flags 14 line 8\n"
    "S ext Ref0000 part -1 line 4\n"
    "S abs Def1234 part -1 line 5\n"
    "S start Def0002 part 0 line 7\n"
    "T line 9 part 0: 00 00 3E 01 C3 02 00 CD 00 00 [00 5 0] [02 8 0]\n"
    "T line 11 part 1: 00 00 FF\n";

struct SpellingRow {
    const char *what;
    std::string text;
};

// Each spelling must keep the same facts on the same line numbers, since those are part of the
// comparison. A row that adds or drops a line would fail even if the reader were right.
TEST(ReadObject, EverySpellingOfOneModuleReadsTheSame) {
    const std::string hex = linktest::lines({
        "XL",
        "H 2 areas 3 global symbols",
        "M demo",
        "S ext Ref0000",
        "S abs Def1234",
        "A _CODE size 8 flags 0",
        "S start Def0002",
        "A DATA size 1 flags 14",
        "T 00 00 3E 01 C3 02 00 CD 00 00",
        "R 00 00 00 00 00 05 00 00 02 08 00 00",
        "T 00 00 FF",
        "R 00 00 01 00",
    });
    std::string crlf;
    // Puts a carriage return before each line feed and copies the other characters, so this row
    // differs from the first in nothing but its line ends.
    for (char c : hex)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    // The radix line governs sizes, flags and symbol values as well as the code bytes. The value
    // 1234 is written 011064 in octal and 04660 in decimal, and flags 14 become 24 and 20. An area
    // size of 8 is 10 in octal.
    const SpellingRow rows[] = {
        {"hexadecimal", hex},
        {"octal", linktest::lines({
                      "QL",
                      "H 2 areas 3 global symbols",
                      "M demo",
                      "S ext Ref000000",
                      "S abs Def011064",
                      "A _CODE size 10 flags 0",
                      "S start Def000002",
                      "A DATA size 1 flags 24",
                      "T 000 000 076 001 303 002 000 315 000 000",
                      "R 000 000 000 000 000 005 000 000 002 010 000 000",
                      "T 000 000 377",
                      "R 000 000 001 000",
                  })},
        {"decimal", linktest::lines({
                        "DL",
                        "H 2 areas 3 global symbols",
                        "M demo",
                        "S ext Ref00000",
                        "S abs Def04660",
                        "A _CODE size 8 flags 0",
                        "S start Def00002",
                        "A DATA size 1 flags 20",
                        "T 000 000 062 001 195 002 000 205 000 000",
                        "R 000 000 000 000 000 005 000 000 002 008 000 000",
                        "T 000 000 255",
                        "R 000 000 001 000",
                    })},
        {"CR LF line ends", crlf},
        {"no line feed after the last line", hex.substr(0, hex.size() - 1)},
        {"TABs, several blanks, blanks at the line ends",
         linktest::lines({
             "XL",
             "H  2\tareas 3   global symbols ",
             "M\tdemo",
             "S ext  Ref0000",
             "S abs Def1234\t",
             "A _CODE size 8 flags 0",
             "S start Def0002",
             "A DATA\tsize 1 flags 14",
             "T  00 00\t3E 01 C3 02 00 CD 00 00   ",
             "R 00 00 00 00 00 05 00 00 02 08 00 00",
             "T 00 00 FF",
             "R\t00 00 01 00",
         })},
        {"lower-case digits and leading zeros", linktest::lines({
                                                    "XL",
                                                    "H 02 areas 003 global symbols",
                                                    "M demo",
                                                    "S ext Ref0",
                                                    "S abs Def001234",
                                                    "A _CODE size 0008 flags 00",
                                                    "S start Def2",
                                                    "A DATA size 1 flags 14",
                                                    "T 0 0 3e 1 c3 2 0 cd 0 0",
                                                    "R 0 0 0 0 0 5 0 0 2 8 0 0",
                                                    "T 00 000 ff",
                                                    "R 00 00 01 00",
                                                })},
    };
    for (const SpellingRow &row : rows) {
        SCOPED_TRACE(row.what);
        auto linker = linktest::read({{"demo.REL", row.text}});
        EXPECT_EQ(linktest::messages(*linker), "");
        EXPECT_EQ(describe(linker->modules[0]), expectedModule);
    }
}

TEST(ReadObject, ModuleNameFromTheLastMLineElseFromTheFile) {
    // Kept apart from the H line so that a row can put an M line on either side of the A line. It
    // supplies the one area that the H lines count.
    const std::string body = linktest::lines({"A _CODE size 0 flags 0"});
    struct Row {
        const char *what;
        // Matters to the result just in the first row, where lib/ and the last extension go but
        // the inner dot stays, giving mon.v2.
        std::string fileName;
        std::string text;
        std::string name;
    } rows[] = {
        {"no M line: the file name without directory and extension", "lib/mon.v2.REL",
         linktest::lines({"XL", "H 1 areas 0 global symbols"}) + body, "mon.v2"},
        {"an M line before the H line", "a.REL",
         linktest::lines({"XL", "M first", "H 1 areas 0 global symbols"}) + body, "first"},
        {"the last of two M lines, one after the A line", "a.REL",
         linktest::lines({"XL", "H 1 areas 0 global symbols", "M first"}) + body +
             linktest::lines({"M second"}),
         "second"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        auto linker = linktest::link({{row.fileName, row.text}});
        EXPECT_EQ(linktest::messages(*linker), "");
        EXPECT_EQ(linker->modules[0].name, row.name);
    }
}

TEST(ReadObject, EntriesAreKeptInIndexOrderAndCodeLinesMayBeLong) {
    // Entries out of order are sorted; a T line may hold more than 16 bytes.
    std::string code = "T 00 00";
    // These are 40 bytes in decimal, while the area size 40 in the file is hexadecimal, 64 bytes,
    // so the code fits.
    for (int i = 0; i < 40; ++i)
        code += " 00";
    auto linker = linktest::link({{"a.REL", linktest::lines({
                                                "XL",
                                                "H 1 areas 0 global symbols",
                                                "A _CODE size 40 flags 0",
                                                code,
                                                "R 00 00 00 00 00 20 00 00 09 02 00 00 00 04 00 00",
                                            })}});
    EXPECT_EQ(linktest::messages(*linker), "");
    const veslin::Module &module = linker->modules[0];
    // ASSERT and not EXPECT, because the checks after it index into the vector and must not run on
    // one of another size.
    ASSERT_EQ(module.lines.size(), 1u);
    // The 40 code bytes and the two address bytes.
    EXPECT_EQ(module.lines[0].byteCount, 42u);
    ASSERT_EQ(module.entries.size(), 3u);
    // The R line gives the indexes as 20, 02, 04 in hexadecimal; sorted they are 2, 4 and 32.
    EXPECT_EQ(module.entries[0].index, 2);
    EXPECT_EQ(module.entries[1].index, 4);
    EXPECT_EQ(module.entries[2].index, 0x20);
}

TEST(ReadObject, AFileThatCannotBeReadIsReported) {
    // Built by hand, because the paths must be used as they stand, with no file contents to go
    // with them.
    veslin::Linker linker;
    linker.options.inputs = {{"/nonexistent/dir/x.REL", false}, {"/", false}};
    // The result is true although neither file could be read, so here the failures show in the
    // messages alone. Both are reported, in input order: the first failure does not stop the
    // second file from being tried. The folder can be opened but not read, hence the different
    // wording.
    EXPECT_TRUE(veslin::readInputs(linker)); // both named as objects
    EXPECT_EQ(linktest::messages(linker),
              "/nonexistent/dir/x.REL: cannot open: No such file or directory\n"
              "/: cannot read: Is a directory\n");
}

} // namespace

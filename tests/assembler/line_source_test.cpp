// The stack of line sources: every line it hands out, in order, with its
// origin: the file and physical line it was read from, or for an expanded
// line the body line of its definition and the expansions open around it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "diagnostics.h"
#include "line_assembler.h"
#include "line_source.h"
#include "macros.h"
#include "talbrin_harness.h"

namespace {

using namespace talbrintest;
using talbrin::Assembler;

// The file member is an index into fileNames; at() makes an index outside the list throw instead
// of reading past its end.
std::string place(const Assembler &as, const talbrin::FileLocation &at) {
    return as.input.fileNames.at(at.file) + ":" + std::to_string(at.line);
}

// One handed-out line: its text, where its text stands ("body" for an
// expanded line), then each open expansion, outermost first.
std::string describe(const Assembler &as) {
    const talbrin::LineOrigin &origin = as.input.origin;
    std::string text = std::string(talbrin::currentLine(as)) + " @ " + place(as, origin.text);
    // Marks text replayed from a stored definition. Lines of a file included during an expansion
    // lack it, though they still list the open expansions.
    if (origin.expanded)
        text += " body";
    for (const talbrin::ExpansionStep &step : origin.expansions) {
        // Indexed by the numeric value of BlockKind, so the order here must follow the order of
        // its enumerators.
        const char *kinds[] = {"macro", ".rept", ".irp", ".irpc"};
        text += std::string(" < ") + kinds[static_cast<int>(step.kind)];
        if (step.kind == talbrin::BlockKind::Macro)
            text += " " + std::string(talbrin::nameText(step.macroName));
        else
            text += " #" + std::to_string(step.repetition);
        // The opener can itself be an expanded line: the call "m 7" inside the .rept gives "at
        // prog.ASM:6 body".
        text += " at " + place(as, step.opener) + (step.openerExpanded ? " body" : "");
    }
    return text;
}

// Pass 0 over the sources in dir, each line described as it is handed out.
std::vector<std::string> handedOut(const TempDir &dir, const std::vector<std::string> &sources) {
    // Sources and .include operands are bare names, so they resolve only with dir as the working
    // directory.
    WorkingDirectory inDir(dir.path());
    auto as = std::make_unique<Assembler>();
    talbrin::initTables(*as);
    for (const std::string &name : sources)
        as->input.inputFiles[static_cast<size_t>(++as->input.lastInput)] =
            std::make_unique<talbrin::SourceFile>(name);
    talbrin::startInputPass(*as);
    talbrin::startMacroPass(*as);
    as->symbols.dot.area = &as->symbols.defaultArea;
    as->symbols.localScope = &as->symbols.dot;
    std::vector<std::string> lines;
    while (talbrin::nextLine(*as)) {
        // Recorded before the line is acted on, so a line that ends in LineAbandoned still appears
        // in the result.
        lines.push_back(describe(*as));
        as->input.lineCursor = 0;
        as->errors.lineErrorCount = 0;
        try {
            // Between an opener and its end line the text is collected, not assembled. Body lines
            // therefore appear once as read and again, with arguments filled in, for each
            // expansion.
            if (talbrin::readingBlock(*as))
                talbrin::takeBlockLine(*as);
            else
                talbrin::assembleLine(*as);
        } catch (const talbrin::LineAbandoned &) {
        }
    }
    return lines;
}

TEST(LineSource, EveryLineKnowsWhereItComesFrom) {
    TempDir dir;
    const std::string longLine = ";" + std::string(129, 'x'); // two pieces, one physical line
    // The CR of each line end must not show in the text handed out, and the final line has no line
    // end at all.
    writeFile(dir / "prog.ASM", "\t.macro m a\r\n\t.db \\a\r\n\t.include \"inc.ASM\"\r\n\t.endm\r\n"
                                "\t.rept 2\r\n\tm 7\r\n\t.endr\r\n" +
                                    longLine + "\r\n\t.db 9");
    writeFile(dir / "inc.ASM", "\t.db 1\n\t.db 2\n");
    writeFile(dir / "second.ASM", "\t.db 3\n");
    // Suffixes join outermost first, so a line of m called from the first repetition ends in rept1
    // + macro.
    const std::string rept1 = " < .rept #1 at prog.ASM:5";
    const std::string rept2 = " < .rept #2 at prog.ASM:5";
    const std::string macro = " < macro m at prog.ASM:6 body";
    const std::vector<std::string> expected = {
        "\t.macro m a @ prog.ASM:1",
        "\t.db \\a @ prog.ASM:2",
        "\t.include \"inc.ASM\" @ prog.ASM:3",
        "\t.endm @ prog.ASM:4",
        "\t.rept 2 @ prog.ASM:5",
        "\tm 7 @ prog.ASM:6",
        "\t.endr @ prog.ASM:7",
        "\tm 7 @ prog.ASM:6 body" + rept1,
        "\t.db 7 @ prog.ASM:2 body" + rept1 + macro,
        "\t.include \"inc.ASM\" @ prog.ASM:3 body" + rept1 + macro,
        "\t.db 1 @ inc.ASM:1" + rept1 + macro,
        "\t.db 2 @ inc.ASM:2" + rept1 + macro,
        "\tm 7 @ prog.ASM:6 body" + rept2,
        "\t.db 7 @ prog.ASM:2 body" + rept2 + macro,
        "\t.include \"inc.ASM\" @ prog.ASM:3 body" + rept2 + macro,
        "\t.db 1 @ inc.ASM:1" + rept2 + macro,
        "\t.db 2 @ inc.ASM:2" + rept2 + macro,
        longLine.substr(0, 127) + " @ prog.ASM:8",
        longLine.substr(127) + " @ prog.ASM:8",
        "\t.db 9 @ prog.ASM:9",
        "\t.db 3 @ second.ASM:1",
    };
    EXPECT_EQ(handedOut(dir, {"prog.ASM", "second.ASM"}), expected);
}

TEST(LineSource, AMacroDefinedInAnIncludeFilePointsThere) {
    TempDir dir;
    writeFile(dir / "prog.ASM",
              "\t.include \"defs.ASM\"\n\t.irp r, bc\n\tpush \\r\n\t.endr\n\tm\n");
    writeFile(dir / "defs.ASM", "\n\t.macro m\n\tnop\n\t.mexit\n\tret\n\t.endm\n");
    const std::vector<std::string> expected = {
        "\t.include \"defs.ASM\" @ prog.ASM:1",
        " @ defs.ASM:1",
        "\t.macro m @ defs.ASM:2",
        "\tnop @ defs.ASM:3",
        "\t.mexit @ defs.ASM:4",
        "\tret @ defs.ASM:5",
        "\t.endm @ defs.ASM:6",
        "\t.irp r, bc @ prog.ASM:2",
        "\tpush \\r @ prog.ASM:3",
        "\t.endr @ prog.ASM:4",
        "\tpush bc @ prog.ASM:3 body < .irp #1 at prog.ASM:2",
        "\tm @ prog.ASM:5",
        "\tnop @ defs.ASM:3 body < macro m at prog.ASM:5",
        "\t.mexit @ defs.ASM:4 body < macro m at prog.ASM:5",
    };
    EXPECT_EQ(handedOut(dir, {"prog.ASM"}), expected);
}

} // namespace

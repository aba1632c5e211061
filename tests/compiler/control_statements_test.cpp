// Control statements end to end: goto, if/else, while, for, do, switch with
// case and default, break; label numbers of nested statements and across two
// files of one run; the fatal stops (nesting overflow, step store full, case
// after default at the outer level); the demo example against its golden file.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "translation_runner.h"

namespace {

using morveltest::asmFile;
using morveltest::checkRows;
using morveltest::translateFiles;
using morveltest::translateSource;

// An if jumps on the opposite of its condition, so z becomes jp nz to the __el label behind the
// body. With an else, the body ends in a jp to __fi that skips the else part; without one, only
// __el is written. Both labels carry the number of the one if.
TEST(ControlStatementsTest, IfAndElse) {
    // Three of the rows share this list, because braces and line breaks in the source must not
    // change what is written. Traced: when z holds, inc a runs and jp __fi000 skips dec a;
    // otherwise the first jump lands on __el000 and dec a runs.
    const std::vector<std::string> ifElse = {"\tjp\tnz,\t__el000", "\tinc\ta", "\tjp\t__fi000",
                                             "__el000:",           "\tdec\ta", "__fi000:"};
    // A row holds its name, the source, the expected lines and the expected messages. After "};"
    // the if is already closed, so the else that follows comes out as an ordinary line and no
    // message is expected. A goto directly after the condition folds into one conditional jump:
    // the condition is not inverted, and no label is written.
    checkRows({
        {"on one line", "\tif (z) { inc a; } else { dec a; }\n", ifElse, {}},
        {"on lines of their own",
         "\tif (z)\n\t{\n\tinc a\n\t}\n\telse\n\t{\n\tdec a\n\t}\n",
         ifElse,
         {}},
        {"single statements", "\tif (z) inc a; else dec a;\n", ifElse, {}},
        {"';' after the block ends the if",
         "\tif (z) { inc a; }; else dec a\n",
         {"\tjp\tnz,\t__el000", "\tinc\ta", "__el000:", "\telse\tdec a"},
         {}},
        {"if (1) needs a jump that is never taken",
         "\tif (1) {}\n",
         {"\t???\t__el000", "__el000:"},
         {}},
        {"if ... goto", "\tif (cy) goto done\n", {"\tjp\tc,\tdone"}, {}},
        {"if ... goto keeps the target's parentheses",
         "\tif (!z) goto (hl)\n",
         {"\tjp\tnz,\t(hl)"},
         {}},
    });
}

// A break jumps to the exit label of the innermost loop or switch around it. With none open it is
// reported, yet a jump is still written, and translation goes on with the next statement.
TEST(ControlStatementsTest, GotoAndBreak) {
    // Braces matter to the output: "if (z) break" folds into a single jp z, while "if (z) { break;
    // }" gives a jp nz around a plain jp, plus an __el label. In the last row the break belongs to
    // the switch, so it goes to __sw001 and the for keeps looping; __of000 would be the wrong
    // target.
    checkRows({
        {"goto", "\tgoto loop1\n", {"\tjp\tloop1"}, {}},
        {"goto keeps parentheses", "\tgoto (hl)\n", {"\tjp\t(hl)"}, {}},
        {"break outside any loop",
         "\tbreak;\n",
         {"\tjp\t__??000"},
         {"(1):*** Error Misplaced (break;)***"}},
        {"if ... break outside any loop",
         "\tif (z) break\n\tnop\n",
         {"\tjp\tz,\t__??000", "\tnop"},
         {"(1):*** Error Misplaced (break;)***"}},
        {"a misplaced break keeps the last target",
         "\twhile (1) { break; }\n\tif (z) { break; }\n",
         {"__wh000:", "\tjp\t__ew000", "\tjp\t__wh000", "__ew000:", "\tjp\tnz,\t__el001",
          "\tjp\t__ew000", "__el001:"},
         {"(2):*** Error Misplaced (break;)***"}},
        {"break in an if in a while",
         "\twhile (nz) { if (z) { break; } }\n",
         {"__wh000:", "\tjp\tz,\t__ew000", "\tjp\tnz,\t__el001", "\tjp\t__ew000",
          "__el001:", "\tjp\t__wh000", "__ew000:"},
         {}},
        {"break in a switch in a for",
         "\tfor (;1;;) { switch (a) { case 1: break; } }\n",
         {"__fo000:", "__ca002:", "\tcp\ta,1", "\tjnz\t__ca003", "\tjp\t__sw001",
          "__ca003:", "__sw001:", "\tjp\t__fo000", "__of000:"},
         {}},
    });
}

// The four empty ifs use up numbers 000 to 003, so the while gets 004. A break that took its
// target from a fixed or stale number would give itself away here, which it could not do in a loop
// numbered 000.
TEST(ControlStatementsTest, IfBreakAndGotoInAWhileNumbered004) {
    // Both ifs in the loop fold into one jump each, with the condition as written: z leaves for
    // __ew004 and cy goes to done. Hence no __el label stands between __wh004 and the jump back.
    checkRows({{"if break and if goto",
                "\tif (z) {}\n\tif (z) {}\n\tif (z) {}\n\tif (z) {}\n"
                "\twhile (1) {\n\tif (z) break;\n\tif (cy) goto done\n\t}\n",
                {"\tjp\tnz,\t__el000", "__el000:", "\tjp\tnz,\t__el001",
                 "__el001:", "\tjp\tnz,\t__el002", "__el002:", "\tjp\tnz,\t__el003", "__el003:",
                 "__wh004:", "\tjp\tz,\t__ew004", "\tjp\tc,\tdone", "\tjp\t__wh004", "__ew004:"},
                {}}});
}

// The test stands at the top and leaves on the opposite condition, and the body ends with a jump
// back to the test. The __ew label is written even when no exit jump uses it, since a break may
// need it.
TEST(ControlStatementsTest, WhileLoops) {
    // "b != 0" becomes cp b,0 and an exit on z, the flag that means equal. A constant condition
    // needs no compare: 1 drops the exit jump, 0 makes it unconditional. The body of while (0) is
    // still translated, so its lines and its jump back appear although they are never reached.
    checkRows({
        {"while",
         "\twhile (b != 0) { dec b; }\n",
         {"__wh000:", "\tcp\tb,0", "\tjp\tz,\t__ew000", "\tdec\tb", "\tjp\t__wh000", "__ew000:"},
         {}},
        {"while (1) has no exit jump",
         "\twhile (1) { nop; }\n",
         {"__wh000:", "\tnop", "\tjp\t__wh000", "__ew000:"},
         {}},
        {"while (0) skips the body",
         "\twhile (0) { nop; }\n",
         {"__wh000:", "\tjp\t__ew000", "\tnop", "\tjp\t__wh000", "__ew000:"},
         {}},
        {"an if inside a while takes the next number",
         "\twhile (nz) { if (z) { nop; } }\n",
         {"__wh000:", "\tjp\tz,\t__ew000", "\tjp\tnz,\t__el001", "\tnop",
          "__el001:", "\tjp\t__wh000", "__ew000:"},
         {}},
    });
}

// The source gives the step before the body, but it must run after it. The step's lines are
// therefore held back while the body is written and come out just before the jump back to __fo.
TEST(ControlStatementsTest, ForLoops) {
    // A step is read as a statement: "b--" may end at the parenthesis, "dec b" needs its own ';',
    // and an empty step is a lone ';', which gives the ";;)" form. In the nested row the inner
    // step dec c comes out before __fo001 is jumped to, and the outer dec b only after __of001, so
    // each loop must release its own lines and leave the outer ones held.
    checkRows({
        // The raw line belongs to the outer step, which the inner for's own
        // step mark leaves alone.
        {"a raw block in a step before an inner for",
         "\tfor (; z; {\n{*\nraw\n*}\n\tfor (; c; nop;) inc a\n\t}) dec a\n",
         {"__fo000:", "\tjp\tnz,\t__of000", "\tinc\ta", "__fo001:", "\tjnc\t__of001", "\tnop",
          "\tjp\t__fo001", "__of001:", "\tdec\ta", "raw", "\tjp\t__fo000", "__of000:"},
         {}},
        {"for",
         "\tfor (b = 10; nz; b--) { inc hl; }\n",
         {"\tld\tb,10", "__fo000:", "\tjp\tz,\t__of000", "\tinc\thl", "\tdec\tb", "\tjp\t__fo000",
          "__of000:"},
         {}},
        {"step written as an instruction needs its ';'",
         "\tfor (b = 3; nz; dec b;) { nop; }\n",
         {"\tld\tb,3", "__fo000:", "\tjp\tz,\t__of000", "\tnop", "\tdec\tb", "\tjp\t__fo000",
          "__of000:"},
         {}},
        {"empty init, step ';', always true",
         "\tfor (;1;;) nop;\n",
         {"__fo000:", "\tnop", "\tjp\t__fo000", "__of000:"},
         {}},
        // An empty step is no statement: the ")" is reported and the next statement is the step.
        {"empty step without ';'",
         "\tfor (;1;) nop;\n\tinc a\n",
         {"__fo000:", "\tinc\ta", "\tjp\t__fo000", "__of000:"},
         {"(1):*** Error Missing Identifier ())***", "(2):*** Error Missing  ())***"}},
        {"a step that writes no line",
         "\tfor (;z;;) { for (;z;;) {} }\n",
         {"__fo000:", "\tjp\tnz,\t__of000", "__fo001:", "\tjp\tnz,\t__of001", "\tjp\t__fo001",
          "__of001:", "\tjp\t__fo000", "__of000:"},
         {}},
        {"nested for: each step after its own body",
         "\tfor (b = 2; nz; b--) { for (c = 3; nz; c--) { nop; } }\n",
         {"\tld\tb,2", "__fo000:", "\tjp\tz,\t__of000", "\tld\tc,3",
          "__fo001:", "\tjp\tz,\t__of001", "\tnop", "\tdec\tc", "\tjp\t__fo001",
          "__of001:", "\tdec\tb", "\tjp\t__fo000", "__of000:"},
         {}},
        {"a braced step of several lines",
         "\tfor (; nz; { inc hl; dec b; }) { nop; }\n",
         {"__fo000:", "\tjp\tz,\t__of000", "\tnop", "\tinc\thl", "\tdec\tb", "\tjp\t__fo000",
          "__of000:"},
         {}},
        {"an if in the step is held back whole",
         "\tfor (; nz; if (z) inc a;) nop;\n",
         {"__fo000:", "\tjp\tz,\t__of000", "\tnop", "\tjp\tnz,\t__el001", "\tinc\ta",
          "__el001:", "\tjp\t__fo000", "__of000:"},
         {}},
        // The capture flag is one: the inner for in the step switches it off,
        // so its body goes out at once and its step lines with its own flush.
        {"a for in the step of a for",
         "\tfor (; nz; for (; z; inc c;) inc d;) nop;\n",
         {"__fo000:", "\tjp\tz,\t__of000", "\tinc\td", "__fo001:", "\tjp\tnz,\t__of001", "\tinc\tc",
          "\tjp\t__fo001", "__of001:", "\tnop", "\tjp\t__fo000", "__of000:"},
         {}},
    });
}

// A captured step line keeps the tag made when it was captured.
TEST(ControlStatementsTest, StepLinesKeepTheirTags) {
    checkRows(
        {{"tags made at capture",
          "\tfor (b = 2; nz;\n\tb--)\n\t{\n\tinc hl\n\t}\n",
          {"\tld\tb,2\t\t;~prog.m(1)", "__fo000:\t\t\t;~prog.m(1)",
           "\tjp\tz,\t__of000\t;~prog.m(1)", "\tinc\thl\t\t;~prog.m(4)", "\tdec\tb\t\t;~prog.m(2)",
           "\tjp\t__fo000\t\t;~prog.m(5)", "__of000:\t\t\t;~prog.m(5)"},
          {}}},
        {"-l"});
}

// The test stands at the bottom, so the condition is used as written, not inverted: while it
// holds, the jump goes back to __do. A break goes to __od, behind that test.
TEST(ControlStatementsTest, DoLoops) {
    // "--b" is both action and test: dec b sets the zero flag, and jp nz uses it with no compare
    // in between. With a constant 0 the loop falls through, but __od000 is still written. In the
    // last row "until" causes four messages for one mistake, and the loop is still closed, with an
    // unconditional jump back.
    checkRows({
        {"do while (--b)",
         "\tdo { inc hl; } while (--b);\n",
         {"__do000:", "\tinc\thl", "\tdec\tb", "\tjp\tnz,\t__do000", "__od000:"},
         {}},
        {"do while (0) has no jump back",
         "\tdo { nop; } while (0);\n",
         {"__do000:", "\tnop", "__od000:"},
         {}},
        {"do while (1) jumps always",
         "\tdo { nop; } while (1);\n",
         {"__do000:", "\tnop", "\tjp\t__do000", "__od000:"},
         {}},
        {"do single statement, while on the next line",
         "\tdo\n\tinc a;\n\twhile (nz)\n",
         {"__do000:", "\tinc\ta", "\tjp\tnz,\t__do000", "__od000:"},
         {}},
        {"break in a do",
         "\tdo { break; } while (z);\n",
         {"__do000:", "\tjp\t__od000", "\tjp\tz,\t__do000", "__od000:"},
         {}},
        {"missing while",
         "\tdo { nop; } until (z);\n",
         {"__do000:", "\tnop", "\tjp\t__do000", "__od000:"},
         {"(1):*** Error Missing  (while)***", "(1):*** Error Missing  (()***",
          "(1):*** Error Illegal compare operator ()***", "(1):*** Error Missing  ())***"}},
    });
}

// Each case writes its test as a cp and a jump to the label of the next test. That label gets its
// number at once, before it is known what follows: another case, the default or the end of the
// switch takes it over.
TEST(ControlStatementsTest, SwitchCaseDefault) {
    // Numbers in the nested row: the outer switch is 000, its case 001, and 002 is already set
    // aside for the next test. So the inner switch is 003 with cases 004 and 005, and "case 3"
    // then stands at the reserved __ca002 and reserves 006. A case without break does not enter
    // the next body directly as in C; it runs into the next comparison.
    checkRows({
        {"with default",
         "\tswitch (a) { case 1: ld b,1; break; case 2: ld b,2; break; default: ld b,0; }\n",
         {"__ca001:", "\tcp\ta,1", "\tjnz\t__ca002", "\tld\tb,1", "\tjp\t__sw000",
          "__ca002:", "\tcp\ta,2", "\tjnz\t__ca003", "\tld\tb,2", "\tjp\t__sw000",
          "__ca003:", "\tld\tb,0", "__sw000:"},
         {}},
        {"without default",
         "\tswitch (a) { case 1: ld b,1; break; case 2: ld b,2; break; }\n",
         {"__ca001:", "\tcp\ta,1", "\tjnz\t__ca002", "\tld\tb,1", "\tjp\t__sw000", "__ca002:",
          "\tcp\ta,2", "\tjnz\t__ca003", "\tld\tb,2", "\tjp\t__sw000", "__ca003:", "__sw000:"},
         {}},
        {"case values lose their parentheses, a case runs on into the next test",
         "\tswitch ((ix+1))\n\t{\n\tcase (5):\n\tinc a\n\tcase 'x':\n\t}\n",
         {"__ca001:", "\tcp\t(ix+1),5", "\tjnz\t__ca002", "\tinc\ta",
          "__ca002:", "\tcp\t(ix+1),'x'", "\tjnz\t__ca003", "__ca003:", "__sw000:"},
         {}},
        {"switch in a case body",
         "\tswitch (a) { case 1: switch (b) { case 2: nop; } case 3: }\n",
         {"__ca001:", "\tcp\ta,1", "\tjnz\t__ca002", "__ca004:", "\tcp\tb,2", "\tjnz\t__ca005",
          "\tnop", "__ca005:", "__sw003:", "__ca002:", "\tcp\ta,3", "\tjnz\t__ca006",
          "__ca006:", "__sw000:"},
         {}},
    });
}

// Each switch compares with its own operand: when an inner switch ends, the
// cases after it compare with the operand of the switch around it again.
TEST(ControlStatementsTest, NestedSwitchesKeepTheirOwnOperands) {
    // In the first row the compares use a, b, c, then b again for case 4 and a again for case 5.
    // The reserved labels have to come back along with the operands: case 4 stands at __ca005 and
    // case 5 at __ca002, both numbered before the inner switches began. In the second row a while
    // lies between the two switches, and the outer operand must survive it as well.
    checkRows({
        {"three levels deep",
         "\tswitch (a) {\n"
         "\tcase 1:\n"
         "\t\tswitch (b) {\n"
         "\t\tcase 2:\n"
         "\t\t\tswitch (c) { case 3: nop; break; }\n"
         "\t\t\tbreak;\n"
         "\t\tcase 4: nop; break;\n"
         "\t\t}\n"
         "\t\tbreak;\n"
         "\tcase 5: nop; break;\n"
         "\t}\n",
         {"__ca001:", "\tcp\ta,1", "\tjnz\t__ca002",                           // case 1
          "__ca004:", "\tcp\tb,2", "\tjnz\t__ca005",                           // case 2
          "__ca007:", "\tcp\tc,3", "\tjnz\t__ca008", "\tnop", "\tjp\t__sw006", // case 3
          "__ca008:", "__sw006:",  "\tjp\t__sw003",                            // switch (c) ends
          "__ca005:", "\tcp\tb,4", "\tjnz\t__ca009", "\tnop", "\tjp\t__sw003", // case 4
          "__ca009:", "__sw003:",  "\tjp\t__sw000",                            // switch (b) ends
          "__ca002:", "\tcp\ta,5", "\tjnz\t__ca010", "\tnop", "\tjp\t__sw000", // case 5
          "__ca010:", "__sw000:"},
         {}},
        {"an inner switch inside a loop of the outer case body",
         "\tswitch (a) { case 1: while (1) { switch (b) { case 2: } } case 3: }\n",
         {"__ca001:", "\tcp\ta,1", "\tjnz\t__ca002", "__wh003:", "__ca005:", "\tcp\tb,2",
          "\tjnz\t__ca006", "__ca006:", "__sw004:", "\tjp\t__wh003",
          "__ew003:", "__ca002:", "\tcp\ta,3", "\tjnz\t__ca007", "__ca007:", "__sw000:"},
         {}},
        // An outermost switch leaves its operand in force: a stray case after
        // it (here in a loop, whose entry the case takes over) compares with it.
        {"the operand of an outermost switch stays",
         "\twhile (1) { switch (b) { case 1: } case 5: }\n",
         {"__wh000:", "__ca002:", "\tcp\tb,1", "\tjnz\t__ca003", "__ca003:", "__sw001:", "__ca000:",
          "\tcp\tb,5", "\tjnz\t__ca004", "\tjp\t__wh004", "__ew004:"},
         {}},
    });
}

// A case after default pops the switch's own entry; at the outer level the
// switch's end then finds the stack empty.
TEST(ControlStatementsTest, CaseAfterDefaultUnderflowsTheStack) {
    // The default takes over __ca001, and case 2 then writes __ca000, the number of the switch
    // itself, because it has popped that entry. The second file is there to show whether the run
    // goes on.
    morveltest::Translation t = translateFiles(
        {{"prog.m", "\tswitch (a) {\n\tdefault:\n\tcase 2:\n\t}\n"}, {"next.m", "\tnop\n"}});
    // Status 9 is shared by the fatal stops tested here: underflow, overflow and a full step
    // store.
    EXPECT_EQ(t.status, 9);
    EXPECT_EQ(t.console, "prog.m\nprog.m(4):*** Error  FATAL>  (NESTING LEVEL UNDERFLOW)***\n");
    // Only the start of the output is compared, so the test says nothing about what follows it.
    // The last label, __ca002, is the one that case 2 reserved; it is written before the stop.
    const std::string written =
        "\r\n__ca001:\r\n__ca000:\r\n\tcp\ta,2\r\n\tjnz\t__ca002\r\n__ca002:\r\n";
    EXPECT_EQ(t.asmFiles[0].substr(0, written.size()), written);
    EXPECT_EQ(t.asmFiles[1], ""); // the run ended: next.m is not translated
}

// Sixteen open statements are the most that the nesting stack holds. The first run fills it
// exactly; the second adds one more and must stop.
TEST(ControlStatementsTest, SixteenOpenStatementsTranslate) {
    std::string source;
    std::vector<std::string> lines;
    for (int i = 0; i < 16; ++i) {
        // One while per source line, so the number of the line that fails is also the nesting
        // depth reached there.
        source += "\twhile (1) {\n";
        char label[16];
        std::snprintf(label, sizeof label, "__wh%03d:", i);
        lines.push_back(label);
    }
    source += "\tnop;\n";
    lines.push_back("\tnop");
    // The loops close from the inside out, so the labels come back in falling order: __wh015 and
    // __ew015 first, __wh000 and __ew000 last.
    for (int i = 15; i >= 0; --i) {
        source += "\t}\n";
        char jump[24], exit[16];
        std::snprintf(jump, sizeof jump, "\tjp\t__wh%03d", i);
        std::snprintf(exit, sizeof exit, "__ew%03d:", i);
        lines.push_back(jump);
        lines.push_back(exit);
    }
    morveltest::Translation t = translateSource(source);
    EXPECT_EQ(t.status, 0);
    EXPECT_EQ(t.asmFiles[0], asmFile(lines));

    t = translateFiles({{"prog.m", "\twhile (1) {\n" + source + "\t}\n"}, {"next.m", "\tnop\n"}});
    EXPECT_EQ(t.status, 9);
    EXPECT_EQ(t.console, "prog.m\nprog.m(17):*** Error  FATAL>  (NESTING LEVEL OVERFLOW(16))***\n");
    EXPECT_EQ(t.asmFiles[1], "");
}

// A step whose lines need 4096 places or more stops the run: each line here
// is "\tdb\t", 200 letters and CR LF (206 characters, 207 places), so the
// 20th needs places 3933 to 4139 and is refused; it stands on source line 21.
TEST(ControlStatementsTest, FullStepStoreIsFatal) {
    std::string source = "\tfor (; nz; {\n";
    // More lines than fit: the stop comes at the 20th, and the other five only make sure that the
    // step does not end first.
    for (int i = 0; i < 25; ++i)
        source += "\tdb " + std::string(200, 'x') + "\n";
    source += "\t}) nop;\n";
    morveltest::Translation t = translateSource(source);
    EXPECT_EQ(t.status, 9);
    EXPECT_EQ(t.console, "prog.m\nprog.m(21):*** Error  FATAL>  ( 'FOR' STACK OVERFLOW)***\n");

    // Nineteen such lines fit and come out after the body.
    source = "\tfor (; nz; {\n";
    // Nineteen lines take 19 * 207 = 3933 places, below the limit of 4096. The nop is the loop
    // body and so precedes all of them, though it stands last in the source.
    std::vector<std::string> lines = {"__fo000:", "\tjp\tz,\t__of000", "\tnop"};
    for (int i = 0; i < 19; ++i) {
        // The source has a blank after db and the output a tab; the count of 206 characters refers
        // to the output form with its CR LF.
        source += "\tdb " + std::string(200, 'x') + "\n";
        lines.push_back("\tdb\t" + std::string(200, 'x'));
    }
    source += "\t}) nop;\n";
    // The jump back must follow the last held line, or part of the step would be skipped on each
    // round.
    lines.insert(lines.end(), {"\tjp\t__fo000", "__of000:"});
    t = translateSource(source);
    EXPECT_EQ(t.status, 0);
    EXPECT_EQ(t.asmFiles[0], asmFile(lines));
}

// The label counter runs on into the second file: a.m uses 000 to 004.
TEST(ControlStatementsTest, LabelNumbersRunOnAcrossFiles) {
    // In a.m the if takes 000 for both its labels, the while 001, the switch 002, its case 003 and
    // the label after that case 004. The first free number for b.m is therefore 005.
    morveltest::Translation t = translateFiles({
        {"a.m", "\tif (z) {} else {}\n\twhile (1) {}\n\tswitch (a) { case 1: }\n"},
        {"b.m", "\twhile (z) { break; }\n"},
    });
    EXPECT_EQ(t.status, 0);
    EXPECT_EQ(t.console, "a.m\nb.m\n");
    // Empty blocks still write their jumps and labels, so an empty statement uses up numbers like
    // a full one.
    EXPECT_EQ(t.asmFiles[0], asmFile({"\tjp\tnz,\t__el000", "\tjp\t__fi000",
                                      "__el000:", "__fi000:", "__wh001:", "\tjp\t__wh001",
                                      "__ew001:", "__ca003:", "\tcp\ta,1", "\tjnz\t__ca004",
                                      "__ca004:", "__sw002:"}));
    // A counter restarted for each file would show here as __wh000. The two jumps to __ew005 are
    // the loop's own exit on nz and the break.
    EXPECT_EQ(t.asmFiles[1], asmFile({"__wh005:", "\tjp\tnz,\t__ew005", "\tjp\t__ew005",
                                      "\tjp\t__wh005", "__ew005:"}));
}

// The whole output of a longer program is compared, so a deliberate change to the form of the
// written lines can need a new golden file as well as new rows above.
TEST(ControlStatementsTest, DemoExampleMatchesItsGoldenFile) {
    morveltest::Translation t =
        translateSource(testsupport::readTestData("../examples/morvel/demo.m"));
    EXPECT_EQ(t.status, 0);
    // The text of demo.m is passed in as a string and translated under the name prog.m, so that is
    // the name on the console.
    EXPECT_EQ(t.console, "prog.m\n");
    EXPECT_EQ(t.asmFiles[0], testsupport::readTestData("compiler/golden/demo.asm"));
}

} // namespace

// talbrin, the Z80 / HD64180 cross assembler: shared records and run state.
// Every unit works on one `Assembler` (the state of a single run), passed by
// reference. Records are allocated one at a time and never freed or moved, so
// pointers between them stay valid for the whole run. Each unit
// declares its operations in its own header (tables.h, lexer.h,
// expressions.h, ...); the classes that the run state holds come from
// command_line.h, make_rule.h, output_file.h, source_file.h and tables.h.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "command_line.h"
#include "make_rule.h"
#include "output_file.h"
#include "source_file.h"
#include "tables.h"

namespace talbrin {

// ---- Machine description ------------------------------------------------
inline constexpr const char *versionText = "V01.50";
inline constexpr const char *cpuName = "Zilog Z80 / Hitachi HD64180";
inline constexpr const char *defaultSourceExt = "ASM";

// ---- Tables (tables.h) --------------------------------------------------
// Symbol flag bits.
inline constexpr uint8_t SymGlobal = 0x01;   // global (name::, ==, .globl, -g, -a)
inline constexpr uint8_t SymAssigned = 0x02; // value set by "=" or "=="
inline constexpr uint8_t SymMultiple = 0x04; // defined more than once (set in pass 0)

// Area flag bits (the area options).
inline constexpr uint16_t AreaOverlay = 0x04;  // OVR
inline constexpr uint16_t AreaAbsolute = 0x08; // ABS (0x0c with OVR)
inline constexpr uint16_t AreaPaged = 0x10;    // PAG

// A program area created by .area, plus the default area _CODE.
struct Area {
    Area *link = nullptr; // next Area in areaList (older)
    Name name{};          // the area name
    uint16_t ref = 0;     // number in the object file: _CODE 0, then creation order
    uint16_t size = 0;    // location counter saved when the area stops being current
    uint16_t flags = 0;   // OR of the area options given at creation
};

// A temporary label n$ under one scope symbol (found through localTable).
struct LocalLabel {
    Area *area = nullptr; // area at its definition
    uint16_t value = 0;   // location counter at its definition
    uint8_t flags = 0;    // SymMultiple when defined more than once
};

// A name used in the source (label, assigned symbol, reference), or `dot`.
struct Symbol {
    Name name{};          // spelling of the first appearance
    Area *area = nullptr; // area the value is relative to; none: absolute
    uint16_t ref = 0;     // number in the object file's symbol list
    uint16_t value = 0;   // the value
    uint8_t type = 0;     // 0 undefined, 1 defined
    uint8_t flags = 0;    // Sym* bits
};

// One row of the fixed mnemonic table: directive, area option or instruction.
struct Mnemonic {
    Name name{};        // the word as written in the source
    uint8_t type = 0;   // handler class: 5..25 directives, 12 area option, >= 0x3C machine
    uint16_t value = 0; // handler argument: option bits, element size or opcode
};

// Handler classes of the directive rows (Mnemonic::type).
enum DirectiveType : uint8_t {
    DirByte = 5,        // .byte .db db
    DirWord = 6,        // .word .dw dw
    DirAscii = 7,       // .ascii
    DirAsciz = 8,       // .asciz
    DirReserve = 9,     // .blkb .ds ds .blkw (value: bytes per element)
    DirInclude = 10,    // .include
    DirArea = 11,       // .area
    DirAreaOption = 12, // CON OVR REL ABS NOPAG PAG (value: option bits)
    DirGlobl = 14,      // .globl public
    DirPage = 15,       // .page
    DirTitle = 16,      // .title
    DirSbttl = 17,      // .sbttl
    DirIf = 18,         // .if
    DirElse = 19,       // .else
    DirEndif = 20,      // .endif
    DirEven = 21,       // .even
    DirOdd = 22,        // .odd
    DirRadix = 23,      // .radix
    DirOrg = 24,        // .org org
    DirModule = 25,     // .module
    DirMacro = 26,      // .macro
    DirEndm = 27,       // .endm
    DirMexit = 28,      // .mexit
    DirRept = 29,       // .rept
    DirIrp = 30,        // .irp
    DirIrpc = 31,       // .irpc
    DirEndr = 32,       // .endr
    DirIfb = 33,        // .ifb
    DirIfnb = 34,       // .ifnb
    DirIncbin = 35,     // .incbin
};

// Instruction classes of the machine rows (Mnemonic::type). Every HD64180
// class has a code above InstHd64; the .hd64 gate rests on that order.
enum InstClass : uint8_t {
    InstLd = 0x3C,
    InstCall = 0x3D,
    InstJp = 0x3E,
    InstJr = 0x3F,
    InstRet = 0x40,
    InstBit = 0x41,
    InstInc = 0x42,
    InstDec = 0x43,
    InstAdd = 0x44,
    InstAdc = 0x45,
    InstLogic = 0x46,
    InstEx = 0x47,
    InstPush = 0x48,
    InstIn = 0x49,
    InstOut = 0x4A,
    InstRot = 0x4B,
    InstRst = 0x4C,
    InstIm = 0x4D,
    InstImplied = 0x4E,
    InstImpliedED = 0x4F,
    InstDjnz = 0x50,
    InstSub = 0x51,
    InstSbc = 0x52,
    InstHd64 = 0x5A,
    InstHdImpliedED = 0x5B,
    InstIn0 = 0x5C,
    InstOut0 = 0x5D,
    InstMlt = 0x5E,
    InstTst = 0x5F,
    InstTstio = 0x60,
};

// ---- Expressions (expressions.h) ----------------------------------------
// An evaluated operand. Absolute when flags is 0 and base is none.
struct Expr {
    uint8_t mode = 1;     // 1 from the evaluator; an addressing mode after classifyOperand
    uint8_t flags = 0;    // 1: external reference, value is an offset from Symbol `base`
    uint16_t value = 0;   // the value, modulo 65536
    void *base = nullptr; // flags 0: Area* or none (absolute); flags 1: Symbol*

    Area *area() const { return flags == 0 ? static_cast<Area *>(base) : nullptr; }
    Symbol *symbol() const { return flags != 0 ? static_cast<Symbol *>(base) : nullptr; }
    bool isAbsolute() const { return flags == 0 && base == nullptr; }
};

// ---- Code output (code_output.h) ----------------------------------------
// Relocation entry mode bits.
inline constexpr uint8_t RelByte = 0x01;         // one-byte item (clear: word)
inline constexpr uint8_t RelSymbol = 0x02;       // reference number is a symbol's
inline constexpr uint8_t RelPcRelative = 0x04;   // pc-relative byte (relative jumps)
inline constexpr uint8_t RelTwoByteField = 0x08; // byte item stored as a full word in T
// Listing mark bits beside the relocation mode.
inline constexpr uint16_t MarkRelocatable = 0x8000; // byte belongs to a relocatable item
inline constexpr uint16_t MarkHighByte = 0x4000;    // high byte of a relocatable word

inline constexpr int ObjectRecordSize = 16;  // bytes of codeRecord and relocRecord
inline constexpr int LineByteCapacity = 128; // entries of lineBytes and lineMarks

// ---- Line assembler (line_assembler.h) ----------------------------------
// Listing modes chosen per line.
enum ListMode : uint8_t {
    ListNone = 0,   // not listed
    ListSource = 1, // source text only
    ListValue = 2,  // listValue and source
    ListCode = 3,   // address, code bytes and source
};

inline constexpr int IfStackSize = 11;  // entries 0..10; at most 10 open .if
inline constexpr int TextCapacity = 63; // characters of titleText / subtitleText

// Where a line, or a word on it, stands: a file (by its index in
// InputState::fileNames), its physical line and the column from 1.
struct Place {
    int file = -1;     // index of the file name (-1: none)
    unsigned line = 0; // physical line of that file, from 1
    int column = 0;    // column from 1 (a TAB is one); 0: none
};

// One open conditional.
struct IfEntry {
    uint16_t value = 0; // the condition's value
    int savedSkip = 0;  // skipLevel before the .if (same signed type: it may be below 0)
    Place opened{};     // gnu form: where its .if stands
};

// ---- Lexer (lexer.h) ----------------------------------------------------
// LineBufferSize (source_file.h): lineBuffer bytes, 127 characters + NUL.

// ---- Diagnostics (diagnostics.h) ----------------------------------------
inline constexpr int MaxLineErrors = 3; // distinct letters recorded per line

// One definition of a name, kept in the gnu form for the notes of m.
struct Definition {
    Place place;           // where it stands
    uint32_t spelling = 0; // the name as written there: its index in the spellings (0: as
                           // the symbol's name)
};

// The definitions of a name defined twice: the first ones (as many as the
// notes of one message can name) and how many there are.
inline constexpr size_t DefinitionsKept = 17;
struct NameDefinitions {
    std::vector<Definition> first; // the first DefinitionsKept, in source order
    size_t count = 0;              // all of them
};

// The definitions of the names of one pass: a symbol's (number -1) or a
// temporary label's (its scope and number), in source order.
struct DefinitionKey {
    const void *owner = nullptr; // the Symbol, or the scope of a temporary label
    int number = -1;             // the temporary label's number, -1 for a symbol
    bool operator==(const DefinitionKey &other) const {
        return owner == other.owner && number == other.number;
    }
};
struct DefinitionKeyHash {
    size_t operator()(const DefinitionKey &k) const {
        return std::hash<const void *>()(k.owner) ^ (static_cast<size_t>(k.number) * 0x9E3779B9u);
    }
};
using DefinitionTable = std::unordered_map<DefinitionKey, NameDefinitions, DefinitionKeyHash>;

// The diagnostics part of the run state: the gnu form's texts and places.
// Places name files by their index in InputState::fileNames.
struct MessageState {
    bool gnu = false;       // the gnu message form
    int statementStart = 0; // offsets in lineBuffer: the current statement,
    int operationStart = 0; // its operation word,
    std::array<std::string, MaxLineErrors> lineTexts; // the message of each letter, notes included
    int keptSlot = -1;                                // the message the last raise kept (-1: none)
    std::vector<std::pair<DefinitionKey, Definition>> definitionLog; // pass 1: names defined twice
    std::vector<std::string> spellings; // spellings that differ from the symbol's (index 0: none)
    DefinitionTable definitionsBefore;  // the pass before: those of the names defined twice
    std::unordered_map<DefinitionKey, size_t, DefinitionKeyHash> definitionsSeen; // in pass 2
    std::unordered_map<uint64_t, Place> macrosDefined;       // this pass: folded name -> .macro
    std::unordered_map<uint64_t, Place> macrosDefinedBefore; // the pass before
    std::vector<const Area *> wrapWarned; // areas whose code ran past FFFF (warned once)
    bool dotWrapped = false;              // the line before ended at 0000 coming from FFFF
    bool dotJumped = false;               // the location counter was set on this line (flushCode)
    uint16_t lineDot = 0;                 // the location counter at the start of the line
    const Area *lineArea = nullptr;       // and its area
};

// ---- Listing (listing.h) ------------------------------------------------
inline constexpr unsigned PageLength = 60; // lines of a listing page, header included

// ---- The run state ------------------------------------------------------
// ---- Input: the stack of line sources (line_source.h) -------------------
inline constexpr int IncludeDepth = 6;          // open include files at most
inline constexpr size_t MaxExpansionDepth = 64; // expansions open at once
// Lines handed out inside expansions per pass at most.
inline constexpr unsigned long MaxExpandedLines = 1 << 20;

// A physical line of a file: a line cut into 127-character pieces is one
// physical line, CR LF ends a line as LF does.
struct FileLocation {
    uint32_t file = 0; // index into InputState::fileNames
    uint32_t line = 0; // physical line in that file, from 1 (0: none)
};

enum class BlockKind : uint8_t { Macro, Rept, Irp, Irpc };

// One open expansion around a line.
struct ExpansionStep {
    BlockKind kind = BlockKind::Macro;
    Name macroName{};            // the macro's name (kind Macro)
    FileLocation opener;         // the invocation line, or the .rept/.irp/.irpc line
    uint32_t openerColumn = 0;   // the column of its operation word (0: none, an expanded line)
    bool openerExpanded = false; // that line was itself an expanded line (opener is its body line)
    unsigned repetition = 1;     // the repetition running, from 1
};

// The origin of the line in lineBuffer.
struct LineOrigin {
    FileLocation text;                     // where its text stands: the file line, or the
                                           // definition's body line of an expanded line
    uint32_t pieceStart = 0;               // columns of its physical line before lineBuffer[0]
    bool expanded = false;                 // it comes from an expansion's body
    std::vector<ExpansionStep> expansions; // the expansions open around it, outermost first
};

// One parameter of a block.
struct MacroParam {
    Name name{};             // as written, 8 significant characters
    uint64_t key = 0;        // foldedKey(name)
    std::string defaultText; // used when the argument is missing or empty
};

// A stored block (a .macro definition or a .rept/.irp/.irpc body): its
// parameters and its body lines. Each line is stored as a kind byte, its text
// and "\n": as read, inside an inner block (whose lone "\()" the inner block
// removes) or not; beside it, where each line stands in its file.
inline constexpr char LineOwn = '0';   // a line as read
inline constexpr char LineInner = '1'; // a line as read, inside an inner block
struct Block {
    std::vector<MacroParam> params;      // the parameters
    std::string text;                    // the body lines
    std::vector<FileLocation> lineTexts; // per body line, the origin of its text
};

// One running expansion: a macro's, or a repeat block's with its repetitions.
struct Expansion {
    const Block *block = nullptr;            // what it expands
    std::unique_ptr<const Block> ownedBlock; // a repeat block's body, owned here
    std::vector<std::string> arguments;      // an invocation's arguments
    std::vector<std::string> items;          // .irp/.irpc: the parameter's value per repetition
    std::vector<std::string> values;         // each parameter's text in this repetition
    unsigned repetitions = 1;                // repetitions in all
    ExpansionStep step;                      // its opener, its repetition (from 1)
    size_t position = 0;                     // offset of the next stored line in block->text
    size_t bodyLine = 0;                     // number of the next stored line, from 0
    std::string line;                        // the current expanded line
    size_t piece = 0;                        // offset of its next piece
    bool lineOpen = false;                   // pieces of line are still to come
    int ifBase = 0;                          // ifDepth when it started
    int skipBase = 0;                        // skipLevel when it started
    Symbol *savedScope = nullptr;            // the temporary-label scope in force before it
};

// One entry of the stack: an include file or an expansion. Entries stay in
// place when popped, so that the next push finds its strings and vectors
// with the capacity they had.
struct LineSource {
    std::unique_ptr<SourceFile> file; // an include file, or none: an expansion
    uint32_t fileIndex = 0;           // the include file's name in InputState::fileNames
    Expansion expansion;              // the expansion, when file is none
};

// The input stage of the run state.
struct InputState {
    char lineBuffer[LineBufferSize] = {}; // the current line, NUL-terminated
    int lineCursor = 0;                   // the lexer's read position in lineBuffer
    unsigned lineNumber = 0;              // lines read from files in this pass, all files

    std::array<std::unique_ptr<SourceFile>, MaxInputFiles> inputFiles; // command-line order
    std::array<uint32_t, MaxInputFiles> inputFileIndex{};              // their names in fileNames
    int lastInput = -1;            // index of the last source file (-1: none)
    int currentInput = 0;          // source file read in this pass
    std::vector<LineSource> stack; // include files and expansions, innermost last
    size_t depth = 0;              // entries of stack in use
    int includeCount = 0;          // include files on the stack
    size_t expansionCount = 0;     // expansions on the stack
    bool chainChanged = false;     // an expansion was opened, ended or repeated since the last line

    LineOrigin origin;                                   // of the line in lineBuffer
    std::vector<std::string> fileNames;                  // every file a line came from, as opened
    std::unordered_map<std::string, uint32_t> fileIndex; // name -> its index in fileNames

    int blockDepth = -1;            // the block being read began at this depth (-1: none)
    LineOrigin blockOpener;         // the origin of its opening line
    uint32_t blockOpenerColumn = 0; // the column of its operation word (0: an expanded line)
    bool lineRefused = false; // the line would pass MaxExpandedLines: listed with i, not assembled
    int conditionalBase = 0;  // ifDepth below which .else and .endif find nothing to close
    unsigned long expandedLines = 0; // lines handed out inside expansions in this pass
    size_t nextScope = 0; // position in expansionScopes of the scope the next repetition takes
};

// ---- Macros and repeat blocks (macros.h) --------------------------------
// The block being read (at most one: inner blocks are part of its text); the
// stack of line sources knows whether one is open and where it began.
struct BlockReading {
    bool dropped = false;              // a faulty opening line: the block is read and dropped
    BlockKind kind = BlockKind::Macro; // what opened it
    int nesting = 0;                   // inner blocks open in its body
    uint64_t key = 0;                  // folded macro name
    Name name{};                       // the macro name as written
    std::unique_ptr<Block> block;      // parameters and the body read so far
    unsigned count = 0;                // .rept: repetitions
    std::vector<std::string> items;    // .irp/.irpc: the parameter's value per repetition
};

// A defined macro.
struct Macro {
    Name name{};                 // as written in its .macro line
    std::unique_ptr<Block> body; // parameters and body lines
};

// The macro part of the run state; reset at each pass start.
struct MacroState {
    std::unordered_map<uint64_t, Macro> table; // folded name -> macro
    BlockReading reading;                      // the block being read
    std::vector<std::string> arguments;        // of the invocation being read
};

// ---- The run state, by stage ---------------------------------------------

// The line assembler's and encoder's state: conditionals, radix, .module, .hd64.
struct StatementState {
    int radix = 10;                             // default radix of numbers
    int ifDepth = 0;                            // innermost open .if
    int skipLevel = 0;                          // nonzero while lines are skipped
    std::array<IfEntry, IfStackSize> ifStack{}; // open conditionals
    Name moduleName{};                          // .module, empty until set (kept from pass to pass)
    int moduleCount = 0;                        // .module statements read in this pass
    bool hd64Enabled = false; // .hd64 seen in this pass (reset by machinePassInit)

    // Pass start: no conditional open, nothing skipped, radix 10, no .module read.
    void startPass() {
        skipLevel = 0;
        ifDepth = 0;
        ifStack[0] = IfEntry{};
        radix = 10;
        moduleCount = 0;
    }
};

// Symbols, temporary labels and areas, with their tables (kept from pass to pass).
struct SymbolState {
    Area *areaList = nullptr;           // newest first; _CODE is last
    Symbol dot;                         // "." : area = current area, value = location counter
    Area defaultArea;                   // _CODE
    std::deque<Symbol> symbolStore;     // every Symbol but dot, in creation order (never moved)
    std::deque<Area> areaStore;         // every Area but _CODE, in creation order
    std::deque<LocalLabel> localStore;  // every temporary label, in creation order
    IndexTable symbolTable;             // folded name -> position in symbolStore
    IndexTable mnemonicTable;           // folded name -> row of the mnemonic table
    IndexTable areaTable;               // folded name -> position in areaStore
    IndexTable localTable;              // scope and number -> position in localStore
    Symbol *localScope = nullptr;       // owner of the temporary labels that follow
    std::deque<Symbol> expansionScopes; // n$ scopes of the expansions, in pass order

    // Pass start: every area empty, the location counter 0 in _CODE, dot's scope.
    void startPass() {
        for (Area *area = areaList; area; area = area->link)
            area->size = 0;
        dot.value = 0;
        dot.area = &defaultArea;
        localScope = &dot;
    }
};

// Code output: the pending object records and the bytes of the current line.
struct CodeState {
    uint8_t codeRecord[ObjectRecordSize] = {};  // pending T line
    int codeLength = 0;                         // bytes held in codeRecord
    uint8_t relocRecord[ObjectRecordSize] = {}; // pending R line
    int relocLength = 0;                        // bytes held in relocRecord
    uint8_t lineBytes[LineByteCapacity] = {};   // code bytes of this line (listing)
    uint16_t lineMarks[LineByteCapacity] = {};  // their marks
    int lineByteCount = 0;                      // entries held in lineBytes
    std::string objectText; // the T and R lines being composed (their room kept for the next)

    // Line start: no bytes yet.
    void startLine() { lineByteCount = 0; }
};

// Error letters of the current line and the console lines they make.
struct ErrorState {
    char lineErrors[MaxLineErrors + 1] = {}; // letters of this line, in order raised
    int lineErrorCount = 0;                  // letters recorded in lineErrors
    unsigned errorLinesShown = 0;            // console error lines written in pass 2
    std::string consoleText;                 // console lines not yet written to console

    // Line start: no letters yet.
    void startLine() {
        lineErrorCount = 0;
        lineErrors[0] = '\0';
    }
};

// The listing: how the current line is listed, titles and pages.
struct ListingState {
    uint8_t listMode = ListNone;              // how the line is listed
    uint16_t listValue = 0;                   // number of the address column
    char titleText[TextCapacity + 1] = {};    // .title (kept from pass to pass)
    char subtitleText[TextCapacity + 1] = {}; // .sbttl
    unsigned pageNumber = 0;                  // current page
    unsigned pageLines = PageLength; // lines used on the current page (PageLength: start a new one)
    std::string listText;            // the listing line being composed (its room kept for the next)

    // Pass start: page 0, no subtitle, a new page before the first line.
    void startPass() {
        pageNumber = 0;
        subtitleText[0] = '\0';
        pageLines = PageLength;
    }
};

struct Assembler {
    Options options; // the command line

    // Files (driver)
    std::unique_ptr<OutputFile> listFile;   // LST, when created
    std::unique_ptr<OutputFile> objectFile; // REL, when created
    std::unique_ptr<OutputFile> symbolFile; // SYM, when created
    std::ostream *console = nullptr;        // the run's error stream (none: errors not shown)
    OpenedInputs openedInputs;              // inputs opened, in first-opened order (--MD only)

    // Passes (driver)
    int pass = 0; // 0, 1 or 2
    // Pass 1 repeats pass 0 exactly unless a value that pass 0 could not know
    // yet (built on a symbol or temporary label read before its definition)
    // outlasted its line, or a temporary label was defined twice (pass 0 keeps
    // the first definition, pass 1 the last) or numbered above 127 (stored
    // under its low byte, where pass 1 may find another entry); only then is it run.
    unsigned undefinedReads = 0; // reads of a name not defined at the time, all passes
    bool fixPassNeeded = false;  // pass 0 found pass 1 necessary

    // The stages, each with its own resets.
    InputState input;          // the stack of line sources and the current line
    StatementState statements; // conditionals, radix, module
    MacroState macros;         // macro definitions, the block being read
    SymbolState symbols;       // symbols, temporary labels, areas
    CodeState code;            // object records, the line's bytes
    ErrorState errors;         // the line's error letters, console lines
    MessageState messages;     // the gnu form's texts and places
    ListingState listing;      // listing modes, titles, pages
};

} // namespace talbrin

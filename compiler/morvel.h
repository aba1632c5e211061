// morvel, the structured-assembly compiler: shared records and run state.
// Every unit works on one `Compiler` (the state of a single run), passed by
// reference. Each source is held whole for its file and its lines are views
// of it; tokens and generated lines are growable strings, so no line or name
// is ever cut. The tables whose size the translation depends on (nesting
// stack, step store) keep their capacities and stop the run with a fatal
// error (a `FatalError`, diagnostics.h, printed by the driver: status 9) when
// full.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "command_line.h"
#include "output_file.h"

namespace morvel {

// ---- Tokens (tokenizer.h) -------------------------------------------------
// A kind is a 16-bit code: a single character is its own code, a two-character
// operator is the first code plus 256 times the second. Kept in an int so that
// -1 can mark an empty lookahead.
using TokenKind = int;

// The kind of a two-character operator.
constexpr TokenKind tokenPair(char first, char second) {
    return static_cast<unsigned char>(first) + 256 * static_cast<unsigned char>(second);
}

inline constexpr TokenKind TokNone = -1;                         // empty lookahead
inline constexpr TokenKind TokEnd = 0;                           // end of input, raw block, error
inline constexpr TokenKind TokName = 'a';                        // name
inline constexpr TokenKind TokNumber = '0';                      // number, maybe rewritten
inline constexpr TokenKind TokLiteral = 'l';                     // quoted literal with quotes
inline constexpr TokenKind TokGroup = 'i';                       // group from a group reader
inline constexpr TokenKind TokColon = tokenPair(':', ':');       // ":" before a blank or line end
inline constexpr TokenKind TokDoubleColon = tokenPair(':', '|'); // "::"

// Text read by the tokenizer: a view of the source buffer, which is kept for
// the whole file, while its pieces stand side by side there, else a copy of
// its own (a rewritten number, a group whose blanks were dropped).
class TokenText {
  public:
    TokenText() = default;
    TokenText(const TokenText &other) { *this = other; }
    TokenText &operator=(const TokenText &other) {
        if (this != &other) {
            own_ = other.own_;
            owned_ = other.owned_;
            view_ = owned_ ? std::string_view(own_) : other.view_;
        }
        return *this;
    }

    // The text read so far.
    std::string_view view() const { return view_; }
    operator std::string_view() const { return view_; }
    std::size_t size() const { return view_.size(); }
    bool empty() const { return view_.empty(); }
    friend bool operator==(const TokenText &text, std::string_view other) {
        return text.view_ == other;
    }

    void clear() {
        view_ = {};
        own_.clear();
        owned_ = false;
    }
    // Appends piece, a part of the source buffer or any other text.
    void append(std::string_view piece) {
        if (!owned_ && (view_.empty() || piece.data() == view_.data() + view_.size())) {
            view_ = std::string_view(view_.empty() ? piece.data() : view_.data(),
                                     view_.size() + piece.size());
            return;
        }
        own();
        own_ += piece;
        view_ = own_;
    }
    // Appends other's text: as a view when it is one, else as a copy (its
    // own storage goes with it).
    void append(const TokenText &other) {
        if (other.owned_) {
            own();
            own_ += other.view_;
            view_ = own_;
        } else {
            append(other.view_);
        }
    }
    // Appends a character that is not in the source buffer.
    void push_back(char ch) {
        own();
        own_.push_back(ch);
        view_ = own_;
    }
    // Cuts the text back to its first size characters.
    void resize(std::size_t size) {
        if (owned_) {
            own_.resize(size);
            view_ = own_;
        } else {
            view_ = view_.substr(0, size);
        }
    }

  private:
    void own() {
        if (!owned_) {
            own_.assign(view_);
            owned_ = true;
        }
    }

    std::string_view view_; // the text: into the source buffer, or own_
    std::string own_;       // the text once it is a copy
    bool owned_ = false;    // view_ shows own_
};

// One token: its kind and its text.
struct Token {
    TokenKind kind = TokNone; // TokNone when the lookahead is empty
    TokenText text;           // the token's characters
    std::uint64_t line = 0;   // the line it stands on; 0: the end of input
    std::size_t column = 0;   // its column from 1
};

// Something the reader or the error reporter queued for the writer, which
// writes the queue in order before it writes anything else (so remarks, raw
// lines and messages keep the order in which they arose, also in view mode,
// where the text and the messages share the console).
enum class PendingKind {
    Remark,  // a source line read with -r: its remark line
    RawLine, // a line of a raw block {* ... *}: copied as it is
    Message, // an error line for the console
};
struct PendingItem {
    PendingKind kind;         // what to write
    std::string_view text;    // the source line (a view of srcBuffer), or the
                              // message without its line feed (a view of pendingMessages)
    std::uint64_t lineNo = 0; // Remark, RawLine: the source line's number
    bool toErrors = false;    // Message: for standard error, not the console
};

// ---- Output writer (output_writer.h) --------------------------------------
inline constexpr std::size_t StepStoreSize = 4096;  // characters of captured step lines
inline constexpr std::size_t StepLineCapacity = 32; // captured step lines held at once
inline constexpr int TagColumn = 32;                // display column where line tags start

// ---- Nesting stack (nesting.h) --------------------------------------------
// Kinds of open statements; the break codes table is indexed by them.
enum NestKind : std::uint16_t {
    NestIf = 1,     // if, before its else part
    NestElse = 2,   // if, in its else part
    NestCase = 3,   // test point of a switch (pushed by switch and case)
    NestWhile = 4,  // while loop
    NestDo = 5,     // do ... while loop
    NestFor = 6,    // for loop
    NestSwitch = 7, // switch
};

// One open statement.
struct NestEntry {
    std::uint16_t kind = 0;    // a NestKind; 0 in the unused entry 0
    std::uint64_t labelNo = 0; // labelCounter when the entry was pushed
    std::size_t stepMark = 0;  // stepCount when the entry was pushed
};

// Generated label texts, one per two-letter code; each holds the number last
// written into it by pushNest or formatLabel.
enum LabelCode : int {
    LabelEl,    // "__el": start of the else part, or end of an if without else
    LabelFi,    // "__fi": end of an if with else
    LabelWh,    // "__wh": top of a while loop
    LabelEw,    // "__ew": exit of a while loop
    LabelDo,    // "__do": top of a do loop
    LabelOd,    // "__od": exit of a do loop
    LabelFo,    // "__fo": top of a for loop (the test)
    LabelOf,    // "__of": exit of a for loop
    LabelSw,    // "__sw": exit of a switch
    LabelCa,    // "__ca": case test points of a switch
    LabelCount, // number of label texts
};

inline constexpr int MaxNestLevel = 16;       // open statements at most
inline constexpr int MaxStatementDepth = 256; // statements translated inside each other

// ---- Driver (driver.h) ----------------------------------------------------
inline constexpr std::size_t ObjectCapacity = 10; // object files one link takes

// The state of one run of morvel.
struct Compiler {
    Compiler(std::ostream &consoleStream, std::ostream &errorStream)
        : console(consoleStream), errors(errorStream) {}

    Options options;       // the command line, once read
    std::ostream &console; // banner, file names, classic messages, the "con" device
    std::ostream &errors;  // files that cannot be read or written; gnu messages

    // Driver state.
    std::uint64_t failureCount = 0;       // failed steps of the run
    std::string sourceName;               // the file argument being handled
    std::string asmName;                  // assembly file written or given
    std::vector<std::string> objectNames; // object files to link, in order (10 at most)
    std::uint64_t refusedObjects = 0;     // object files refused: list full
    std::string exeName;                  // executable the linker writes

    // Source reader (tokenizer.h), per file.
    std::string srcBuffer;            // the whole source: CRs dropped, cut at a Ctrl-Z
    std::size_t srcNext = 0;          // start of the next line in srcBuffer
    std::string_view srcText;         // current line, a view of srcBuffer up to its LF or a NUL
    std::size_t srcPos = 0;           // next character to scan in srcText
    std::uint64_t srcLineNo = 0;      // number of the last line read
    bool srcAtEnd = false;            // end of the source seen; no line is read any more
    bool nameInColumnOne = false;     // last line read starts with a code 0x40..0x7F
    Token pushedToken;                // one token of lookahead
    std::uint64_t itemLine = 0;       // line of the item read last; 0: the end of input
    std::size_t itemColumn = 0;       // its column from 1
    bool itemStarting = false;        // the next token taken starts an item
    std::vector<PendingItem> pending; // queued for the writer, in order
    std::deque<std::string> pendingMessages; // the texts of the queued messages
    std::vector<PendingItem> writing;        // the queue being written (storage reused)
    std::deque<std::string> writingMessages; // its messages

    // Output writer (output_writer.h).
    std::optional<OutputFile> outputFile;                  // the assembly file, unless the text
    std::ostream *outputStream = nullptr;                  // goes to this stream (view mode)
    std::string translatedName;                            // source name as handed to translateFile
    std::string outLine;                                   // the line being built
    std::string remarkLine;                                // the remark line being written
    std::string lineTag;                                   // ";~", source name, "("
    bool stepCapture = false;                              // finished lines go to the step store
    std::array<char, StepStoreSize> stepStore{};           // captured lines, each NUL-terminated
    std::size_t stepFill = 0;                              // fill point of stepStore
    std::array<std::size_t, StepLineCapacity> stepLines{}; // start of each captured line
    std::size_t stepCount = 0;                             // captured lines held

    // Nesting stack and labels (nesting.h), error count (diagnostics.h).
    int nestLevel = 0;                                 // open statements, 0 to 16
    std::array<NestEntry, MaxNestLevel + 1> nestStack; // entries 1..16; 0 stays empty
    std::uint64_t labelCounter = 0;                    // number of the next opened statement
    std::uint64_t errorCount = 0;                      // errors in the current file
    std::string breakText = "__??000";                 // label written by findBreakTarget
    std::array<std::string, LabelCount> labelTexts = { // indexed by LabelCode
        "__el000", "__fi000", "__wh000", "__ew000", "__do000",
        "__od000", "__fo000", "__of000", "__sw000", "__ca000"};
    int statementDepth = 0; // translateStatement calls open

    // Control statements (control_statements.h).
    std::string switchOperand; // operand of the innermost open switch, or of the last one
    int openSwitches = 0;      // switch statements being translated inside each other
};

} // namespace morvel

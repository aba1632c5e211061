// Reads the input. InputReader hands out whole lines (every CR dropped, LF
// ends a line, a last line without LF included) and raw blocks for the binary
// copy, through one read buffer. Of a line it keeps only as much as the longest
// record needs and checks the rest as it reads it, so memory stays constant
// whatever the line length. parseRecord checks and decodes one Intel HEX
// record; every field is looked up against the line's length, so a short or
// malformed record can never make it read past the line.
#pragma once

#include "quillon.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillon {

// Value 0-15 of a hexadecimal digit (0-9, A-F, a-f), or -1 for any other character.
int hexDigit(char c);
// Two hexadecimal digits at pos as 0-255; -1 when either is no digit or lies past the end.
int hexByte(std::string_view text, std::size_t pos);
// Four hexadecimal digits at pos, high pair first, as 0-65535; -1 like hexByte.
int hexWord(std::string_view text, std::size_t pos);
// Hexadecimal scan as "%x" reads it (blanks, sign and 0x allowed); 0 without digits.
std::uint16_t scanHex(const std::string &text, std::size_t pos);

// One input line as readLine hands it out.
struct InputLine {
    std::string text;            // the line's first characters, at most maxRecordLength
    std::uint64_t length = 0;    // characters of the whole line
    bool restBlank = true;       // every character after text is a blank or a TAB
    std::uint64_t restFault = 0; // else the offset in the line of the first other one
};

// Buffered reader over the input file; owns the file and closes it. A read
// that fails ends the input and is remembered: failed() tells it apart from
// the end of the file.
class InputReader {
  public:
    // Takes ownership of file, opened for reading in binary mode.
    explicit InputReader(std::FILE *file);
    ~InputReader();
    InputReader(const InputReader &) = delete;
    InputReader &operator=(const InputReader &) = delete;

    // Next line into line; false at the end of the input or after a failed read.
    bool readLine(InputLine &line);
    // Up to capacity next bytes into out; 0 at the end of the input or after a failed read.
    std::size_t readBlock(std::uint8_t *out, std::size_t capacity);
    // Number of the last line read, from 1.
    int lineNumber() const { return lineNumber_; }
    // A read of the file has failed.
    bool failed() const { return failed_; }
    // The errno of the failed read, 0 while none has failed.
    int error() const { return error_; }

  private:
    bool refill();

    std::FILE *file_;          // the input, read in binary mode
    std::vector<char> buffer_; // bytes read ahead from the file
    std::size_t position_ = 0; // next unread byte in buffer_
    std::size_t end_ = 0;      // end of the valid bytes in buffer_
    bool atEnd_ = false;       // the file has reported end of file, or failed
    bool failed_ = false;      // a read of the file has failed
    int error_ = 0;            // errno of the failed read
    int lineNumber_ = 0;       // lines read so far
};

// One decoded Intel HEX record.
//   column 1 ":", 2-3 count, 4-7 address (high byte first), 8-9 type,
//   10 on count data bytes, then the checksum: two's complement of the byte sum.
struct HexRecord {
    int count = 0;                        // number of data bytes
    std::uint16_t address = 0;            // load address of the first data byte
    int type = 0;                         // 0 data; any other value ends the data
    std::array<std::uint8_t, 256> data{}; // the data bytes
};

// Decodes the record line (its ":" already checked) into record; the first
// fault found, if any.
std::optional<RecordFault> parseRecord(const InputLine &line, HexRecord &record);

} // namespace quillon

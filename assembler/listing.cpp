// Listing file: one text line per listed source line plus continuation rows
// for long byte runs, in pages of 60 lines that start with a form feed and a
// four-line header. A line is built in a local buffer and written with a
// single OutputFile::write. listLine runs once per source line, so it formats
// by hand: byte fields come from precomputed tables, blanks from memset.
#include "listing.h"

#include <algorithm>
#include <cstring>

namespace talbrin {

namespace {

constexpr char digitText[] = "0123456789ABCDEF";

// The text of every byte value in one radix ("%02X", "%03o" or "%03u"), each
// in 4 chars so that a single fixed-size copy moves it (the 4th is spare).
struct ByteTexts {
    char text[256][4];
};

template <unsigned Base, int Digits> constexpr ByteTexts makeByteTexts() {
    ByteTexts table{};
    for (unsigned value = 0; value < 256; ++value) {
        unsigned rest = value;
        for (int i = Digits - 1; i >= 0; --i) {
            table.text[value][i] = digitText[rest % Base];
            rest /= Base;
        }
    }
    return table;
}

constexpr ByteTexts hexBytes = makeByteTexts<16, 2>();
constexpr ByteTexts octalBytes = makeByteTexts<8, 3>();
constexpr ByteTexts decimalBytes = makeByteTexts<10, 3>();

// How one listing radix lays out a line (columns counted from 1).
struct RadixLayout {
    unsigned base;              // number base of every field
    int addressLead;            // blanks in front of listValue (column 3, or 3-4)
    int addressDigits;          // digits of listValue, zero-filled
    int rowWidth;               // byte fields per row
    int byteDigits;             // digits of one byte, zero-filled
    int valueGap;               // blanks between listValue and the line number (ListValue)
    int continuationIndent;     // blanks before the byte fields of a continuation row
    const ByteTexts *byteTexts; // the digits of each byte value
};

// base lead digits row byte gap indent
constexpr RadixLayout radixLayouts[] = {
    {16, 1, 4, 6, 2, 19, 7, &hexBytes},     // hexadecimal: " %04X", fields flag + "%02X"
    {8, 1, 6, 4, 3, 17, 9, &octalBytes},    // octal:       " %06o", fields flag + "%03o"
    {10, 2, 5, 4, 3, 17, 9, &decimalBytes}, // decimal:     "  %05u", fields flag + "%03u"
};

constexpr int SourceBlanks = 24;   // blanks between the error columns and the line number
constexpr int LineNumberWidth = 5; // "%5u"
constexpr int NumberCapacity = 11; // widest formatted number of the listing (32-bit decimal)
constexpr int MaxRowWidth = 6;
constexpr int ByteFieldRoom = 5; // flag, up to 3 digits, the spare char of a byte copy

// Room for the longest first line: error columns, address, a full byte row,
// the line number and the whole lineBuffer with its line end.
constexpr int LineTextCapacity =
    2 + 2 + NumberCapacity + MaxRowWidth * ByteFieldRoom + 2 + NumberCapacity + LineBufferSize + 1;

// The listing radix as an index of radixLayouts (0 for anything unknown).
int radixIndex(const Assembler &as) {
    return as.listRadix >= 0 && as.listRadix <= 2 ? as.listRadix : 0;
}

// Digits of value in Base, written backwards from end; returns the first digit.
template <unsigned Base> char *digitsBackwards(char *end, unsigned value) {
    do {
        *--end = digitText[value % Base];
        value /= Base;
    } while (value != 0);
    return end;
}

template <unsigned Base> char *formatIn(char *out, unsigned value, int width, char fill) {
    char digits[NumberCapacity + 1];
    char *end = digits + sizeof digits;
    char *first = digitsBackwards<Base>(end, value);
    for (int i = static_cast<int>(end - first); i < width; ++i)
        *out++ = fill;
    while (first != end)
        *out++ = *first++;
    return out;
}

// Exactly digits digits of value, zero-filled (a 16-bit value always fits
// the address field of its radix).
template <unsigned Base> char *formatDigits(char *out, unsigned value, int digits) {
    for (int i = digits - 1; i >= 0; --i) {
        out[i] = digitText[value % Base];
        value /= Base;
    }
    return out + digits;
}

// The line number as "%5u" writes it, straight into out.
char *formatLineNumber(char *out, unsigned number) {
    int digits = 1;
    for (unsigned limit = 10; digits < 10 && number >= limit; limit *= 10)
        ++digits;
    for (int i = digits; i < LineNumberWidth; ++i)
        *out++ = ' ';
    for (int i = digits - 1; i >= 0; --i) {
        out[i] = static_cast<char>('0' + number % 10);
        number /= 10;
    }
    return out + digits;
}

// The flag character of one byte for the given number of letters f.
char markChar(int flagLevel, uint16_t mark) {
    if (flagLevel <= 0 || (mark & MarkRelocatable) == 0) return ' ';
    if (flagLevel == 1) return '`';
    if (mark & RelPcRelative) return 'p';
    return (mark & MarkHighByte) ? 's' : 'r';
}

// Up to one row of byte fields (flag character, then the byte); with pad the
// empty fields of the row follow as blanks. out needs one spare char beyond
// the row, which the copy of the last byte text may overwrite.
template <int Radix>
char *formatByteRow(const Assembler &as, char *out, const uint8_t *bytes, const uint16_t *marks,
                    int count, bool pad) {
    constexpr RadixLayout layout = radixLayouts[Radix];
    int shown = std::clamp(count, 0, layout.rowWidth);
    for (int i = 0; i < shown; ++i) {
        *out++ = markChar(as.flagLevel, marks[i]);
        std::memcpy(out, layout.byteTexts->text[bytes[i]], sizeof layout.byteTexts->text[0]);
        out += layout.byteDigits;
    }
    if (pad) out = formatBlanks(out, (layout.rowWidth - shown) * (layout.byteDigits + 1));
    return out;
}

// Columns 1-2: the first two error letters of the line, blanks where there are fewer.
char *formatErrorColumns(const Assembler &as, char *out) {
    for (int i = 0; i < 2; ++i) {
        char letter = i < as.lineErrorCount ? as.lineErrors[i] : '\0';
        *out++ = letter != '\0' ? letter : ' ';
    }
    return out;
}

// The rows after the first of a line with more bytes than one row holds.
template <int Radix> void listContinuationRows(Assembler &as, OutputFile &file, int count) {
    constexpr RadixLayout layout = radixLayouts[Radix];
    char text[NumberCapacity + MaxRowWidth * ByteFieldRoom + 2];
    for (int start = layout.rowWidth; start < count; start += layout.rowWidth) {
        pageCheck(as, file);
        char *end = formatBlanks(text, layout.continuationIndent);
        end = formatByteRow<Radix>(as, end, as.lineBytes + start, as.lineMarks + start,
                                   count - start, false);
        *end++ = '\n';
        file.write(std::string_view(text, static_cast<size_t>(end - text)));
    }
}

std::string_view boundedText(const char *text, size_t capacity) {
    return std::string_view(text, strnlen(text, capacity));
}

// The source text of the line, as far as its NUL.
std::string_view sourceText(const Assembler &as) {
    return boundedText(as.lineBuffer, LineBufferSize);
}

// listLine for one radix, so that every width of the frame is a constant.
template <int Radix> void listLineIn(Assembler &as, OutputFile &file) {
    constexpr RadixLayout layout = radixLayouts[Radix];
    pageCheck(as, file);

    char text[LineTextCapacity];
    char *end = formatErrorColumns(as, text);
    int count = std::clamp(as.lineByteCount, 0, LineByteCapacity);
    if (as.listMode == ListSource) {
        end = formatBlanks(end, SourceBlanks);
    } else {
        end = formatBlanks(end, layout.addressLead);
        end = formatDigits<layout.base>(end, as.listValue, layout.addressDigits);
        if (as.listMode == ListValue) {
            end = formatBlanks(end, layout.valueGap);
        } else {
            end = formatByteRow<Radix>(as, end, as.lineBytes, as.lineMarks, count, true);
            *end++ = ' ';
        }
    }
    end = formatLineNumber(end, as.lineNumber);
    *end++ = ' ';
    std::string_view source = sourceText(as);
    std::memcpy(end, source.data(), source.size());
    end += source.size();
    *end++ = '\n';
    file.write(std::string_view(text, static_cast<size_t>(end - text)));

    if (as.listMode != ListSource && as.listMode != ListValue)
        listContinuationRows<Radix>(as, file, count);
}

} // namespace

char *formatNumber(char *out, unsigned value, unsigned base, int width, char fill) {
    switch (base) {
    case 8:
        return formatIn<8>(out, value, width, fill);
    case 10:
        return formatIn<10>(out, value, width, fill);
    default:
        return formatIn<16>(out, value, width, fill);
    }
}

char *formatBlanks(char *out, int count) {
    if (count <= 0) return out;
    std::memset(out, ' ', static_cast<size_t>(count));
    return out + count;
}

char *formatName(char *out, const Name &name) {
    for (char c : name)
        *out++ = c != '\0' ? c : ' ';
    return out;
}

void listLine(Assembler &as) {
    if (!as.listFile || as.pass != 2 || as.listMode == ListNone) return;
    switch (radixIndex(as)) {
    case 1:
        return listLineIn<1>(as, *as.listFile);
    case 2:
        return listLineIn<2>(as, *as.listFile);
    default:
        return listLineIn<0>(as, *as.listFile);
    }
}

void listCodeBytes(Assembler &as, OutputFile &file, const uint8_t *bytes, const uint16_t *marks,
                   int count, bool pad) {
    char text[MaxRowWidth * ByteFieldRoom];
    char *end = text;
    switch (radixIndex(as)) {
    case 1:
        end = formatByteRow<1>(as, text, bytes, marks, count, pad);
        break;
    case 2:
        end = formatByteRow<2>(as, text, bytes, marks, count, pad);
        break;
    default:
        end = formatByteRow<0>(as, text, bytes, marks, count, pad);
        break;
    }
    file.write(std::string_view(text, static_cast<size_t>(end - text)));
}

void listMarkChar(Assembler &as, OutputFile &file, uint16_t mark) {
    file.put(markChar(as.flagLevel, mark));
}

void pageCheck(Assembler &as, OutputFile &file) {
    unsigned old = as.pageLines++;
    if (old < PageLength) return;
    ++as.pageNumber;
    char number[NumberCapacity];
    char *numberEnd = formatNumber(number, as.pageNumber, 10, 0, ' ');
    file.write("\fTalbrin Assembler ");
    file.write(versionText);
    file.write("  (");
    file.write(cpuName);
    file.write("), page ");
    file.write(std::string_view(number, static_cast<size_t>(numberEnd - number)));
    file.write(".\n");
    file.write(boundedText(as.titleText, sizeof as.titleText));
    file.put('\n');
    file.write(boundedText(as.subtitleText, sizeof as.subtitleText));
    file.write("\n\n");
    as.pageLines = HeaderLines + 1;
}

} // namespace talbrin

// Listing file: one text line per listed source line plus continuation rows
// for long byte runs, in pages of 60 lines that start with a form feed and a
// four-line header. A line is built in a local buffer and written with a
// single OutputFile::write. Every column follows from the widths of the
// listing radix (radixForm): the line number always starts in column 27.
#include "listing.h"

#include <algorithm>
#include <cstring>

#include "numbers.h"

namespace talbrin {

namespace {

constexpr int ErrorColumns = 2;      // columns 1-2: error letters
constexpr int LineNumberColumn = 27; // first column of the line number
constexpr int LineNumberWidth = 5;   // "%5u"
constexpr int MaxRowBytes = 6;       // the widest row (hexadecimal)
constexpr int ByteFieldRoom = 5;     // flag, up to 3 digits, the spare char of a byte copy

// Room for the longest first line: error columns, address, a full byte row,
// the line number and the whole lineBuffer with its line end.
constexpr int LineTextCapacity = ErrorColumns + 2 + NumberCapacity + MaxRowBytes * ByteFieldRoom +
                                 2 + NumberCapacity + LineBufferSize + 1;

// Columns taken by the blanks and digits of the address field.
int addressWidth(const RadixForm &form) {
    return form.addressLead + form.wordDigits;
}

// The flag character of one byte at the flag level of -f / -ff.
char markChar(FlagLevel flagLevel, uint16_t mark) {
    if (flagLevel == FlagLevel::None || (mark & MarkRelocatable) == 0)
        return ' ';
    if (flagLevel == FlagLevel::Backquote)
        return '`';
    if (mark & RelPcRelative)
        return 'p';
    return (mark & MarkHighByte) ? 's' : 'r';
}

// Up to one row of byte fields (flag character, then the byte); with pad the
// empty fields of the row follow as blanks. out needs one spare char beyond
// the row, which the copy of the last byte text may overwrite.
char *formatByteRow(const Assembler &as, char *out, const uint8_t *bytes, const uint16_t *marks,
                    int count, bool pad) {
    const RadixForm &form = radixForm(as.options.listRadix);
    const ByteText *texts = byteTexts[static_cast<size_t>(as.options.listRadix)].data();
    const int digits = form.byteDigits;
    const FlagLevel flagLevel = as.options.flagLevel;
    int shown = std::clamp(count, 0, form.rowBytes);
    for (int i = 0; i < shown; ++i) {
        *out++ = markChar(flagLevel, marks[i]);
        std::memcpy(out, texts[bytes[i]].data(), sizeof(ByteText));
        out += digits;
    }
    if (pad)
        out = formatBlanks(out, (form.rowBytes - shown) * (digits + 1));
    return out;
}

// Columns 1-2: the first two error letters of the line, blanks where there are fewer.
char *formatErrorColumns(const Assembler &as, char *out) {
    for (int i = 0; i < ErrorColumns; ++i) {
        char letter = i < as.lineErrorCount ? as.lineErrors[i] : '\0';
        *out++ = letter != '\0' ? letter : ' ';
    }
    return out;
}

// The rows after the first of a line with more bytes than one row holds; their
// byte fields stand below those of the first row.
void listContinuationRows(Assembler &as, OutputFile &file, int count) {
    const RadixForm &form = radixForm(as.options.listRadix);
    char text[ErrorColumns + NumberCapacity + MaxRowBytes * ByteFieldRoom + 2];
    for (int start = form.rowBytes; start < count; start += form.rowBytes) {
        pageCheck(as, file);
        char *end = formatBlanks(text, ErrorColumns + addressWidth(form));
        end = formatByteRow(as, end, as.lineBytes + start, as.lineMarks + start, count - start,
                            false);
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

} // namespace

char *formatBlanks(char *out, int count) {
    if (count <= 0)
        return out;
    std::memset(out, ' ', static_cast<size_t>(count));
    return out + count;
}

char *formatName(char *out, const Name &name) {
    for (char c : name)
        *out++ = c != '\0' ? c : ' ';
    return out;
}

// line = errors ( blanks | address ( blanks | byte row " " ) ) line number " " source
void listLine(Assembler &as) {
    if (!as.listFile || as.pass != 2 || as.listMode == ListNone)
        return;
    OutputFile &file = *as.listFile;
    const RadixForm &form = radixForm(as.options.listRadix);
    pageCheck(as, file);

    char text[LineTextCapacity];
    char *end = formatErrorColumns(as, text);
    int count = std::clamp(as.lineByteCount, 0, LineByteCapacity);
    if (as.listMode == ListSource) {
        end = formatBlanks(end, LineNumberColumn - 1 - ErrorColumns);
    } else {
        end = formatBlanks(end, form.addressLead);
        end = formatNumber(end, as.listValue, form.base, form.wordDigits, '0');
        if (as.listMode == ListValue) {
            end = formatBlanks(end, LineNumberColumn - 1 - ErrorColumns - addressWidth(form));
        } else {
            end = formatByteRow(as, end, as.lineBytes, as.lineMarks, count, true);
            *end++ = ' ';
        }
    }
    if (as.input.origin.expanded) {
        end = formatBlanks(end, LineNumberWidth);
        *end++ = '+'; // a line of an expansion
    } else {
        end = formatNumber(end, as.lineNumber, 10, LineNumberWidth, ' ');
        *end++ = ' ';
    }
    std::string_view source = sourceText(as);
    std::memcpy(end, source.data(), source.size());
    end += source.size();
    *end++ = '\n';
    file.write(std::string_view(text, static_cast<size_t>(end - text)));

    if (as.listMode == ListCode)
        listContinuationRows(as, file, count);
}

void startNewPage(Assembler &as) {
    as.pageLines = PageLength;
}

void pageCheck(Assembler &as, OutputFile &file) {
    unsigned old = as.pageLines++;
    if (old < PageLength)
        return;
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

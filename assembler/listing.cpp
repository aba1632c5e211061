// Listing file: one text line per listed source line plus continuation rows
// for long byte runs, in pages of 60 lines that start with a form feed and a
// four-line header. A line is built in a string and written with a single
// OutputFile::write. Every column follows from the widths of the listing
// radix (radixForm): the line number always starts in column 27.
#include "listing.h"

#include <algorithm>
#include <cstring>

#include "numbers.h"

namespace talbrin {

namespace {

constexpr int ErrorColumns = 2;      // columns 1-2: error letters
constexpr int LineNumberColumn = 27; // first column of the line number
constexpr int LineNumberWidth = 5;   // "%5u"

// Columns taken by the blanks and digits of the address field.
constexpr int addressWidth(const RadixForm &form) {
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

// The number of byte fields of a row that shows count bytes.
size_t rowFields(const RadixForm &form, int count) {
    return static_cast<size_t>(std::clamp(count, 0, form.rowBytes));
}

// The address and a full row of byte fields end before the line number, in every radix.
constexpr bool rowsFitBeforeTheLineNumber() {
    for (const RadixForm &form : radixForms)
        if (ErrorColumns + addressWidth(form) + form.rowBytes * (1 + form.byteDigits) >=
            LineNumberColumn)
            return false;
    return true;
}
static_assert(rowsFitBeforeTheLineNumber());

// Up to one row of byte fields (flag character, then the byte) put into
// out from column on, over the blanks already there (out holds the row).
void putByteRow(const Assembler &as, std::string &out, size_t column, const uint8_t *bytes,
                const uint16_t *marks, int count) {
    const RadixForm &form = radixForm(as.options.listRadix);
    const auto field = static_cast<size_t>(1 + form.byteDigits);
    const size_t shown = rowFields(form, count);
    if (as.options.flagLevel != FlagLevel::None) // else every flag stays a blank
        for (size_t i = 0; i < shown; ++i)
            out[column + i * field] = markChar(as.options.flagLevel, marks[i]);
    putByteFields(out, column + 1, field, bytes, shown, as.options.listRadix);
}

// The rows after the first of a line with more bytes than one row holds; their
// byte fields stand below those of the first row.
void listContinuationRows(Assembler &as, OutputFile &file, int count) {
    const RadixForm &form = radixForm(as.options.listRadix);
    std::string &text = as.listing.listText;
    for (int start = form.rowBytes; start < count; start += form.rowBytes) {
        pageCheck(as, file);
        auto column = static_cast<size_t>(ErrorColumns + addressWidth(form));
        text.assign(column + rowFields(form, count - start) * (1 + form.byteDigits), ' ');
        putByteRow(as, text, column, as.code.lineBytes + start, as.code.lineMarks + start,
                   count - start);
        text += '\n';
        file.write(text);
    }
}

std::string_view boundedText(const char *text, size_t capacity) {
    return std::string_view(text, strnlen(text, capacity));
}

// The source text of the line, as far as its NUL.
std::string_view sourceText(const Assembler &as) {
    return boundedText(as.input.lineBuffer, LineBufferSize);
}

// Starts the next page: a form feed and the page header.
void startPage(Assembler &as, OutputFile &file) {
    ++as.listing.pageNumber;
    std::string header = "\fTalbrin Assembler ";
    header += versionText;
    header += "  (";
    header += cpuName;
    header += "), page ";
    appendNumber(header, as.listing.pageNumber, 10, 0, ' ');
    header += ".\n";
    header += boundedText(as.listing.titleText, sizeof as.listing.titleText);
    header += '\n';
    header += boundedText(as.listing.subtitleText, sizeof as.listing.subtitleText);
    header += "\n\n";
    file.write(header);
    as.listing.pageLines = HeaderLines + 1;
}

} // namespace

void appendBlanks(std::string &out, int count) {
    if (count > 0)
        out.append(static_cast<size_t>(count), ' ');
}

void appendName(std::string &out, const Name &name) {
    size_t start = out.size();
    out.append(name.data(), name.size());
    std::replace(out.begin() + static_cast<std::ptrdiff_t>(start), out.end(), '\0', ' ');
}

// line = errors ( blanks | address ( blanks | byte row " " ) ) line number " " source
// The whole line is laid out in blanks first, and the error letters, the
// address, the byte fields, the line number and the source put at their columns.
void listLine(Assembler &as) {
    if (!as.listFile || as.pass != 2 || as.listing.listMode == ListNone)
        return;
    OutputFile &file = *as.listFile;
    const RadixForm &form = radixForm(as.options.listRadix);
    pageCheck(as, file);

    // The line number field is LineNumberWidth wide or, for a larger number,
    // as wide as its digits; the source follows it after one character.
    const bool expanded = as.input.origin.expanded;
    const int digits = expanded ? 0 : digitCount(as.input.lineNumber, 10);
    const auto numberEnd =
        static_cast<size_t>(LineNumberColumn - 1 + std::max(LineNumberWidth, digits));
    const std::string_view source = sourceText(as);
    std::string &text = as.listing.listText;
    text.assign(numberEnd + 1 + source.size() + 1, ' ');

    for (int i = 0; i < ErrorColumns && i < as.errors.lineErrorCount; ++i)
        text[static_cast<size_t>(i)] = as.errors.lineErrors[i];
    int count = std::clamp(as.code.lineByteCount, 0, LineByteCapacity);
    if (as.listing.listMode != ListSource) {
        putDigits(text, ErrorColumns + form.addressLead, form.wordDigits, as.listing.listValue,
                  form.base);
        if (as.listing.listMode == ListCode)
            putByteRow(as, text, static_cast<size_t>(ErrorColumns + addressWidth(form)),
                       as.code.lineBytes, as.code.lineMarks, count);
    }
    if (expanded)
        text[numberEnd] = '+'; // a line of an expansion: no number, a '+' after its field
    else
        putDigits(text, numberEnd - static_cast<size_t>(digits), digits, as.input.lineNumber, 10);
    source.copy(&text[numberEnd + 1], source.size());
    text.back() = '\n';
    file.write(text);

    if (as.listing.listMode == ListCode)
        listContinuationRows(as, file, count);
}

void startNewPage(Assembler &as) {
    as.listing.pageLines = PageLength;
}

void pageCheck(Assembler &as, OutputFile &file) {
    if (as.listing.pageLines++ >= PageLength)
        startPage(as, file);
}

} // namespace talbrin

// Code output and relocation: the location counter advances in every pass; in
// pass 2 each byte also goes, with -l, to the line's listing buffers and, with
// -o, into the pending T/R pair. A pair always starts at the address of its
// first item and is written before the location counter jumps (flushCode).
#include "code_output.h"

#include "diagnostics.h"
#include "object_file.h"
#include "operands.h"

namespace talbrin {

namespace {

// With a listing: appends to lineBytes/lineMarks while there is room.
void listByte(Assembler &as, uint8_t b, uint16_t mark) {
    if (!as.listFile || as.code.lineByteCount >= LineByteCapacity)
        return;
    as.code.lineBytes[as.code.lineByteCount] = b;
    as.code.lineMarks[as.code.lineByteCount] = mark;
    ++as.code.lineByteCount;
}

// Two listByte calls, low byte first.
void listWord(Assembler &as, uint16_t w, uint16_t mark) {
    if (!as.listFile)
        return;
    uint16_t highMark = mark != 0 ? static_cast<uint16_t>(mark | MarkHighByte) : 0;
    listByte(as, static_cast<uint8_t>(w & 0xFF), mark);
    listByte(as, static_cast<uint8_t>(w >> 8), highMark);
}

// Writes the pending pair if it holds code, and empties both lines.
void writeCodeRecords(Assembler &as) {
    if (as.code.codeLength > 2 && as.objectFile)
        writeCodeLines(as);
    as.code.codeLength = 0;
    as.code.relocLength = 0;
}

bool writingObject(const Assembler &as) {
    return as.pass == 2 && as.objectFile;
}

// Appends w to record at length, low byte first.
void appendWord(uint8_t *record, int &length, uint16_t w) {
    record[length++] = static_cast<uint8_t>(w & 0xFF);
    record[length++] = static_cast<uint8_t>(w >> 8);
}

// Makes room for n code and m relocation bytes, starting a new pair if needed.
void reserveCode(Assembler &as, int n, int m) {
    if (as.code.codeLength + n > ObjectRecordSize || as.code.relocLength + m > ObjectRecordSize)
        writeCodeRecords(as);
    if (as.code.codeLength == 0) {
        appendWord(as.code.codeRecord, as.code.codeLength, as.symbols.dot.value);
        if (as.symbols.dot.area != nullptr) {
            as.code.relocRecord[as.code.relocLength++] = 0;
            as.code.relocRecord[as.code.relocLength++] = 0;
            appendWord(as.code.relocRecord, as.code.relocLength, as.symbols.dot.area->ref);
        }
    }
}

// The R entry of a relocatable item whose first T byte is at `index`.
void appendRelocation(Assembler &as, const Expr &e, uint8_t mode, int index) {
    uint16_t ref = e.flags != 0 ? e.symbol()->ref : e.area()->ref;
    if (e.flags != 0)
        mode |= RelSymbol;
    as.code.relocRecord[as.code.relocLength++] = mode;
    as.code.relocRecord[as.code.relocLength++] = static_cast<uint8_t>(index);
    appendWord(as.code.relocRecord, as.code.relocLength, ref);
}

// A relocatable item of the T line: its value as a word plus its R entry.
void emitRelocatableItem(Assembler &as, const Expr &e, uint8_t mode) {
    reserveCode(as, 2, 4);
    int index = as.code.codeLength;
    appendWord(as.code.codeRecord, as.code.codeLength, e.value);
    appendRelocation(as, e, mode, index);
}

} // namespace

void warnValueOutOfRange(Assembler &as, const Expr &e, bool inInstruction) {
    if (!as.messages.gnu || as.pass != 2 || !e.isAbsolute())
        return;
    const char hex[] = "0123456789ABCDEF";
    char low[3] = {hex[(e.value >> 4) & 15], hex[e.value & 15], '\0'};
    long value = static_cast<int16_t>(e.value);
    if (e.mode == ModeIndexIX || e.mode == ModeIndexIY) {
        if (value < -128 || value > 127)
            reportWarning(as, operandOf(as, OperandKind::Indexed), Cause::DisplacementRange, value,
                          e.value, low);
    } else if (e.value > 0xFF && e.value < 0xFF80) {
        int offset = inInstruction ? operandOf(as, OperandKind::Byte)
                                   : operandHolding(as, as.input.lineCursor);
        reportWarning(as, offset, Cause::ByteRange, value, e.value, low);
    }
}

void emitByte(Assembler &as, uint16_t v) {
    if (as.pass == 2) {
        listByte(as, static_cast<uint8_t>(v & 0xFF), 0);
        if (writingObject(as)) {
            reserveCode(as, 1, 0);
            as.code.codeRecord[as.code.codeLength++] = static_cast<uint8_t>(v & 0xFF);
        }
    }
    ++as.symbols.dot.value;
}

void emitExprByte(Assembler &as, const Expr &e, uint8_t mode) {
    if (e.isAbsolute()) {
        emitByte(as, e.value);
        return;
    }
    if (as.pass == 2) {
        uint8_t itemMode = mode | RelByte | RelTwoByteField;
        listByte(as, static_cast<uint8_t>(e.value & 0xFF), itemMode | MarkRelocatable);
        if (writingObject(as))
            emitRelocatableItem(as, e, itemMode);
    }
    ++as.symbols.dot.value;
}

void emitExprWord(Assembler &as, const Expr &e, uint8_t mode) {
    if (as.pass == 2) {
        if (e.isAbsolute()) {
            listWord(as, e.value, 0);
            if (writingObject(as)) {
                reserveCode(as, 2, 0);
                appendWord(as.code.codeRecord, as.code.codeLength, e.value);
            }
        } else {
            listWord(as, e.value, mode | MarkRelocatable);
            if (writingObject(as))
                emitRelocatableItem(as, e, mode);
        }
    }
    as.symbols.dot.value = static_cast<uint16_t>(as.symbols.dot.value + 2);
}

void flushCode(Assembler &as) {
    as.messages.dotJumped = true; // the location counter may jump
    if (as.objectFile)
        writeCodeRecords(as);
}

} // namespace talbrin

// Z80 and HD64180 instruction encoder: one short routine per instruction
// class, chosen by a switch on the row's type. Each routine reads its operands
// with the operand parser, tries the forms of its class in a fixed order and
// emits the first that fits; the opcode is the row's base value plus register,
// pair or condition fields. ix and iy are hl behind a 0xDD / 0xFD prefix byte
// (indexPrefix). The HD64180 classes all have type codes above InstHd64 and are
// refused with 'o' until ".hd64" has been seen in the current pass.
#include "encoder.h"

#include "code_output.h"
#include "diagnostics.h"
#include "expressions.h"
#include "lexer.h"
#include "operands.h"

namespace talbrin {

namespace {

// Second bytes of im 0, im 1, im 2 (behind 0xED).
constexpr uint8_t imCodes[] = {0x46, 0x56, 0x5E};

// The text from offset `from` to `to` in lineBuffer, blanks around it dropped.
std::string_view textBetween(const Assembler &as, int from, int to) {
    std::string_view text(as.input.lineBuffer + from,
                          static_cast<size_t>(to > from ? to - from : 0));
    while (!text.empty() && isBlank(static_cast<uint8_t>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(static_cast<uint8_t>(text.back())))
        text.remove_suffix(1);
    return text;
}

// The operation word as written.
std::string_view operationText(const Assembler &as) {
    return textBetween(as, as.messages.operationStart, operandsStart(as));
}

// The operands read so far, as written.
std::string_view operandsText(const Assembler &as) {
    std::string_view read = textBetween(as, operandsStart(as), as.input.lineCursor);
    if (!read.empty())
        return read;
    int end = as.input.lineCursor; // none read: those written, up to a comment
    while (as.input.lineBuffer[end] != '\0' && as.input.lineBuffer[end] != ';')
        ++end;
    return textBetween(as, operandsStart(as), end);
}

// The word at the read position (up to a blank, ',' or ';').
std::string_view nextWordText(const Assembler &as) {
    int end = as.input.lineCursor;
    while (as.input.lineBuffer[end] != '\0' &&
           !isBlank(static_cast<uint8_t>(as.input.lineBuffer[end])) &&
           as.input.lineBuffer[end] != ',' && as.input.lineBuffer[end] != ';')
        ++end;
    return textBetween(as, as.input.lineCursor, end);
}

// Error a: the instruction takes no such operands.
void refuseOperands(Assembler &as) {
    reportErrorAt(as, operandsStart(as), Cause::OperandsNotAccepted, operationText(as),
                  operandsText(as));
}

// Register and pair numbers as the name tables give them.
constexpr uint16_t RegA = 7;
constexpr uint16_t PairDE = 1;
constexpr uint16_t PairHL = 2;
constexpr uint16_t PairSP = 3;
constexpr uint16_t PairIX = 5;
constexpr uint16_t PairIY = 6;

constexpr int PrefixIX = 0xDD;
constexpr int PrefixIY = 0xFD;
constexpr int PrefixED = 0xED;
constexpr int PrefixCB = 0xCB;

bool isReg8(const Expr &e) {
    return e.mode == ModeReg8;
}
bool isA(const Expr &e) {
    return e.mode == ModeReg8 && e.value == RegA;
}
bool isPair(const Expr &e) {
    return e.mode == ModeReg16;
}
bool isPair(const Expr &e, uint16_t pair) {
    return e.mode == ModeReg16 && e.value == pair;
}
// hl, ix or iy: the pairs that share the hl opcodes.
bool isHLPair(const Expr &e) {
    return isPair(e) && (e.value == PairHL || e.value == PairIX || e.value == PairIY);
}
bool isIndexed(const Expr &e) {
    return e.mode == ModeIndexIX || e.mode == ModeIndexIY;
}
// The register or pair number shifted into bits 3..5 or 4..5.
int field3(uint16_t number) {
    return (number & 7) << 3;
}
int field4(uint16_t number) {
    return (number & 3) << 4;
}

void emitWord(Assembler &as, const Expr &e) {
    emitExprWord(as, e, 0);
}
void emitOperandByte(Assembler &as, const Expr &e) {
    warnByteValue(as, e, true);
    emitExprByte(as, e, 0);
}

// For the pair ix or iy emits its prefix and returns hl; any other pair is returned as it is.
int indexPrefix(Assembler &as, int pair) {
    switch (pair) {
    case PairIX:
        emitByte(as, PrefixIX);
        return PairHL;
    case PairIY:
        emitByte(as, PrefixIY);
        return PairHL;
    default:
        return pair;
    }
}

// The pair an address operand rests on: ix for an ix-indexed one, iy for an
// iy-indexed one, else hl.
int addressPair(const Expr &e) {
    if (e.mode == ModeIndexIX)
        return PairIX;
    return e.mode == ModeIndexIY ? PairIY : PairHL;
}

// Emits an instruction whose low three opcode bits select the operand; 0 when
// emitted, else the refused mode (nothing emitted).
int genOperand(Assembler &as, int prefix, int opcode, Expr &e, bool allowImmediate) {
    switch (e.mode) {
    case ModeReg8:
        if (prefix != 0)
            emitByte(as, prefix);
        emitByte(as, opcode + (e.value & 7));
        return 0;
    case ModeIndHL:
        if (prefix != 0)
            emitByte(as, prefix);
        emitByte(as, opcode + 6);
        return 0;
    case ModeIndexIX:
    case ModeIndexIY:
        indexPrefix(as, addressPair(e));
        if (prefix != 0) { // xy, CB, d, opcode
            emitByte(as, prefix);
            emitOperandByte(as, e);
            emitByte(as, opcode + 6);
        } else { // xy, opcode, d
            emitByte(as, opcode + 6);
            emitOperandByte(as, e);
        }
        return 0;
    case ModeImmediate:
        if (!allowImmediate)
            return e.mode;
        if (prefix != 0)
            emitByte(as, prefix);
        emitByte(as, opcode + 0x46);
        emitOperandByte(as, e);
        return 0;
    default:
        return e.mode;
    }
}

// Two operands with the comma between them.
void classifyTwo(Assembler &as, Expr &first, Expr &second) {
    classifyOperand(as, first);
    expectComma(as);
    classifyOperand(as, second);
}

// The condition number written at the read position, or -1 if none.
int lookupCondition(Assembler &as) {
    uint16_t v = lookupName(as, condNames);
    return v == 0 ? -1 : v & 0xFF;
}

// ld r,(nn) style forms through a 16-bit pair and an address in parentheses.
// toMemory: ld (nn),pair (0x22 / 0xED 0x43), else ld pair,(nn) (0x2A / 0xED 0x4B).
void emitPairMemory(Assembler &as, const Expr &pair, const Expr &address, bool toMemory) {
    if (isHLPair(pair)) {
        indexPrefix(as, pair.value);
        emitByte(as, toMemory ? 0x22 : 0x2A);
    } else {
        emitByte(as, PrefixED);
        emitByte(as, (toMemory ? 0x43 : 0x4B) + field4(pair.value));
    }
    emitWord(as, address);
}

// The forms of ld in their order; false when none fits (nothing emitted).
bool encodeLdForm(Assembler &as, Expr &dst, Expr &src) {
    if (isReg8(dst) && genOperand(as, 0, 0x40 + field3(dst.value), src, false) == 0)
        return true; // ld r,r' / ld r,(hl) / ld r,(ix+d)
    if (isReg8(dst) && src.mode == ModeImmediate) {
        emitByte(as, 0x06 + field3(dst.value));
        emitOperandByte(as, src);
        return true;
    }
    if (isPair(dst) && src.mode == ModeImmediate) {
        int rr = indexPrefix(as, dst.value);
        emitByte(as, 0x01 + field4(rr));
        emitWord(as, src);
        return true;
    }
    if (isPair(dst) && src.mode == ModeIndAddr) {
        emitPairMemory(as, dst, src, false);
        return true;
    }
    if (dst.mode == ModeIndAddr && isPair(src)) {
        emitPairMemory(as, src, dst, true);
        return true;
    }
    if (isA(dst) && src.mode == ModeIndAddr) {
        emitByte(as, 0x3A);
        emitWord(as, src);
        return true;
    }
    if (dst.mode == ModeIndAddr && isA(src)) {
        emitByte(as, 0x32);
        emitWord(as, dst);
        return true;
    }
    if (dst.mode == ModeIndHL && isReg8(src)) {
        emitByte(as, 0x70 + src.value);
        return true;
    }
    if (isIndexed(dst) && isReg8(src)) {
        indexPrefix(as, addressPair(dst));
        emitByte(as, 0x70 + src.value);
        emitOperandByte(as, dst);
        return true;
    }
    if (dst.mode == ModeIndHL && src.mode == ModeImmediate) {
        emitByte(as, 0x36);
        emitOperandByte(as, src);
        return true;
    }
    if (isIndexed(dst) && src.mode == ModeImmediate) {
        indexPrefix(as, addressPair(dst));
        emitByte(as, 0x36);
        emitOperandByte(as, dst);
        emitOperandByte(as, src);
        return true;
    }
    if (dst.mode == ModeRegIR && isA(src)) { // ld i,a 0x47 / ld r,a 0x4F
        emitByte(as, PrefixED);
        emitByte(as, dst.value);
        return true;
    }
    if (isA(dst) && src.mode == ModeRegIR) { // ld a,i 0x57 / ld a,r 0x5F
        emitByte(as, PrefixED);
        emitByte(as, src.value + 0x10);
        return true;
    }
    if (isPair(dst, PairSP) && isHLPair(src)) {
        indexPrefix(as, src.value);
        emitByte(as, 0xF9);
        return true;
    }
    if (isA(dst) && (src.mode == ModeIndBC || src.mode == ModeIndDE)) {
        emitByte(as, 0x0A + field4(src.mode - ModeIndBC));
        return true;
    }
    if ((dst.mode == ModeIndBC || dst.mode == ModeIndDE) && isA(src)) {
        emitByte(as, 0x02 + field4(dst.mode - ModeIndBC));
        return true;
    }
    return false;
}

// ld dst,src
void encodeLd(Assembler &as) {
    Expr dst, src;
    classifyTwo(as, dst, src);
    if (!encodeLdForm(as, dst, src))
        refuseOperands(as);
}

// call [cc,] nn
void encodeCall(Assembler &as, int op) {
    int opcode = 0xCD;
    int cc = lookupCondition(as);
    if (cc >= 0) {
        opcode = op + field3(cc);
        expectComma(as);
    }
    Expr target;
    evalExpr(as, target, 0);
    emitByte(as, opcode);
    emitWord(as, target);
}

// jp cc,nn | jp nn | jp (hl) | jp (ix) | jp (iy)
void encodeJp(Assembler &as, int op) {
    int cc = lookupCondition(as);
    if (cc >= 0) {
        expectComma(as);
        Expr target;
        evalExpr(as, target, 0);
        emitByte(as, op + field3(cc));
        emitWord(as, target);
        return;
    }
    Expr target;
    unsigned undefinedBefore = as.undefinedReads;
    classifyOperand(as, target);
    if (isIndexed(target) && as.undefinedReads != undefinedBefore)
        as.fixPassNeeded = true; // its displacement decides whether anything is emitted
    if (target.mode == ModeImmediate) {
        emitByte(as, 0xC3);
        emitWord(as, target);
    } else if (target.value != 0 && isIndexed(target)) {
        reportError(as, Cause::JumpDisplacement);
    } else if (target.value != 0) {
        refuseOperands(as); // a register number
    } else if (target.mode == ModeIndHL || isIndexed(target)) {
        indexPrefix(as, addressPair(target));
        emitByte(as, 0xE9);
    } else {
        refuseOperands(as);
    }
}

// jr [cc,] target | djnz target: the displacement counts from the next instruction.
void encodeRelative(Assembler &as, int cls, int op) {
    int opcode = op;
    if (cls == InstJr) {
        int cc = lookupCondition(as);
        if (cc >= 0) {
            if (cc <= 3) // NZ Z NC C
                opcode = 0x18 + ((cc + 1) << 3);
            else // stays the unconditional jr
                reportErrorAt(as, operandsStart(as), Cause::JrCondition, operandsText(as));
            expectComma(as);
        }
    }
    Expr target;
    evalExpr(as, target, 0);
    emitByte(as, opcode);
    if (target.flags == 0 && (target.base == nullptr || target.base == as.symbols.dot.area)) {
        auto displacement =
            static_cast<int16_t>(static_cast<uint16_t>(target.value - as.symbols.dot.value - 1));
        if (displacement < -128 || displacement > 127)
            reportError(as, Cause::JumpRange, displacement);
        emitByte(as, static_cast<uint16_t>(displacement) & 0xFF);
    } else {
        emitExprByte(as, target, RelPcRelative); // resolved by the linker
    }
}

// ret [cc]
void encodeRet(Assembler &as, int op) {
    if (!moreOnLine(as)) {
        emitByte(as, 0xC9);
        return;
    }
    int cc = lookupCondition(as);
    if (cc < 0) { // abandons the line
        reportError(as, Cause::ConditionExpected, nextWordText(as));
        return;
    }
    emitByte(as, op + field3(cc));
}

// bit|res|set b,operand
void encodeBit(Assembler &as, int op) {
    Expr bitNumber;
    evalExpr(as, bitNumber, 0);
    bool badNumber = bitNumber.value > 7;
    int opcode = op + field3(bitNumber.value); // low three bits only
    expectComma(as);
    Expr operand;
    classifyOperand(as, operand);
    requireAbsolute(as, bitNumber);
    if (badNumber)
        reportErrorAt(as, operandsStart(as), Cause::BitNumber, bitNumber.value);
    if (genOperand(as, PrefixCB, opcode, operand, false) != 0)
        refuseOperands(as);
}

// [a,] operand, for the shift/rotate and the 8-bit arithmetic/logic groups:
// a first operand other than a is an error, but the instruction is still emitted.
void encodeAccumulatorGroup(Assembler &as, int prefix, int op, bool allowImmediate) {
    Expr operand;
    classifyOperand(as, operand);
    bool badFirst = false;
    int firstEnd = as.input.lineCursor;
    if (moreOnLine(as)) {
        badFirst = !isA(operand);
        expectComma(as);
        classifyOperand(as, operand);
    }
    if (genOperand(as, prefix, op, operand, allowImmediate) != 0)
        refuseOperands(as);
    else if (badFirst)
        reportErrorAt(as, operandsStart(as), Cause::FirstOperandNotA, operationText(as),
                      textBetween(as, operandsStart(as), firstEnd));
}

// inc|dec r | (hl) | (ix+d) | rr
void encodeIncDec(Assembler &as, int cls, int op) {
    Expr operand;
    classifyOperand(as, operand);
    if (isReg8(operand)) {
        emitByte(as, op + field3(operand.value));
    } else if (operand.mode == ModeIndHL) {
        emitByte(as, op + 0x30);
    } else if (isIndexed(operand)) {
        indexPrefix(as, addressPair(operand));
        emitByte(as, op + 0x30);
        emitOperandByte(as, operand);
    } else if (isPair(operand)) {
        int rr = indexPrefix(as, operand.value);
        emitByte(as, (cls == InstInc ? 0x03 : 0x0B) + field4(rr));
    } else {
        refuseOperands(as);
    }
}

// The 16-bit forms of add, adc and sbc; false when the pairs do not fit.
bool encodeArith16(Assembler &as, int cls, const Expr &dst, const Expr &src) {
    if (dst.value == PairHL && src.value <= PairSP) {
        if (cls == InstAdd) {
            emitByte(as, 0x09 + field4(src.value));
        } else {
            emitByte(as, PrefixED);
            emitByte(as, (cls == InstAdc ? 0x4A : 0x42) + field4(src.value));
        }
        return true;
    }
    if (cls != InstAdd || (dst.value != PairIX && dst.value != PairIY))
        return false;
    // add ix,bc|de|ix|sp (and iy likewise): the index pair itself counts as hl.
    uint16_t rr = src.value;
    if (rr == dst.value)
        rr = PairHL;
    else if (rr == PairHL || rr == PairIX || rr == PairIY)
        return false;
    indexPrefix(as, dst.value);
    emitByte(as, 0x09 + field4(rr));
    return true;
}

// add|adc|sbc [a,] operand | add|adc|sbc pair,pair
void encodeArith(Assembler &as, int cls, int op) {
    Expr dst, src;
    classifyOperand(as, dst);
    if (!moreOnLine(as)) {
        if (genOperand(as, 0, op, dst, true) != 0)
            refuseOperands(as);
        return;
    }
    expectComma(as);
    classifyOperand(as, src);
    bool emitted = false;
    if (isA(dst))
        emitted = genOperand(as, 0, op, src, true) == 0;
    else if (isPair(dst) && isPair(src))
        emitted = encodeArith16(as, cls, dst, src);
    if (!emitted)
        refuseOperands(as);
}

// ex (sp),hl|ix|iy | ex de,hl | ex af,af'
void encodeEx(Assembler &as, int op) {
    Expr first, second;
    classifyTwo(as, first, second);
    if (first.mode == ModeIndSP && isHLPair(second)) {
        indexPrefix(as, second.value);
        emitByte(as, op);
    } else if (isPair(first, PairDE) && isPair(second, PairHL)) {
        emitByte(as, 0xEB);
    } else if (first.mode == ModeRegAF && second.mode == ModeRegAF) {
        emitByte(as, 0x08);
    } else {
        refuseOperands(as);
    }
}

// push|pop af | bc | de | hl | ix | iy (names looked up directly, not classified)
void encodePush(Assembler &as, int op) {
    if (lookupName(as, afNames) != 0) {
        emitByte(as, op + 0x30);
        return;
    }
    uint16_t pair = lookupName(as, reg16Names);
    if (pair == 0 || (pair & 0xFF) == PairSP) {
        refuseOperands(as);
        return;
    }
    int rr = indexPrefix(as, pair & 0xFF);
    emitByte(as, op + field4(rr));
}

// in r,(n) | in r,(c) | out (n),r | out (c),r
void encodeInOut(Assembler &as, int cls, int op) {
    Expr reg, port;
    if (cls == InstIn)
        classifyTwo(as, reg, port);
    else
        classifyTwo(as, port, reg);
    if (!isReg8(reg)) {
        refuseOperands(as);
    } else if (isA(reg) && port.mode == ModeIndAddr) {
        emitByte(as, op);
        warnByteValue(as, port, true);
        emitByte(as, port.value & 0xFF); // port number: no relocation, no range check
    } else if (port.mode == ModeIndC) {
        emitByte(as, PrefixED);
        emitByte(as, (cls == InstIn ? 0x40 : 0x41) + field3(reg.value));
    } else {
        refuseOperands(as);
    }
}

// rst 0|8|10h|...|38h
void encodeRst(Assembler &as, int op) {
    uint16_t v = evalAbsolute(as);
    if ((v & 0xFFC7) != 0) {
        reportError(as, Cause::RstAddress, v);
        v = 0;
    }
    emitByte(as, op + v);
}

// im 0|1|2
void encodeIm(Assembler &as, int op) {
    Expr v;
    evalExpr(as, v, 0);
    requireAbsolute(as, v);
    uint16_t interruptMode = v.value;
    if (interruptMode > 2) {
        reportError(as, Cause::InterruptMode, interruptMode);
        interruptMode = 0;
    }
    emitByte(as, op);
    emitByte(as, imCodes[interruptMode]);
}

// in0 r,(n) | out0 (n),r: the port byte keeps its relocation.
void encodeIn0Out0(Assembler &as, int cls, int op) {
    Expr reg, port;
    if (cls == InstIn0)
        classifyTwo(as, reg, port);
    else
        classifyTwo(as, port, reg);
    if (!isReg8(reg) || port.mode != ModeIndAddr) {
        refuseOperands(as);
        return;
    }
    emitByte(as, PrefixED);
    emitByte(as, op + field3(reg.value));
    emitOperandByte(as, port);
}

// mlt bc|de|hl|sp
void encodeMlt(Assembler &as, int op) {
    Expr pair;
    classifyOperand(as, pair);
    if (!isPair(pair) || pair.value > PairSP) {
        refuseOperands(as);
        return;
    }
    emitByte(as, PrefixED);
    emitByte(as, op + field4(pair.value));
}

// tst r | (hl) | n
void encodeTst(Assembler &as, int op) {
    Expr operand;
    classifyOperand(as, operand);
    if (isReg8(operand)) {
        emitByte(as, PrefixED);
        emitByte(as, op + field3(operand.value));
    } else if (operand.mode == ModeIndHL) {
        emitByte(as, PrefixED);
        emitByte(as, 0x34);
    } else if (operand.mode == ModeImmediate) {
        emitByte(as, PrefixED);
        emitByte(as, 0x64);
        emitOperandByte(as, operand);
    } else {
        refuseOperands(as);
    }
}

// tstio n
void encodeTstio(Assembler &as, int op) {
    Expr operand;
    classifyOperand(as, operand);
    if (operand.mode != ModeImmediate) {
        refuseOperands(as);
        return;
    }
    emitByte(as, PrefixED);
    emitByte(as, op);
    emitOperandByte(as, operand);
}

// An instruction without operands, behind 0xED when prefixed.
void encodeImplied(Assembler &as, bool prefixed, int op) {
    if (prefixed)
        emitByte(as, PrefixED);
    emitByte(as, op);
}

} // namespace

void machinePassInit(Assembler &as) {
    as.statements.hd64Enabled = false;
}

void encodeInstruction(Assembler &as, const Mnemonic &m) {
    int cls = m.type;
    int op = m.value;
    if (!as.statements.hd64Enabled && cls > InstHd64)
        cls = 0; // HD64180 instruction before .hd64: unrecognised
    switch (cls) {
    case InstLd:
        encodeLd(as);
        break;
    case InstCall:
        encodeCall(as, op);
        break;
    case InstJp:
        encodeJp(as, op);
        break;
    case InstJr:
    case InstDjnz:
        encodeRelative(as, cls, op);
        break;
    case InstRet:
        encodeRet(as, op);
        break;
    case InstBit:
        encodeBit(as, op);
        break;
    case InstInc:
    case InstDec:
        encodeIncDec(as, cls, op);
        break;
    case InstAdd:
    case InstAdc:
    case InstSbc:
        encodeArith(as, cls, op);
        break;
    case InstLogic:
    case InstSub:
        encodeAccumulatorGroup(as, 0, op, true);
        break;
    case InstRot:
        encodeAccumulatorGroup(as, PrefixCB, op, false);
        break;
    case InstEx:
        encodeEx(as, op);
        break;
    case InstPush:
        encodePush(as, op);
        break;
    case InstIn:
    case InstOut:
        encodeInOut(as, cls, op);
        break;
    case InstRst:
        encodeRst(as, op);
        break;
    case InstIm:
        encodeIm(as, op);
        break;
    case InstImplied:
        encodeImplied(as, false, op);
        break;
    case InstImpliedED:
    case InstHdImpliedED:
        encodeImplied(as, true, op);
        break;
    case InstHd64:
        as.statements.hd64Enabled = true;
        break;
    case InstIn0:
    case InstOut0:
        encodeIn0Out0(as, cls, op);
        break;
    case InstMlt:
        encodeMlt(as, op);
        break;
    case InstTst:
        encodeTst(as, op);
        break;
    case InstTstio:
        encodeTstio(as, op);
        break;
    default: // operands stay unread
        reportError(as, m.type == DirAreaOption ? Cause::AreaOptionStatement : Cause::Hd64Needed,
                    nameAt(as, as.messages.operationStart));
        break;
    }
}

} // namespace talbrin

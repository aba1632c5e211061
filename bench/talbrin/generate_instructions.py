#!/usr/bin/env python3
"""Writes an instruction-heavy talbrin source for the benchmark.

generate_instructions.py LINES > big.asm

About sixty instruction forms (every operand kind: registers, pairs,
indexed, immediate, memory, conditions, relative branches, externals) drawn
at random, a label every 100 lines and a comment on every 7th line. The
source assembles without errors.
"""
import random
import sys

FORMS = [
    "ld a,b", "ld (hl),c", "ld a,(ix)", "ld e,5(iy)", "ld b,12h", "ld hl,lbl{n}",
    "ld de,(1234h)", "ld (lbl{n}),hl", "ld ix,0ABCDh", "ld (iy),5", "ld sp,hl",
    "ld a,(bc)", "ld i,a", "add a,c", "adc a,(hl)", "sub 5", "sbc hl,de",
    "add ix,bc", "and 0Fh", "xor a", "or (iy)", "cp -3(ix)", "inc hl", "dec (hl)",
    "inc b", "bit 3,(hl)", "set 7,(ix)", "res 0,a", "rl c", "srl (iy)", "rlc a",
    "push af", "pop ix", "ex de,hl", "ex (sp),hl", "ex af,af'", "in a,(0FEh)",
    "out (c),a", "jp nz,lbl{n}", "jp (hl)", "call lbl{n}", "call z,ext", "ret",
    "ret nc", "jr .", "jr nz,.", "djnz .", "rst 38h", "im 1", "ldir", "neg", "nop",
    "halt", "di", "ei", "exx", "cpl", "scf", "ld a,'x'", "ld a,(lbl{n})", "jp ext+2",
]


def main():
    lines = int(sys.argv[1]) if len(sys.argv) > 1 else 1000000
    rng = random.Random(1)
    out = ["\t.globl ext\n", "\t.area CODE\n"]
    label = 0
    for line in range(2, lines):
        if line % 100 == 0:
            label += 1
            out.append("lbl%d:\tnop\n" % label)
            continue
        form = rng.choice(FORMS).replace("{n}", str(max(1, label)))
        out.append("\t%s\t; comment\n" % form if line % 7 == 0 else "\t%s\n" % form)
    sys.stdout.write("".join(out))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes a large talbrin source for the benchmark.

generate.py LINES SYMBOLS [--data-only] > big.asm

Every LINES/SYMBOLS-th line defines a new label (so SYMBOLS distinct names),
the other lines are a repeating mix of data directives, assignments,
references to earlier and later labels, temporary labels, comments,
conditionals and (unless --data-only) Z80 instructions.
"""
import random
import sys


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    data_only = "--data-only" in sys.argv
    lines = int(args[0]) if args else 1000000
    symbols = int(args[1]) if len(args) > 1 else 100000
    every = max(1, lines // symbols)
    rng = random.Random(1)
    out = []
    write = out.append
    write("\t.module bench")
    write("\t.globl extern1, extern2")
    label = 0
    data_mix = [
        "\t.byte 1, 2, 3, (L{a} - L0) & 0xFF",
        "\t.word L{a}, L{b} + 4, extern1",
        "v{a} = L{a} - L0 + 3\t; distance",
        "\t.ascii /some text/",
        "; a comment line with some words in it",
        "\t.dw 0x1234, 0FFh, 'A', extern2 + 2",
        "1$:\t.db >(L{a} - L0), <(L{b} - L0)",
        "\t.byte 1$ - L0 & 0xFF, 2 * 3 + 4",
        "\t.if 1",
        "\t.word L{b}",
        "\t.endif",
        "",
    ]
    code_mix = [
        "\tld a,#5",
        "\tjp L{a}",
        "\tcall extern1",
        "\tld hl,(L{b})",
        "\tadd a,b",
        "\tjr 1$",
        "\tpush bc",
        "\tld (ix+3),a" if False else "\tld 3(ix),a",
    ]
    mix = data_mix if data_only else data_mix + code_mix
    i = 0
    n = len(mix)
    open_if = False
    for line in range(lines - 3):
        if line % every == 0 and label < symbols:
            write("L%d:" % label)
            label += 1
            continue
        a = rng.randrange(label) if label else 0
        b = min(symbols - 1, a + rng.randrange(50))
        text = mix[i % n].format(a=a, b=b)
        open_if = (open_if or text == "\t.if 1") and text != "\t.endif"
        write(text)
        i += 1
    write("\t.endif" if open_if else "; end")
    sys.stdout.write("\n".join(out))
    sys.stdout.write("\n")


if __name__ == "__main__":
    main()

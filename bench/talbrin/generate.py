#!/usr/bin/env python3
"""Writes a large talbrin source for the benchmark.

generate.py LINES SYMBOLS [--data-only] [--uniform] > big.asm

Every LINES/SYMBOLS-th line defines a new label (so SYMBOLS distinct names)
followed by a temporary label 1$ in its scope; the other lines are a
repeating mix of data directives, assignments, references to earlier and
later labels, temporary labels, comments, conditionals and (unless
--data-only) Z80 instructions. The source assembles without errors.
"""
import random
import sys


def pick_label(rng, label, uniform):
    """An earlier label: with --uniform any of them alike (every reference a
    cache miss); else like a real program, mostly one of the last 64 labels
    and one reference in eight to anywhere before."""
    if label == 0:
        return 0
    if uniform or rng.randrange(8) == 0:
        return rng.randrange(label)
    return max(0, label - 1 - rng.randrange(64))


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    data_only = "--data-only" in sys.argv
    uniform = "--uniform" in sys.argv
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
        "\t.db >(L{a} - L0), <(L{b} - L0)",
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
    since = 0  # lines since the last label (the scope of its 1$)
    line = 0
    while line < lines - 3:
        a = pick_label(rng, label, uniform)
        b = min(symbols - 1, a + rng.randrange(50))
        if line % every == 0 and label < symbols:
            write("L%d:" % label)
            write("1$:\t.db >(L%d - L0), <(L%d - L0)" % (a, b))
            label += 1
            line += 2
            since = 0
            continue
        text = mix[i % n].format(a=a, b=b)
        if text == "\tjr 1$" and since > 40:
            text = "\tjr ."  # 1$ is out of reach of a relative jump
        since += 1
        line += 1
        open_if = (open_if or text == "\t.if 1") and text != "\t.endif"
        write(text)
        i += 1
    write("\t.endif" if open_if else "; end")
    sys.stdout.write("\n".join(out))
    sys.stdout.write("\n")


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes a talbrin source where half the assembled lines come from macro
expansions, or its twin with every invocation expanded by hand.

generate_macros.py LINES [--expanded] > macros.asm

Each group of eight assembled lines is one invocation of `entry`, its four
expanded lines (a label with data, two loads, bytes) and three ordinary
lines; the twin holds the four expanded lines in place of the invocation.
LINES counts the assembled lines of the macro version. Both assemble
without errors to the same object file.
"""
import sys

DEFINITION = [
    "\t.macro\tentry name, a, b, off=2",
    "\\name:\t.dw\t\\a, \\b",
    "\tld\thl,#\\name + \\off",
    "\tld\ta,#<\\a",
    "\t.db\t\\b & 0FFh, >\\a",
    "\t.endm",
]


def expansion(name, a, b):
    return [
        f"{name}:\t.dw\t{a}, {b}",
        f"\tld\thl,#{name} + 2",
        f"\tld\ta,#<{a}",
        f"\t.db\t{b} & 0FFh, >{a}",
    ]


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    expanded = "--expanded" in sys.argv
    lines = int(args[0]) if args else 1000000
    out = ["\t.module\tmbench"]
    if not expanded:
        out += DEFINITION
    for n in range(lines // 8):
        name, a, b = f"E{n}", (n * 37) & 0xFFFF, (n * 11) & 0xFFFF
        if expanded:
            out += expansion(name, a, b)
        else:
            out.append(f"\tentry\t{name}, {a}, {b}")
        out += [
            f"\tld\tde,#{a}",
            "\tadd\thl,de",
            f"\tjp\tE{max(0, n - 1)}",
        ]
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()

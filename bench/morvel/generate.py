#!/usr/bin/env python3
"""Writes a large morvel source for the benchmark.

generate.py [LINES] > big.m      (default 1,000,000 lines)

The source repeats a block of about 40 lines that uses every kind of
statement: labels, copied instructions, assignments and operator statements,
if/else, while, for, do ... while, switch with case and default, break,
goto, function definitions and calls, "#" and "." lines, line and block
comments and a raw block. It translates without errors.
"""
import sys

BLOCK = """\
loop{n}:
\tld a,(hl)
\tcount = 10
\tcount = count + 1
\thl++
\ta +< b
\tif (a == 5) {{
\t\tinc b
\t}} else {{
\t\tdec b
\t}}
\twhile (b != 0) {{
\t\tdec b
\t\tif (z) break;
\t}}
\tfor (b = 10; nz; b--) {{
\t\tinc hl
\t}}
\tdo {{
\t\tinc hl
\t}} while (--b);
\tswitch (a) {{
\tcase 1: ld b,1; break;
\tcase 2: ld b,2; break;
\tdefault: ld b,0;
\t}}
\t// a line comment
\t/* a block comment
\t   over two lines */
\t# org 100h
\t.area _CODE
{{*
\tdb 1,2,3
*}}
\tgoto loop{n}
f{n}() {{
\tprint()
\tret;
}}
"""


def main():
    lines = int(sys.argv[1]) if len(sys.argv) > 1 else 1000000
    block_lines = BLOCK.count("\n")
    out = sys.stdout
    written = 0
    n = 0
    while written + block_lines <= lines:
        out.write(BLOCK.format(n=n))
        written += block_lines
        n += 1
    out.write("\tnop;\n" * (lines - written))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes a program and a large library for the veslin library benchmark.

generate_library.py DIR [--members N] [--needed K]

DIR/main.REL refers to K names; DIR/libbig.a is an archive (the GNU form
that ar writes, with a "//" table for the long member names) of N members
(default 10,000, K = 20). Each member has a 16-byte _CODE part, defines two
names and refers to one. The program's K names are those of K members spread
over the archive, each of which refers to a name of the member after it,
which refers back to one of the first: so 2 K members join, in rounds, and
the others (each referring to a name of the member before it) are read and
checked but not linked.
Prints one line: members, needed names, archive bytes.
"""
import os
import sys


def member_text(index, count, wanted):
    """The REL text of member index: defines f<index> and g<index>; refers to
    f<index+1> when wanted, else to g<index-1>."""
    refer = "f%05d" % ((index + 1) % count) if wanted else "g%05d" % ((index - 1) % count)
    lines = [
        "XL",
        "H 1 areas 3 global symbols",
        "M mem%05d" % index,
        "A _CODE size 10 flags 0",
        "S f%05d Def0000" % index,
        "S g%05d Def0008" % index,
        "S %s Ref0000" % refer,
        "T 00 00 21 00 00" + " %02X" % (index & 0xFF) * 13,
        "R 00 00 00 00 02 03 02 00",
    ]
    return "\n".join(lines) + "\n"


def archive(members):
    """The archive bytes of (name, text) members."""
    table = b""
    fields = []
    for name, _ in members:
        if len(name) < 16:
            fields.append((name + "/").encode())
        else:
            fields.append(b"/%d" % len(table))
            table += name.encode() + b"/\n"

    def header(field, size):
        return b"%-16s%-12s%-6s%-6s%-8s%-10d`\n" % (field, b"0", b"0", b"0", b"644", size)

    out = [b"!<arch>\n"]
    size = 8

    def add(field, data):
        nonlocal size
        out.append(header(field, len(data)) + data)
        size += 60 + len(data)
        if size % 2:
            out.append(b"\n")
            size += 1

    add(b"//", table)
    for field, (_, text) in zip(fields, members):
        add(field, text.encode())
    return b"".join(out)


def main():
    args = sys.argv[1:]
    if not args:
        sys.exit(__doc__)
    folder = args[0]
    count = int(args[args.index("--members") + 1]) if "--members" in args else 10000
    needed = int(args[args.index("--needed") + 1]) if "--needed" in args else 20
    os.makedirs(folder, exist_ok=True)
    wanted = [(i * count) // needed for i in range(needed)]
    members = []
    for i in range(count):
        name = ("runtime_routine_%05d.REL" if i % 3 == 0 else "r%05d.REL") % i
        members.append((name, member_text(i, count, i in set(wanted))))
    data = archive(members)
    with open(os.path.join(folder, "libbig.a"), "wb") as f:
        f.write(data)
    lines = ["XL", "H 1 areas %X global symbols" % needed, "M main",
             "A _CODE size %X flags 0" % (2 * needed + 1)]
    lines += ["S f%05d Ref0000" % w for w in wanted]
    code = "T 00 00 C9" + " 00 00" * needed
    relocation = "R 00 00 00 00" + "".join(" 02 %02X %02X 00" % (3 + 2 * i, i)
                                             for i in range(needed))
    lines += [code, relocation]
    with open(os.path.join(folder, "main.REL"), "w") as f:
        f.write("\n".join(lines) + "\n")
    print("%d members, %d names needed, %d archive bytes" % (count, needed, len(data)))


main()

#!/usr/bin/env python3
"""Writes REL modules for the veslin benchmark into a folder.

generate.py DIR [--scale K] [--relocations N] [--symbols N]

Defaults (K = 1): 64 modules m000.REL ... whose parts of 8 concatenated areas
load every address from 0000 to FFFF exactly once, with 20,000 global
symbols (each defined by one module and referred to by another, so 40,000
S lines) and 30,000 relocations: 80% words, 13% bytes, 7% pc-relative bytes,
seven in ten against a symbol (with an offset), the others against one of
the module's own areas. --scale K multiplies the symbols, the modules and
the areas by K (each module keeps four areas); --relocations and --symbols
set those counts directly. Most modules are written in hexadecimal, one
in eight in octal and one in eight in decimal, as talbrin -q and -d
would. The link of all modules succeeds and its image is 64 KiB.
Prints one line: modules, areas, symbols, relocations, REL bytes.
"""
import os
import random
import sys

IMAGE = 0x10000
AREAS_PER_MODULE = 4

# Number fields by radix: header counts / sizes, symbol values, T and R bytes.
RADIXES = {
    "X": ("%X", "%04X", " %02X"),
    "Q": ("%o", "%06o", " %03o"),
    "D": ("%u", "%05u", " %03u"),
}


def share(total, parts, i):
    """Part i of total cut into parts nearly equal pieces."""
    return (i + 1) * total // parts - i * total // parts


def symbol_name(n):
    """An up-to-8-character name; refs spell some of them in upper case."""
    return "g%05x" % n


class Module:
    def __init__(self, index, areas):
        self.index = index
        self.areas = areas  # global area numbers of its parts, in its A-line order
        self.sizes = {}  # global area number -> part size
        self.defs = {}  # global area number -> list of (symbol number, offset)
        self.refs = []  # symbol numbers referred to, in S-line order
        self.items = {}  # global area number -> list of items


def plan(scale, symbols, relocations):
    modules_count = 64 * scale
    areas_count = 8 * scale
    modules = []
    for m in range(modules_count):
        first = (m * AREAS_PER_MODULE) % areas_count
        modules.append(Module(m, [(first + k) % areas_count for k in range(AREAS_PER_MODULE)]))
    parts = [(m, a) for m in modules for a in m.areas]
    # Relocation kinds and plain bytes per part; each part loads all its bytes.
    words = relocations * 80 // 100
    bytes_ = relocations * 13 // 100
    pcrel = relocations - words - bytes_
    plain = IMAGE - 2 * words - bytes_ - pcrel
    if plain < 0:
        sys.exit("generate.py: %d relocations do not fit 64 KiB" % relocations)
    for i, (m, a) in enumerate(parts):
        counts = [share(words, len(parts), i), share(bytes_, len(parts), i),
                  share(pcrel, len(parts), i), share(plain, len(parts), i)]
        kinds = ["w"] * counts[0] + ["b"] * counts[1] + ["p"] * counts[2] + ["."] * counts[3]
        m.items[a] = kinds
        m.sizes[a] = 2 * counts[0] + counts[1] + counts[2] + counts[3]
        m.defs[a] = []
    # Definitions spread over the parts, at offsets inside them.
    for n in range(symbols):
        m, a = parts[n * len(parts) // symbols]
        size = max(1, m.sizes[a])
        m.defs[a].append((n, (len(m.defs[a]) * 7) % size))
    # Each symbol is referred to by the module after its definer.
    for m in modules:
        for a in m.areas:
            for n, _ in m.defs[a]:
                modules[(m.index + 1) % modules_count].refs.append(n)
    return modules, areas_count


def write_module(path, m, radix, rng):
    count_f, value_f, byte_f = RADIXES[radix]
    lines = [radix + "L"]
    defs_total = sum(len(d) for d in m.defs.values())
    lines.append(("H " + count_f + " areas " + count_f + " global symbols")
                 % (len(m.areas), len(m.refs) + defs_total))
    lines.append("M m%03d" % m.index)
    numbers = {}  # symbol number in this file, in S-line order
    for n in m.refs:
        name = symbol_name(n)
        if n % 3 == 0:
            name = name.upper()
        numbers.setdefault(n, len(numbers))
        lines.append(("S %s Ref" + value_f) % (name, 0))
    for a in m.areas:
        lines.append(("A AREA%d size " + count_f + " flags " + count_f) % (a, m.sizes[a], 0))
        for n, offset in m.defs[a]:
            numbers.setdefault(n, len(numbers))
            lines.append(("S %s Def" + value_f) % (symbol_name(n), offset))
    ref_numbers = [numbers[n] for n in m.refs]
    relocations = 0
    for local, a in enumerate(m.areas):
        address = 0
        items = m.items[a]
        rng.shuffle(items)
        i = 0
        while i < len(items):
            code = [address & 0xFF, address >> 8]
            reloc = [0, 0, local & 0xFF, local >> 8]
            start = address
            while i < len(items) and len(reloc) < 16:
                kind = items[i]
                if kind != "." and len(code) + 2 > 16:
                    break
                if kind == "." and len(code) + 1 > 16:
                    break
                if kind == ".":
                    code.append(rng.randrange(256))
                    address += 1
                    i += 1
                    continue
                to_symbol = rng.randrange(10) < 7 and ref_numbers and kind != "p"
                if to_symbol:
                    mode, number, value = 0x02, rng.choice(ref_numbers), rng.randrange(16)
                else:
                    target_area = local if kind == "p" else rng.randrange(len(m.areas))
                    mode, number = 0x00, target_area
                    size = m.sizes[m.areas[target_area]]
                    value = rng.randrange(max(1, size))
                if kind == "b":
                    mode |= 0x09
                elif kind == "p":
                    mode = 0x0D
                    value = max(0, address - rng.randrange(100))  # within reach backwards
                reloc += [mode, len(code), number & 0xFF, number >> 8]
                code += [value & 0xFF, value >> 8]
                address += 2 if kind == "w" else 1
                relocations += 1
                i += 1
            assert address > start
            lines.append("T" + "".join(byte_f % b for b in code))
            lines.append("R" + "".join(byte_f % b for b in reloc))
    text = "\n".join(lines) + "\n"
    with open(path, "w") as f:
        f.write(text)
    return len(text), relocations


def main():
    args = sys.argv[1:]
    if not args or args[0].startswith("-"):
        sys.exit(__doc__)
    folder = args[0]
    options = dict(zip(args[1::2], args[2::2]))
    scale = int(options.get("--scale", 1))
    symbols = int(options.get("--symbols", 20000 * scale))
    relocations = int(options.get("--relocations", 30000))
    modules, areas = plan(scale, symbols, relocations)
    os.makedirs(folder, exist_ok=True)
    rng = random.Random(1)
    total_bytes = total_relocations = 0
    for m in modules:
        radix = "Q" if m.index % 8 == 3 else "D" if m.index % 8 == 6 else "X"
        size, count = write_module(os.path.join(folder, "m%03d.REL" % m.index), m, radix, rng)
        total_bytes += size
        total_relocations += count
    print("%d modules, %d areas, %d symbols, %d relocations, %d REL bytes"
          % (len(modules), areas, symbols, total_relocations, total_bytes))


if __name__ == "__main__":
    main()

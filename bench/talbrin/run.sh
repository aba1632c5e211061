#!/usr/bin/env bash
# Times talbrin on generated sources and reports the peak memory.
#   bench/talbrin/run.sh [talbrin-binary] [--data-only | --uniform]
# Sizes: 100,000 and 1,000,000 lines (10,000 / 100,000 symbols), plus
# 10,000,000 lines with BIG=1. Each size runs with -o and with -l -o -s; then
# an instruction-heavy 1,000,000-line program (generate_instructions.py), and
# a program where half of 1,000,000 assembled lines come from macro
# expansions beside its twin expanded by hand (generate_macros.py).
# --uniform makes every label reference pick any earlier label alike (the
# worst case for the caches); by default most references are to nearby labels.
# Build with -DCMAKE_BUILD_TYPE=Release for figures worth comparing. Each
# line shows the processor time of the program (user), its elapsed time and
# its peak memory; on a shared machine the elapsed time varies most. For
# counts that do not vary, run one case under valgrind --tool=callgrind.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
binary=${1:-$here/../../build/bin/talbrin}
binary=$(cd "$(dirname "$binary")" && pwd)/$(basename "$binary")
mode=${2:-}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

sizes="100000:10000 1000000:100000"
[ "${BIG:-0}" = 1 ] && sizes="$sizes 10000000:1000000"

for size in $sizes; do
  lines=${size%:*}
  symbols=${size#*:}
  python3 "$here/generate.py" "$lines" "$symbols" $mode >"$work/big.asm"
  for options in -o -los; do
    (cd "$work" && /usr/bin/time -f "%U s user  %e s  %M KiB" "$binary" $options big.asm \
        >/dev/null 2>"$work/err" || true)
    figures=$(tail -1 "$work/err")
    errors=$(($(wc -l <"$work/err") - 1))
    printf '%9s lines %7s symbols %-5s %s  (%s error lines)\n' \
      "$lines" "$symbols" "$options" "$figures" "$errors"
  done
done

# The instruction-heavy workload: 1,000,000 lines of mixed instructions.
python3 "$here/generate_instructions.py" 1000000 >"$work/ins.asm"
for options in -o -los; do
  (cd "$work" && /usr/bin/time -f "%U s user  %e s  %M KiB" "$binary" $options ins.asm \
      >/dev/null 2>"$work/err" || true)
  printf '%9s lines instructions %-5s %s\n' 1000000 "$options" "$(tail -1 "$work/err")"
done

# Macro expansions against the same program expanded by hand.
python3 "$here/generate_macros.py" 1000000 >"$work/mac.asm"
python3 "$here/generate_macros.py" 1000000 --expanded >"$work/hand.asm"
for options in -o -los; do
  for input in mac hand; do
    (cd "$work" && /usr/bin/time -f "%U s user  %e s  %M KiB" "$binary" $options $input.asm \
        >/dev/null 2>"$work/err" || true)
    printf '%9s lines %-12s %-5s %s\n' 1000000 "$input" "$options" "$(tail -1 "$work/err")"
  done
done

#!/usr/bin/env bash
# Times morvel's translation (-S, no outside programs) of generated sources
# and reports the peak memory, which should stay flat as the source grows.
#   bench/morvel/run.sh [morvel-binary]
# Sizes: 100,000 and 1,000,000 lines, plus 10,000,000 with BIG=1. Each size
# runs with the defaults and with remarks, and with line tags.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
binary=${1:-$here/../../build/bin/morvel}
binary=$(cd "$(dirname "$binary")" && pwd)/$(basename "$binary")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

sizes="100000 1000000"
[ "${BIG:-0}" = 1 ] && sizes="$sizes 10000000"

for lines in $sizes; do
  python3 "$here/generate.py" "$lines" >"$work/big.m"
  for options in -S "-S -r" "-S -l"; do
    status=0
    (cd "$work" && /usr/bin/time -f "%e s  %M KiB" "$binary" $options big.m \
        >"$work/out" 2>"$work/err") || status=$?
    errors=$(grep -c '\*\*\* Error' "$work/out" || true)
    printf '%9s lines  %-6s %s  (status %s, %s error lines, %s bytes out)\n' \
      "$lines" "$options" "$(tail -1 "$work/err")" "$status" "$errors" \
      "$(wc -c <"$work/big.asm")"
  done
done

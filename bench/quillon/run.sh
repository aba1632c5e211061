#!/usr/bin/env bash
# Benchmark for quillon (not a test): generates a large Intel HEX file with
# gaps, symbol lines after the end record, and times the conversion to DX and
# ISX, then the binary copy of the same file. Reports wall time and, when
# /usr/bin/time is present, the peak resident memory, which should not grow
# with the input size.
#   bench/quillon/run.sh [megabytes]     (default 50; builds build/bin/quillon if missing)
set -euo pipefail
cd "$(dirname "$0")/../.."

megabytes=${1:-50}
quillon=build/bin/quillon
if [ ! -x "$quillon" ]; then
  cmake -S . -B build >/dev/null
  cmake --build build --target quillon -j "$(nproc 2>/dev/null || echo 2)" >/dev/null
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# 32-byte records at consecutive addresses; the 16-bit address wraps every 64 KiB
# and the image goes on. Every 97th record slot is left out, so gaps get filled
# (never the last slot of a 64 KiB page, which the wrap must continue from).
echo "generating ${megabytes} MB of HEX ..."
awk -v bytes=$((megabytes * 1000000)) 'BEGIN {
  for (p = 0; p < 16; ++p) {               # 16 data patterns and their byte sums
    pattern[p] = ""; sum[p] = 0
    for (i = 0; i < 32; ++i) { b = (p * 37 + i * 11) % 256; pattern[p] = pattern[p] sprintf("%02X", b); sum[p] += b }
  }
  written = 0
  for (slot = 0; written < bytes; ++slot) {
    if (slot % 97 == 50 && slot % 2048 != 2047) continue
    address = (slot * 32) % 65536; p = slot % 16
    check = (256 - (32 + int(address / 256) + address % 256 + sum[p]) % 256) % 256
    line = sprintf(":20%04X00%s%02X", address, pattern[p], check)
    print line; written += length(line) + 1
  }
  print ":00000001FF"
  for (s = 0; s < 100000; ++s) printf "; %04X SYMBOL%06d\n", s % 65536, s
}' > "$work/big.hex"
printf 'input: %d bytes\n' "$(wc -c < "$work/big.hex")"

measure() { # label, quillon arguments...
  local label=$1; shift
  if [ -x /usr/bin/time ]; then
    /usr/bin/time -v "$quillon" "$@" 2> "$work/time.txt" >/dev/null
    awk -v label="$label" -F': ' '
      /Elapsed \(wall clock\)/ { wall = $2 }
      /Maximum resident set size/ { rss = $2 }
      END { printf "%-12s wall %s, peak memory %d KiB\n", label, wall, rss }' "$work/time.txt"
  else
    local start end
    start=$(date +%s.%N); "$quillon" "$@" >/dev/null; end=$(date +%s.%N)
    awk -v label="$label" -v s="$start" -v e="$end" 'BEGIN { printf "%-12s wall %.2f s\n", label, e - s }'
  fi
}

measure "hex -> dx+isx" "$work/big.hex" "$work/big.dx" "$work/big.isx"
for f in big.dx big.isx; do printf '  %s: %d bytes\n' "$f" "$(wc -c < "$work/$f")"; done
measure "binary copy" -b "$work/big.hex" "$work/copy.dx"
cmp -s "$work/big.hex" "$work/copy.dx" && echo "  copy identical"

# A tenth of the input for comparison: peak memory should stay the same.
head -c $((megabytes * 100000)) "$work/big.hex" | sed '$d' > "$work/small.hex"
measure "hex, 1/10" "$work/small.hex" "$work/small.dx"

#!/usr/bin/env bash
# Times veslin linking a program against a large library of which it needs
# a few members, at several library sizes, to show that the time grows
# linearly with the archive.
#   bench/veslin/run_library.sh [veslin-binary]
# Libraries of 2,500, 5,000, 10,000 and 20,000 members (generate_library.py),
# the program needing 20 names (40 members join); each case shows the median
# of RUNS (default 21) runs, the time per 1,000 members above the process
# start, and the peak memory.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
binary=${1:-$here/../../build/bin/veslin}
binary=$(cd "$(dirname "$binary")" && pwd)/$(basename "$binary")
runs=${RUNS:-21}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

for members in 2500 5000 10000 20000; do
  rm -rf "$work/in" && mkdir -p "$work/in"
  counts=$(python3 "$here/generate_library.py" "$work/in" --members "$members" --needed 20)
  python3 - "$binary" "$work" "$runs" "$counts" "$members" <<'PY'
import os, statistics, subprocess, sys, time
binary, work, runs, counts, members = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4], int(sys.argv[5])
argv = [binary, "-i", "-s", "-m", "-o", work + "/in/prog", work + "/in/main.REL", work + "/in/libbig.a"]
quiet = [(os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0)]

def median_ms(argv):
    walls = []
    for _ in range(runs):
        start = time.perf_counter()
        pid = os.posix_spawn(binary, argv, os.environ, file_actions=quiet)
        _, status, _ = os.wait4(pid, 0)
        walls.append(time.perf_counter() - start)
        if os.waitstatus_to_exitcode(status) != 0:
            sys.exit("veslin failed with status %d" % os.waitstatus_to_exitcode(status))
    return statistics.median(walls) * 1000

wall = median_ms(argv)
start = median_ms([binary, "--version"])
peak = subprocess.run(["/usr/bin/time", "-f", "%M"] + argv, stdout=subprocess.DEVNULL,
                      stderr=subprocess.PIPE, text=True, check=True).stderr.split()[-1]
joined = len(open(work + "/in/prog.map").read().split("Members from libraries\n")[1].splitlines()) - 1
print(counts)
print("    wall %7.1f ms (process start %.1f ms)  %.2f ms per 1,000 members  peak %5.1f MiB  "
      "%d members joined" % (wall, start, (wall - start) * 1000 / members, int(peak) / 1024, joined))
PY
done

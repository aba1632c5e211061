#!/usr/bin/env bash
# Times veslin linking generated modules that fill the 64 KiB space, and
# reports its peak memory.
#   bench/veslin/run.sh [veslin-binary] [--scaling]
# Default: 64 modules, 20,000 global symbols, 30,000 relocations, linked with
# -i -s -m -b (HEX with symbol lines, map and binary image). --scaling adds
# 4x and 16x the symbols over 4x and 16x the modules and areas, and 1/16 and
# 1/4 of the relocations: they cannot grow past 1x, where they already take
# 54,000 of the 65,536 addresses (each loads at least one byte, and no address
# may be loaded twice). Each case shows the median of RUNS (default 21) runs:
# elapsed time (and, for comparison, that of veslin --version, the process
# start alone), user and system processor time, and the peak memory.
# Build with -DCMAKE_BUILD_TYPE=Release for figures worth comparing.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
binary=${1:-$here/../../build/bin/veslin}
binary=$(cd "$(dirname "$binary")" && pwd)/$(basename "$binary")
mode=${2:-}
runs=${RUNS:-21}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cases=("--scale 1")
if [ "$mode" = --scaling ]; then
  cases+=("--scale 4" "--scale 16" "--relocations 1875" "--relocations 7500")
fi

for options in "${cases[@]}"; do
  rm -rf "$work/in" "$work/out" && mkdir -p "$work/out"
  counts=$(python3 "$here/generate.py" "$work/in" $options)
  # One process per run, spawned and waited for with wait4 for its own resource usage.
  python3 - "$binary" "$work" "$runs" "$counts" <<'EOF'
import glob, os, statistics, subprocess, sys, time
binary, work, runs, counts = sys.argv[1], sys.argv[2], int(sys.argv[3]), sys.argv[4]
objects = sorted(glob.glob(work + "/in/*.REL"))
argv = [binary, "-i", "-s", "-m", "-b", "-o", work + "/out/big"] + objects
quiet = [(os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0)]  # standard output

def measure(argv):
    walls, users, systems = [], [], []
    for _ in range(runs):
        start = time.perf_counter()
        pid = os.posix_spawn(binary, argv, os.environ, file_actions=quiet)
        _, status, usage = os.wait4(pid, 0)
        walls.append(time.perf_counter() - start)
        users.append(usage.ru_utime)
        systems.append(usage.ru_stime)
        if os.waitstatus_to_exitcode(status) != 0:
            sys.exit("veslin failed with status %d" % os.waitstatus_to_exitcode(status))
    return (statistics.median(walls) * 1000, statistics.median(users) * 1000,
            statistics.median(systems) * 1000)

# A spawned child's peak memory counts its parent's pages from before the
# exec, so the peak comes from one more run under the small /usr/bin/time.
def peak_mib(argv):
    run = subprocess.run(["/usr/bin/time", "-f", "%M"] + argv, stdout=subprocess.DEVNULL,
                         stderr=subprocess.PIPE, text=True, check=True)
    return int(run.stderr.split()[-1]) / 1024

wall, user, system = measure(argv)
start_wall = measure([binary, "--version"])[0]  # the process start alone
peak = peak_mib(argv)
image = os.path.getsize(work + "/out/big.bin")
print(counts)
print("    wall %6.1f ms (process start %.1f ms)  user %6.1f ms  system %5.1f ms  "
      "peak %6.1f MiB  image %d bytes" % (wall, start_wall, user, system, peak, image))
EOF
done

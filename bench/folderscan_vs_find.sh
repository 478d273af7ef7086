#!/usr/bin/env bash
# Scanning a folder of 20,000 pictures into a folder list, beside find(1)
# listing the same folder with each file's size, in one run.
#
#   bench/folderscan_vs_find.sh [build-folder]      (default: build)
#
# Ours: bench_folderscan's BM_ScanNewFolder (the listing with a look at every
# entry, the folder mask, and one play item per file), mean of its runs.
# find: wall clock of `find DIR -maxdepth 1 -type f -printf '%f %s\n'`, best
# of 5, output to /dev/null. Ratio = ours / find. Target: within 3x.

set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

need_bench "${1:-build}" bench_folderscan

WORK=$(mktemp -d "${TMPDIR:-/tmp}/folderscan-cmp.XXXXXX")
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$WORK/pics"
echo "making 20000 files ..."
( cd "$WORK/pics" && seq 0 19999 | sed 's/^/picture/; s/$/.jpg/' | xargs touch )

now() { date +%s.%N; }
best=""
for _ in 1 2 3 4 5; do
    t0=$(now)
    find "$WORK/pics" -maxdepth 1 -type f -printf '%f %s\n' > /dev/null
    t1=$(now)
    t=$(echo "($t1 - $t0) * 1000" | bc -l)
    if [[ -z $best ]] || (( $(echo "$t < $best" | bc -l) )); then best=$t; fi
done

ours=$("$BENCH" --folder="$WORK/pics" --benchmark_filter='BM_ScanNewFolder' --benchmark_repetitions=3 \
        --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null |
       awk -F, '/_mean"?,/ {print $3; exit}')
[[ -n $ours ]] || { echo "could not read the benchmark result" >&2; exit 1; }

printf 'find -printf  : %8.2f ms\n' "$best"
printf 'folder list   : %8.2f ms  (20000 items)\n' "$ours"
printf 'ratio ours/find: %.2f  (target: <= 3)\n' "$(echo "$ours / $best" | bc -l)"

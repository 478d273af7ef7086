#!/usr/bin/env bash
# Scanning a folder of 20,000 pictures into a folder list, beside find(1)
# listing the same folder with each file's size, in one run.
#
#   bench/folderscan_vs_find.sh [build-folder]      (default: build)
#
# Whole processes on both sides, timed by hyperfine (warm-up runs, medians):
# ours is `bench_folderscan --scan` (the listing with a look at every entry,
# the folder mask, and one play item per file); find is
# `find DIR -maxdepth 1 -type f -printf '%f%s\n'` (hyperfine runs commands
# without a shell, so the format has no blank), its output discarded.
# Ratio = ours / find: below 1 ours is faster. Target: within 3x.

set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

need_bench "${1:-build}" bench_folderscan
need_hyperfine
make_work folderscan-cmp
mkdir -p "$WORK/pics"
echo "making 20000 files ..."
( cd "$WORK/pics" && seq 0 19999 | sed 's/^/picture/; s/$/.jpg/' | xargs touch )

echo "timing whole processes ..."
echo
pair_heading ours find
whole_pair "folder list of 20000 files" 3 "$BENCH --scan --folder=$WORK/pics" \
    "find $WORK/pics -maxdepth 1 -type f -printf %f%s\\n"

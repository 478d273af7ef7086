#!/usr/bin/env bash
# Cataloguing a tree of 100,000 files on tmpfs, beside find(1) listing the
# same tree with each entry's type, in one run.
#
#   bench/catalog_vs_find.sh [build-folder]      (default: build)
#
# Whole processes on both sides, timed by hyperfine (warm-up runs, medians):
# ours is `bench_catalog --catalog` (the program's start, the walk with a
# look at every entry, the catalog lines with the extension summary, and the
# file written and flushed); find is `find DIR -printf '%y %p\n'`, its output
# discarded. Ratio = ours / find: below 1 ours is faster. Target: within 3x.

set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

need_bench "${1:-build}" bench_catalog
need_hyperfine
make_work catalog-cmp
TREE=$OUT/tree
echo "making 100000 files in 1000 folders under $TREE ..."
for a in $(seq 0 99); do
    for b in $(seq 0 9); do
        mkdir -p "$TREE/album$a/roll$b"
    done
done
( cd "$TREE" && for a in $(seq 0 99); do for b in $(seq 0 9); do
      seq 0 99 | sed "s|^|album$a/roll$b/IMG_|; s|\$|.jpg|"
  done; done | xargs touch )

echo "timing whole processes ..."
echo
pair_heading ours find
whole_pair "catalog of 100000 files" 3 "$BENCH --catalog --folder=$TREE" \
    "find $TREE -printf '%y %p\n'"

#!/usr/bin/env bash
# A 5 MB RTF document converted to HTML, ours beside unrtf, in one run.
#
#   bench/rtf2html_vs_unrtf.sh [build-folder]      (default: build)
#
# Whole processes on both sides, timed by hyperfine (warm-up runs, medians):
# ours is `bench_rtf2html --convert=FILE` (reading the file, ConvertRTF,
# writing the HTML out), unrtf is `unrtf --html FILE`; both outputs are
# discarded. Ratio = ours / unrtf: below 1 ours is faster. Target: 1.0 or
# less.

set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

need_bench "${1:-build}" bench_rtf2html
need_hyperfine
command -v unrtf > /dev/null || { echo "unrtf not found (scripts/install-deps installs it)" >&2; exit 1; }
make_work rtf2html-cmp
"$BENCH" --make="$WORK/doc.rtf"
echo "document: $(stat -c %s "$WORK/doc.rtf") bytes; $(unrtf --version 2>&1 | head -1 | sed 's/^/unrtf /')"

echo "timing whole processes ..."
echo
pair_heading ours unrtf
whole_pair "5 MB RTF to HTML" 1.0 "$BENCH --convert=$WORK/doc.rtf" "unrtf --html $WORK/doc.rtf"

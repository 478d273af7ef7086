#!/usr/bin/env bash
# The automatic colour analysis and the swirl beside ImageMagick and libvips,
# one thread each, on the same 6000 x 4000 picture in one run.
#
#   bench/autocolor_vs_tools.sh [build-folder]      (default: build)
#
# Ours: AutoColorAnalyse (seven histograms with the hue, saturation and
# value of every pixel, cut-offs, suggestions) over a 1920 x 1280 buffer and
# over the 24-megapixel picture, and Swirl over the picture (bench_autocolor).
# Theirs: convert -format %c histogram:info:- (a colour histogram), vips
# hist_find (three bands, no colour conversion) and convert -swirl 90.
# Whole processes on both sides, timed by hyperfine (warm-up runs, medians):
# ours is `bench_autocolor --run JOB` reading the picture as raw rows, the
# tools read it memory-mapped (.mpc, .v). The full-HD analysis is timed in
# process (an absolute target). Ratio = ours / theirs: below 1 ours is
# faster.
# Targets: full HD under 30 ms; 24 MP at most 2x libvips' hist_find; the
# swirl at most 1.0x ImageMagick's.

set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

need_bench "${1:-build}" bench_autocolor
need_hyperfine
find_tools
[[ -n $VIPS ]] || { echo "vips not found" >&2; exit 1; }
make_work autocolor-bench
make_picture
HF_RUNS=${HF_RUNS:-5}

echo "timing whole processes ($HF_RUNS runs each after warm-up) ..."
echo
pair_heading ours tool
whole_pair "analysis 24 MP, vips hist_find" 2 "$BENCH --run BM_AutoColor24MP $WORK/in.raw" \
    "$VIPS hist_find $WORK/in.v $OUT/hist.v"
whole_pair "swirl 24 MP, IM -swirl 90" 1 "$BENCH --run BM_Swirl24MP $WORK/in.raw" "$IM $WORK/in.mpc -swirl 90 null:"
# ImageMagick's colour histogram counts every distinct colour and takes tens
# of seconds here: one run, no warm-up.
HF_RUNS=1 HF_WARMUP=0 whole_pair "analysis 24 MP, IM histogram" "" "$BENCH --run BM_AutoColor24MP $WORK/in.raw" \
    "$IM $WORK/in.mpc -format %c histogram:info:-"

echo
echo "timing in process ..."
REPS=5 time_ours_spread 'BM_AutoColorFullHD'
awk -v t="${MED[BM_AutoColorFullHD]:-0}" -v sd="${SD[BM_AutoColorFullHD]:-0}" 'BEGIN {
    printf "%-34s %9.2f +-%7.2f  %s\n", "analysis 1920x1280", t, sd, (t < 30) ? "ok (< 30 ms)" : "MISS (< 30 ms)" }'
tool_versions

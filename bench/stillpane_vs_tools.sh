#!/usr/bin/env bash
# A still picture played to the pane's rendered bitmap beside the standard
# tools, on the same 24-megapixel JPEG in the same run.
#
#   bench/stillpane_vs_tools.sh [build folder, default build]
#
# Whole processes on both sides, timed by hyperfine (warm-up runs, medians):
#   - `bench_stillpane --play`: the item decoded whole, fitted into a
#     1000 x 667 area, rendered and its bitmap taken, beside
#     `vips resize` to the same size (one thread; target 1.0) and beside
#     `djpeg` of the whole picture (target 1.3);
#   - `bench_stillpane --cell`: the item as a 160 x 120 thumbnail cell
#     (decoded at one eighth), beside `vipsthumbnail` at that size (target 1.0).
# Our whole-process times include starting Qt (offscreen), which the tools
# do not pay; the play is then also timed in process by bench_stillpane's
# own benchmark beside djpeg. The peak memory (maximum resident set) of each
# command follows, from one run under /usr/bin/time.
# Ratio = ours / theirs: below 1 ours is faster.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
need_bench "${1:-build}" bench_stillpane
need_hyperfine
need_tools vips vipsthumbnail djpeg cjpeg python3
[[ -x /usr/bin/time ]] || { echo "stillpane_vs_tools: /usr/bin/time missing" >&2; exit 1; }
export VIPS_CONCURRENCY=1 QT_QPA_PLATFORM=offscreen
make_work stillpane-bench

echo "making the 6000 x 4000 JPEG ..."
make_big_jpeg "$WORK/big.jpg"

play="$BENCH --play $WORK/big.jpg 1000 667"
cell="$BENCH --cell $WORK/big.jpg"
vresize="vips resize $WORK/big.jpg $OUT/out.v 0.16667"
djpeg="djpeg -outfile /dev/null $WORK/big.jpg"
vthumb="vipsthumbnail $WORK/big.jpg --size 160x120 -o $OUT/tn_%s.jpg"

echo "ours: --play gives $($play), --cell gives $($cell)"
echo
pair_heading ours tool
whole_pair "play 24 MP to 1000x667 (vips resize)" 1.0 "$play" "$vresize"
whole_pair "play 24 MP, whole decode (djpeg)" 1.3 "$play" "$djpeg"
whole_pair "160x120 cell (vipsthumbnail)" 1.0 "$cell" "$vthumb"

echo
echo "in process (no start-up):"
ORVINEL_BENCH_JPEG=$WORK/big.jpg "$BENCH" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true 2>/dev/null |
  grep -E "BM_PlayToBitmap_median" || true

peak() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -1; }
echo
echo "peak memory (maximum resident set, MB):"
printf '  %-34s %8s %8s\n' "" ours tool
row() { printf '  %-34s %8.1f %8.1f\n' "$1" "$(awk -v k="$2" 'BEGIN{print k/1024}')" "$(awk -v k="$3" 'BEGIN{print k/1024}')"; }
# shellcheck disable=SC2086 # the commands are word lists
row "play (vips resize)" "$(peak $play)" "$(peak $vresize)"
# shellcheck disable=SC2086
row "play (djpeg)" "$(peak $play)" "$(peak $djpeg)"
# shellcheck disable=SC2086
row "160x120 cell (vipsthumbnail)" "$(peak $cell)" "$(peak $vthumb)"
echo
echo "vips: $(vips --version); djpeg: $(djpeg -version 2>&1 | head -1)"

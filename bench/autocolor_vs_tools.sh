#!/usr/bin/env bash
# The automatic colour analysis and the swirl beside ImageMagick and libvips,
# one thread each, on the same 6000 x 4000 picture in one run.
#
#   bench/autocolor_vs_tools.sh [build-folder]      (default: build)
#
# Ours: AutoColorAnalyse (seven histograms with the hue, saturation and
# value of every pixel, cut-offs, suggestions) over a 1920 x 1280 buffer and
# over the 24-megapixel picture, and Swirl over the picture (bench_autocolor).
# Theirs, wall clock with the cost of loading the picture taken off:
# convert -format %c histogram:info:- (a colour histogram), vips hist_find
# (three bands, no colour conversion) and convert -swirl 90.
# Targets: full HD under 30 ms; 24 MP at most 2x libvips' hist_find; the
# swirl at most 1.0x ImageMagick's.

set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

need_bench "${1:-build}" bench_autocolor
find_tools
[[ -n $VIPS ]] || { echo "vips not found" >&2; exit 1; }
make_work autocolor-bench
make_picture
time_ours

echo "timing ImageMagick and libvips ..."
IM_BASE=$(best_ms "$IM" "$WORK/in.mpc" null:)
# The .v picture is mapped, not read: the baseline is starting vips and
# opening it (one pixel read).
VIPS_BASE=$(best_ms "$VIPS" getpoint "$WORK/in.v" 0 0)
vips_hist=$(best_ms "$VIPS" hist_find "$WORK/in.v" "$OUT/hist.v")
im_swirl=$(best_ms "$IM" "$WORK/in.mpc" -swirl 90 null:)
# ImageMagick's colour histogram counts every distinct colour and takes tens
# of seconds here: one run.
RUNS=1
im_hist=$(best_ms "$IM" "$WORK/in.mpc" -format %c histogram:info:-)

hd=${OURS[BM_AutoColorFullHD]:-0}
mp=${OURS[BM_AutoColor24MP]:-0}
sw=${OURS[BM_Swirl24MP]:-0}
vips_net=$(net "$vips_hist" "$VIPS_BASE")
im_hist_net=$(net "$im_hist" "$IM_BASE")
im_swirl_net=$(net "$im_swirl" "$IM_BASE")

printf '\n%-40s %10s %12s %10s %8s\n' "work" "ours ms" "theirs" "their ms" "ratio"
rule 86
printf '%-40s %10.1f %12s %10s %8s  %s\n' "analysis 1920x1280" "$hd" "-" "-" "-" \
    "$(awk -v t="$hd" 'BEGIN { print (t < 30) ? "ok (< 30 ms)" : "MISS (< 30 ms)" }')"
printf '%-40s %10.1f %12s %10s %8s  %s\n' "analysis 24 MP" "$mp" "vips" "$vips_net" "$(ratio "$mp" "$vips_net")" \
    "$(awk -v o="$mp" -v p="$vips_net" 'BEGIN { print (o / p <= 2) ? "ok (<= 2)" : "MISS (<= 2)" }')"
printf '%-40s %10.1f %12s %10s %8s\n' "analysis 24 MP" "$mp" "IM histogram" "$im_hist_net" "$(ratio "$mp" "$im_hist_net")"
printf '%-40s %10.1f %12s %10s %8s  %s\n' "swirl 24 MP" "$sw" "IM -swirl 90" "$im_swirl_net" \
    "$(ratio "$sw" "$im_swirl_net")" \
    "$(awk -v o="$sw" -v p="$im_swirl_net" 'BEGIN { print (o / p <= 1) ? "ok (<= 1.0)" : "MISS (<= 1.0)" }')"
echo "(ratio = ours / theirs; below 1 ours is faster; raw: vips $vips_hist ms, base $VIPS_BASE ms; IM base $IM_BASE ms)"
tool_versions

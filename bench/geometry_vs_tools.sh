#!/usr/bin/env bash
# Geometry effects beside ImageMagick (and libvips, for information), one
# thread each, on the same 6000 x 4000 picture in one run.
#
#   bench/geometry_vs_tools.sh [build-folder]      (default: build)
#
# Our times are the kernels on a picture in memory (bench_geometry, Google
# Benchmark, a new result buffer allocated per run as the effect does). The
# tools' times are wall clock, best of 3, with the cost of merely loading and
# storing the picture taken off (ImageMagick: memory-mapped .mpc in, null:
# out; libvips: .v in, .v out). The raw times are printed too.
# Ratio = theirs / ours. Target: at least 2x faster than ImageMagick.

set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

need_bench "${1:-build}" bench_geometry
find_tools
make_work geometry-bench
make_picture
time_ours

echo "timing the tools ($RUNS runs each, best kept) ..."
IM_BASE=$(best_ms "$IM" "$WORK/in.mpc" null:)
VIPS_BASE=""
[[ -z $VIPS ]] || VIPS_BASE=$(best_ms "$VIPS" copy "$WORK/in.v" "$OUT/out.v")

# row label | our benchmark | ImageMagick operators | vips operation and arguments
ROWS=(
    "quarter turn (90)|BM_RotateQuarter|-rotate 90|rot @IN@ @OUT@ d90"
    "half turn (180)|BM_RotateHalf|-rotate 180|rot @IN@ @OUT@ d180"
    "free rotation 7 degrees|BM_Rotate7|-rotate 7|rotate @IN@ @OUT@ 7"
    "mirror left-right|BM_FlipHorz|-flop|flip @IN@ @OUT@ horizontal"
)

printf '\n%-26s %9s | %9s %9s %7s %-4s | %9s %9s %7s\n' "work" "ours ms" "IM raw" "IM net" "IM/us" "" \
    "vips raw" "vips net" "vips/us"
rule 102
for row in "${ROWS[@]}"; do
    IFS='|' read -r label bm imops vipsop <<< "$row"
    ours=${OURS[$bm]:-}
    if [[ -z $ours ]]; then
        echo "$label: no result from $BENCH" >&2
        continue
    fi
    # shellcheck disable=SC2086 # the operator lists are meant to split
    im_raw=$(best_ms "$IM" "$WORK/in.mpc" $imops null:)
    im_net=$(net "$im_raw" "$IM_BASE")
    r_im=$(ratio "$im_net" "$ours")
    vips_raw="-" vips_net="-" r_vips="-"
    if [[ -n $VIPS ]]; then
        # shellcheck disable=SC2046 # the operation's arguments are meant to split
        vips_raw=$(best_ms "$VIPS" $(vips_args "$vipsop"))
        vips_net=$(net "$vips_raw" "$VIPS_BASE")
        r_vips=$(ratio "$vips_net" "$ours")
    fi
    printf '%-26s %9.1f | %9s %9s %7s %-4s | %9s %9s %7s\n' "$label" "$ours" "$im_raw" "$im_net" "$r_im" \
        "$(verdict "$r_im" 2)" "$vips_raw" "$vips_net" "$r_vips"
done
echo
echo "load/store baselines taken off: ImageMagick ${IM_BASE} ms${VIPS_BASE:+; libvips ${VIPS_BASE} ms}"
tool_versions
echo "notes: ImageMagick's -rotate 7 fills the bounding box with the background colour (a slightly"
echo "       larger result than ours); ours samples bilinearly, ImageMagick shears three times."

#!/usr/bin/env bash
# Pixel buffer resampling and colour effects beside ImageMagick and libvips,
# one thread each, on the same 6000 x 4000 picture in one run.
#
#   bench/pixbuf_vs_tools.sh [build-folder]      (default: build)
#
# Our times are the kernels on a picture in memory (bench_pixbuf, Google
# Benchmark). The tools' times are wall clock, best of 3, with the cost of
# merely loading and storing the picture (ImageMagick: memory-mapped .mpc in,
# null: out; libvips: .v in, .v out) taken off, so that both sides count the
# same work (for the resize rows libvips's baseline stores a picture of the
# output size). The raw times are printed too. Ratio = theirs / ours.
# Targets: at least 2x faster than ImageMagick and no slower than libvips.

set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

need_bench "${1:-build}" bench_pixbuf
find_tools
[[ -n $VIPS ]] || { echo "vips not found" >&2; exit 1; }
make_work pixbuf-bench
make_picture
# Sharpen as the same 3x3 mask ours uses: 2 x centre - sum of eight / 8.
printf '3 3 8 0\n-1 -1 -1\n-1 16 -1\n-1 -1 -1\n' > "$WORK/sharpen.mat"
# Saturation x 1.5 as a colour matrix (grey kept, distance from grey scaled).
printf '3 3\n1.3333333 -0.1666667 -0.1666667\n-0.1666667 1.3333333 -0.1666667\n-0.1666667 -0.1666667 1.3333333\n' \
    > "$WORK/saturation.mat"

time_ours

echo "timing ImageMagick and libvips ($RUNS runs each, best kept) ..."
IM_BASE=$(best_ms "$IM" "$WORK/in.mpc" null:)
VIPS_BASE=$(best_ms "$VIPS" copy "$WORK/in.v" "$OUT/out.v")
"$VIPS" resize "$WORK/in.v" "$WORK/small.v" 0.32 --kernel nearest
VIPS_BASE_SMALL=$(best_ms "$VIPS" copy "$WORK/small.v" "$OUT/out.v")

# row label | our benchmark | ImageMagick operators | vips operation and arguments | vips baseline
ROWS=(
    "bilinear 6000x4000 -> 1920x1280|BM_ResizeBilinear|-filter Triangle -resize 1920x1280!|resize @IN@ @OUT@ 0.32 --kernel linear|small"
    "nearest 6000x4000 -> 1920x1280|BM_ResizeNearest|-sample 1920x1280!|resize @IN@ @OUT@ 0.32 --kernel nearest|small"
    "brightness +40 (IM 115%)|BM_Brightness|-modulate 115,100,100|linear @IN@ @OUT@ 1 40 --uchar|full"
    "saturation x1.5|BM_Saturation|-modulate 100,150,100|recomb @IN@ @OUT@ @WORK@/saturation.mat|full"
    "blur (ours 2 passes; sigma 1)|BM_Blur|-blur 0x1|gaussblur @IN@ @OUT@ 1|full"
    "sharpen 3x3|BM_Sharpen|-sharpen 0x1|conv @IN@ @OUT@ @WORK@/sharpen.mat|full"
)

printf '\n%-34s %9s | %9s %9s %7s %-4s | %9s %9s %7s %-4s\n' "work" "ours ms" "IM raw" "IM net" "IM/us" "" \
    "vips raw" "vips net" "vips/us" ""
rule 118
for row in "${ROWS[@]}"; do
    IFS='|' read -r label bm imops vipsop vbase <<< "$row"
    ours=${OURS[$bm]:-}
    if [[ -z $ours ]]; then
        echo "$label: no result from $BENCH" >&2
        continue
    fi
    # shellcheck disable=SC2086 # the operator lists are meant to split
    im_raw=$(best_ms "$IM" "$WORK/in.mpc" $imops null:)
    # shellcheck disable=SC2046 # the operation's arguments are meant to split
    vips_raw=$(best_ms "$VIPS" $(vips_args "$vipsop"))
    im_net=$(net "$im_raw" "$IM_BASE")
    if [[ $vbase == small ]]; then vips_net=$(net "$vips_raw" "$VIPS_BASE_SMALL"); else vips_net=$(net "$vips_raw" "$VIPS_BASE"); fi
    r_im=$(ratio "$im_net" "$ours")
    r_vips=$(ratio "$vips_net" "$ours")
    printf '%-34s %9.1f | %9s %9s %7s %-4s | %9s %9s %7s %-4s\n' "$label" "$ours" "$im_raw" "$im_net" "$r_im" \
        "$(verdict "$r_im" 2)" "$vips_raw" "$vips_net" "$r_vips" "$(verdict "$r_vips" 1)"
done
echo
echo "load/store baselines taken off: ImageMagick ${IM_BASE} ms; libvips ${VIPS_BASE} ms (full-size output),"
echo "    ${VIPS_BASE_SMALL} ms (1920x1280 output)"
tool_versions
echo "notes: -sample is ImageMagick's nearest-neighbour resize; vips recomb writes float pixels;"
echo "       the blurs differ in kernel (ours: two 4-tap diagonal passes, theirs: Gaussian sigma 1)."

#!/usr/bin/env bash
# Pixel buffer resampling and colour effects beside ImageMagick and libvips,
# one thread each, on the same 6000 x 4000 picture in one run.
#
#   bench/pixbuf_vs_tools.sh [build-folder]      (default: build)
#
# Whole processes on both sides, timed by hyperfine (warm-up runs, medians):
# ours is `bench_pixbuf --run JOB` reading the picture as raw rows;
# ImageMagick reads it memory-mapped (.mpc) and writes nothing (null:), and
# ours writes nothing either; libvips reads .v and writes .v to memory-backed
# storage, and ours then writes its result there too.
# Ratio = ours / theirs: below 1 ours is faster. Targets: at most 0.5 of
# ImageMagick's time and at most libvips' time.

set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

need_bench "${1:-build}" bench_pixbuf
need_hyperfine
find_tools
[[ -n $VIPS ]] || { echo "vips not found" >&2; exit 1; }
make_work pixbuf-bench
make_picture
HF_RUNS=${HF_RUNS:-5}
# Sharpen as the same 3x3 mask ours uses: 2 x centre - sum of eight / 8.
printf '3 3 8 0\n-1 -1 -1\n-1 16 -1\n-1 -1 -1\n' > "$WORK/sharpen.mat"
# Saturation x 1.5 as a colour matrix (grey kept, distance from grey scaled).
printf '3 3\n1.3333333 -0.1666667 -0.1666667\n-0.1666667 1.3333333 -0.1666667\n-0.1666667 -0.1666667 1.3333333\n' \
    > "$WORK/saturation.mat"

# row label | our job | ImageMagick operators | vips operation and arguments
ROWS=(
    "bilinear 6000x4000 -> 1920x1280|BM_ResizeBilinear|-filter Triangle -resize 1920x1280!|resize @IN@ @OUT@ 0.32 --kernel linear"
    "nearest 6000x4000 -> 1920x1280|BM_ResizeNearest|-sample 1920x1280!|resize @IN@ @OUT@ 0.32 --kernel nearest"
    "brightness +40 (IM 115%)|BM_Brightness|-modulate 115,100,100|linear @IN@ @OUT@ 1 40 --uchar"
    "saturation x1.5|BM_Saturation|-modulate 100,150,100|recomb @IN@ @OUT@ @WORK@/saturation.mat"
    "blur (ours 2 passes; sigma 1)|BM_Blur|-blur 0x1|gaussblur @IN@ @OUT@ 1"
    "sharpen 3x3|BM_Sharpen|-sharpen 0x1|conv @IN@ @OUT@ @WORK@/sharpen.mat"
)

echo "timing whole processes ($HF_RUNS runs each after warm-up) ..."
echo
pair_heading ours tool
for row in "${ROWS[@]}"; do
    IFS='|' read -r label job imops vipsop <<< "$row"
    whole_pair "$label, IM" 0.5 "$BENCH --run $job $WORK/in.raw" "$IM $WORK/in.mpc $imops null:"
    whole_pair "$label, vips" 1 "$BENCH --run $job $WORK/in.raw $OUT/ours.raw" "$VIPS $(vips_args "$vipsop")"
done
echo
tool_versions
echo "notes: -sample is ImageMagick's nearest-neighbour resize; vips recomb writes float pixels;"
echo "       the blurs differ in kernel (ours: two 4-tap diagonal passes, theirs: Gaussian sigma 1)."

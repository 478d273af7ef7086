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

BUILD=${1:-build}
BENCH=$BUILD/bench/bench_pixbuf
if [[ ! -x $BENCH ]]; then
    echo "no $BENCH: build it first (cmake --build $BUILD --target bench_pixbuf)" >&2
    exit 1
fi
IM=${IM:-}
if [[ -z $IM ]]; then
    if [[ -x /usr/bin/convert ]]; then IM=/usr/bin/convert; else IM=$(command -v convert || true); fi
fi
VIPS=$(command -v vips || true)
[[ -n $IM ]] || { echo "ImageMagick convert not found" >&2; exit 1; }
[[ -n $VIPS ]] || { echo "vips not found" >&2; exit 1; }

export MAGICK_THREAD_LIMIT=1 VIPS_CONCURRENCY=1 OMP_NUM_THREADS=1
RUNS=3

WORK=$(mktemp -d "${TMPDIR:-/tmp}/pixbuf-bench.XXXXXX")
OUT=$WORK
if [[ -d /dev/shm && -w /dev/shm ]]; then OUT=$(mktemp -d /dev/shm/pixbuf-bench.XXXXXX); fi
cleanup() { rm -rf "$WORK"; [[ $OUT == "$WORK" ]] || rm -rf "$OUT"; }
trap cleanup EXIT

echo "making the 6000x4000 picture ..."
"$BENCH" --write-ppm "$WORK/in.ppm"
"$IM" "$WORK/in.ppm" "$WORK/in.mpc"
"$VIPS" copy "$WORK/in.ppm" "$WORK/in.v"
# Sharpen as the same 3x3 mask ours uses: 2 x centre - sum of eight / 8.
printf '3 3 8 0\n-1 -1 -1\n-1 16 -1\n-1 -1 -1\n' > "$WORK/sharpen.mat"
# Saturation x 1.5 as a colour matrix (grey kept, distance from grey scaled).
printf '3 3\n1.3333333 -0.1666667 -0.1666667\n-0.1666667 1.3333333 -0.1666667\n-0.1666667 -0.1666667 1.3333333\n' \
    > "$WORK/saturation.mat"

echo "timing our kernels ..."
declare -A OURS
while IFS=, read -r name _ real _ unit _; do
    name=${name//\"/}
    name=${name%/real_time}
    [[ $unit == ms ]] || continue
    OURS[$name]=$real
done < <("$BENCH" --benchmark_format=csv --benchmark_min_time=0.5 2>/dev/null | grep '^"BM_')

# best_ms CMD...: the fastest of $RUNS wall-clock runs, in milliseconds.
best_ms() {
    local best="" s e t
    for ((i = 0; i < RUNS; i++)); do
        s=$(date +%s%N)
        "$@" > /dev/null
        e=$(date +%s%N)
        t=$(((e - s) / 1000))
        if [[ -z $best || $t -lt $best ]]; then best=$t; fi
    done
    awk -v us="$best" 'BEGIN { printf "%.1f", us / 1000 }'
}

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

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b <= 0) print "-"; else printf "%.1f", a / b }'; }
net() { awk -v a="$1" -v b="$2" 'BEGIN { d = a - b; if (d < 0.1) d = 0.1; printf "%.1f", d }'; }
verdict() { awk -v r="$1" -v t="$2" 'BEGIN { print (r + 0 >= t) ? "ok" : "MISS" }'; }

printf '\n%-34s %9s | %9s %9s %7s %-4s | %9s %9s %7s %-4s\n' "work" "ours ms" "IM raw" "IM net" "IM/us" "" \
    "vips raw" "vips net" "vips/us" ""
printf '%s\n' "$(printf '%.0s-' {1..118})"
for row in "${ROWS[@]}"; do
    IFS='|' read -r label bm imops vipsop vbase <<< "$row"
    ours=${OURS[$bm]:-}
    if [[ -z $ours ]]; then
        echo "$label: no result from $BENCH" >&2
        continue
    fi
    # shellcheck disable=SC2086 # the operator lists are meant to split
    im_raw=$(best_ms "$IM" "$WORK/in.mpc" $imops null:)
    vipsop=${vipsop//@IN@/$WORK/in.v}
    vipsop=${vipsop//@OUT@/$OUT/out.v}
    vipsop=${vipsop//@WORK@/$WORK}
    # shellcheck disable=SC2086
    vips_raw=$(best_ms "$VIPS" $vipsop)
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
echo "ImageMagick: $("$IM" -version | head -1)"
echo "libvips: $("$VIPS" --version)"
echo "notes: -sample is ImageMagick's nearest-neighbour resize; vips recomb writes float pixels;"
echo "       the blurs differ in kernel (ours: two 4-tap diagonal passes, theirs: Gaussian sigma 1)."

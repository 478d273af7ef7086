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

BUILD=${1:-build}
BENCH=$BUILD/bench/bench_geometry
if [[ ! -x $BENCH ]]; then
    echo "no $BENCH: build it first (cmake --build $BUILD --target bench_geometry)" >&2
    exit 1
fi
IM=${IM:-}
if [[ -z $IM ]]; then
    if [[ -x /usr/bin/convert ]]; then IM=/usr/bin/convert; else IM=$(command -v convert || true); fi
fi
VIPS=$(command -v vips || true)
[[ -n $IM ]] || { echo "ImageMagick convert not found" >&2; exit 1; }

export MAGICK_THREAD_LIMIT=1 VIPS_CONCURRENCY=1 OMP_NUM_THREADS=1
RUNS=3

WORK=$(mktemp -d "${TMPDIR:-/tmp}/geometry-bench.XXXXXX")
OUT=$WORK
if [[ -d /dev/shm && -w /dev/shm ]]; then OUT=$(mktemp -d /dev/shm/geometry-bench.XXXXXX); fi
cleanup() { rm -rf "$WORK"; [[ $OUT == "$WORK" ]] || rm -rf "$OUT"; }
trap cleanup EXIT

echo "making the 6000x4000 picture ..."
"$BENCH" --write-ppm "$WORK/in.ppm"
"$IM" "$WORK/in.ppm" "$WORK/in.mpc"
[[ -z $VIPS ]] || "$VIPS" copy "$WORK/in.ppm" "$WORK/in.v"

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

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b <= 0) print "-"; else printf "%.1f", a / b }'; }
net() { awk -v a="$1" -v b="$2" 'BEGIN { d = a - b; if (d < 0.1) d = 0.1; printf "%.1f", d }'; }
verdict() { awk -v r="$1" -v t="$2" 'BEGIN { print (r + 0 >= t) ? "ok" : "MISS" }'; }

printf '\n%-26s %9s | %9s %9s %7s %-4s | %9s %9s %7s\n' "work" "ours ms" "IM raw" "IM net" "IM/us" "" \
    "vips raw" "vips net" "vips/us"
printf '%s\n' "$(printf '%.0s-' {1..102})"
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
        vipsop=${vipsop//@IN@/$WORK/in.v}
        vipsop=${vipsop//@OUT@/$OUT/out.v}
        # shellcheck disable=SC2086
        vips_raw=$(best_ms "$VIPS" $vipsop)
        vips_net=$(net "$vips_raw" "$VIPS_BASE")
        r_vips=$(ratio "$vips_net" "$ours")
    fi
    printf '%-26s %9.1f | %9s %9s %7s %-4s | %9s %9s %7s\n' "$label" "$ours" "$im_raw" "$im_net" "$r_im" \
        "$(verdict "$r_im" 2)" "$vips_raw" "$vips_net" "$r_vips"
done
echo
echo "load/store baselines taken off: ImageMagick ${IM_BASE} ms${VIPS_BASE:+; libvips ${VIPS_BASE} ms}"
echo "ImageMagick: $("$IM" -version | head -1)"
[[ -z $VIPS ]] || echo "libvips: $("$VIPS" --version)"
echo "notes: ImageMagick's -rotate 7 fills the bounding box with the background colour (a slightly"
echo "       larger result than ours); ours samples bilinearly, ImageMagick shears three times."

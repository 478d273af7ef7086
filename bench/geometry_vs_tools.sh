#!/usr/bin/env bash
# Geometry effects beside ImageMagick and libvips, one thread each, on the
# same 6000 x 4000 picture in one run.
#
#   bench/geometry_vs_tools.sh [build-folder]      (default: build)
#
# Whole processes on both sides, timed by hyperfine (warm-up runs, medians):
# ours is `bench_geometry --run JOB` reading the picture as raw rows;
# ImageMagick reads it memory-mapped (.mpc) and writes nothing (null:), and
# ours writes nothing either; libvips reads .v and writes .v to memory-backed
# storage, and ours then writes its result there too. In process on both
# sides (Google Benchmark, one run of bench_geometry): the mirror beside a
# memcpy of the picture's bytes and beside libvips' mirror.
# Ratio = ours / theirs: below 1 ours is faster. Targets: at most 0.5 of
# ImageMagick's time; the mirror within 2x of the memcpy and at most libvips'.

set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

need_bench "${1:-build}" bench_geometry
need_hyperfine
find_tools
make_work geometry-bench
make_picture
HF_RUNS=${HF_RUNS:-5}

# row label | our job | ImageMagick operators | vips operation and arguments
ROWS=(
    "quarter turn (90)|BM_RotateQuarter|-rotate 90|rot @IN@ @OUT@ d90"
    "half turn (180)|BM_RotateHalf|-rotate 180|rot @IN@ @OUT@ d180"
    "free rotation 7 degrees|BM_Rotate7|-rotate 7|rotate @IN@ @OUT@ 7"
    "mirror left-right|BM_FlipHorz|-flop|flip @IN@ @OUT@ horizontal"
)

echo "timing whole processes ($HF_RUNS runs each after warm-up) ..."
echo
pair_heading ours tool
for row in "${ROWS[@]}"; do
    IFS='|' read -r label job imops vipsop <<< "$row"
    whole_pair "$label, ImageMagick" 0.5 "$BENCH --run $job $WORK/in.raw" "$IM $WORK/in.mpc $imops null:"
    if [[ -n $VIPS ]]; then
        target=""
        [[ $job == BM_FlipHorz ]] && target=1
        whole_pair "$label, libvips" "$target" "$BENCH --run $job $WORK/in.raw $OUT/ours.raw" \
            "$VIPS $(vips_args "$vipsop")"
    fi
done

echo
echo "timing in process ..."
REPS=5 time_ours_spread 'BM_FlipHorz|BM_MemcpyPicture|BM_VipsFlipHorz'
echo
pair_heading ours reference
side_by_side "mirror beside a memcpy" BM_FlipHorz BM_MemcpyPicture 2
side_by_side "mirror beside libvips' mirror" BM_FlipHorz BM_VipsFlipHorz 1
echo
tool_versions
echo "notes: ImageMagick's -rotate 7 fills the bounding box with the background colour (a slightly"
echo "       larger result than ours); ours samples bilinearly, ImageMagick shears three times."

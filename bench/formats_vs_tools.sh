#!/usr/bin/env bash
# Targa and PCX reading beside netpbm, on the same 24-megapixel files in the
# same run (target: at most 0.5 times netpbm's time), and Targa writing
# beside ppmtotga (run-length compressed both). Whole processes on both
# sides, timed by hyperfine (warm-up runs, medians); ratio = ours / theirs,
# below 1 ours is faster. The tools' output goes to /dev/null.
#   bench/formats_vs_tools.sh [build folder, default build]
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib.sh
build=${1:-build}
need_bench "$build" bench_formats
need_hyperfine
need_tools ppmtotga tgatoppm ppmtopcx pcxtoppm
make_work formats

echo "making the 6000x4000 pictures ..."
"$BENCH" --write-ppm "$WORK/many.ppm"
"$BENCH" --write-ppm "$WORK/few.ppm" 200
# ppmtotga writes true colour for a picture of more than 256 colours.
ppmtotga -norle "$WORK/many.ppm" > "$WORK/raw.tga" 2>/dev/null
ppmtotga "$WORK/many.ppm" > "$WORK/rle.tga" 2>/dev/null
ppmtopcx -24bit "$WORK/many.ppm" > "$WORK/rgb.pcx" 2>/dev/null
ppmtopcx -8bit "$WORK/few.ppm" > "$WORK/pal.pcx" 2>/dev/null

echo "timing whole processes ..."
echo
pair_heading ours netpbm
whole_pair "read Targa raw 24-bit" 0.5 "$BENCH --load $WORK/raw.tga" "tgatoppm $WORK/raw.tga"
whole_pair "read Targa RLE 24-bit" 0.5 "$BENCH --load $WORK/rle.tga" "tgatoppm $WORK/rle.tga"
whole_pair "read PCX 24-bit" 0.5 "$BENCH --load $WORK/rgb.pcx" "pcxtoppm $WORK/rgb.pcx"
whole_pair "read PCX 8-bit" 0.5 "$BENCH --load $WORK/pal.pcx" "pcxtoppm $WORK/pal.pcx"
# Ours reads the Targa file and writes it run-length compressed; ppmtotga
# reads the PPM and writes the same.
whole_pair "write Targa RLE (ppmtotga)" 1.0 "$BENCH --convert $WORK/rle.tga $OUT/ours.tga" "ppmtotga $WORK/many.ppm"

#!/usr/bin/env bash
# The further-format TIFF reader beside libtiff, on the same files in the
# same run: 24-megapixel Deflate, PackBits and JPEG files and a 1728 x 2200
# Group 3 fax page, read by us and decoded by tiff2rgba and by tiffcp -c none
# (target: at most 1.3 times libtiff's time). Whole processes on both sides,
# timed by hyperfine (warm-up runs, medians); ratio = ours / theirs, below 1
# ours is faster.
#   bench/tiff_vs_tools.sh [build folder, default build]
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib.sh
build=${1:-build}
need_bench "$build" bench_formats
need_hyperfine
need_tools tiffcp tiff2rgba pnmtotiff pbmtog3 fax2tiff
make_work tiff

echo "making the pictures ..."
"$BENCH" --write-ppm "$WORK/many.ppm"
pnmtotiff "$WORK/many.ppm" > "$WORK/raw.tif" 2>/dev/null
tiffcp -c zip "$WORK/raw.tif" "$WORK/deflate.tif"
tiffcp -c packbits "$WORK/raw.tif" "$WORK/packbits.tif"
tiffcp -r 16 -c jpeg "$WORK/raw.tif" "$WORK/jpeg.tif"
python3 - "$WORK/page.pbm" <<'PY'
import sys
w, h = 1728, 2200
rows = []
for y in range(h):
    row = bytearray(w // 8)
    # Lines of text-like dashes and blocks.
    if (y // 12) % 3 != 2:
        for b in range(20, 200):
            if ((b * 7 + y // 12) % 11) < 5:
                row[b] = 0xFF if (y % 12) < 9 else 0x81
    rows.append(bytes(row))
with open(sys.argv[1], 'wb') as f:
    f.write(b'P4\n%d %d\n' % (w, h))
    f.write(b''.join(rows))
PY
pbmtog3 "$WORK/page.pbm" > "$WORK/page.g3"
fax2tiff -M -5 -o "$WORK/fax.tif" "$WORK/page.g3" 2>/dev/null

echo "timing whole processes ..."
echo
pair_heading ours libtiff
for f in deflate.tif packbits.tif jpeg.tif fax.tif; do
  whole_pair "$f, tiff2rgba" 1.3 "$BENCH --load $WORK/$f" "tiff2rgba -c none $WORK/$f $OUT/rgba.tif"
  whole_pair "$f, tiffcp -c none" 1.3 "$BENCH --load $WORK/$f" "tiffcp -c none $WORK/$f $OUT/plain.tif"
done

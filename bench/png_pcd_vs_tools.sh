#!/usr/bin/env bash
# The further-format PNG reader beside libpng, on the same 24-megapixel files
# in the same run: 8-bit RGB, RGBA, palette and Adam7 files read by us, by
# the picture pane's libpng reader and by pngtopam (target: at most 1.5 times
# the libpng reader's time); and one PhotoCD Base image read by us and by
# ImageMagick (target: at most 1.0 times).
#   bench/png_pcd_vs_tools.sh [build folder, default build]
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib.sh
build=${1:-build}
need_bench "$build" bench_formats
find_tools
need_tools pnmtopng pngtopam
make_work pngpcd

echo "making the pictures ..."
"$BENCH" --write-ppm "$WORK/many.ppm"
"$BENCH" --write-ppm "$WORK/few.ppm" 200
pnmtopng "$WORK/many.ppm" > "$WORK/rgb.png" 2>/dev/null
pnmtopng -interlace "$WORK/many.ppm" > "$WORK/adam7.png" 2>/dev/null
pnmtopng "$WORK/few.ppm" > "$WORK/palette.png" 2>/dev/null
"$IM" "$WORK/many.ppm" -alpha set -channel A -fx 'i/w' +channel -define png:color-type=6 "$WORK/rgba.png"
"$IM" "$WORK/many.ppm" -resize 768x512! "$WORK/base.ppm"
"$IM" "$WORK/base.ppm" "$WORK/photo.pcd"

pngs=(rgb.png rgba.png palette.png adam7.png)
list=""
for f in "${pngs[@]}"; do list+="$WORK/$f:"; done
declare -A OURS
while IFS=, read -r name _ real _ unit _; do
  name=${name//\"/}
  OURS[${name%/real_time}]=$real
done < <(ORVINEL_BENCH_LOAD="${list}$WORK/photo.pcd" ORVINEL_BENCH_LIBPNG="$list" \
  "$BENCH" --benchmark_format=csv --benchmark_min_time=0.5 2>/dev/null | grep '^"BM_')

printf '%-14s %9s %10s %11s %7s %7s\n' file ours_ms libpng_ms pngtopam_ms ratio target
rule 64
for f in "${pngs[@]}"; do
  ours=${OURS[BM_Load/$f]}
  lib=${OURS[BM_LibPng/$f]}
  tool=$(best_ms pngtopam "$WORK/$f")
  r=$(ratio "$ours" "$lib")
  printf '%-14s %9.1f %10.1f %11.1f %7s %7s %s\n' "$f" "$ours" "$lib" "$tool" "$r" 1.5 \
    "$(awk -v r="$r" 'BEGIN { print (r + 0 <= 1.5) ? "ok" : "MISS" }')"
done
ours=${OURS[BM_Load/photo.pcd]}
im=$(best_ms "$IM" "$WORK/photo.pcd[3]" ppm:-)
r=$(ratio "$ours" "$im")
printf '%-14s %9.1f %10s %11.1f %7s %7s %s  (beside convert x.pcd[3])\n' photo.pcd "$ours" - "$im" "$r" 1.0 \
  "$(awk -v r="$r" 'BEGIN { print (r + 0 <= 1.0) ? "ok" : "MISS" }')"

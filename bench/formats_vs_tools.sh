#!/usr/bin/env bash
# Targa and PCX reading beside netpbm, on the same 24-megapixel files in the
# same run (target: at most 0.5 times netpbm's time), and Targa writing
# beside ppmtotga (run-length compressed both).
#   bench/formats_vs_tools.sh [build folder, default build]
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib.sh
build=${1:-build}
need_bench "$build" bench_formats
for tool in ppmtotga tgatoppm ppmtopcx pcxtoppm; do
  command -v "$tool" >/dev/null || { echo "formats_vs_tools: $tool missing" >&2; exit 1; }
done
make_work formats
RUNS=3

echo "making the 6000x4000 pictures ..."
"$BENCH" --write-ppm "$WORK/many.ppm"
"$BENCH" --write-ppm "$WORK/few.ppm" 200
# ppmtotga writes true colour for a picture of more than 256 colours.
ppmtotga -norle "$WORK/many.ppm" > "$WORK/raw.tga" 2>/dev/null
ppmtotga "$WORK/many.ppm" > "$WORK/rle.tga" 2>/dev/null
ppmtopcx -24bit "$WORK/many.ppm" > "$WORK/rgb.pcx" 2>/dev/null
ppmtopcx -8bit "$WORK/few.ppm" > "$WORK/pal.pcx" 2>/dev/null

files=(raw.tga rle.tga rgb.pcx pal.pcx)
load=""
for f in "${files[@]}"; do load+="$WORK/$f:"; done
declare -A OURS
while IFS=, read -r name _ real _ unit _; do
  name=${name//\"/}
  OURS[${name%/real_time}]=$real
done < <(ORVINEL_BENCH_LOAD="$load" ORVINEL_BENCH_SAVE="$WORK/raw.tga>$OUT/ours.tga" \
  "$BENCH" --benchmark_format=csv --benchmark_min_time=0.5 2>/dev/null | grep '^"BM_')

printf '%-28s %10s %10s %7s %7s\n' job ours_ms netpbm_ms ratio target
rule 66
row() {  # name ours tool target
  local r
  r=$(ratio "$2" "$3")
  printf '%-28s %10.1f %10.1f %7s %7s %s\n' "$1" "$2" "$3" "$r" "$4" \
    "$(awk -v r="$r" -v t="$4" 'BEGIN { print (r + 0 <= t) ? "ok" : "MISS" }')"
}
row "read Targa raw 24-bit" "${OURS[BM_Load/raw.tga]}" "$(best_ms tgatoppm "$WORK/raw.tga")" 0.5
row "read Targa RLE 24-bit" "${OURS[BM_Load/rle.tga]}" "$(best_ms tgatoppm "$WORK/rle.tga")" 0.5
row "read PCX 24-bit" "${OURS[BM_Load/rgb.pcx]}" "$(best_ms pcxtoppm "$WORK/rgb.pcx")" 0.5
row "read PCX 8-bit" "${OURS[BM_Load/pal.pcx]}" "$(best_ms pcxtoppm "$WORK/pal.pcx")" 0.5
row "write Targa RLE (ppmtotga)" "${OURS[BM_Save/raw.tga]}" "$(best_ms ppmtotga "$WORK/many.ppm")" 1.0

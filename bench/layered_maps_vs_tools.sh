#!/usr/bin/env bash
# Photoshop, portable map and SGI reading beside ImageMagick and netpbm, on
# the same 24-megapixel files in the same run: PSD raw and PackBits, binary
# PPM and SGI run-length read by us and by convert x ppm:- (one thread;
# target: at most 0.5 times its time) and, where netpbm reads the format,
# by pamtopnm and sgitopnm (target: at most 1.0 times); and a plain (ASCII)
# PPM beside pamtopnm.
#   bench/layered_maps_vs_tools.sh [build folder, default build]
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib.sh
build=${1:-build}
need_bench "$build" bench_formats
find_tools
need_tools pnmtosgi sgitopnm pamtopnm pnmtoplainpnm
make_work maps

echo "making the pictures ..."
"$BENCH" --write-ppm "$WORK/big.ppm"
"$IM" "$WORK/big.ppm" -compress none "$WORK/raw.psd"
"$IM" "$WORK/big.ppm" "$WORK/packbits.psd"
pnmtosgi -rle "$WORK/big.ppm" > "$WORK/rle.sgi"
pnmtoplainpnm "$WORK/big.ppm" > "$WORK/plain.ppm"

files=(raw.psd packbits.psd big.ppm rle.sgi plain.ppm)
load=""
for f in "${files[@]}"; do load+="$WORK/$f:"; done
declare -A OURS
while IFS=, read -r name _ real _ unit _; do
  name=${name//\"/}
  OURS[${name%/real_time}]=$real
done < <(ORVINEL_BENCH_LOAD="$load" "$BENCH" --benchmark_format=csv --benchmark_min_time=0.5 2>/dev/null | grep '^"BM_')

printf '%-14s %9s %10s %7s %10s %7s\n' file ours_ms magick_ms ratio netpbm_ms ratio
rule 64
row() {  # file netpbm-command...
  local f=$1; shift
  local ours=${OURS[BM_Load/$f]} im="-" rim="-" np="-" rnp="-" ok=ok
  if [[ $f != plain.ppm ]]; then
    im=$(best_ms "$IM" "$WORK/$f[0]" ppm:-)
    rim=$(ratio "$ours" "$im")
    awk -v r="$rim" 'BEGIN { exit !(r + 0 > 0.5) }' && ok=MISS
  fi
  if [[ $# -gt 0 ]]; then
    np=$(best_ms "$@" "$WORK/$f")
    rnp=$(ratio "$ours" "$np")
    awk -v r="$rnp" 'BEGIN { exit !(r + 0 > 1.0) }' && ok=MISS
  fi
  printf '%-14s %9.1f %10s %7s %10s %7s %s\n' "$f" "$ours" "$im" "$rim" "$np" "$rnp" "$ok"
}
row raw.psd
row packbits.psd
row big.ppm pamtopnm
row rle.sgi sgitopnm
row plain.ppm pamtopnm
echo "(targets: at most 0.5 times ImageMagick's time, at most 1.0 times netpbm's)"

#!/usr/bin/env bash
# GIF writing beside the standard tools, on the same 24-megapixel picture in
# the same run:
#   - reduction to the fixed 216-colour palette (method 6) beside
#     pnmremap onto the same palette;
#   - octree reduction to 256 colours with Floyd-Steinberg diffusion beside
#     pnmquant 256 (median cut, pnmremap -fs) and ImageMagick's
#     convert -colors 256 (one thread); time and PSNR against the source;
#     target: at most 1.0 times ImageMagick's time;
#   - LZW encoding of the reduced 8-bit frame beside pamtogif on the same
#     frame (target: at most 1.3 times).
#   bench/gifwrite_vs_tools.sh [build folder, default build]
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib.sh
need_bench "${1:-build}" bench_gifwrite
find_tools
need_tools pnmremap pnmquant pamtogif giftopnm compare
make_work gifwrite-bench
RUNS=1

echo "making the picture ..."
"$BENCH" --write-ppm "$WORK/in.ppm"
"$BENCH" --write-gif 6 0 "$OUT/web.gif"
"$BENCH" --write-gif 7 1 "$OUT/oct.gif"
# The 216-colour palette as a map file, and our reduced frame as a PPM.
python3 - "$WORK/web.ppm" <<'PY'
import sys
with open(sys.argv[1], 'wb') as f:
    f.write(b'P6\n216 1\n255\n' + bytes(v for r in range(6) for g in range(6) for b in range(6) for v in (51*r, 51*g, 51*b)))
PY
giftopnm "$OUT/oct.gif" > "$WORK/oct.ppm"

time_ours

remap_web=$(best_ms pnmremap -nofs -mapfile="$WORK/web.ppm" "$WORK/in.ppm")
quant=$(best_ms sh -c "pnmquant 256 '$WORK/in.ppm' > '$OUT/nq.ppm'")
im=$(best_ms "$IM" "$WORK/in.ppm" -colors 256 "$OUT/im.gif")
pamgif=$(best_ms pamtogif "$WORK/oct.ppm")

psnr() { compare -metric PSNR "$WORK/in.ppm" "$1" null: 2>&1 | awk '{ print $1 }' || true; }
p_web=$(psnr "$OUT/web.gif")
p_oct=$(psnr "$OUT/oct.gif")
p_nq=$(psnr "$OUT/nq.ppm")
p_im=$(psnr "$OUT/im.gif")

printf '%-44s %10s %10s %8s %s\n' "job" "ms" "PSNR dB" "ratio" "verdict"
rule 84
printf '%-44s %10s %10s\n' "ours: method 6, nearest" "${OURS[BM_ReduceWeb]}" "$p_web"
printf '%-44s %10s\n' "pnmremap -nofs onto the 216 colours" "$remap_web"
printf '%-44s %10s %10s %8s %s\n' "ours: octree 256 + Floyd-Steinberg" "${OURS[BM_ReduceOctreeFS]}" "$p_oct" \
  "$(ratio "${OURS[BM_ReduceOctreeFS]}" "$im")" \
  "$(awk -v a="${OURS[BM_ReduceOctreeFS]}" -v b="$im" 'BEGIN { print (a <= b) ? "ok (<= 1.0 x convert)" : "MISS" }')"
printf '%-44s %10s %10s\n' "pnmquant 256 (pnmremap -fs)" "$quant" "$p_nq"
printf '%-44s %10s %10s\n' "convert -colors 256" "$im" "$p_im"
printf '%-44s %10s %10s %8s %s\n' "ours: LZW encoding of the 8-bit frame" "${OURS[BM_EncodeLZW]}" "" \
  "$(ratio "${OURS[BM_EncodeLZW]}" "$pamgif")" \
  "$(awk -v a="${OURS[BM_EncodeLZW]}" -v b="$pamgif" 'BEGIN { print (a <= 1.3 * b) ? "ok (<= 1.3 x pamtogif)" : "MISS" }')"
printf '%-44s %10s\n' "pamtogif on the same frame" "$pamgif"
tool_versions

#!/usr/bin/env bash
# GIF decoding beside the standard tools, on the same files in the same run:
#   - a 4000x3000 still of 256 colours;
#   - a 200-frame 640x480 animation (eight frames of their own colour
#     tables, repeated);
# each decoded by bench_gif, by giflib's gif2rgb (decodes every frame onto
# its screen) and by gifsicle -U (decodes every frame and writes them out
# again). Target: at most 1.2 times gif2rgb's time.
#   bench/gif_vs_tools.sh [build folder, default build]
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib.sh
need_bench "${1:-build}" bench_gif
find_tools
for tool in gif2rgb gifsicle; do
  command -v "$tool" >/dev/null || { echo "gif_vs_tools: $tool missing" >&2; exit 1; }
done
make_work gif-bench

echo "making the files ..."
"$IM" -size 4000x3000 -seed 3 plasma:fractal -colors 256 "$WORK/still.gif"
"$IM" -size 640x480 -seed 5 plasma:fractal "$WORK/base.png"
frames=()
for i in 0 1 2 3 4 5 6 7; do
  "$IM" "$WORK/base.png" -roll +$((i * 5))+$((i * 3)) -colors 128 "$WORK/f$i.gif"
done
for _ in $(seq 25); do for i in 0 1 2 3 4 5 6 7; do frames+=("$WORK/f$i.gif"); done; done
gifsicle --loopcount=0 -d4 "${frames[@]}" -o "$WORK/anim.gif"

export ORVINEL_BENCH_GIF_STILL=$WORK/still.gif ORVINEL_BENCH_GIF_ANIM=$WORK/anim.gif
time_ours

still_g=$(best_ms gif2rgb -1 -o /dev/null "$WORK/still.gif")
anim_g=$(best_ms gif2rgb -1 -o /dev/null "$WORK/anim.gif")
still_s=$(best_ms gifsicle -U "$WORK/still.gif" -o /dev/null)
anim_s=$(best_ms gifsicle -U "$WORK/anim.gif" -o /dev/null)

printf '%-26s %10s %10s %12s %8s %s\n' "job" "ours ms" "gif2rgb" "gifsicle -U" "ratio" "(target <= 1.2 x gif2rgb)"
rule 90
row() {
  local r
  r=$(ratio "$2" "$3")
  printf '%-26s %10s %10s %12s %8s %s\n' "$1" "$2" "$3" "$4" "$r" \
    "$(awk -v r="$r" 'BEGIN { print (r + 0 <= 1.2) ? "ok" : "MISS" }')"
}
row "4000x3000 still" "${OURS[BM_DecodeStill]}" "$still_g" "$still_s"
row "200 x 640x480 animation" "${OURS[BM_DecodeAnimation]}" "$anim_g" "$anim_s"
echo "gifsicle: $(gifsicle --version | head -1)"

#!/usr/bin/env bash
# GIF decoding beside the standard tools, on the same files in the same run:
#   - a 4000x3000 still of 256 colours;
#   - a 200-frame 640x480 animation (eight frames of their own colour
#     tables, repeated);
# each decoded by `bench_gif --decode`, by giflib's gif2rgb (decodes every
# frame onto its screen) and by gifsicle -U (decodes every frame and writes
# them out again): whole processes on both sides, timed by hyperfine
# (warm-up runs, medians). Ratio = ours / theirs: below 1 ours is faster.
# Target: at most 1.2 times gif2rgb's time.
#   bench/gif_vs_tools.sh [build folder, default build]
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/lib.sh
need_bench "${1:-build}" bench_gif
need_hyperfine
find_tools
need_tools gif2rgb gifsicle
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

echo "timing whole processes ..."
echo
pair_heading ours tool
for kind in still anim; do
  label="4000x3000 still"
  [[ $kind == anim ]] && label="200 x 640x480 animation"
  whole_pair "$label, gif2rgb" 1.2 "$BENCH --decode $WORK/$kind.gif" "gif2rgb -1 -o /dev/null $WORK/$kind.gif"
  whole_pair "$label, gifsicle -U" "" "$BENCH --decode $WORK/$kind.gif" "gifsicle -U $WORK/$kind.gif -o /dev/null"
done
echo "gifsicle: $(gifsicle --version | head -1)"

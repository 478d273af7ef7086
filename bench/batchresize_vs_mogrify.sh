#!/usr/bin/env bash
# The batch resize of the selected pictures beside ImageMagick's mogrify, on
# the same 200 JPEGs of 2000 x 1500 in the same run.
#
#   bench/batchresize_vs_mogrify.sh [build folder, default build]
#
# Each side is one whole process, run once and timed by the wall clock:
#   - ours: `bench_batchresize FOLDER 800 600`, which makes a picture item
#     of every file, selects them all and sizes them to fit 800 x 600, each
#     written as a sized copy beside its original (the metadata kept);
#   - `mogrify -resize 800x600` of a second copy of the folder into another
#     folder, with MAGICK_THREAD_LIMIT=1.
# Our time includes starting Qt (offscreen), which mogrify does not pay.
# Ratio = mogrify / ours: above 1 ours is faster; the target is 2.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
need_bench "${1:-build}" bench_batchresize
need_tools convert mogrify identify
export MAGICK_THREAD_LIMIT=1 OMP_NUM_THREADS=1 QT_QPA_PLATFORM=offscreen
make_work batchresize-bench
COUNT=${COUNT:-200}

echo "making $COUNT JPEGs of 2000 x 1500 ..."
mkdir -p "$WORK/ours" "$WORK/theirs" "$OUT/mogrified"
convert -size 2000x1500 gradient:navy-gold -attenuate 0.4 +noise Gaussian -quality 90 "$WORK/one.jpg"
for ((i = 0; i < COUNT; i++)); do
  n=$(printf '%03d' "$i")
  cp "$WORK/one.jpg" "$WORK/ours/p$n.jpg"
  cp "$WORK/one.jpg" "$WORK/theirs/p$n.jpg"
done
sync

now_ms() { date +%s%N | awk '{ printf "%.0f", $1 / 1e6 }'; }
t0=$(now_ms)
"$BENCH" "$WORK/ours" 800 600
t1=$(now_ms)
mogrify -path "$OUT/mogrified" -resize 800x600 "$WORK/theirs"/*.jpg
t2=$(now_ms)
ours=$((t1 - t0)) theirs=$((t2 - t1))

echo "ours:    $(identify -format '%w x %h' "$WORK/ours/Sized Copy of p000.jpg"), $ours ms"
echo "mogrify: $(identify -format '%w x %h' "$OUT/mogrified/p000.jpg"), $theirs ms"
awk -v o="$ours" -v t="$theirs" 'BEGIN {
  r = (o > 0) ? t / o : 0
  printf "ratio mogrify / ours: %.2f  %s\n", r, (r >= 2 ? "ok (target >= 2)" : "MISS (target >= 2)")
}'

#!/usr/bin/env bash
# A 1080p H.264 movie item played to its first frame in the pane beside
# ffmpeg decoding the first frame of the same file, in the same run.
#
#   bench/movie_vs_ffmpeg.sh [build folder, default build]
#
# Whole processes on both sides, timed by hyperfine (warm-up runs, medians):
#   - `bench_movie --first`: the item loaded, its pane showing the first
#     frame, beside `ffmpeg -v error -i F -frames:v 1 -f null -` (target 1.5);
#   - `bench_movie --play`: as --first, then played until the player runs,
#     beside the same ffmpeg command (target 1.5).
# Our times include starting Qt (offscreen) and, for --play, Qt
# Multimedia's FFmpeg back end, which ffmpeg does not pay. The sound goes
# nowhere: no sound device is given, so the movie plays silently as it does
# on a system without one. Ratio = ours / theirs: below 1 ours is faster.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
need_bench "${1:-build}" bench_movie
need_hyperfine
need_tools ffmpeg
export QT_QPA_PLATFORM=offscreen
make_work movie-bench

echo "making the 1080p H.264 .avi (10 s) ..."
ffmpeg -v error -y -f lavfi -i testsrc2=size=1920x1080:rate=25 -f lavfi -i sine=frequency=440:sample_rate=44100 \
  -t 10 -c:v libx264 -preset veryfast -pix_fmt yuv420p -c:a pcm_s16le "$WORK/movie.avi" </dev/null

first="$BENCH --first $WORK/movie.avi"
play="$BENCH --play $WORK/movie.avi"
ff="ffmpeg -v error -i $WORK/movie.avi -frames:v 1 -f null -"

echo "ours: --first gives $($first), --play gives $($play)"
echo
pair_heading ours ffmpeg
whole_pair "first frame in the pane" 1.5 "$first" "$ff"
whole_pair "played to its first frame" 1.5 "$play" "$ff"
echo
echo "ffmpeg: $(ffmpeg -version | head -1)"

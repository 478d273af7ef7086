#!/usr/bin/env bash
# A 1920 x 1080 buffer drawn onto a bitmap canvas and onto a widget in its
# paint event, beside a memcpy of the same rows, in one run of bench_canvas.
#
#   bench/canvas_vs_memcpy.sh [build-folder]      (default: build)
#
# Both sides are timed in process by Google Benchmark, in 7 repetitions:
# medians and standard deviations in ms, ratio = ours / memcpy (below 1:
# ours is faster). Target: within 2x.

set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"

need_bench "${1:-build}" bench_canvas
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

echo "timing ..."
time_ours_spread 'BM_MemcpyRows|BM_DrawBuffer'

echo "1920x1080 buffer:"
pair_heading ours memcpy
for bits in 24bit 32bit; do
    side_by_side "onto a bitmap, $bits" "BM_DrawBufferOnBitmap/$bits" "BM_MemcpyRows/$bits" 2
    side_by_side "onto a widget, $bits" "BM_DrawBufferInWidgetPaint/$bits" "BM_MemcpyRows/$bits" 2
done

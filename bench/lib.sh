# shellcheck shell=bash
# Shared pieces of the side-by-side benchmark scripts. Sourced, not run:
#
#   source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
#
# The functions set and read the scripts' globals by name: BENCH, IM, VIPS,
# RUNS, WORK, OUT, OURS, MED, SD.

# need_bench BUILD NAME: sets BENCH to BUILD/bench/NAME; stops the script
# when that program has not been built.
need_bench() {
    BENCH=$1/bench/$2
    if [[ ! -x $BENCH ]]; then
        echo "no $BENCH: build it first (cmake --build $1 --target $2)" >&2
        exit 1
    fi
}

# find_tools: sets IM to ImageMagick's convert (the IM environment variable
# wins) and VIPS to vips (empty when it is not installed); stops the script
# without convert. The tools are held to one thread, and RUNS is set to the
# number of timed runs of each best_ms command.
find_tools() {
    IM=${IM:-}
    if [[ -z $IM ]]; then
        if [[ -x /usr/bin/convert ]]; then IM=/usr/bin/convert; else IM=$(command -v convert || true); fi
    fi
    VIPS=$(command -v vips || true)
    [[ -n $IM ]] || { echo "ImageMagick convert not found" >&2; exit 1; }
    export MAGICK_THREAD_LIMIT=1 VIPS_CONCURRENCY=1 OMP_NUM_THREADS=1
    RUNS=3
}

# make_work NAME: sets WORK to a new temporary folder and OUT to one in
# /dev/shm when that can be written (else OUT is WORK); both are removed
# when the script exits.
make_work() {
    WORK=$(mktemp -d "${TMPDIR:-/tmp}/$1.XXXXXX")
    OUT=$WORK
    if [[ -d /dev/shm && -w /dev/shm ]]; then OUT=$(mktemp -d "/dev/shm/$1.XXXXXX"); fi
    trap remove_work EXIT
}
remove_work() { rm -rf "$WORK"; [[ $OUT == "$WORK" ]] || rm -rf "$OUT"; }

# make_picture: the benchmark's 6000x4000 test picture as $WORK/in.ppm and
# as our raw rows in $WORK/in.raw, and from it $WORK/in.mpc for ImageMagick
# and, with vips, $WORK/in.v.
make_picture() {
    echo "making the 6000x4000 picture ..."
    "$BENCH" --write-ppm "$WORK/in.ppm"
    "$BENCH" --write-raw "$WORK/in.raw"
    "$IM" "$WORK/in.ppm" "$WORK/in.mpc"
    [[ -z $VIPS ]] || "$VIPS" copy "$WORK/in.ppm" "$WORK/in.v"
}

# make_big_jpeg FILE: the 24-megapixel test JPEG (a textured 6000 x 4000
# picture through cjpeg at quality 90).
make_big_jpeg() {
    local ppm=${1%.*}.ppm
    python3 - "$ppm" <<'PY'
import sys
w, h = 6000, 4000
row = bytearray(w * 3)
with open(sys.argv[1], 'wb') as f:
    f.write(b'P6\n%d %d\n255\n' % (w, h))
    for y in range(h):
        for x in range(0, w * 3, 3):
            row[x] = (x * 7 + y) & 255
            row[x + 1] = ((x // 3) ^ y) & 255
            row[x + 2] = (y // 16 + x // 96) & 255
        f.write(row)
PY
    cjpeg -quality 90 -outfile "$1" "$ppm"
    rm -f "$ppm"
}

# The in-process and tool-side helpers below (time_ours, best_ms, net,
# ratio, verdict) serve the scripts that have not yet moved to timing both
# sides the same way.

# time_ours: runs $BENCH and fills the associative array OURS with the real
# time in ms of each benchmark, by name (BM_...).
# shellcheck disable=SC2034 # OURS is read by the scripts
time_ours() {
    echo "timing our kernels ..."
    declare -gA OURS
    while IFS=, read -r name _ real _ unit _; do
        name=${name//\"/}
        name=${name%/real_time}
        [[ $unit == ms ]] || continue
        OURS[$name]=$real
    done < <("$BENCH" --benchmark_format=csv --benchmark_min_time=0.5 2>/dev/null | grep '^"BM_')
}

# best_ms CMD...: the fastest of $RUNS wall-clock runs, in milliseconds.
best_ms() {
    local best="" s e t
    for ((i = 0; i < RUNS; i++)); do
        s=$(date +%s%N)
        "$@" > /dev/null
        e=$(date +%s%N)
        t=$(((e - s) / 1000))
        if [[ -z $best || $t -lt $best ]]; then best=$t; fi
    done
    awk -v us="$best" 'BEGIN { printf "%.1f", us / 1000 }'
}

# The table's cells: ratio A B is A / B ("-" when B is not positive); net A B
# is A - B, at least 0.1; verdict R T is "ok" when R reaches the target T.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b <= 0) print "-"; else printf "%.1f", a / b }'; }
net() { awk -v a="$1" -v b="$2" 'BEGIN { d = a - b; if (d < 0.1) d = 0.1; printf "%.1f", d }'; }
verdict() { awk -v r="$1" -v t="$2" 'BEGIN { print (r + 0 >= t) ? "ok" : "MISS" }'; }

# time_ours_spread FILTER [ARGS...]: runs $BENCH's benchmarks matching
# FILTER, each in REPS (default 7) repetitions, and fills the associative
# arrays MED and SD with the median and the standard deviation of the real
# time in ms of each benchmark, by name (BM_...). ARGS go to $BENCH.
# shellcheck disable=SC2034 # MED and SD are read by the scripts
time_ours_spread() {
    local filter=$1
    shift
    declare -gA MED SD
    local name real unit
    while IFS=, read -r name _ real _ unit _; do
        name=${name//\"/}
        [[ $unit == ms ]] || continue
        # Drop the options Google Benchmark writes into the names.
        name=${name//\/real_time/}
        [[ $name =~ ^(.*)/min_time:[0-9.]+(.*)$ ]] && name=${BASH_REMATCH[1]}${BASH_REMATCH[2]}
        case $name in
            *_median) MED[${name%_median}]=$real ;;
            *_stddev) SD[${name%_stddev}]=$real ;;
        esac
    done < <("$BENCH" "$@" --benchmark_filter="$filter" --benchmark_repetitions="${REPS:-7}" \
                 --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null | grep '^"BM_')
}

# side_by_side LABEL OURS PEER [TARGET]: one table row from MED and SD: each
# side's median and spread, the ratio ours / peer (below 1: ours is faster)
# and, with a TARGET, whether the ratio is within it.
side_by_side() {
    local o=${MED[$2]:-} p=${MED[$3]:-}
    if [[ -z $o || -z $p ]]; then
        printf '%-34s  (not measured)\n' "$1"
        return
    fi
    pair_row "$1" "$o" "${SD[$2]:-0}" "$p" "${SD[$3]:-0}" "${4:-}"
}

# pair_row LABEL OURS OURS_SD PEER PEER_SD [TARGET]: prints one table row
# (times in ms).
pair_row() {
    awk -v l="$1" -v o="$2" -v os="$3" -v p="$4" -v ps="$5" -v t="${6:-}" 'BEGIN {
        r = (p > 0) ? o / p : 0
        v = (t == "") ? "" : (r <= t ? "ok (target <= " t ")" : "MISS (target <= " t ")")
        printf "%-34s %9.2f +-%7.2f %9.2f +-%7.2f %7.3f  %s\n", l, o, os, p, ps, r, v
    }'
}

# pair_heading OURS_NAME PEER_NAME: the heading of a table of pair_row rows.
pair_heading() {
    printf '%-34s %19s %19s %7s\n' "" "$1 ms (median, sd)" "$2 ms" "ratio"
    rule 92
}

# whole_pair LABEL TARGET OURS PEER: times two command lines (split on
# blanks, no shell) as whole processes with hyperfine, each after warm-up
# runs, and prints their medians and spreads and the ratio ours / peer.
# HF_RUNS (default 10) is the number of timed runs of each, HF_WARMUP
# (default 2) the number of warm-up runs.
whole_pair() {
    local label=$1 target=$2 ours=$3 peer=$4 json
    json=$(mktemp "${TMPDIR:-/tmp}/hyperfine.XXXXXX.json")
    if ! hyperfine -N --warmup "${HF_WARMUP:-2}" --runs "${HF_RUNS:-10}" --export-json "$json" "$ours" "$peer" > /dev/null 2>&1; then
        printf '%-34s  (a command failed)\n' "$label"
        rm -f "$json"
        return
    fi
    # shellcheck disable=SC2046 # four numbers
    pair_row "$label" $(python3 -c '
import json, sys
r = json.load(open(sys.argv[1]))["results"]
print(" ".join("%.3f %.3f" % (x["median"] * 1000, (x["stddev"] or 0) * 1000) for x in r))' "$json") "$target"
    rm -f "$json"
}

# need_tools TOOL...: stops the script, naming the first of the tools that
# is not on PATH.
need_tools() {
    local tool
    for tool in "$@"; do
        command -v "$tool" > /dev/null || { echo "$(basename "$0" .sh): $tool missing" >&2; exit 1; }
    done
}

# need_hyperfine: stops the script without hyperfine.
need_hyperfine() {
    command -v hyperfine > /dev/null || { echo "hyperfine not found (scripts/install-deps installs it)" >&2; exit 1; }
}

# vips_args OPS: a row's vips operation with @IN@, @OUT@ and @WORK@ replaced
# by $WORK/in.v, $OUT/out.v and $WORK.
vips_args() {
    local ops=$1
    ops=${ops//@IN@/$WORK/in.v}
    ops=${ops//@OUT@/$OUT/out.v}
    ops=${ops//@WORK@/$WORK}
    printf '%s' "$ops"
}

# rule N: a line of N dashes under the table's heading.
rule() {
    local line
    printf -v line '%*s' "$1" ''
    printf '%s\n' "${line// /-}"
}

# tool_versions: the versions of the tools compared against.
tool_versions() {
    echo "ImageMagick: $("$IM" -version | head -1)"
    [[ -z $VIPS ]] || echo "libvips: $("$VIPS" --version)"
}

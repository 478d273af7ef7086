# shellcheck shell=bash
# Shared pieces of the side-by-side benchmark scripts. Sourced, not run:
#
#   source "$(dirname "${BASH_SOURCE[0]}")/lib.sh"
#
# The functions set and read the scripts' globals by name: BENCH, IM, VIPS,
# RUNS, WORK, OUT, OURS.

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
# number of timed runs of each tool command.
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

# make_picture: the benchmark's 6000x4000 test picture as $WORK/in.ppm, and
# from it $WORK/in.mpc for ImageMagick and, with vips, $WORK/in.v.
make_picture() {
    echo "making the 6000x4000 picture ..."
    "$BENCH" --write-ppm "$WORK/in.ppm"
    "$IM" "$WORK/in.ppm" "$WORK/in.mpc"
    [[ -z $VIPS ]] || "$VIPS" copy "$WORK/in.ppm" "$WORK/in.v"
}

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
        case $name in
            *_median) MED[${name%_median}]=$real ;;
            *_stddev) SD[${name%_stddev}]=$real ;;
        esac
    done < <("$BENCH" "$@" --benchmark_filter="$filter" --benchmark_repetitions="${REPS:-7}" \
                 --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null | grep '^"BM_')
}

# side_by_side LABEL OURS PEER TARGET: one table row from MED and SD: each
# side's median and spread, the ratio ours / peer (below 1: ours is faster)
# and whether it is within TARGET.
side_by_side() {
    local o=${MED[$2]:-} p=${MED[$3]:-}
    if [[ -z $o || -z $p ]]; then
        printf '%-30s  (not measured)\n' "$1"
        return
    fi
    awk -v l="$1" -v o="$o" -v os="${SD[$2]:-0}" -v p="$p" -v ps="${SD[$3]:-0}" -v t="$4" 'BEGIN {
        r = o / p
        printf "%-30s %9.3f +-%6.3f %9.3f +-%6.3f %7.2f  %s\n", l, o, os, p, ps, r, (r <= t ? "ok" : "MISS")
    }'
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

# vips_args OPS: a row's vips operation with @IN@, @OUT@ and @WORK@ replaced
# by $WORK/in.v, $OUT/out.v and $WORK.
vips_args() {
    local ops=$1
    ops=${ops//@IN@/$WORK/in.v}
    ops=${ops//@OUT@/$OUT/out.v}
    ops=${ops//@WORK@/$WORK}
    printf '%s' "$ops"
}

# The table's cells: ratio A B is A / B ("-" when B is not positive); net A B
# is A - B, at least 0.1; verdict R T is "ok" when R reaches the target T.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b <= 0) print "-"; else printf "%.1f", a / b }'; }
net() { awk -v a="$1" -v b="$2" 'BEGIN { d = a - b; if (d < 0.1) d = 0.1; printf "%.1f", d }'; }
verdict() { awk -v r="$1" -v t="$2" 'BEGIN { print (r + 0 >= t) ? "ok" : "MISS" }'; }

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

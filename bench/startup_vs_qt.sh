#!/usr/bin/env bash
# Start-up time of the whole program, from launch to its main window shown
# (it prints the clock then and quits, through --quit-on-show), beside a program that shows
# one empty Qt main window (the floor), in the same run, with an empty data
# folder. Targets: under 300 ms, and at most 1.5x the floor.
#   bench/startup_vs_qt.sh [BUILD]     (default build)
set -euo pipefail
build=${1:-build}
ours=$build/app/orvinel
floor=$build/bench/bench_emptywindow
for p in "$ours" "$floor"; do
    [[ -x $p ]] || { echo "no $p: build it first" >&2; exit 1; }
done
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/Documents"
export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_CONFIG_DIRS=$home/etc-xdg XDG_DATA_HOME=$home/.local/share
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}
runs=15

# median_ms CMD...: the median of $runs runs of the time from launch to the
# "shown <ns>" line the program prints, in milliseconds.
median_ms() {
    local times=() t0 t1
    for ((i = 0; i < runs; i++)); do
        t0=$(date +%s%N)
        t1=$("$@" 2>/dev/null | awk '/^shown /{print $2}')
        [[ -n $t1 ]] || { echo "$1 printed no time" >&2; exit 1; }
        times+=($(((t1 - t0) / 1000000)))
    done
    printf '%s\n' "${times[@]}" | sort -n | sed -n "$((runs / 2 + 1))p"
}

"$ours" --quit-on-show >/dev/null 2>&1   # the first run makes the data folder
o=$(median_ms "$ours" --quit-on-show)
f=$(median_ms "$floor")
echo "start-up to the main window: ours ${o} ms, empty Qt window ${f} ms"
awk -v o="$o" -v f="$f" 'BEGIN { r = (f > 0) ? o / f : 0; printf "ratio %.2fx (target at most 1.5x); %s\n", r, (o < 300 ? "under 300 ms" : "over 300 ms") }'

#!/usr/bin/env bash
# The program starts on a display-less platform, opens its window and keeps
# running until it is told to stop.
set -u
exe=$1
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/Documents"
export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_CONFIG_DIRS=$home/etc-xdg XDG_DATA_HOME=$home/.local/share
export QT_QPA_PLATFORM=offscreen
timeout -s TERM 4 "$exe" >"$home/out.log" 2>&1
rc=$?
if [ $rc -ne 124 ]; then
  echo "the program ended by itself with code $rc:"
  cat "$home/out.log"
  exit 1
fi
test -d "$home/Documents/Orvinel/mystuff" || { echo "no data folder was made"; exit 1; }
echo "the program ran until stopped"

#!/usr/bin/env bash
# The full killed-save trial: a 20,000-item playlist and a 6000x4000 picture
# saved and killed with SIGKILL at random points, 40 runs, with unnamed files
# and with the named fallback. The suite runs a small version of the same.
#   tests/trials/killed-save.sh [build folder, default build]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
ORVINEL_TRIAL_RUNS=40 ORVINEL_TRIAL_ITEMS=20000 ORVINEL_TRIAL_WIDTH=6000 ORVINEL_TRIAL_HEIGHT=4000 \
  QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 \
  "$build"/tests/test_collection --gtest_filter='KilledSave.*'

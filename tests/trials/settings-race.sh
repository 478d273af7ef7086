#!/usr/bin/env bash
# The full settings race: two copies of the program saving their settings
# 3,000 times at once, each also writing a value the other never writes; the
# hive must stay whole and end holding both. The suite runs a short race.
#   tests/trials/settings-race.sh [build folder, default build] [1: flush each save to disk]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
ORVINEL_TRIAL_SAVES=3000 ORVINEL_TRIAL_SYNC=${2:-0} QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 \
  "$build"/tests/test_collection --gtest_filter='SettingsRace.*'

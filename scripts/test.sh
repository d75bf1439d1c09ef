#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the GoogleTest suites, the console scripts
# and the desktop client's tests through CTest, then the suites and scripts again under
# AddressSanitizer and UndefinedBehaviorSanitizer (where any report fails the run), and the ads
# stress test under ThreadSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)
bash "$root/scripts/setup.sh"

# CTest runs the suites, each console script (tests/scripts), and the desktop client's tests, which
# start a virtual display with Mesa's software renderer when there is no display (tests/client).
bash "$root/scripts/build.sh" release
ctest --test-dir "$root/build" --output-on-failure -j "$jobs"

bash "$root/scripts/build.sh" asan
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs"

# SDK events arrive on worker threads: the stress test of the ads code under ThreadSanitizer.
bash "$root/scripts/build.sh" tsan
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 "$root/build-tsan/tests/ads_stress/tests_ads_stress"

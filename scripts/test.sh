#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the GoogleTest suites, the console scripts
# and the desktop client's tests through CTest, then the suites and scripts again under
# AddressSanitizer and UndefinedBehaviorSanitizer (where any report fails the run), and the ads
# stress test under ThreadSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)
bash "$root/scripts/setup.sh"

# While one build's suites run, the next build compiles beside them at the lowest priority: the
# suites leave cores idle now and then (a client test waiting for its display, the playtest sample's
# serial replay), which adds up to minutes on a machine with few cores. Once the suites are done the
# build gets its normal priority back (where renice is allowed), and its output is shown.
build_log=$(mktemp)
build_pid=""
trap '[ -z "$build_pid" ] || kill -- -"$build_pid" 2>/dev/null; rm -f "$build_log"' EXIT
# Job control gives the build a process group of its own, to renice or stop it whole; it stays in
# this session, as the scheduler shares the CPU between sessions before it weighs priorities.
start_build() {
  set -m
  nice -n 19 bash "$root/scripts/build.sh" "$1" > "$build_log" 2>&1 &
  build_pid=$!
  set +m
}
finish_build() {
  renice -n 0 -g "$build_pid" > /dev/null 2>&1 || true
  local rc=0
  wait "$build_pid" || rc=$?
  build_pid=""
  cat "$build_log"
  if [ "$rc" -ne 0 ]; then echo "test.sh: the $1 build failed" >&2; exit "$rc"; fi
}

# CTest runs the suites, each console script (tests/scripts), and the desktop client's tests, which
# start a virtual display with Mesa's software renderer when there is no display (tests/client).
bash "$root/scripts/build.sh" release
start_build asan
ctest --test-dir "$root/build" --output-on-failure -j "$jobs"
finish_build asan

start_build tsan
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs"
finish_build tsan

# SDK events arrive on worker threads: the stress test of the ads code under ThreadSanitizer.
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 "$root/build-tsan/tests/ads_stress/tests_ads_stress"

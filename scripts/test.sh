#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the GoogleTest suites through CTest, the
# console scripts under tests/scripts, then the same suites again under AddressSanitizer and
# UndefinedBehaviorSanitizer, and the ads stress test under ThreadSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc 2>/dev/null || echo 2)
bash "$root/scripts/setup.sh"

bash "$root/scripts/build.sh" release
ctest --test-dir "$root/build" --output-on-failure -j "$jobs"
bash "$root/tests/scripts/run_scripts.sh" "$root/build/app/fireline"
# The desktop client under a virtual display with Mesa's software renderer: a scripted run of the
# showcase that clicks the HUD through pointer events and checks the screenshot and GL errors.
LIBGL_ALWAYS_SOFTWARE=1 SDL_AUDIODRIVER=dummy timeout 120 \
  xvfb-run -a -s "-screen 0 1280x720x24" "$root/build/tests/tests_client"

bash "$root/scripts/build.sh" asan
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs"

# SDK events arrive on worker threads: the stress test of the ads code under ThreadSanitizer.
bash "$root/scripts/build.sh" tsan
TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 "$root/build-tsan/tests/ads_stress/tests_ads_stress"

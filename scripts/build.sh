#!/usr/bin/env bash
# Configures and builds one flavour of the project: `build.sh` (release with debug info, in build/)
# or `build.sh asan` (AddressSanitizer and UndefinedBehaviorSanitizer, in build-asan/).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
flavour=${1:-release}
jobs=$(nproc 2>/dev/null || echo 2)
case "$flavour" in
  release) dir="$root/build"; extra=() ;;
  asan) dir="$root/build-asan"; extra=(-DFIRELINE_SANITIZE=ON -DFIRELINE_BENCH=OFF) ;;
  *) echo "build.sh: unknown flavour '$flavour' (release or asan)" >&2; exit 2 ;;
esac
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${extra[@]}" >/dev/null
cmake --build "$dir" -j "$jobs"

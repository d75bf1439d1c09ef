#!/usr/bin/env bash
# Configures and builds one flavour of the project: `build.sh` (release with debug info, in build/),
# `build.sh asan` (AddressSanitizer and UndefinedBehaviorSanitizer, in build-asan/) or `build.sh tsan`
# (ThreadSanitizer, in build-tsan/: only the ads stress test and what it links).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
flavour=${1:-release}
target=()
jobs=$(nproc 2>/dev/null || echo 2)
sanitizer_flags=(-DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG")
case "$flavour" in
  release) dir="$root/build"; extra=() ;;
  # The sanitizer builds only run tests, so they are built at -O1 with line tables only (about half the
  # compile time of -O2 -g) and without the desktop client, whose tests do not run under them.
  asan) dir="$root/build-asan"; extra=(-DFIRELINE_SANITIZE=ON -DFIRELINE_BENCH=OFF -DFIRELINE_CLIENT=OFF "${sanitizer_flags[@]}") ;;
  tsan) dir="$root/build-tsan"; extra=(-DFIRELINE_TSAN=ON -DFIRELINE_BENCH=OFF -DFIRELINE_CLIENT=OFF "${sanitizer_flags[@]}"); target=(--target tests_ads_stress) ;;
  *) echo "build.sh: unknown flavour '$flavour' (release, asan or tsan)" >&2; exit 2 ;;
esac
# ccache makes a rebuild of unchanged sources nearly free; paths are taken relative to the checkout so
# that clones and worktrees share one cache. The sloppiness lets it cache sources built with the
# precompiled headers (it hashes the precompiled file itself, which is rebuilt just before them), and
# the inode cache hashes that large file once per build instead of once per source.
if command -v ccache >/dev/null 2>&1; then
  extra+=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1 CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-20G} \
    CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime CCACHE_INODECACHE=1
fi
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${extra[@]}" >/dev/null
cmake --build "$dir" -j "$jobs" "${target[@]}"

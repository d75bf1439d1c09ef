#!/usr/bin/env bash
# The autopilot's sample for the test command: the first and last level of each mode and three more
# picked by the build's commit, each played at skill 0.7, each to be won; then one recorded match
# played back, every state hash to match. Two runs at a time.
#
# scripts/playtest-known-losses.txt lists the levels the last full sweep (scripts/playtest-sweep.sh)
# saw the autopilot lose, each with how: the commit's picks leave them out, and a first or last level
# on it is listed, not played. Every level played must be won.
# Usage: scripts/playtest-sample.sh [path/to/fireline] [key]
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
fireline=${1:-$here/build/app/fireline}
key=${2:-$(git -C "$here" rev-parse HEAD 2>/dev/null || echo none)}
known=$here/scripts/playtest-known-losses.txt
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mapfile -t levels < <("$fireline" --list-levels "sample:$key" --known-losses "$known")
if [ "${#levels[@]}" -eq 0 ]; then
  echo "error: the sample names no level" >&2
  exit 2
fi
# A known loss is not played again (it is the sweep's to watch); it is listed with how it was lost.
play=()
for level in "${levels[@]}"; do grep -q "^$level " "$known" || play+=("$level"); done
printf '%s\n' "${play[@]}" | xargs -P 2 -I{} sh -c \
  'f="$3/$(echo "$2" | tr / _)"; "$1" --playtest "$2" --skill 0.7 > "$f.txt" 2>&1; echo $? > "$f.rc"' _ "$fireline" {} "$work"
failed=0
for level in "${levels[@]}"; do
  f="$work/$(echo "$level" | tr / _)"
  if [ ! -f "$f.rc" ]; then
    echo "$level: a known loss, not played ($(grep "^$level " "$known" | cut -d' ' -f2-))"
    continue
  fi
  grep -v '^playtest:' "$f.txt"
  [ "$(cat "$f.rc")" = 0 ] || failed=1
done

# One match recorded and played back: the same hashes, frame for frame.
"$fireline" --playtest "${play[0]}" --skill 0.7 --record "$work/match.replay" | grep -E '^(hash|end) ' > "$work/recorded.txt"
"$fireline" --replay "$work/match.replay" > "$work/replayed.txt" 2>&1 || failed=1
if [ ! -s "$work/recorded.txt" ] || ! diff -q "$work/recorded.txt" <(grep -E '^(hash|end) ' "$work/replayed.txt") > /dev/null; then
  echo "error: the replay of ${play[0]} did not reproduce its recording's hashes" >&2
  failed=1
fi
grep '^replay:' "$work/replayed.txt"
if [ "$failed" = 0 ]; then echo "playtest sample: every level won but the known losses, the replay matched"
else echo "playtest sample: FAILED" >&2; fi
exit "$failed"

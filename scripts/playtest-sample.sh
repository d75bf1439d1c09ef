#!/usr/bin/env bash
# The autopilot's sample for the test command: the first and last level of each mode and three more
# picked by the build's commit, each played at skill 0.7 and each to be won; then one recorded match
# played back, every state hash to match. Two runs at a time.
# Usage: scripts/playtest-sample.sh [path/to/fireline] [key]
set -u
fireline=${1:-build/app/fireline}
key=${2:-$(git -C "$(dirname "$0")/.." rev-parse HEAD 2>/dev/null || echo none)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

mapfile -t levels < <("$fireline" --list-levels "sample:$key")
if [ "${#levels[@]}" -eq 0 ]; then
  echo "error: the sample names no level" >&2
  exit 2
fi
printf '%s\n' "${levels[@]}" | xargs -P 2 -I{} sh -c '"$1" --playtest "$2" --skill 0.7 > "$3/$(echo "$2" | tr / _).txt" 2>&1; echo $? > "$3/$(echo "$2" | tr / _).rc"' _ "$fireline" {} "$work"
failed=0
for level in "${levels[@]}"; do
  name=$(echo "$level" | tr / _)
  head -n -1 "$work/$name.txt"
  [ "$(cat "$work/$name.rc")" = 0 ] || failed=1
done

# One match recorded and played back: the same hashes, frame for frame.
"$fireline" --playtest "${levels[0]}" --skill 0.7 --record "$work/match.replay" | grep -E '^(hash|end) ' > "$work/recorded.txt"
"$fireline" --replay "$work/match.replay" > "$work/replayed.txt" || failed=1
if [ ! -s "$work/recorded.txt" ] || ! diff -q "$work/recorded.txt" <(grep -E '^(hash|end) ' "$work/replayed.txt") > /dev/null; then
  echo "error: the replay of ${levels[0]} did not reproduce its recording's hashes" >&2
  failed=1
fi
tail -n 1 "$work/replayed.txt"
[ "$failed" = 0 ] && echo "playtest sample: every level won, the replay matched" || echo "playtest sample: FAILED" >&2
exit "$failed"

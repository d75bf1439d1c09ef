#!/usr/bin/env bash
# The full sweep: every level of every mode played by the autopilot at one skill over several seeds,
# a few levels at a time, into one CSV; then scripts/balance-plot draws its figures, and the levels
# lost in any seed are written out (the list the test command's sample reports instead of failing on).
# Usage: scripts/playtest-sweep.sh [out-dir] [seeds] [skill] [jobs] [first-seed]
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$here/build/sweep}
seeds=${2:-3}
skill=${3:-0.7}
jobs=${4:-$(( $(nproc) > 2 ? $(nproc) / 2 : 1 ))}
seed=${5:-20261222}
fireline=${FIRELINE:-$here/build/app/fireline}
mkdir -p "$out/runs"
"$fireline" --list-levels all | xargs -P "$jobs" -I{} sh -c \
  'f="$4/runs/$(echo "$1" | tr / _)"; "$0" --playtest "$1" --seeds "$2" --skill "$3" --seed "$5" --report "$f.csv" > "$f.txt" 2>&1 || true' \
  "$fireline" {} "$seeds" "$skill" "$out" "$seed"
# One CSV in the order of the levels.
first=1
for level in $("$fireline" --list-levels all); do
  f="$out/runs/$(echo "$level" | tr / _).csv"
  [ -f "$f" ] || continue
  if [ "$first" = 1 ]; then head -n 1 "$f" > "$out/sweep.csv"; first=0; fi
  tail -n +2 "$f" >> "$out/sweep.csv"
done
# Every run not won, as scripts/playtest-known-losses.txt lists them (the level, then how).
awk -F, 'NR > 1 && $5 != "won" { printf "%s/%s %s after %d s, %d kills, %d damage taken (seed %s)\n", $1, $2, $5, $6, $13, $8, $3 }' \
  "$out/sweep.csv" > "$out/lost.txt"
"$here/scripts/balance-plot" "$out/sweep.csv" "$out"
echo "sweep: $(awk -F, 'NR > 1' "$out/sweep.csv" | wc -l) runs in $out/sweep.csv; runs not won: $(wc -l < "$out/lost.txt") (see $out/lost.txt)"

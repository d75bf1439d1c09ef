#!/usr/bin/env bash
# Runs each console script *.txt in this folder through the headless game and compares its standard
# output with the neighbouring *.expected file. A script named *.fails.txt must exit non-zero.
set -uo pipefail
game=$1
here=$(cd "$(dirname "$0")" && pwd)
passed=0
failed=0
for script in "$here"/*.txt; do
  name=$(basename "$script" .txt)
  prefs=$(mktemp -d)
  actual=$("$game" --headless --prefs "$prefs/prefs.sqlite3" --script "$script" 2>"$prefs/stderr")
  code=$?
  ok=1
  if [[ "$name" == *.fails ]]; then
    [ $code -ne 0 ] || { echo "script $name: expected a non-zero exit"; ok=0; }
    [ "$(wc -l < "$prefs/stderr")" -ge 1 ] && grep -q '^error: ' "$prefs/stderr" || { echo "script $name: no error line"; ok=0; }
  else
    [ $code -eq 0 ] || { echo "script $name: exit $code"; cat "$prefs/stderr"; ok=0; }
  fi
  if [ -f "$here/$name.expected" ] && [ "$actual" != "$(cat "$here/$name.expected")" ]; then
    echo "script $name: output differs"
    diff <(echo "$actual") "$here/$name.expected"
    ok=0
  fi
  rm -rf "$prefs"
  if [ $ok -eq 1 ]; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
done
echo "scripts: $passed passed, $failed failed"
[ $failed -eq 0 ]

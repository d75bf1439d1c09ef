#!/usr/bin/env bash
# Runs console scripts through the headless game: each *.txt given (default: every one in this
# folder) with a fresh preference store. A script's standard output must match the neighbouring
# *.expected file when there is one. A script named *.fails.txt must exit non-zero and print, on
# standard error, exactly the error line its "# expect error: ..." comment names.
set -uo pipefail
game=$1
shift
here=$(cd "$(dirname "$0")" && pwd)
if [ $# -eq 0 ]; then set -- "$here"/*.txt; fi
passed=0
failed=0
for script in "$@"; do
  name=$(basename "$script" .txt)
  folder=$(cd "$(dirname "$script")" && pwd)
  prefs=$(mktemp -d)
  actual=$("$game" --headless --prefs "$prefs/prefs.sqlite3" --script "$script" 2>"$prefs/stderr")
  code=$?
  ok=1
  if [[ "$name" == *.fails ]]; then
    expected=$(sed -n 's/^# expect error: //p' "$script" | tr -d '\r' | head -n 1)
    if [ -z "$expected" ]; then
      echo "script $name: no '# expect error:' line names the error it must end with"; ok=0
    fi
    [ $code -ne 0 ] || { echo "script $name: expected a non-zero exit"; ok=0; }
    if [ -n "$expected" ] && ! grep -qxF "error: $expected" "$prefs/stderr"; then
      echo "script $name: expected the error line 'error: $expected', got:"; cat "$prefs/stderr"; ok=0
    fi
  else
    [ $code -eq 0 ] || { echo "script $name: exit $code"; cat "$prefs/stderr"; ok=0; }
  fi
  if [ -f "$folder/$name.expected" ] && [ "$actual" != "$(cat "$folder/$name.expected")" ]; then
    echo "script $name: output differs"
    diff <(echo "$actual") "$folder/$name.expected"
    ok=0
  fi
  rm -rf "$prefs"
  if [ $ok -eq 1 ]; then passed=$((passed + 1)); else failed=$((failed + 1)); fi
done
echo "scripts: $passed passed, $failed failed"
[ $failed -eq 0 ]

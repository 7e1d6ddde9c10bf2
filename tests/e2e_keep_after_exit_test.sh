#!/usr/bin/env bash
# Closing Lumvik with no clipboard manager running keeps its converted text
# pasteable; the keeper that serves it ends when another program copies.
#   e2e_keep_after_exit_test.sh LUMVIK KEEPER
# Needs xvfb, xdotool and xclip.
set -u
lumvik=$1
keeper=$(readlink -f "$2")
here=$(dirname "$0")
source "$here/xvfb_session.sh"
source "$here/checks.sh"
scratch=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}" ${lumvik_pid:-} $(keepers) ${xvfb_pid:-}; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT

# The keepers serving this test's X server.
keepers() {
  local process
  for process in /proc/[0-9]*; do
    [ "$(readlink "$process/exe" 2>/dev/null)" = "$keeper" ] || continue
    tr '\0' '\n' <"$process/environ" 2>/dev/null | grep -qx "DISPLAY=${DISPLAY:-none}" &&
      echo "${process#/proc/}"
  done
}

paste_text() { timeout 5 xclip -selection clipboard -o 2>/dev/null; }

# copy TEXT: xclip owns the clipboard until another program takes it.
copy() {
  printf '%s' "$1" | xclip -quiet -selection clipboard -i >/dev/null 2>&1 &
  pids+=($!)
}

start_xvfb "$scratch" || exit 1
start_lumvik "$lumvik" "$scratch/lumvik.log" || exit 1
xdotool key w
sleep 1.2
copy "To jest tekst o kocie"
got=
for _ in $(seq 40); do
  got=$(paste_text)
  [ "$got" = "To jest tekst o&nbsp;kocie" ] && break
  sleep 0.05
done
[ "$got" = "To jest tekst o&nbsp;kocie" ] || { fail "not converted before the close: '$got'"; exit 1; }

xdotool key z
for _ in $(seq 50); do kill -0 "$lumvik_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$lumvik_pid" 2>/dev/null && { fail "Z did not end the program"; exit 1; }
wait "$lumvik_pid"
status=$?
lumvik_pid=
[ "$status" -eq 0 ] || fail "Z ended the program with status $status"

got=$(paste_text)
[ "$got" = "To jest tekst o&nbsp;kocie" ] || fail "after the close the clipboard holds '$got'"
kept=$(keepers)
[ -n "$kept" ] || fail "no keeper serves the clipboard after the close"

copy "nowy tekst"
for _ in $(seq 50); do [ -z "$(keepers)" ] && break; sleep 0.1; done
[ -z "$(keepers)" ] || fail "the keeper did not end when another program copied"
got=$(paste_text)
[ "$got" = "nowy tekst" ] || fail "the new copy: '$got'"

[ "$failures" -eq 0 ] || { cat "$scratch/lumvik.log"; exit 1; }
echo "keep after exit: all checks passed"

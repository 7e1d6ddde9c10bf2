#!/usr/bin/env bash
# lumvik's command line: what it prints and how it ends before and without
# any display. Usage: lumvik_cli_test.sh LUMVIK VERSION
set -u
lumvik=$1
version=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
source "$(dirname "$0")/checks.sh"

# expect NAME STATUS STDOUT-PATTERN STDERR-PATTERN -- COMMAND...: an empty
# pattern asks for no output there; a message is one line.
expect() {
  local name=$1 status=$2 out=$3 err=$4
  shift 5
  timeout 10 "$@" >"$scratch/out" 2>"$scratch/err"
  local got=$?
  [ "$got" -eq "$status" ] || fail "$name: exit status $got, not $status"
  if [ -z "$out" ]; then
    [ ! -s "$scratch/out" ] || fail "$name: unexpected output: $(head -c 200 "$scratch/out")"
  else
    grep -qE -- "$out" "$scratch/out" || fail "$name: output lacks '$out': $(head -c 200 "$scratch/out")"
  fi
  if [ -z "$err" ]; then
    [ ! -s "$scratch/err" ] || fail "$name: unexpected message: $(cat "$scratch/err")"
  else
    [ "$(wc -l <"$scratch/err")" -eq 1 ] || fail "$name: not one line on stderr: $(cat "$scratch/err")"
    grep -qE -- "$err" "$scratch/err" || fail "$name: message lacks '$err': $(cat "$scratch/err")"
  fi
}

headless=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM -u XDG_SESSION_TYPE)
# A display number no X server of this machine listens on.
absent=:$((60000 + RANDOM % 5000))

expect "version needs no display" 0 "^Lumvik ${version//./\\.}\$" "" -- "${headless[@]}" "$lumvik" --version
expect "help needs no display" 0 "--on" "" -- "${headless[@]}" "$lumvik" --help
expect "no display says what to do" 1 "" "DISPLAY.*XWayland" -- "${headless[@]}" "$lumvik"
expect "switched on without a display" 1 "" "DISPLAY.*XWayland" -- "${headless[@]}" "$lumvik" --on
expect "display without a server is named" 1 "" "\"$absent\".*XWayland" -- "${headless[@]}" DISPLAY="$absent" "$lumvik"
expect "display option without a server is named" 1 "" "\"$absent\"" -- "${headless[@]}" "$lumvik" -display "$absent"
expect "wayland without a compositor" 1 "" "DISPLAY.*XWayland" -- \
  "${headless[@]}" XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY=lumvik-test-absent XDG_RUNTIME_DIR="$scratch" "$lumvik"
expect "x platform chosen without a server" 1 "" "DISPLAY" -- "${headless[@]}" "$lumvik" -platform xcb
expect "unknown option" 2 "" "frobnicate.*--help" -- "${headless[@]}" "$lumvik" --frobnicate
expect "argument where none is taken" 2 "" "stray.*--help" -- "${headless[@]}" "$lumvik" stray
# A locale that is not UTF-8 keeps Qt's notice of it out of the messages.
no_locale=("${headless[@]}" -u LANG -u LC_ALL -u LC_CTYPE)
expect "version with no locale" 0 "^Lumvik ${version//./\\.}\$" "" -- "${no_locale[@]}" "$lumvik" --version
expect "no display with no locale" 1 "" "DISPLAY.*XWayland" -- "${no_locale[@]}" "$lumvik"
expect "version in the C locale" 0 "^Lumvik ${version//./\\.}\$" "" -- "${no_locale[@]}" LC_ALL=C "$lumvik" --version
expect "unknown option in the POSIX locale" 2 "" "frobnicate.*--help" -- "${no_locale[@]}" LANG=POSIX "$lumvik" --frobnicate

[ "$failures" -eq 0 ] || exit 1
echo "lumvik command line: all cases passed"

#!/usr/bin/env bash
# Closing Lumvik with no clipboard manager running keeps its converted text
# pasteable; the keeper that serves it ends when another program copies.
#   e2e_keep_after_exit_test.sh LUMVIK KEEPER
# Needs xvfb, xdotool and xclip.
set -u
lumvik=$1
keeper=$(readlink -f "$2")
source "$(dirname "$0")/e2e_session.sh"

# The keepers serving this test's X server.
keepers() {
  local process
  for process in /proc/[0-9]*; do
    [ "$(readlink "$process/exe" 2>/dev/null)" = "$keeper" ] || continue
    tr '\0' '\n' <"$process/environ" 2>/dev/null | grep -qx "DISPLAY=${DISPLAY:-none}" &&
      echo "${process#/proc/}"
  done
}

start_lumvik "$lumvik" "$scratch/lumvik.log" || exit 1
xdotool key w
sleep 1.2
copy "To jest tekst o kocie"
expect_paste "before the close" "To jest tekst o&nbsp;kocie" || exit 1
end_with_z "the close" || exit 1

got=$(paste_text)
[ "$got" = "To jest tekst o&nbsp;kocie" ] || fail "after the close the clipboard holds '$got'"
kept=$(keepers)
[ -n "$kept" ] || fail "no keeper serves the clipboard after the close"
# shellcheck disable=SC2206
pids+=($kept)

copy "nowy tekst"
for _ in $(seq 50); do [ -z "$(keepers)" ] && break; sleep 0.1; done
[ -z "$(keepers)" ] || fail "the keeper did not end when another program copied"
got=$(paste_text)
[ "$got" = "nowy tekst" ] || fail "the new copy: '$got'"

[ "$failures" -eq 0 ] || { cat "$scratch/lumvik.log"; exit 1; }
echo "keep after exit: all checks passed"

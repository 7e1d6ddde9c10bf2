#!/usr/bin/env bash
# Closing Lumvik, or ending it with a signal, with no clipboard manager
# running keeps its converted text pasteable; the keeper that serves it ends
# when another program copies.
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

# Z, and the signals of a kill, a closed terminal or a logout, and Ctrl+C,
# each end the program with its clipboard kept. A background job ignores
# Ctrl+C unless told otherwise.
for how in Z TERM HUP INT; do
  start_lumvik env "$scratch/lumvik.log" --default-signal=INT "$lumvik" || exit 1
  xdotool key w
  sleep 1.2
  copy "To jest tekst o kocie $how"
  expect_paste "$how: before the end" "To jest tekst o&nbsp;kocie $how" || exit 1
  if [ "$how" = Z ]; then
    end_with_z "$how" || exit 1
  else
    kill -s "$how" "$lumvik_pid"
    expect_ended "$how" "SIG$how" || exit 1
  fi

  got=$(paste_text)
  [ "$got" = "To jest tekst o&nbsp;kocie $how" ] || fail "$how: after the end the clipboard holds '$got'"
  kept=$(keepers)
  [ -n "$kept" ] || fail "$how: no keeper serves the clipboard after the end"
  # shellcheck disable=SC2206
  pids+=($kept)

  copy "nowy tekst"
  for _ in $(seq 50); do [ -z "$(keepers)" ] && break; sleep 0.1; done
  [ -z "$(keepers)" ] || fail "$how: the keeper did not end when another program copied"
  got=$(paste_text)
  [ "$got" = "nowy tekst" ] || fail "$how: the new copy: '$got'"
done

# Started with SIGHUP ignored, as nohup does, Lumvik outlives its terminal.
start_lumvik env "$scratch/lumvik.log" --ignore-signal=HUP "$lumvik" || exit 1
kill -s HUP "$lumvik_pid"
sleep 1
kill -0 "$lumvik_pid" 2>/dev/null || fail "SIGHUP ended a Lumvik started under nohup"
end_with_z "the end after an ignored SIGHUP"

[ "$failures" -eq 0 ] || { cat "$scratch/lumvik.log"; exit 1; }
echo "keep after exit: all checks passed"

# Sourced by the scripts that run Lumvik on a real X server of their own.

# start_xvfb DIR: starts Xvfb on a free display, sets xvfb_pid and exports
# DISPLAY for it.
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$1/display" \
    2>"$1/xvfb.log" &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$1/display" ] && break; sleep 0.1; done
  [ -s "$1/display" ] || { echo "Xvfb did not start"; cat "$1/xvfb.log"; return 1; }
  export DISPLAY=":$(cat "$1/display")"
  unset WAYLAND_DISPLAY XDG_SESSION_TYPE
  export QT_QPA_PLATFORM=xcb
}

# xvfb_test_session: for a test script, a scratch folder, the failure count
# of checks.sh and Xvfb; the programs whose ids the script adds to pids,
# Lumvik and Xvfb end with the script, and the folder goes.
xvfb_test_session() {
  scratch=$(mktemp -d)
  source "$(dirname "${BASH_SOURCE[0]}")/checks.sh"
  pids=()
  trap end_xvfb_test_session EXIT
  start_xvfb "$scratch"
}

end_xvfb_test_session() {
  for pid in "${pids[@]}" ${lumvik_pid:-} ${xvfb_pid:-}; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$scratch"
}

# start_lumvik PROGRAM LOG [ARGUMENT]...: starts the program, waits for its
# window and gives it the keyboard; sets lumvik_pid and window.
start_lumvik() {
  "$1" "${@:3}" >"$2" 2>&1 &
  lumvik_pid=$!
  window=$(timeout 10 xdotool search --sync --onlyvisible --pid "$lumvik_pid" | head -n 1)
  [ -n "$window" ] || { echo "the window did not appear"; cat "$2"; return 1; }
  xdotool windowfocus --sync "$window"
}

# start_trayer [ARGUMENT]...: trayer's XEmbed tray, a panel at the screen's
# top right, with the arguments added; sets trayer_pid.
start_trayer() {
  trayer --edge top --align right --height 24 "$@" >/dev/null 2>&1 &
  trayer_pid=$!
}

# find_tray_icon: sets icon to the window of Lumvik's that trayer's panel
# holds, waiting up to five seconds; fails when none comes.
find_tray_icon() {
  local panel
  icon=
  for _ in $(seq 50); do
    panel=$(xdotool search --classname '^panel$' 2>/dev/null | head -n 1)
    [ -n "$panel" ] && icon=$(xwininfo -tree -id "$panel" | awk '/"Lumvik"/ {print $1; exit}')
    [ -n "$icon" ] && return 0
    sleep 0.1
  done
  return 1
}

# lumvik_switched_on PROGRAM: Xvfb and the program on it, switched on; both
# end when the calling script exits.
lumvik_switched_on() {
  session_dir=$(mktemp -d)
  trap 'kill ${lumvik_pid:-} ${xvfb_pid:-} 2>/dev/null; rm -rf "$session_dir"' EXIT
  start_xvfb "$session_dir" && start_lumvik "$1" "$session_dir/lumvik.log" &&
    xdotool key w
}

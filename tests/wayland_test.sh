#!/usr/bin/env bash
# lumvik as a native Wayland program (no DISPLAY), on a headless Weston,
# which offers no data control: it starts, and says on standard error which
# clipboard it uses, why not data control, and that it cannot watch the
# clipboard there. Needs weston and qt6-wayland. Usage: wayland_test.sh LUMVIK
set -u
lumvik=$1
scratch=$(mktemp -d)
source "$(dirname "$0")/checks.sh"
cleanup() {
  kill ${lumvik_pid:-} ${weston_pid:-} 2>/dev/null
  wait 2>/dev/null
  rm -rf "$scratch"
}
trap cleanup EXIT

export XDG_RUNTIME_DIR=$scratch/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
weston --no-config --backend=headless-backend.so --socket=lumvik-test \
  --idle-time=0 >"$scratch/weston.log" 2>&1 &
weston_pid=$!
for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/lumvik-test" ] && break; sleep 0.1; done
[ -S "$XDG_RUNTIME_DIR/lumvik-test" ] || { echo "weston did not start"; cat "$scratch/weston.log"; exit 1; }

env -u DISPLAY -u QT_QPA_PLATFORM XDG_SESSION_TYPE=wayland WAYLAND_DISPLAY=lumvik-test \
  "$lumvik" >"$scratch/lumvik.log" 2>&1 &
lumvik_pid=$!
for _ in $(seq 50); do grep -q 'on native Wayland' "$scratch/lumvik.log" && break; sleep 0.1; done
grep -q 'lumvik: on native Wayland .*clipboard.*XWayland' "$scratch/lumvik.log" ||
  fail "no warning on standard error: $(cat "$scratch/lumvik.log")"
grep -q "lumvik: clipboard: Qt's own, on wayland (Wayland data control: .*offers neither ext_data_control_manager_v1 nor zwlr_data_control_manager_v1)" \
  "$scratch/lumvik.log" || fail "the clipboard chosen is not said: $(cat "$scratch/lumvik.log")"
[ "$(grep -c 'lumvik: clipboard:' "$scratch/lumvik.log")" -eq 1 ] ||
  fail "the clipboard chosen is said more than once: $(cat "$scratch/lumvik.log")"
sleep 1
kill -0 "$lumvik_pid" 2>/dev/null || fail "the program did not stay: $(cat "$scratch/lumvik.log")"

[ "$failures" -eq 0 ] || exit 1
echo "lumvik on native Wayland: all checks passed"

# Sourced by the end-to-end scripts: an X server of their own, a scratch
# folder, and the programs they start in pids, all ended on exit.
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/xvfb_session.sh"
xvfb_test_session || exit 1

# hex: standard input as hex digits, as x11_owner.py takes its offers.
hex() { od -An -tx1 | tr -d ' \n'; }

paste_text() { timeout 5 xclip -selection clipboard -o 2>/dev/null; }

# copy TEXT: xclip owns the clipboard until another program takes it; sets
# owner.
copy() {
  printf '%s' "$1" | xclip -quiet -selection clipboard -i >/dev/null 2>&1 &
  owner=$!
  pids+=("$owner")
}

# start_owner ARGUMENT...: x11_owner.py, once it owns the selection; sets
# owner. Exits the script when it does not start.
start_owner() {
  local out=$scratch/owner.$RANDOM
  : >"$out"
  "$here/x11_owner.py" "$@" >"$out" 2>&1 &
  owner=$!
  pids+=("$owner")
  for _ in $(seq 50); do grep -q ready "$out" && return; sleep 0.1; done
  cat "$out"
  echo "the test owner did not start: x11_owner.py $*"
  exit 1
}

# expect_paste WHAT TEXT: the clipboard holds TEXT within about six seconds.
expect_paste() {
  local got
  for _ in $(seq 60); do
    got=$(paste_text)
    [ "$got" = "$2" ] && return 0
    sleep 0.1
  done
  fail "$1: the clipboard holds '$got', not '$2'"
  return 1
}

# expect_left_alone WHAT TEXT: two ticks after copy, its owner still owns
# the clipboard and it holds TEXT.
expect_left_alone() {
  sleep 2.5
  kill -0 "$owner" 2>/dev/null || fail "$1: the clipboard was taken from its owner"
  local got
  got=$(paste_text)
  [ "$got" = "$2" ] || fail "$1: the clipboard holds '$got', not '$2'"
}

# expect_ended WHAT HOW: the program ends within two seconds of HOW, with
# status 0.
expect_ended() {
  for _ in $(seq 20); do kill -0 "$lumvik_pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$lumvik_pid" 2>/dev/null; then
    fail "$1: the program still runs 2 s after $2"
    return 1
  fi
  local status=0
  wait "$lumvik_pid" || status=$?
  lumvik_pid=
  [ "$status" -eq 0 ] || { fail "$1: $2 ended the program with status $status"; return 1; }
}

# end_with_z WHAT: Z ends the program within two seconds, with status 0.
end_with_z() {
  xdotool key z
  expect_ended "$1" Z
}

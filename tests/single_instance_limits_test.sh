#!/usr/bin/env bash
# The first Lumvik's socket under load: an idle connection is closed within
# a moment, thousands of them leave the window's memory as it was, running
# out of descriptors costs it the socket for no longer than that lasts, and
# twenty starts at once leave one Lumvik.
#   single_instance_limits_test.sh LUMVIK
# Needs xvfb, xdotool, python3 and prlimit.
set -u
lumvik=$1
source "$(dirname "$0")/xvfb_session.sh"
xvfb_test_session || exit 1

start_lumvik "$lumvik" "$scratch/first.log" || exit 1
socket=$XDG_RUNTIME_DIR/lumvik-xcb-_${DISPLAY#:}
[ -S "$socket" ] || { echo "FAIL: no socket at $socket"; exit 1; }

resident_kb() { awk '/^VmRSS:/ { print $2 }' "/proc/$lumvik_pid/status"; }

# second_start NAME: a later start hands over and ends with status 0.
second_start() {
  local status
  timeout 10 "$lumvik" >"$scratch/second.log" 2>&1
  status=$?
  [ "$status" -eq 0 ] || fail "$1: the second start ended with $status: $(cat "$scratch/second.log")"
}

# clients WHAT SOCKET...: python3 plays the later starts (see below).
clients() {
  /usr/bin/python3 - "$@" <<'EOF'
import resource, socket, sys, time

what, path = sys.argv[1], sys.argv[2]


def connect():
    client = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    client.settimeout(0.5)
    client.connect(path)
    return client


if what == "idle":
    # Prints how long an idle connection stays open.
    client = connect()
    client.settimeout(10)
    start = time.monotonic()
    try:
        client.recv(1)
    except OSError:
        pass
    print(f"{time.monotonic() - start:.1f}")
elif what == "many":
    # Opens as many idle connections as it can in three seconds, and holds
    # them four seconds more.
    _, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (min(hard, 4096), hard))
    held = []
    end = time.monotonic() + 3
    while len(held) < 3000 and time.monotonic() < end:
        try:
            held.append(connect())
        except OSError:
            pass
    print(len(held), flush=True)
    time.sleep(4)
elif what == "request":
    # Sends a request and prints the answer, if any comes within a second.
    client = connect()
    client.sendall(b"show\n")
    client.settimeout(1)
    try:
        print(client.recv(16).decode().strip() or "closed")
    except OSError:
        print("no answer")
EOF
}

open_for=$(clients idle "$socket")
awk -v s="$open_for" 'BEGIN { exit !(s <= 3) }' ||
  fail "an idle connection stayed open $open_for s"

before=$(resident_kb)
clients many "$socket" >"$scratch/many.out" &
many=$!
pids+=("$many")
sleep 6
during=$(resident_kb)
wait "$many"
echo "$(head -n 1 "$scratch/many.out") idle connections: $before kB, then $during kB"
[ $((during - before)) -le 10240 ] || fail "idle connections raised the window from $before to $during kB"
[ -S "$socket" ] || fail "the socket went under many idle connections"
second_start "second start after many idle connections"

# Out of descriptors: the lowest free one becomes the limit, so that the
# next connection cannot be taken.
lowest=0
while [ -e "/proc/$lumvik_pid/fd/$lowest" ]; do lowest=$((lowest + 1)); done
limits=$(prlimit --pid "$lumvik_pid" --nofile --noheadings --raw --output SOFT,HARD)
read -r soft hard <<<"$limits"
prlimit --pid "$lumvik_pid" --nofile="$lowest:$hard" || fail "prlimit failed"
answer=$(clients request "$socket")
[ "$answer" = ok ] && fail "a request was answered without a descriptor to take it on"
prlimit --pid "$lumvik_pid" --nofile="$soft:$hard"
[ -S "$socket" ] || fail "the socket went when the descriptors ran out"
second_start "second start after the descriptors ran out"

kill "$lumvik_pid"
wait "$lumvik_pid" 2>/dev/null
lumvik_pid=

# Twenty starts at once leave one Lumvik, and the others end.
for i in $(seq 20); do
  "$lumvik" >"$scratch/race$i.log" 2>&1 &
  pids+=($!)
done
sleep 5
running=$(pgrep -c -P $$ -x lumvik)
[ "$running" -eq 1 ] || fail "twenty starts at once: $running programs run"

[ "$failures" -eq 0 ] || { cat "$scratch"/*.log; exit 1; }
echo "single instance limits: all checks passed"

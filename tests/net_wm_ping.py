#!/usr/bin/python3
"""Pings a window the way a window manager does, to see that it answers.

    net_wm_ping.py WINDOW SECONDS [INTERVAL_MS] [LIMIT_MS]

Sends a _NET_WM_PING every INTERVAL_MS (100) for SECONDS and times each
answer. Prints the slowest; exits 1 when a ping went unanswered for longer
than LIMIT_MS (200), 2 when the window does not take pings.
Needs python3-xlib.
"""
import select
import sys
import time

from Xlib import X, display
from Xlib.protocol import event


def main():
    window_id = int(sys.argv[1], 0)
    seconds = float(sys.argv[2])
    interval = float(sys.argv[3] if len(sys.argv) > 3 else 100) / 1000
    limit = float(sys.argv[4] if len(sys.argv) > 4 else 200) / 1000

    screen = display.Display()
    root = screen.screen().root
    window = screen.create_resource_object("window", window_id)
    protocols = screen.intern_atom("WM_PROTOCOLS")
    ping = screen.intern_atom("_NET_WM_PING")
    if ping not in (window.get_wm_protocols() or []):
        print(f"net_wm_ping: window {window_id:#x} takes no pings")
        return 2
    # The window answers on the root window, as to a window manager.
    root.change_attributes(event_mask=X.StructureNotifyMask)

    sent = {}
    slowest = 0.0
    late = []
    serial = 0
    start = time.monotonic()
    next_ping = start
    while True:
        now = time.monotonic()
        if now - start < seconds and now >= next_ping:
            serial += 1
            window.send_event(
                event.ClientMessage(
                    window=window, client_type=protocols,
                    data=(32, [ping, serial, window_id, 0, 0])),
                event_mask=X.NoEventMask)
            screen.flush()
            sent[serial] = now
            next_ping = now + interval
        while screen.pending_events():
            answer = screen.next_event()
            if answer.type != X.ClientMessage or answer.window != root:
                continue
            values = answer.data[1]
            if values[0] != ping or values[1] not in sent:
                continue
            took = time.monotonic() - sent.pop(values[1])
            slowest = max(slowest, took)
            if took > limit:
                late.append((values[1], took))
        now = time.monotonic()
        overdue = [s for s, at in sent.items() if now - at > limit]
        if overdue or (now - start >= seconds and not sent):
            break
        select.select([screen], [], [], 0.01)

    print(f"net_wm_ping: {serial} pings, slowest answer {slowest * 1000:.0f} ms")
    for number, took in late:
        print(f"net_wm_ping: ping {number} took {took * 1000:.0f} ms")
    if overdue:
        print(f"net_wm_ping: ping {overdue[0]} unanswered after "
              f"{limit * 1000:.0f} ms")
    return 1 if late or overdue else 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/python3
"""A clipboard owner for the tests, with the faults of real ones on demand.

    x11_owner.py [--selection NAME] [--ignore TARGET|all]... [--for SECONDS]
                 [TARGET=HEX]...

Owns the selection (CLIPBOARD) with the given targets, their bytes in hex,
and lists them for TARGETS. An ignored target gets no answer at all, as from
a hung program; "all" ignores every request, TARGETS included. Prints
"ready" once it owns the selection; exits 0 when another program takes it
or after SECONDS; exits 1 when it cannot own it.
Needs python3-xlib.
"""
import argparse
import select
import sys
import time

from Xlib import X, Xatom, display
from Xlib.protocol import event


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--selection", default="CLIPBOARD")
    parser.add_argument("--ignore", action="append", default=[])
    parser.add_argument("--for", dest="seconds", type=float)
    parser.add_argument("offers", nargs="*")
    args = parser.parse_args()

    screen = display.Display()
    offers = {}
    for offer in args.offers:
        name, _, value = offer.rpartition("=")
        offers[screen.intern_atom(name)] = bytes.fromhex(value)
    ignored = {screen.intern_atom(name) for name in args.ignore}
    ignore_all = "all" in args.ignore
    targets = screen.intern_atom("TARGETS")

    selection = screen.intern_atom(args.selection)
    window = screen.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
    window.set_selection_owner(selection, X.CurrentTime)
    if screen.get_selection_owner(selection) != window:
        print(f"x11_owner: could not own {args.selection}", file=sys.stderr)
        return 1
    print("ready", flush=True)

    end = None if args.seconds is None else time.monotonic() + args.seconds
    while True:
        while screen.pending_events():
            request = screen.next_event()
            if request.type == X.SelectionClear:
                return 0
            if request.type != X.SelectionRequest:
                continue
            if ignore_all or request.target in ignored:
                continue
            answer(screen, request, offers, targets)
        left = None if end is None else end - time.monotonic()
        if left is not None and left <= 0:
            return 0
        select.select([screen], [], [], left)


def answer(screen, request, offers, targets):
    # Old requestors name no property: the target stands for it then.
    prop = request.property or request.target
    if request.target == targets:
        request.requestor.change_property(
            prop, Xatom.ATOM, 32, [targets] + list(offers))
    elif request.target in offers:
        request.requestor.change_property(
            prop, request.target, 8, offers[request.target])
    else:
        prop = X.NONE
    request.requestor.send_event(
        event.SelectionNotify(
            time=request.time, requestor=request.requestor,
            selection=request.selection, target=request.target,
            property=prop),
        event_mask=0)
    screen.flush()


if __name__ == "__main__":
    sys.exit(main())

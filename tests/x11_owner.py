#!/usr/bin/python3
"""A clipboard owner for the tests, with the faults of real ones on demand.

    x11_owner.py [--selection NAME] [--ignore TARGET|all]... [--for SECONDS]
                 [--incr TARGET]... [--pieces N] [TARGET=HEX]...

Owns the selection (CLIPBOARD) with the given targets, their bytes in hex,
and lists them for TARGETS. An ignored target gets no answer at all, as from
a hung program; "all" ignores every request, TARGETS included. An INCR
target is sent incrementally, in pieces of its bytes repeated to 128 KiB,
N pieces and then the empty piece that ends the transfer, or without end
when no N is given. Prints "ready" once it owns the selection; exits 0 when
another program takes it or after SECONDS; exits 1 when it cannot own it.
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
    parser.add_argument("--incr", action="append", default=[])
    parser.add_argument("--pieces", type=int)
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
    incremental = {screen.intern_atom(name) for name in args.incr}
    # Transfers under way: (requestor, property) -> [target, pieces left].
    transfers = {}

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
            if request.type == X.PropertyNotify:
                next_piece(screen, request, offers, transfers)
                continue
            if request.type != X.SelectionRequest:
                continue
            if ignore_all or request.target in ignored:
                continue
            if request.target in incremental and request.target in offers:
                start_incr(screen, request, transfers, args.pieces)
            else:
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
    notify(screen, request, prop)


def notify(screen, request, prop):
    request.requestor.send_event(
        event.SelectionNotify(
            time=request.time, requestor=request.requestor,
            selection=request.selection, target=request.target,
            property=prop),
        event_mask=0)
    screen.flush()


PIECE = 128 * 1024


def start_incr(screen, request, transfers, pieces):
    prop = request.property or request.target
    # Deleting the property asks for the next piece.
    request.requestor.change_attributes(event_mask=X.PropertyChangeMask)
    request.requestor.change_property(
        prop, screen.intern_atom("INCR"), 32, [PIECE])
    transfers[(request.requestor.id, prop)] = [request.target, pieces]
    notify(screen, request, prop)


def next_piece(screen, notice, offers, transfers):
    key = (notice.window.id, notice.atom)
    if notice.state != X.PropertyDelete or key not in transfers:
        return
    target, left = transfers[key]
    if left == 0:
        del transfers[key]
        piece = b""
    else:
        unit = offers[target]
        piece = (unit * (PIECE // len(unit) + 1))[:PIECE]
        if left is not None:
            transfers[key][1] = left - 1
    notice.window.change_property(notice.atom, target, 8, piece)
    screen.flush()


if __name__ == "__main__":
    sys.exit(main())

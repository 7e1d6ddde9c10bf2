#!/usr/bin/python3
"""Asks a window to close, as a window manager's close button does.

    close_window.py WINDOW

Sends it WM_DELETE_WINDOW. Needs python3-xlib.
"""
import sys

from Xlib import X, display, protocol


def main():
    screen = display.Display()
    window = screen.create_resource_object("window", int(sys.argv[1], 0))
    protocols = screen.intern_atom("WM_PROTOCOLS")
    delete = screen.intern_atom("WM_DELETE_WINDOW")
    window.send_event(protocol.event.ClientMessage(
        window=window, client_type=protocols,
        data=(32, [delete, X.CurrentTime, 0, 0, 0])))
    # A round trip, not a flush: under load, a script that ended right after
    # flushing lost its event on the way about as often as not.
    screen.sync()
    return 0


if __name__ == "__main__":
    sys.exit(main())

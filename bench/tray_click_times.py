#!/usr/bin/python3
"""Clicks a tray icon and times the change it brings, in one X connection.

    tray_click_times.py ICON WINDOW ROUNDS

Each round presses and releases the first pointer button on ICON (through
XTEST, as a user's click comes) and polls until the icon's pixels change,
then until WINDOW's red status text appears or goes. Prints one line a
round: the milliseconds to the icon's change and to the label's. Rounds
are a random 0.3 to 1.3 s apart. Needs
python3-xlib.
"""
import random
import sys
import time

from Xlib import X, display
from Xlib.ext import xtest


def pixels(window, rows=None):
    size = window.get_geometry()
    return window.get_image(0, 0, size.width, rows or size.height, X.ZPixmap,
                            0xFFFFFFFF).data


def red(data):
    # 32 bits a pixel, blue first.
    return any(r > 180 and g < 80 and b < 80
               for b, g, r in zip(data[0::4], data[1::4], data[2::4]))


# The status label's row at the window's top, which alone is read.
LABEL_ROWS = 40


def wait_for(test, since, limit=5.0):
    while not test():
        if time.monotonic() - since > limit:
            raise SystemExit("tray_click_times: no change within 5 s")
        time.sleep(0.002)
    return (time.monotonic() - since) * 1000


def main():
    screen = display.Display()
    icon = screen.create_resource_object("window", int(sys.argv[1], 0))
    window = screen.create_resource_object("window", int(sys.argv[2], 0))
    rounds = int(sys.argv[3])
    pause = random.Random(20160602)
    root = screen.screen().root
    where = icon.translate_coords(root, 0, 0)
    size = icon.get_geometry()
    x, y = -where.x + size.width // 2, -where.y + size.height // 2
    xtest.fake_input(screen, X.MotionNotify, x=x, y=y)
    screen.sync()
    for _ in range(rounds):
        before = pixels(icon)
        was_on = red(pixels(window, LABEL_ROWS))
        start = time.monotonic()
        xtest.fake_input(screen, X.ButtonPress, 1)
        xtest.fake_input(screen, X.ButtonRelease, 1)
        screen.sync()
        to_icon = wait_for(lambda: pixels(icon) != before, start)
        to_label = wait_for(
            lambda: red(pixels(window, LABEL_ROWS)) != was_on, start)
        print(f"{to_icon:.1f} {to_label:.1f}", flush=True)
        # A pause of its own for each click, so that the clicks fall at every
        # point of the window's one-second tick.
        time.sleep(0.3 + pause.random())
    return 0


if __name__ == "__main__":
    sys.exit(main())

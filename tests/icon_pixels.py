#!/usr/bin/python3
"""Reads a window's pixels, as a tray shows an icon.

    icon_pixels.py WINDOW

Prints two words: how many pixels are in colour (not grey, black or white)
and a digest of all of them, so that two pictures can be told apart.
Needs python3-xlib.
"""
import hashlib
import sys

from Xlib import X, display


def main():
    screen = display.Display()
    window = screen.create_resource_object("window", int(sys.argv[1], 0))
    size = window.get_geometry()
    if size.depth < 24:
        print(f"icon_pixels: depth {size.depth} not supported", file=sys.stderr)
        return 2
    pixels = window.get_image(0, 0, size.width, size.height, X.ZPixmap,
                              0xFFFFFFFF).data
    # 32 bits a pixel, blue first; a colour lies well apart from the grey of
    # its own brightness.
    coloured = 0
    for i in range(0, len(pixels) - 3, 4):
        blue, green, red = pixels[i], pixels[i + 1], pixels[i + 2]
        if max(red, green, blue) - min(red, green, blue) > 48:
            coloured += 1
    print(coloured, hashlib.sha256(pixels).hexdigest())
    return 0


if __name__ == "__main__":
    sys.exit(main())

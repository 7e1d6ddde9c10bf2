#!/usr/bin/python3
"""Counts the red pixels of a window, where Lumvik's status line shows.

    red_pixels.py WINDOW

Prints the count: the status text is drawn in red, nothing else is.
Needs python3-xlib.
"""
import sys

from Xlib import X, display


def main():
    screen = display.Display()
    window = screen.create_resource_object("window", int(sys.argv[1], 0))
    size = window.get_geometry()
    image = window.get_image(0, 0, size.width, size.height, X.ZPixmap,
                             0xFFFFFFFF)
    pixels = image.data
    if size.depth < 24:
        print(f"red_pixels: depth {size.depth} not supported", file=sys.stderr)
        return 2
    # 32 bits a pixel, blue first.
    count = sum(1 for i in range(0, len(pixels) - 3, 4)
                if pixels[i + 2] > 180 and pixels[i + 1] < 80
                and pixels[i] < 80)
    print(count)
    return 0


if __name__ == "__main__":
    sys.exit(main())

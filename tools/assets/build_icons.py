"""Copies the interface's icons into assets/icons/ and draws the Google mark.

The screens name icons by the names below; the Lucide set has since renamed a few of them, so
each name maps to the file that now holds that drawing. Every Lucide icon is a 24 x 24 outline
in currentColor, which lets the element that shows it choose the colour.
"""
import argparse
import math
import os

NAMES = [
    "alert-circle", "arrow-right", "bold", "check", "cloud", "cloud-off", "code", "eye",
    "file-text", "heading-1", "heading-2", "image", "info", "italic", "languages", "link", "list",
    "list-ordered", "loader-2", "log-out", "maximize-2", "minimize-2", "moon", "panel-left",
    "panel-left-close", "panel-right", "panel-right-close", "pen-line", "plus", "quote", "search",
    "settings", "share-2", "shield", "shield-check", "sun", "trash-2", "x",
]

# Our name -> the current Lucide name of the same drawing.
RENAMED = {
    "alert-circle": "circle-alert",
    "bold": "letter-b",
    "loader-2": "loader-circle",
    "trash-2": "trash",
}


def point(radius, degrees):
    a = math.radians(degrees)
    return 12 + radius * math.cos(a), 12 + radius * math.sin(a)


def ring_sector(start, end, outer=10.0, inner=5.6):
    """A piece of the ring from angle `start` to `end` (degrees, y downwards, drawn
    counter-clockwise on screen, i.e. decreasing angle)."""
    large = 1 if (start - end) % 360 > 180 else 0
    (x0, y0), (x1, y1) = point(outer, start), point(outer, end)
    (x2, y2), (x3, y3) = point(inner, end), point(inner, start)
    return (f"M{x0:.3f} {y0:.3f}A{outer} {outer} 0 {large} 0 {x1:.3f} {y1:.3f}"
            f"L{x2:.3f} {y2:.3f}A{inner} {inner} 0 {large} 1 {x3:.3f} {y3:.3f}Z")


def google_mark():
    """A four-coloured G: a ring open at the upper right with a bar into its middle."""
    pieces = [
        ("#EA4335", ring_sector(318, 208)),   # red, over the top
        ("#FBBC05", ring_sector(208, 152)),   # yellow, the left side
        ("#34A853", ring_sector(152, 42)),    # green, along the bottom
        ("#4285F4", ring_sector(42, 0)),      # blue, up to the bar
    ]
    paths = "\n".join(f'  <path fill="{color}" d="{d}"/>' for color, d in pieces)
    bar = '  <path fill="#4285F4" d="M12.2 9.8H22V14.2H12.2Z"/>'
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="24" height="24" viewBox="0 0 24 24">\n'
            f"{paths}\n{bar}\n</svg>\n")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--lucide", required=True, help="the icons/ folder of lucide-static")
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for name in NAMES:
        source = os.path.join(args.lucide, RENAMED.get(name, name) + ".svg")
        with open(source, encoding="utf-8") as f:
            svg = f.read()
        with open(os.path.join(args.out, name + ".svg"), "w", encoding="utf-8") as f:
            f.write(svg)
    with open(os.path.join(args.out, "google.svg"), "w", encoding="utf-8") as f:
        f.write(google_mark())
    print(f"{len(NAMES) + 1} icons")


if __name__ == "__main__":
    main()

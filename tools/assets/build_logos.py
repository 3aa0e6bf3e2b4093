"""Rasterises our logo artwork (tools/assets/art/*.svg) into assets/img/.

"logo" and "logo-light" are drawn 20 points wide in the sidebar, the landing variants 28; each
gets 1x, 2x and 3x files, and the two sidebar logos an unscaled 64-pixel file as well.
"""
import argparse
import os
import subprocess

BASE_SIZE = {"logo": 20, "logo-light": 20, "logo-landing": 28, "logo-light-landing": 28}
UNSCALED = {"logo": 64, "logo-light": 64}


def rasterise(svg, png, size):
    subprocess.run(["rsvg-convert", "-w", str(size), "-h", str(size), svg, "-o", png], check=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--art", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for name, base in BASE_SIZE.items():
        svg = os.path.join(args.art, name + ".svg")
        for scale in (1, 2, 3):
            rasterise(svg, os.path.join(args.out, f"{name}-{scale}x.png"), base * scale)
        if name in UNSCALED:
            rasterise(svg, os.path.join(args.out, name + ".png"), UNSCALED[name])


if __name__ == "__main__":
    main()

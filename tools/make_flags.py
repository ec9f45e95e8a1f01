#!/usr/bin/env python3
"""Draws the flag atlas: one 768 x 608 PNG of 16 columns of 48 x 38 cells.

Usage: make_flags.py FLAG_ICONS_DIR OUT_PNG
Cell i holds the flag of the i-th sorted two-letter country code, drawn
44 x 33 at (2, 2) inside the cell; the cells after the last code stay empty.
"""
import io
import json
import subprocess
import sys

from PIL import Image

CODES_JSON = "/usr/share/iso-codes/json/iso_3166-1.json"
COLS, CELL_W, CELL_H = 16, 48, 38
FLAG_W, FLAG_H, INSET = 44, 33, 2


def codes():
    with open(CODES_JSON, encoding="utf-8") as f:
        entries = json.load(f)["3166-1"]
    return sorted(e["alpha_2"].lower() for e in entries)


def flag(svg):
    png = subprocess.run(["rsvg-convert", "-w", str(FLAG_W), "-h", str(FLAG_H), svg],
                         check=True, capture_output=True).stdout
    img = Image.open(io.BytesIO(png)).convert("RGBA")
    if img.size != (FLAG_W, FLAG_H):
        img = img.resize((FLAG_W, FLAG_H), Image.LANCZOS)
    return img


def main():
    src, out = sys.argv[1], sys.argv[2]
    all_codes = codes()
    rows = (len(all_codes) + COLS - 1) // COLS
    atlas = Image.new("RGBA", (COLS * CELL_W, max(rows, 16) * CELL_H), (0, 0, 0, 0))
    for i, code in enumerate(all_codes):
        x = (i % COLS) * CELL_W + INSET
        y = (i // COLS) * CELL_H + INSET
        atlas.paste(flag(f"{src}/flags/4x3/{code}.svg"), (x, y))
    # A 256-colour palette keeps the embedded file small: 255 colours for the
    # flags (flat art, opaque) and one fully transparent entry for the rest.
    clear = 255
    rgb = atlas.convert("RGB").quantize(clear, method=Image.Quantize.MEDIANCUT,
                                        dither=Image.Dither.NONE)
    alpha = atlas.getchannel("A").load()
    px = rgb.load()
    for y in range(atlas.height):
        for x in range(atlas.width):
            if alpha[x, y] < 128:
                px[x, y] = clear
    palette = rgb.getpalette()[: 3 * clear] + [0, 0, 0]
    rgb.putpalette(palette)
    rgb.save(out, optimize=True, transparency=clear)

if __name__ == "__main__":
    main()

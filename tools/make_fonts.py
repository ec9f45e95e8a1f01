#!/usr/bin/env python3
"""Builds the four embedded fonts in assets/fonts from their package inputs.

Usage: make_fonts.py NPM_DIR OUT_DIR [SOURCE_DIR...]
The Chinese face keeps GB2312 plus every CJK character found in the given
source folders, so names, chat and the interface texts all have glyphs.
"""
import os
import re
import shutil
import sys

from fontTools import subset
from fontTools.ttLib import TTCollection, TTFont

INTER = "/usr/share/fonts/opentype/inter/Inter-Regular.otf"
DEJAVU = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
NOTO_TTC = "/usr/share/fonts/opentype/noto/NotoSansCJK-Thin.ttc"
EXO = "@expo-google-fonts/exo-2/400Regular/Exo2_400Regular.ttf"

MAIN_RANGES = [(0x20, 0x7E), (0xA0, 0xAC), (0xAE, 0x148), (0x14A, 0x17F), (0x400, 0x45F),
               (0x490, 0x491), (0x2010, 0x2027), (0x202F, 0x203A), (0x20AC, 0x20AC),
               (0x2116, 0x2116), (0x2212, 0x2212)]
HEAD_RANGES = [(0x20, 0x7E), (0xA0, 0xAC), (0xAE, 0x148), (0x14A, 0x17E), (0x400, 0x45F),
               (0x490, 0x491), (0x2010, 0x2010), (0x2012, 0x2015), (0x2018, 0x201A),
               (0x201C, 0x201E), (0x2020, 0x2022), (0x2026, 0x2026), (0x2030, 0x2030),
               (0x2032, 0x2033), (0x2039, 0x203A), (0x20AC, 0x20AC), (0x2116, 0x2116),
               (0x2212, 0x2212)]
CJK_RANGES = [(0x20, 0x7E), (0x3000, 0x303F), (0xFF01, 0xFF5E)]
CJK_CHAR = re.compile("[\u2e80-\u9fff\uf900-\ufaff\ufe30-\ufe4f\uff00-\uffef]")


def expand(ranges):
    return {c for lo, hi in ranges for c in range(lo, hi + 1)}


def gb2312():
    chars = set()
    for hi in range(0xA1, 0xF8):
        for lo in range(0xA1, 0xFF):
            try:
                chars.add(ord(bytes([hi, lo]).decode("gb2312")))
            except UnicodeDecodeError:
                pass
    return chars


def source_chars(dirs):
    chars = set()
    for d in dirs:
        for base, _, files in os.walk(d):
            for name in files:
                if name.endswith((".h", ".cpp", ".inc", ".json", ".txt")):
                    with open(os.path.join(base, name), encoding="utf-8", errors="ignore") as f:
                        chars.update(ord(c) for c in CJK_CHAR.findall(f.read()))
    return chars


def cut(font, chars, out, hinting=True):
    opts = subset.Options()
    opts.hinting = hinting
    opts.layout_features = ["kern", "liga", "ccmp", "locl", "mark", "mkmk"]
    opts.name_IDs = ["*"]
    opts.notdef_outline = True
    opts.glyph_names = False
    sub = subset.Subsetter(opts)
    sub.populate(unicodes=sorted(chars))
    sub.subset(font)
    font.save(out)


def sc_face():
    for font in TTCollection(NOTO_TTC, recalcTimestamp=False).fonts:
        if font["name"].getDebugName(4) == "Noto Sans CJK SC Thin":
            return font
    sys.exit("make_fonts: no SC face in " + NOTO_TTC)


def main():
    npm, out, sources = sys.argv[1], sys.argv[2], sys.argv[3:]
    os.makedirs(out, exist_ok=True)
    # Keeping the source timestamps makes the outputs byte-for-byte repeatable.
    inter = TTFont(INTER, recalcTimestamp=False)
    cut(inter, expand(MAIN_RANGES), os.path.join(out, "inter-regular.otf"))
    exo = TTFont(os.path.join(npm, EXO), recalcTimestamp=False)
    cut(exo, expand(HEAD_RANGES), os.path.join(out, "exo2-regular.ttf"))
    shutil.copyfile(DEJAVU, os.path.join(out, "dejavu-sans-bold.ttf"))
    cjk = expand(CJK_RANGES) | gb2312() | source_chars(sources)
    # Hints would double the size of the thousands of ideographs; rasterising
    # copes without them.
    cut(sc_face(), cjk, os.path.join(out, "noto-sans-sc-thin.otf"), hinting=False)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Renders the game's images from the SVG sources in this folder.

Every sprite in sprites/ is an SVG text whose viewBox is 100 units per side
(props: 100 units per cell). Before rendering, the generator expands two
kinds of markers:

  {{name}}                      a colour or number from PALETTE, or a
                                parameter of the enclosing part
  {{=expression}}               arithmetic over the numeric parameters
                                (+ - * / and parentheses, min, max)
  <?part NAME key=value ...?>   the snippet parts/NAME.svgpart with its
                                {{key}} markers replaced by the values

Each expanded SVG is rendered by rsvg-convert at twice the target size and
reduced to the target size by ImageMagick with an area filter, then written
as an RGBA PNG to data/gfx/. Fully transparent pixels get the outline
colour, so linear texture filtering never pulls a light fringe into the
dark outline.

Usage: make_art.py [--out DIR] [--keep-svg DIR] [NAME ...]
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
CONVERT = "/usr/bin/convert-im6.q16"
RSVG = "rsvg-convert"

PALETTE = {
    # line and shadow
    "outline": "#3b2a20",
    "ow": "4",  # outline width in sprite units (100 per side)
    "shadow": "#3b2a20",
    # gold for tokens, stars and trims
    "gold": "#f2c14e", "gold_hi": "#fbe08f", "gold_sh": "#c8922c",
    # mice
    "fur": "#aaa39c", "fur_hi": "#cdc7c0", "fur_sh": "#877f78",
    "pink": "#f4a3b1", "pink_hi": "#fbd0d7", "pink_sh": "#d47f91",
    # general colours
    "white": "#fbf6ee", "white_sh": "#ddd2c3",
    "red": "#e0524a", "red_hi": "#f38a7e", "red_sh": "#ae3a33",
    "blue": "#4a86c8", "blue_hi": "#86b6e6", "blue_sh": "#2f5e98",
    "green": "#5cb85c", "green_hi": "#96d98d", "green_sh": "#3c8a44",
    "wood": "#c98b4f", "wood_hi": "#e3ae74", "wood_sh": "#99622f",
    "metal": "#aeb8c1", "metal_hi": "#dfe5ea", "metal_sh": "#7c8791",
    "purple": "#8d5bb8", "purple_hi": "#b48ad8", "purple_sh": "#643d8a",
    "eye": "#2c2019",
}

# name -> (width px, height px); props are 128 px per cell.
SPRITES = {
    "tin": (256, 256),
    "avatar_0": (256, 256), "avatar_1": (256, 256),
    "avatar_2": (256, 256), "avatar_3": (256, 256),
    "costume_0": (256, 256), "costume_1": (256, 256), "costume_2": (256, 256),
    "costume_3": (256, 256), "costume_4": (256, 256), "costume_5": (256, 256),
    "costume_6": (256, 256), "costume_7": (256, 256),
    "perk_pouch": (192, 192), "perk_tin": (192, 192),
    "perk_claws": (192, 192), "perk_bargain": (192, 192),
    "shopfront": (256, 256),
    "tower_yarn": (128, 128), "tower_laser": (128, 128),
    "tower_catnip": (128, 128), "tower_tuna": (128, 128),
    "tower_trap": (128, 128), "tower_squirt": (128, 128),
    "tower_zapper": (128, 128), "tower_tree": (128, 128),
    "mouse": (96, 96), "mouse_fast": (96, 96), "mouse_big": (128, 128),
    "mouse_king": (128, 128), "mouse_armor": (128, 128),
    "mouse_medic": (96, 96), "mouse_mama": (128, 128),
    "mouse_baby": (64, 64), "mouse_captain": (128, 128),
    "mouse_queen": (128, 128),
}
PROPS = ["box_2x2", "pot_2x2", "toaster_2x2", "bowl_2x2", "board_2x2",
         "board_3x2", "sink_3x2", "bed_3x3", "wardrobe_2x3", "pillow_2x2",
         "hose_2x2", "bathtub_3x2", "basket_2x2", "trunk_3x2", "chimney_2x3"]
for _p in PROPS:
    _w, _h = (int(v) for v in _p.rsplit("_", 1)[1].split("x"))
    SPRITES["prop_" + _p] = (128 * _w, 128 * _h)

PART_RE = re.compile(r"<\?part\s+([A-Za-z0-9_]+)((?:\s+[A-Za-z0-9_]+=(?:\"[^\"]*\"|'[^']*'|[^\s?]+))*)\s*\?>")
ARG_RE = re.compile(r"([A-Za-z0-9_]+)=(\"[^\"]*\"|'[^']*'|[^\s?]+)")
VAR_RE = re.compile(r"\{\{([A-Za-z0-9_]+)\}\}")
EXPR_RE = re.compile(r"\{\{=([^{}]*)\}\}")
EXPR_OK = re.compile(r"^[A-Za-z0-9_.+\-*/(), ]*$")
MAX_DEPTH = 8


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


def substitute(text, values, where):
    def repl(m):
        key = m.group(1)
        if key in values:
            return values[key]
        raise SystemExit("%s: no value for {{%s}}" % (where, key))
    # values may themselves hold markers (a part argument naming a palette
    # entry), so repeat until nothing changes
    for _ in range(MAX_DEPTH):
        new = VAR_RE.sub(repl, text)
        if new == text:
            break
        text = new
    else:
        raise SystemExit("%s: markers nest too deeply" % where)

    numbers = {"min": min, "max": max}
    for k, v in values.items():
        try:
            numbers[k] = float(v)
        except ValueError:
            pass

    def calc(m):
        expr = m.group(1)
        if not EXPR_OK.match(expr):
            raise SystemExit("%s: bad expression %r" % (where, expr))
        try:
            r = eval(expr, {"__builtins__": {}}, numbers)  # noqa: S307 (checked charset, our own sources)
        except Exception as e:
            raise SystemExit("%s: %r: %s" % (where, expr, e))
        return ("%.3f" % r).rstrip("0").rstrip(".")
    return EXPR_RE.sub(calc, text)


def expand(text, values, where, depth=0):
    if depth > MAX_DEPTH:
        raise SystemExit("%s: parts nest too deeply" % where)

    def repl(m):
        name = m.group(1)
        args = dict(values)
        for k, v in ARG_RE.findall(m.group(2) or ""):
            if v[:1] in "\"'":
                v = v[1:-1]
            args[k] = substitute(v, values, where)
        body = read(os.path.join(HERE, "parts", name + ".svgpart"))
        return expand(body, args, "%s > %s" % (where, name), depth + 1)

    text = PART_RE.sub(repl, text)
    return substitute(text, values, where)


def expanded_svg(name):
    src = os.path.join(HERE, "sprites", name + ".svg")
    return expand(read(src), dict(PALETTE), name)


def render(name, out_dir, tmp, keep_dir=None):
    w, h = SPRITES[name]
    svg = expanded_svg(name)
    svg_path = os.path.join(tmp, name + ".svg")
    with open(svg_path, "w", encoding="utf-8") as f:
        f.write(svg)
    if keep_dir:
        shutil.copy(svg_path, os.path.join(keep_dir, name + ".svg"))
    big = os.path.join(tmp, name + "_2x.png")
    subprocess.run([RSVG, "-w", str(2 * w), "-h", str(2 * h), "-o", big, svg_path], check=True)
    out = os.path.join(out_dir, name + ".png")
    subprocess.run([
        CONVERT, big, "-filter", "Box", "-resize", "%dx%d!" % (w, h),
        "-background", PALETTE["outline"], "-alpha", "background",
        "-strip", "-define", "png:exclude-chunks=date,time",
        "PNG32:" + out], check=True)
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=os.path.join(ROOT, "data", "gfx"))
    ap.add_argument("--keep-svg", help="also write the expanded SVG texts here")
    ap.add_argument("names", nargs="*", help="images to make (default: all)")
    a = ap.parse_args()
    names = a.names or sorted(SPRITES)
    for n in names:
        if n not in SPRITES:
            raise SystemExit("unknown image: " + n)
    os.makedirs(a.out, exist_ok=True)
    if a.keep_svg:
        os.makedirs(a.keep_svg, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        for n in names:
            print(render(n, a.out, tmp, a.keep_svg))
    return 0


if __name__ == "__main__":
    sys.exit(main())

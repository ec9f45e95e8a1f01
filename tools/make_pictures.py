#!/usr/bin/python3
"""Paints the five hall backgrounds and the window icons.

Usage: make_pictures.py LAMPS_TXT FONT_TTF OUT_DIR
Writes OUT_DIR/ui/bg01.jpg ... bg05.jpg (baseline JPEG, 1280 x 720, RGB) and
OUT_DIR/icons/icon16.rgba, icon32.rgba, icon64.rgba (raw RGBA8 rows).
Each hall is seen from a player's eye: tables in perspective under hanging
lamps whose bright centres sit exactly at the lamp table's positions, so the
colours the game samples around them are the lamps' own. The icon's "8" is
set in FONT_TTF. The output is the same on every run (fixed seeds).
Needs numpy and Pillow (Debian: python3-numpy, python3-pil).
"""
import io
import math
import os
import sys

import numpy as np
from PIL import Image, ImageDraw, ImageFilter, ImageFont

W, H = 1280, 720
SS = 2  # shapes are drawn at twice the size, then filtered down
HORIZON = 0.47  # eye level as a fraction of the height

# Per hall: wall, floor, cloth, rail and lamp light colours (linear 0..1),
# the shade colour and the ambient level.
STYLES = {
    "bg01": dict(wall=(0.30, 0.17, 0.09), floor=(0.20, 0.11, 0.06), cloth=(0.05, 0.36, 0.16),
                 rail=(0.34, 0.15, 0.06), light=(1.0, 0.74, 0.40), shade=(0.10, 0.26, 0.14),
                 ambient=0.08, seed=1),
    "bg02": dict(wall=(0.10, 0.16, 0.24), floor=(0.08, 0.09, 0.12), cloth=(0.06, 0.22, 0.46),
                 rail=(0.22, 0.12, 0.07), light=(1.0, 0.82, 0.55), shade=(0.14, 0.14, 0.16),
                 ambient=0.075, seed=2),
    "bg03": dict(wall=(0.30, 0.07, 0.08), floor=(0.16, 0.08, 0.06), cloth=(0.08, 0.30, 0.44),
                 rail=(0.26, 0.10, 0.05), light=(1.0, 0.70, 0.38), shade=(0.30, 0.22, 0.08),
                 ambient=0.075, seed=3),
    "bg04": dict(wall=(0.07, 0.20, 0.20), floor=(0.10, 0.09, 0.08), cloth=(0.10, 0.40, 0.18),
                 rail=(0.30, 0.16, 0.08), light=(1.0, 0.80, 0.50), shade=(0.06, 0.18, 0.12),
                 ambient=0.07, seed=4),
    "bg05": dict(wall=(0.16, 0.09, 0.24), floor=(0.09, 0.07, 0.11), cloth=(0.32, 0.08, 0.14),
                 rail=(0.18, 0.10, 0.08), light=(1.0, 0.72, 0.46), shade=(0.20, 0.10, 0.22),
                 ambient=0.075, seed=5),
}


def read_lamps(path):
    rows = {}
    for line in open(path, encoding="utf-8"):
        if line.startswith("#") or not line.strip():
            continue
        key, x, y, b = line.split()[:4]
        rows.setdefault(key, []).append((float(x), float(y), float(b)))
    return rows


def grid():
    y, x = np.mgrid[0:H, 0:W].astype(np.float64)
    return x, y


def mask(draw_fn):
    """A coverage mask (0..1, H x W) from shapes drawn at SS times the size."""
    m = Image.new("L", (W * SS, H * SS), 0)
    draw_fn(ImageDraw.Draw(m), SS)
    m = m.resize((W, H), Image.LANCZOS)
    return np.asarray(m, dtype=np.float64) / 255.0


def over(img, m, colour):
    c = np.asarray(colour, dtype=np.float64)
    if c.ndim == 1:
        c = c[None, None, :]
    return img * (1 - m[..., None]) + c * m[..., None]


def blurred_noise(seed, radius, scale=1.0):
    r = np.random.default_rng(seed)
    n = r.standard_normal((H // 8, W // 8))
    im = Image.fromarray(((n * 40 + 128).clip(0, 255)).astype(np.uint8))
    im = im.resize((W, H), Image.BICUBIC).filter(ImageFilter.GaussianBlur(radius))
    return (np.asarray(im, dtype=np.float64) - 128) / 40 * scale


def depth_of(ly):
    return max((HORIZON - ly) / HORIZON, 0.06)


def paint(key, lamps, style):
    x, y = grid()
    r = np.random.default_rng(style["seed"])
    wall = np.asarray(style["wall"])
    floor_c = np.asarray(style["floor"])
    light = np.asarray(style["light"])
    floor_y = (HORIZON + 0.035) * H

    # Room: ceiling falls into darkness, the far wall has panels, the floor planks
    # run to the vanishing point.
    img = np.zeros((H, W, 3))
    t = np.clip(y / floor_y, 0, 1)
    img[:] = wall * (0.25 + 0.75 * t[..., None] ** 1.6)
    panel = (np.sin(x / W * math.pi * 14 + style["seed"]) > 0.93).astype(float)
    band = ((y > 0.34 * H) & (y < floor_y)).astype(float)
    img *= (1 - 0.25 * panel * band)[..., None]
    img *= (1 - 0.18 * ((y > 0.335 * H) & (y < 0.345 * H)))[..., None]
    below = y >= floor_y
    vx = W * 0.5
    ang = np.arctan2(x - vx, np.maximum(y - HORIZON * H, 1))
    planks = 0.85 + 0.15 * (np.sin(ang * 60) > 0)
    fy = np.clip((y - floor_y) / (H - floor_y), 0, 1)
    img[below] = (floor_c * (0.5 + 0.8 * fy[..., None]) * planks[..., None])[below]

    # Light on the room: a warm wash from every lamp, stronger near it.
    wash = np.zeros((H, W))
    for lx, ly, b in lamps:
        s = depth_of(ly)
        px, py = lx * W, ly * H
        sig = 200 * (0.3 + s)
        wash += b * np.exp(-(((x - px) / (sig * 1.4)) ** 2 + ((y - py - 0.6 * sig) / sig) ** 2))
    img *= (style["ambient"] + 0.75 * wash[..., None] * light)

    # Tables, far ones first.
    for lx, ly, b in sorted(lamps, key=lambda l: l[1], reverse=True):
        if ly > HORIZON - 0.08:
            continue  # a low light over the bar, not over a table
        s = depth_of(ly)
        cx = lx * W
        top = (HORIZON + (HORIZON - ly) * 1.02) * H
        hw = 0.31 * W * s
        depth = 0.16 * H * s
        far_w, near_w = hw * 0.80, hw * 1.0
        rail = max(0.06 * depth, 1.5)
        ty0, ty1 = top - depth * 0.5, top + depth * 0.5
        body = [(cx - near_w - rail, ty1 + rail), (cx + near_w + rail, ty1 + rail),
                (cx + far_w + rail, ty0 - rail), (cx - far_w - rail, ty0 - rail)]
        cloth = [(cx - near_w, ty1), (cx + near_w, ty1), (cx + far_w, ty0), (cx - far_w, ty0)]
        apron = [(cx - near_w - rail, ty1 + rail), (cx + near_w + rail, ty1 + rail),
                 (cx + near_w * 0.97, ty1 + rail + 0.28 * depth),
                 (cx - near_w * 0.97, ty1 + rail + 0.28 * depth)]
        legs = []
        for side in (-1, 1):
            lxp = cx + side * near_w * 0.82
            legs.append((lxp - 0.035 * hw, ty1 + rail, lxp + 0.035 * hw, ty1 + rail + 0.62 * depth))

        def shape(pts):
            return lambda d, k: d.polygon([(px * k, py * k) for px, py in pts], fill=255)

        def boxes(bs):
            return lambda d, k: [d.rectangle([a * k, b2 * k, c * k, e * k], fill=255)
                                 for a, b2, c, e in bs]

        # Shadow on the floor under the table.
        sh = np.exp(-(((x - cx) / (near_w * 1.15)) ** 2 + ((y - ty1 - 0.55 * depth) / (0.5 * depth)) ** 2))
        img *= (1 - 0.6 * sh)[..., None]
        leg_m = mask(boxes(legs))
        img = over(img, leg_m, np.asarray(style["rail"]) * 0.25)
        apron_m = mask(shape(apron))
        img = over(img, apron_m, np.asarray(style["rail"]) * 0.35)
        body_m = mask(shape(body))
        rail_lit = np.asarray(style["rail"]) * (0.5 + 0.9 * b)
        img = over(img, body_m, rail_lit)
        cloth_m = mask(shape(cloth))
        pool = np.exp(-(((x - cx) / (near_w * 0.75)) ** 2 + ((y - top) / (depth * 0.75)) ** 2))
        cloth_c = np.asarray(style["cloth"])[None, None, :] * (0.35 + 1.5 * b * pool[..., None]) \
            * (1 + 0.15 * light[None, None, :])
        img = img * (1 - cloth_m[..., None]) + cloth_c * cloth_m[..., None]
        # A few balls on the nearer tables.
        if s > 0.25:
            rb = max(0.012 * hw, 1.5)
            cols = [(0.95, 0.93, 0.86), (0.90, 0.72, 0.10), (0.75, 0.10, 0.08), (0.10, 0.20, 0.65),
                    (0.05, 0.05, 0.05), (0.95, 0.45, 0.08)]
            for k, c in enumerate(cols):
                bx = cx + r.uniform(-0.7, 0.7) * far_w
                by = top + r.uniform(-0.35, 0.35) * depth
                bm = mask(lambda d, q, bx=bx, by=by: d.ellipse(
                    [(bx - rb) * q, (by - rb * 0.8) * q, (bx + rb) * q, (by + rb * 0.8) * q], fill=255))
                img = over(img, bm, np.asarray(c) * (0.45 + 0.9 * b))

    # Lamps: cord, shade, the hot bulb exactly at the table's position and a
    # warm glow around it.
    glow = np.zeros((H, W))
    for lx, ly, b in sorted(lamps, key=lambda l: l[1], reverse=True):
        s = depth_of(ly)
        px, py = lx * W, ly * H
        sw = max(0.075 * W * s, 9)
        sh_h = max(0.42 * sw, 4)
        cord = [(px - max(0.6, 1.2 * s), -5), (px + max(0.6, 1.2 * s), py - sh_h)]
        shade = [(px - sw * 0.5, py + 0.08 * sh_h), (px + sw * 0.5, py + 0.08 * sh_h),
                 (px + sw * 0.18, py - sh_h), (px - sw * 0.18, py - sh_h)]
        img = over(img, mask(lambda d, q: d.rectangle([c * q for p in cord for c in p], fill=255)),
                   (0.02, 0.02, 0.02))
        shade_c = np.asarray(style["shade"]) * (0.6 + 0.8 * b)
        img = over(img, mask(lambda d, q: d.polygon([(a * q, c * q) for a, c in shade], fill=255)),
                   shade_c)
        rim = mask(lambda d, q: d.ellipse([(px - sw * 0.5) * q, (py - 0.06 * sh_h) * q,
                                          (px + sw * 0.5) * q, (py + 0.22 * sh_h) * q], fill=255))
        img = over(img, rim, light * 1.05)
        sig = max(22.0, 60 * s)
        glow += b * np.exp(-(((x - px) ** 2 + ((y - py) * 1.15) ** 2) / (2 * sig ** 2)))
        glow += 0.22 * b * np.exp(-(((x - px) ** 2 + (y - py) ** 2) / (2 * (2.6 * sig) ** 2)))
        # The cone of light in the haze under the shade.
        below = np.clip((y - py) / (0.6 * H * s + 40), 0, 1)
        spread = sw * 0.5 + (y - py) * 0.55
        cone = np.where(y > py, np.exp(-((x - px) / np.maximum(spread, 1)) ** 2) * (1 - below), 0)
        glow += 0.10 * b * cone
    img += glow[..., None] * light[None, None, :] * 0.95

    # Haze, vignette, grain: no banding in the dark gradients.
    img *= (1 + 0.10 * blurred_noise(style["seed"] + 10, 24))[..., None]
    vig = 1 - 0.55 * (((x - W / 2) / (W * 0.62)) ** 2 + ((y - H * 0.45) / (H * 0.75)) ** 2)
    img *= np.clip(vig, 0.25, 1)[..., None]
    img = np.clip(img, 0, None)
    img = 1 - np.exp(-img * 1.25)  # soft highlights
    img = img ** (1 / 1.08)
    grain = r.standard_normal((H, W, 1)) * (2.2 / 255)
    out = np.clip(img + grain, 0, 1)
    return Image.fromarray((out * 255 + 0.5).astype(np.uint8), "RGB").filter(ImageFilter.GaussianBlur(0.6))


def save_jpeg(im, path, target=150_000):
    best = None
    for q in range(95, 40, -2):
        buf = io.BytesIO()
        im.save(buf, "JPEG", quality=q, optimize=True, progressive=False, subsampling=2)
        best = buf.getvalue()
        if len(best) <= target * 1.08:
            break
    with open(path, "wb") as f:
        f.write(best)
    return len(best)


def eight_ball(size, font_path):
    big = 512
    im = Image.new("RGBA", (big, big), (0, 0, 0, 0))
    yy, xx = np.mgrid[0:big, 0:big].astype(np.float64) / big - 0.5
    rr = np.sqrt(xx ** 2 + yy ** 2)
    inside = rr < 0.47
    # Shaded black sphere: a key light from the upper left and a rim.
    lx, ly = -0.2, -0.22
    spec = np.exp(-(((xx - lx) ** 2 + (yy - ly) ** 2) / 0.003))
    diffuse = np.clip(1 - np.sqrt((xx - lx * 0.6) ** 2 + (yy - ly * 0.6) ** 2) * 1.5, 0, 1)
    v = 0.04 + 0.22 * diffuse ** 2 + 0.85 * spec
    edge = np.clip((0.47 - rr) * big / 2.0, 0, 1)
    px = np.zeros((big, big, 4))
    px[..., 0] = v
    px[..., 1] = v
    px[..., 2] = v * 1.05
    px[..., 3] = edge * inside
    # The white disc with the number, slightly up and left like a real ball.
    cx, cy, cr = 0.5 * big, 0.5 * big, 0.215 * big
    dx, dy = np.mgrid[0:big, 0:big][1] - cx, np.mgrid[0:big, 0:big][0] - cy
    dr = np.sqrt(dx ** 2 + dy ** 2)
    disc = np.clip(cr - dr, 0, 1)
    for c in range(3):
        px[..., c] = px[..., c] * (1 - disc) + 0.96 * disc
    base = Image.fromarray((np.clip(px, 0, 1) * 255 + 0.5).astype(np.uint8), "RGBA")
    d = ImageDraw.Draw(base)
    font = ImageFont.truetype(font_path, int(0.3 * big))
    d.text((cx, cy + 0.01 * big), "8", font=font, fill=(14, 14, 16, 255), anchor="mm")
    # Specular highlight over the disc too.
    hl = np.asarray(base, dtype=np.float64) / 255
    hl[..., :3] = np.clip(hl[..., :3] + 0.25 * spec[..., None] * inside[..., None], 0, 1)
    base = Image.fromarray((hl * 255 + 0.5).astype(np.uint8), "RGBA")
    return base.resize((size, size), Image.LANCZOS)


def main():
    lamps_path, font_path, out = sys.argv[1], sys.argv[2], sys.argv[3]
    rows = read_lamps(lamps_path)
    os.makedirs(os.path.join(out, "ui"), exist_ok=True)
    os.makedirs(os.path.join(out, "icons"), exist_ok=True)
    for key, style in STYLES.items():
        im = paint(key, rows[key], style)
        n = save_jpeg(im, os.path.join(out, "ui", key + ".jpg"))
        print(f"{key}.jpg {n} bytes")
    for size in (16, 32, 64):
        icon = eight_ball(size, font_path)
        with open(os.path.join(out, "icons", f"icon{size}.rgba"), "wb") as f:
            f.write(icon.tobytes())


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Paints the hall backgrounds, the window icons and the emblems.

Usage: make_pictures.py LAMPS_TXT FONT_TTF OUT_DIR [halls|icons|emblems|cues|frames ...]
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


# ---------------------------------------------------------------------------
# Emblems: ring emblems, badge pictures and league badges. Each is painted on
# a canvas four times the output size from layered shapes (vertical metal
# gradients, a dark rim, a gloss and a soft drop shadow), then filtered down.

ES = 4  # emblem supersampling


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = np.zeros((h * ES, w * ES, 4))

    def shape(self, draw_fn):
        m = Image.new("L", (self.w * ES, self.h * ES), 0)
        draw_fn(ImageDraw.Draw(m), ES)
        return np.asarray(m, dtype=np.float64) / 255.0

    def fill(self, m, top, bottom=None, y0=0.0, y1=1.0):
        """Alpha-composites colour (a vertical gradient from y0 to y1 of the height) over m."""
        bottom = top if bottom is None else bottom
        hh = self.h * ES
        t = np.clip((np.arange(hh) / hh - y0) / max(y1 - y0, 1e-6), 0, 1)[:, None, None]
        a = np.asarray(top, dtype=np.float64)
        b = np.asarray(bottom, dtype=np.float64)
        rgb = (a[:3] + (b[:3] - a[:3]) * t)
        alpha = m[..., None] * (a[3] if len(a) > 3 else 1.0)
        dst = self.px
        out_a = alpha + dst[..., 3:4] * (1 - alpha)
        out_rgb = (rgb * alpha + dst[..., :3] * dst[..., 3:4] * (1 - alpha)) / np.maximum(out_a, 1e-6)
        self.px = np.concatenate([out_rgb, out_a], axis=2)

    def image(self, shadow=True):
        im = Image.fromarray((np.clip(self.px, 0, 1) * 255 + 0.5).astype(np.uint8), "RGBA")
        if shadow:
            a = im.split()[3].filter(ImageFilter.GaussianBlur(3 * ES))
            sh = Image.new("RGBA", im.size, (0, 0, 0, 0))
            sh.putalpha(a.point(lambda v: int(v * 0.55)))
            base = Image.new("RGBA", im.size, (0, 0, 0, 0))
            base.alpha_composite(sh, (0, int(1.5 * ES)))
            base.alpha_composite(im)
            im = base
        return im.resize((self.w, self.h), Image.LANCZOS)


def hexc(h, a=1.0):
    return (int(h[0:2], 16) / 255, int(h[2:4], 16) / 255, int(h[4:6], 16) / 255, a)


def ell(cx, cy, rx, ry=None):
    ry = rx if ry is None else ry
    return lambda d, s: d.ellipse([(cx - rx) * s, (cy - ry) * s, (cx + rx) * s, (cy + ry) * s], fill=255)


def poly(points):
    return lambda d, s: d.polygon([(x * s, y * s) for x, y in points], fill=255)


def rrect(x0, y0, x1, y1, r):
    return lambda d, s: d.rounded_rectangle([x0 * s, y0 * s, x1 * s, y1 * s], r * s, fill=255)


def star_points(cx, cy, r_out, r_in, n=5, rot=-90):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(rot + 180 * i / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def metal(cv, m, light, dark, rim, y0=0.0, y1=1.0, gloss=True, rim_w=None):
    """A metal body: a dark rim, the gradient inside it and a gloss on its upper half."""
    cv.fill(m, rim)
    inner = Image.fromarray((m * 255).astype(np.uint8)).filter(ImageFilter.MinFilter(rim_w or (2 * ES + 1)))
    mi = np.asarray(inner, dtype=np.float64) / 255
    cv.fill(mi, light, dark, y0, y1)
    if gloss:
        hh = mi.shape[0]
        ys = np.nonzero(mi.max(axis=1) > 0.5)[0]
        if len(ys):
            top, bot = ys[0] / hh, ys[-1] / hh
            mid = top + (bot - top) * 0.45
            g = mi * (np.arange(hh)[:, None] / hh < mid)
            cv.fill(g, (1, 1, 1, 0.28), (1, 1, 1, 0.0), top, mid)
    return mi


GOLD = (hexc("ffe88a"), hexc("e09a10"), hexc("7a4a06"))
SILVER = (hexc("f4f7fb"), hexc("9aa4b4"), hexc("4a5262"))
BRONZE = (hexc("f0b884"), hexc("a25a26"), hexc("4e2a10"))


def paste_ball(cv, font_path, cx, cy, d):
    ball = eight_ball(int(d * ES), font_path)
    im = Image.fromarray((np.clip(cv.px, 0, 1) * 255 + 0.5).astype(np.uint8), "RGBA")
    im.alpha_composite(ball, (int((cx - d / 2) * ES), int((cy - d / 2) * ES)))
    cv.px = np.asarray(im, dtype=np.float64) / 255


def ring_emblem(i, font_path):
    """Ring 0 carries an 8-ball, rings 1..20 their number; metals step up every five."""
    cv = Canvas(256, 256)
    tiers = [BRONZE, SILVER, GOLD, (hexc("e9f6ff"), hexc("6fb6e8"), hexc("1f4a78")),
             (hexc("ffd0f0"), hexc("c04ad0"), hexc("4a1058"))]
    light, dark, rim = GOLD if i == 0 else tiers[min((i - 1) // 4, 4)]
    band = cv.shape(ell(128, 128, 118))
    hole = cv.shape(ell(128, 128, 84))
    metal(cv, band, light, dark, rim, 0.05, 0.95)
    # Studs around the band.
    for k in range(12):
        a = 2 * math.pi * k / 12
        cv.fill(cv.shape(ell(128 + 101 * math.cos(a), 128 + 101 * math.sin(a), 5)), (1, 1, 1, 0.55))
    cv.fill(hole, hexc("2a1606"))
    cv.fill(cv.shape(ell(128, 128, 80)), hexc("1b2a66"), hexc("0a1030"))
    cv.fill(cv.shape(ell(128, 112, 62, 40)), (1, 1, 1, 0.10))
    if i == 0:
        paste_ball(cv, font_path, 128, 128, 132)
    else:
        im = Image.fromarray((np.clip(cv.px, 0, 1) * 255 + 0.5).astype(np.uint8), "RGBA")
        d = ImageDraw.Draw(im)
        font = ImageFont.truetype(font_path, (86 if i < 10 else 74) * ES)
        d.text((128 * ES, 131 * ES), str(i), font=font, anchor="mm", fill=tuple(int(c * 255) for c in light[:3]) + (255,),
               stroke_width=4 * ES, stroke_fill=(20, 12, 4, 255))
        cv.px = np.asarray(im, dtype=np.float64) / 255
    return cv.image()


def laurel(cv, cx, cy, r, colour_l, colour_d, side):
    for k in range(7):
        a = math.radians(200 - 22 * k) if side < 0 else math.radians(-20 + 22 * k)
        x = cx + r * math.cos(a)
        y = cy - r * math.sin(a) * -1
        rot = a + (math.pi / 2 if side > 0 else -math.pi / 2)
        pts = []
        for t in range(16):
            u = t / 15 * 2 * math.pi
            px_, py_ = 16 * math.cos(u), 7 * math.sin(u)
            pts.append((x + px_ * math.cos(rot) - py_ * math.sin(rot), y + px_ * math.sin(rot) + py_ * math.cos(rot)))
        cv.fill(cv.shape(poly(pts)), colour_l, colour_d)


def badge(index, font_path):
    sizes = [(480, 277), (182, 159), (125, 119), (102, 110), (250, 176), (256, 147), (175, 160),
             (155, 150), (105, 128), (100, 128), (93, 110), (100, 128)]
    w, h = sizes[index]
    gl, gd, grim = GOLD
    if index == 0:
        # The product logo: an 8-ball on crossed cues over the name in gold.
        cv = Canvas(w, h)
        for sgn in (-1, 1):
            def cue(d, s, sgn=sgn):
                ax, ay, bx, by = 240 - sgn * 150, 150, 240 + sgn * 120, 8
                L = math.hypot(bx - ax, by - ay)
                nx, ny = -(by - ay) / L, (bx - ax) / L
                pts = [(ax + nx * 7, ay + ny * 7), (bx + nx * 3, by + ny * 3),
                       (bx - nx * 3, by - ny * 3), (ax - nx * 7, ay - ny * 7)]
                d.polygon([(x * s, y * s) for x, y in pts], fill=255)
            metal(cv, cv.shape(cue), hexc("f6dcae"), hexc("a06030"), hexc("2a1206"), 0, 0.6, gloss=False)
        paste_ball(cv, font_path, 240, 74, 124)
        size = 120
        while True:
            font = ImageFont.truetype(font_path, size * ES)
            if ImageDraw.Draw(Image.new("L", (1, 1))).textlength("VORLANE", font=font) / ES <= 464:
                break
            size -= 2
        txt = Image.new("L", (w * ES, h * ES), 0)
        ImageDraw.Draw(txt).text((240 * ES, 206 * ES), "VORLANE", font=font, anchor="mm", fill=255)
        m = np.asarray(txt, dtype=np.float64) / 255
        metal(cv, m, hexc("fff2b0"), hexc("e38a00"), hexc("3a1a00"), 0.6, 0.88, rim_w=5 * ES + 1)
        return cv.image()
    cv = Canvas(w, h)
    cx = w / 2
    if index == 1:  # trophy in a laurel wreath
        laurel(cv, cx, 86, 72, hexc("9fe07a"), hexc("2f7a2a"), -1)
        laurel(cv, cx, 86, 72, hexc("9fe07a"), hexc("2f7a2a"), 1)
        cup = lambda d, s: (d.pieslice([(cx - 46) * s, -10 * s, (cx + 46) * s, 100 * s], 0, 180, fill=255),
                            d.rectangle([(cx - 46) * s, 14 * s, (cx + 46) * s, 46 * s], fill=255))
        handles = lambda d, s: (d.ellipse([(cx - 66) * s, 22 * s, (cx - 30) * s, 66 * s], outline=255, width=9 * s),
                                d.ellipse([(cx + 30) * s, 22 * s, (cx + 66) * s, 66 * s], outline=255, width=9 * s))
        metal(cv, cv.shape(handles), gl, gd, grim, 0.1, 0.5)
        metal(cv, cv.shape(cup), gl, gd, grim, 0.08, 0.62)
        metal(cv, cv.shape(rrect(cx - 9, 94, cx + 9, 122, 3)), gl, gd, grim, 0.55, 0.8, gloss=False)
        metal(cv, cv.shape(rrect(cx - 34, 118, cx + 34, 146, 6)), hexc("7a4a2a"), hexc("3a1a0a"), hexc("1a0a04"), 0.74, 0.94)
        metal(cv, cv.shape(rrect(cx - 22, 124, cx + 22, 138, 3)), gl, gd, grim, 0.76, 0.88, gloss=False)
        cv.fill(cv.shape(poly(star_points(cx, 50, 18, 8))), (1, 1, 1, 0.9))
    elif index == 2:  # star
        metal(cv, cv.shape(poly(star_points(cx, 64, 60, 26))), hexc("fff3a0"), hexc("f0a000"), hexc("7a4200"), 0.05, 0.95, rim_w=3 * ES + 1)
    elif index == 3:  # 8-ball
        paste_ball(cv, font_path, cx, 56, 98)
    elif index == 4:  # crossed cues
        for sgn in (-1, 1):
            def cue(d, s, sgn=sgn):
                pts = []
                ax, ay = cx - sgn * 110, 160
                bx, by = cx + sgn * 100, 14
                L = math.hypot(bx - ax, by - ay)
                nx, ny = -(by - ay) / L, (bx - ax) / L
                for (px_, py_, wdt) in ((ax, ay, 9), (bx, by, 3.5)):
                    pts.append((px_ + nx * wdt, py_ + ny * wdt))
                pts = [pts[0], pts[1], (bx - nx * 3.5, by - ny * 3.5), (ax - nx * 9, ay - ny * 9)]
                d.polygon([(x * s, y * s) for x, y in pts], fill=255)
            m = cv.shape(cue)
            cv.fill(m, hexc("3a1e0c"))
            inner = np.asarray(Image.fromarray((m * 255).astype(np.uint8)).filter(ImageFilter.MinFilter(2 * ES + 1)), dtype=np.float64) / 255
            cv.fill(inner, hexc("f6dcae"), hexc("b07038"))
            butt = cv.shape(ell(cx - sgn * 110, 160, 30, 30)) * inner
            cv.fill(butt, hexc("5a2a10"))
            tip = cv.shape(ell(cx + sgn * 100, 14, 9, 9)) * inner
            cv.fill(tip, hexc("3a9cff"))
    elif index == 5:  # racked balls
        colours = ["ffcc00", "1f5fff", "e8262b", "7a2ab8", "111111", "13a04a", "8a1e1e", "ff7a00", "ffcc00", "1f5fff",
                   "e8262b", "7a2ab8", "ff7a00", "13a04a", "8a1e1e"]
        rr_ = 12.5
        metal(cv, cv.shape(poly([(cx, 2), (cx + 120, 142), (cx - 120, 142)])), hexc("c8884a"), hexc("6a3814"), hexc("2a1206"), 0, 1, gloss=False)
        cv.fill(cv.shape(poly([(cx, 18), (cx + 106, 134), (cx - 106, 134)])), hexc("0e6a3a"), hexc("064a28"))
        k = 0
        for row in range(5):
            for j in range(row + 1):
                bx = cx + (j - row / 2) * 2 * rr_ * 1.02
                by = 36 + row * rr_ * 1.76
                col = colours[k % len(colours)]
                k += 1
                cv.fill(cv.shape(ell(bx, by, rr_)), hexc(col), tuple(c * 0.45 for c in hexc(col)[:3]) + (1,), (by - rr_) / h, (by + rr_) / h)
                cv.fill(cv.shape(ell(bx, by, rr_ * 0.42)), (0.97, 0.97, 0.95, 0.95))
                cv.fill(cv.shape(ell(bx - rr_ * 0.38, by - rr_ * 0.45, rr_ * 0.22)), (1, 1, 1, 0.55))
    elif index == 6:  # shopping bag with an 8-ball
        handle = lambda d, s: d.arc([(cx - 34) * s, 6 * s, (cx + 34) * s, 70 * s], 180, 360, fill=255, width=9 * s)
        metal(cv, cv.shape(handle), hexc("e6d2ff"), hexc("8a5ad0"), hexc("2a1050"))
        metal(cv, cv.shape(poly([(cx - 70, 40), (cx + 70, 40), (cx + 80, 154), (cx - 80, 154)])), hexc("b482ff"), hexc("5a1ec0"), hexc("22084a"), 0.25, 0.96)
        paste_ball(cv, font_path, cx, 100, 66)
    elif index == 7:  # gift box
        metal(cv, cv.shape(rrect(cx - 64, 62, cx + 64, 146, 8)), hexc("4fe08a"), hexc("0e8a44"), hexc("063a1c"), 0.4, 0.97)
        metal(cv, cv.shape(rrect(cx - 72, 44, cx + 72, 74, 8)), hexc("7af0a8"), hexc("18a85a"), hexc("063a1c"), 0.28, 0.5)
        metal(cv, cv.shape(rrect(cx - 12, 44, cx + 12, 146, 2)), hexc("ffe070"), hexc("e09010"), hexc("6a3a00"), 0.28, 0.97, gloss=False)
        for sgn in (-1, 1):
            metal(cv, cv.shape(poly([(cx, 44), (cx + sgn * 52, 6), (cx + sgn * 60, 38)])), hexc("ffe070"), hexc("e09010"), hexc("6a3a00"), 0, 0.3)
        metal(cv, cv.shape(ell(cx, 42, 12)), hexc("fff0a0"), hexc("e09010"), hexc("6a3a00"))
    elif index == 8:  # medal with a star
        for sgn in (-1, 1):
            cv.fill(cv.shape(poly([(cx + sgn * 6, 0), (cx + sgn * 36, 0), (cx + sgn * 16, 56), (cx - sgn * 10, 56)])), hexc("2a6aff") if sgn < 0 else hexc("ff3a4a"), hexc("143a9a") if sgn < 0 else hexc("9a1a24"))
        metal(cv, cv.shape(ell(cx, 84, 40)), gl, gd, grim, 0.35, 1)
        metal(cv, cv.shape(poly(star_points(cx, 86, 24, 10))), hexc("fff8d0"), hexc("f0b020"), hexc("8a5a00"), 0.5, 0.9, rim_w=ES + 1)
    elif index == 9:  # rosette with an 8-ball
        for sgn in (-1, 1):
            cv.fill(cv.shape(poly([(cx + sgn * 4, 60), (cx + sgn * 30, 60), (cx + sgn * 26, 126), (cx + sgn * 15, 112), (cx + sgn * 4, 126)])), hexc("2a8aff"), hexc("103a8a"))
        petals = poly([(cx + 46 * math.cos(2 * math.pi * k / 32) * (1 if k % 2 else 0.86), 48 + 46 * math.sin(2 * math.pi * k / 32) * (1 if k % 2 else 0.86)) for k in range(32)])
        metal(cv, cv.shape(petals), hexc("6ab0ff"), hexc("1a4ab0"), hexc("0a1a4a"))
        metal(cv, cv.shape(ell(cx, 48, 34)), gl, gd, grim)
        paste_ball(cv, font_path, cx, 48, 50)
    elif index == 10:  # shield with a crown
        shield = poly([(cx - 40, 34), (cx + 40, 34), (cx + 40, 66), (cx, 106), (cx - 40, 66)])
        metal(cv, cv.shape(shield), hexc("5aa0ff"), hexc("1a3aa0"), hexc("0a1440"), 0.3, 0.96)
        cv.fill(cv.shape(poly([(cx - 4, 40), (cx + 4, 40), (cx + 4, 96), (cx - 4, 96)])), (1, 1, 1, 0.25))
        crown = poly([(cx - 32, 30), (cx - 36, 4), (cx - 18, 18), (cx, 0), (cx + 18, 18), (cx + 36, 4), (cx + 32, 30)])
        metal(cv, cv.shape(crown), gl, gd, grim, 0, 0.3)
        for dx in (-36, 0, 36):
            cv.fill(cv.shape(ell(cx + dx, 4 if dx else 2, 4)), hexc("ff4a5a"))
    elif index == 11:  # target with a dart
        for k, col in enumerate(["ffffff", "e8262b", "ffffff", "e8262b", "ffcc00"]):
            r = 46 - 9 * k
            cv.fill(cv.shape(ell(cx - 4, 76, r)), hexc(col), tuple(c * 0.75 for c in hexc(col)[:3]) + (1,), 0.3, 1)
        cv.fill(cv.shape(lambda d, s: d.ellipse([(cx - 50) * s, 26 * s, (cx + 42) * s, 126 * s], outline=255, width=3 * s)), hexc("3a1a0a"))
        cv.fill(cv.shape(lambda d, s: d.line([(cx - 4) * s, 76 * s, (cx + 36) * s, 20 * s], fill=255, width=5 * s)), hexc("e0e4ee"))
        cv.fill(cv.shape(poly([(cx + 30, 26), (cx + 48, 4), (cx + 46, 22), (cx + 38, 32)])), hexc("2a8aff"))
    return cv.image()


def league_badge(i, font_path):
    """Bronze, silver and gold shields with a star; a winged shield; a crystal; gems."""
    cv = Canvas(200, 220)
    cx = 100
    shield = poly([(cx - 70, 40), (cx, 18), (cx + 70, 40), (cx + 66, 120), (cx, 200), (cx - 66, 120)])
    wing = lambda sgn, col: metal(cv, cv.shape(poly([(cx + sgn * 40, 70), (cx + sgn * 98, 30), (cx + sgn * 92, 70),
                                                      (cx + sgn * 98, 80), (cx + sgn * 84, 110), (cx + sgn * 90, 118),
                                                      (cx + sgn * 60, 150), (cx + sgn * 40, 130)])), *col, 0.1, 0.7)
    if i <= 2:
        col = [BRONZE, SILVER, GOLD][i]
        metal(cv, cv.shape(shield), *col, 0.08, 0.92)
        cv.fill(cv.shape(poly([(cx - 54, 48), (cx, 32), (cx + 54, 48), (cx + 50, 116), (cx, 182), (cx - 50, 116)])),
                hexc("1e2a5a"), hexc("0a1030"))
        metal(cv, cv.shape(poly(star_points(cx, 98, 44, 19))), *col, 0.25, 0.7, rim_w=ES + 1)
    elif i == 3:
        wing(-1, (hexc("ffffff"), hexc("a6e4ea"), hexc("2a6a78")))
        wing(1, (hexc("ffffff"), hexc("a6e4ea"), hexc("2a6a78")))
        metal(cv, cv.shape(shield), hexc("e8fbff"), hexc("78c8d6"), hexc("1e5a66"), 0.08, 0.92)
        metal(cv, cv.shape(poly(star_points(cx, 98, 40, 17))), hexc("ffffff"), hexc("6ad8e4"), hexc("1e5a66"), 0.25, 0.7, rim_w=ES + 1)
    elif i == 4:
        gem = [(cx, 10), (cx + 74, 76), (cx, 210), (cx - 74, 76)]
        metal(cv, cv.shape(poly(gem)), hexc("cfe4ff"), hexc("2a6aff"), hexc("0a1a5a"), 0.05, 0.95)
        cv.fill(cv.shape(poly([(cx, 10), (cx + 74, 76), (cx, 76)])), (1, 1, 1, 0.35))
        cv.fill(cv.shape(poly([(cx - 74, 76), (cx, 76), (cx, 210)])), (0, 0.05, 0.3, 0.3))
        cv.fill(cv.shape(poly([(cx - 30, 76), (cx, 40), (cx + 30, 76), (cx, 150)])), (1, 1, 1, 0.22))
    else:
        if i == 5:
            wing(-1, GOLD)
            wing(1, GOLD)
            top, mid, edge = hexc("f0c8ff"), hexc("8a2ad8"), hexc("2a0a4a")
        else:
            top, mid, edge = hexc("ffc0b0"), hexc("e02a2a"), hexc("4a0808")
        gem = [(cx - 46, 60), (cx + 46, 60), (cx + 70, 100), (cx, 200), (cx - 70, 100)]
        metal(cv, cv.shape(poly(gem)), top, mid, edge, 0.25, 0.95)
        cv.fill(cv.shape(poly([(cx - 46, 60), (cx + 46, 60), (cx + 70, 100), (cx - 70, 100)])), (1, 1, 1, 0.3))
        cv.fill(cv.shape(poly([(cx - 20, 100), (cx + 20, 100), (cx, 180)])), (1, 1, 1, 0.18))
        if i == 6:
            crown = poly([(cx - 46, 56), (cx - 52, 10), (cx - 24, 32), (cx, 4), (cx + 24, 32), (cx + 52, 10), (cx + 46, 56)])
            metal(cv, cv.shape(crown), *GOLD, 0, 0.28)
            for dx, dy in ((-52, 10), (0, 4), (52, 10)):
                cv.fill(cv.shape(ell(cx + dx, dy + 2, 6)), hexc("fff4c0"))
    return cv.image()


def emblems(font_path, out):
    os.makedirs(os.path.join(out, "rings"), exist_ok=True)
    os.makedirs(os.path.join(out, "badges"), exist_ok=True)
    os.makedirs(os.path.join(out, "deco"), exist_ok=True)
    for i in range(21):
        ring_emblem(i, font_path).save(os.path.join(out, "rings", f"ring_{i}.png"), optimize=True)
    for i in range(12):
        badge(i, font_path).save(os.path.join(out, "badges", f"badge_{i:02}.png"), optimize=True)
    for i in range(7):
        league_badge(i, font_path).save(os.path.join(out, "deco", f"league_{i}.png"), optimize=True)


# ---------------------------------------------------------------------------
# Picture cues: tall pictures, tip on the top row, 4 px per centimetre of the
# 140 cm cue. Each has the same build (chalk tip, ferrule, a tapering shaft, a
# joint ring and a bumper) dressed in its own theme and accent colour.

CUES = [  # width, accent, theme
    (61, "8cd2ff", "frost"), (73, "be64ff", "arcane"), (59, "ff8c28", "dragon"),
    (57, "6eb4ff", "storm"), (70, "a078ff", "cosmos"), (52, "ebf5ff", "diamond"),
    (60, "5aeb78", "serpent"), (60, "ff4646", "sword"), (63, "a0f55a", "vine"),
    (48, "ff46e1", "skull"),
]
CUE_H = 560
HILT = 151  # the sword's cross-guard: 37.8 cm from the tip


def shaft_points(w, y0, y1, hw0, hw1, steps=24):
    left, right = [], []
    for i in range(steps + 1):
        y = y0 + (y1 - y0) * i / steps
        hw = hw0 + (hw1 - hw0) * i / steps
        left.append((w / 2 - hw, y))
        right.append((w / 2 + hw, y))
    return left + right[::-1]


def shaft_hw(w, y):
    return w * (0.13 + 0.17 * (y / CUE_H))


def cylinder(cv, w, y0, y1, c_mid, c_edge, c_light=None):
    """Shades a vertical stretch of the shaft as a lit round body: dark edges, a light line."""
    hw0, hw1 = shaft_hw(w, y0), shaft_hw(w, y1)
    body = cv.shape(poly(shaft_points(w, y0, y1, hw0, hw1)))
    cv.fill(body, c_edge)
    cv.fill(cv.shape(poly(shaft_points(w, y0, y1, hw0 * 0.72, hw1 * 0.72))), c_mid)
    cv.fill(cv.shape(poly(shaft_points(w, y0, y1, hw0 * 0.42, hw1 * 0.42))), c_mid)
    # The light line sits left of the axis, as if lit from the upper left.
    lx = lambda y, f: w / 2 - shaft_hw(w, y) * f
    pts = [(lx(y0, 0.55), y0), (lx(y1, 0.55), y1), (lx(y1, 0.25), y1), (lx(y0, 0.25), y0)]
    cv.fill(cv.shape(poly(pts)), c_light or (1, 1, 1, 0.35))
    return body


def band(cv, w, y, h, c_top, c_bot):
    hw = shaft_hw(w, y + h) + 1.2
    cv.fill(cv.shape(rrect(w / 2 - hw, y, w / 2 + hw, y + h, 1.5)), c_top, c_bot, y / CUE_H, (y + h) / CUE_H)


def glow(cv, cx, cy, r, colour, a=0.55):
    for k in range(6, 0, -1):
        cv.fill(cv.shape(ell(cx, cy, r * k / 6)), colour[:3] + (a / 6 * 1.4,))


def gem(cv, cx, cy, rx, ry, light, dark):
    pts = [(cx, cy - ry), (cx + rx, cy), (cx, cy + ry), (cx - rx, cy)]
    metal(cv, cv.shape(poly(pts)), light, dark, hexc("101018"), cy / CUE_H - 0.01, cy / CUE_H + 0.01, rim_w=3)
    cv.fill(cv.shape(poly([(cx, cy - ry), (cx + rx * 0.5, cy - ry * 0.2), (cx - rx * 0.3, cy)])), (1, 1, 1, 0.55))


def cue_picture(k):
    w, accent_hex, theme = CUES[k]
    acc = hexc(accent_hex)
    dk = tuple(c * 0.25 for c in acc[:3]) + (1.0,)
    cv = Canvas(w, CUE_H)
    cx = w / 2
    rng = np.random.default_rng(100 + k)
    joint = 300  # where the butt starts
    # Shaft colours per theme: (shaft mid, shaft edge, butt mid, butt edge).
    looks = {
        "frost": ("e8f6ff", "5a9ac8", "3a7ab8", "0e2a4a"),
        "arcane": ("d8c8ea", "6a4a8a", "3a1a5a", "12041e"),
        "dragon": ("f2d2a0", "9a5a2a", "8a1a0a", "2a0602"),
        "storm": ("dde4ee", "6a7a90", "2a3a5a", "0a1020"),
        "cosmos": ("d8d0f0", "5a4a8a", "1a1040", "05020e"),
        "diamond": ("f6f8fc", "8a94a6", "c8d0dc", "4a5262"),
        "serpent": ("e0e8c8", "6a7a4a", "1a5a2a", "04200a"),
        "sword": ("f4f6f8", "8a929e", "4a2a1a", "1a0a04"),
        "vine": ("ecd6a8", "8a6a3a", "6a4218", "2a1604"),
        "skull": ("3a3a44", "101016", "1a1a22", "050508"),
    }[theme]
    if theme == "sword":
        # The blade from the tip to the guard: a long point, a fuller down the middle.
        hwb = w * 0.2
        blade = [(cx, 0), (cx + hwb * 0.55, 26), (cx + hwb, 70), (cx + hwb, HILT), (cx - hwb, HILT), (cx - hwb, 70), (cx - hwb * 0.55, 26)]
        metal(cv, cv.shape(poly(blade)), hexc("ffffff"), hexc("9aa4b4"), hexc("3a4252"), 0, HILT / CUE_H, gloss=False, rim_w=5)
        cv.fill(cv.shape(poly([(cx, 20), (cx + 1.6, 60), (cx + 1.6, HILT - 6), (cx - 1.6, HILT - 6), (cx - 1.6, 60)])), hexc("6a7488"))
        cv.fill(cv.shape(poly([(cx - hwb * 0.9, 70), (cx - 2.5, 70), (cx - 2.5, HILT - 2), (cx - hwb * 0.9, HILT - 2)])), (1, 1, 1, 0.35))
        glow(cv, cx, HILT, w * 0.42, acc, 0.5)
        cv.fill(cv.shape(rrect(cx - w * 0.47, HILT - 5, cx + w * 0.47, HILT + 5, 4)), hexc("ffe88a"), hexc("8a5a06"), (HILT - 5) / CUE_H, (HILT + 5) / CUE_H)
        for sx in (-1, 1):
            cv.fill(cv.shape(ell(cx + sx * w * 0.45, HILT, 4.5)), hexc("ffe88a"), hexc("a06a10"), (HILT - 5) / CUE_H, (HILT + 5) / CUE_H)
        gem(cv, cx, HILT, 5, 7, hexc("ff9a9a"), hexc("b01010"))
        start = HILT + 5
    else:
        # Chalk-blue tip and the white ferrule.
        cv.fill(cv.shape(rrect(cx - shaft_hw(w, 0) + 0.5, 0, cx + shaft_hw(w, 0) - 0.5, 7, 2)), hexc("4aa0e8"), hexc("2a6ab0"), 0, 7 / CUE_H)
        cylinder(cv, w, 7, 22, hexc("fbfbf6"), hexc("b8b8b0"))
        start = 22
    cylinder(cv, w, start, joint, hexc(looks[0]), hexc(looks[1]))
    band(cv, w, joint - 4, 8, hexc("f4f4f4"), hexc("7a7a80"))
    cylinder(cv, w, joint + 4, CUE_H - 12, hexc(looks[2]), hexc(looks[3]), (1, 1, 1, 0.18))
    # The bumper.
    cv.fill(cv.shape(rrect(cx - shaft_hw(w, CUE_H) + 1, CUE_H - 13, cx + shaft_hw(w, CUE_H) - 1, CUE_H - 0.5, 3)), hexc("2a2a2a"), hexc("0a0a0a"), (CUE_H - 13) / CUE_H, 1)
    band(cv, w, CUE_H - 16, 4, acc, dk)
    # Theme dressing, mostly on the butt where the cue is thickest.
    if theme == "frost":
        for y in range(330, 540, 34):
            for sx in (-1, 1):
                bx = cx + sx * (shaft_hw(w, y) + 2)
                pts = [(bx, y - 14), (bx + sx * 9, y - 2), (bx + sx * 4, y + 10), (bx - sx * 3, y)]
                metal(cv, cv.shape(poly(pts)), hexc("ffffff"), hexc("8cd2ff"), hexc("1a5a9a"), (y - 14) / CUE_H, (y + 10) / CUE_H, rim_w=3)
        for y in range(60, 290, 46):
            cv.fill(cv.shape(poly(star_points(cx, y, 4, 1.3, 6))), (1, 1, 1, 0.85))
    elif theme == "arcane":
        for y in range(330, 540, 26):
            cv.fill(cv.shape(ell(cx, y, 5, 5)), acc[:3] + (0.9,))
            cv.fill(cv.shape(ell(cx, y, 2.6, 2.6)), hexc("1a0430"))
            cv.fill(cv.shape(poly([(cx - 1, y - 9), (cx + 1, y - 9), (cx + 1, y + 9), (cx - 1, y + 9)])), acc[:3] + (0.7,))
        for y in (joint - 18, CUE_H - 60):
            glow(cv, cx, y, w * 0.48, acc, 0.6)
            metal(cv, cv.shape(ell(cx, y, w * 0.2)), hexc("f0d8ff"), hexc("7a2ad0"), hexc("2a0a4a"), (y - 12) / CUE_H, (y + 12) / CUE_H)
    elif theme == "dragon":
        for y in range(320, 540, 10):
            for j in range(-2, 3):
                x = cx + j * 5 + (5 if (y // 10) % 2 else 0) - 2.5
                if abs(x - cx) < shaft_hw(w, y) - 3:
                    cv.fill(cv.shape(ell(x, y, 2.6, 3.4)), hexc("ffb040", 0.55), hexc("ff4010", 0.45), (y - 3) / CUE_H, (y + 3) / CUE_H)
        for i in range(9):
            y = 520 - i * 30 - rng.uniform(0, 8)
            for sx in (-1, 1):
                bx = cx + sx * shaft_hw(w, y)
                hgt = 36 - i * 2.5
                pts = [(bx - sx * 2, y + 8), (bx + sx * 8, y - hgt * 0.35), (bx + sx * 3, y - hgt), (bx + sx * 1, y - hgt * 0.45), (bx - sx * 3, y - 4)]
                cv.fill(cv.shape(poly(pts)), hexc("fff060", 0.95), hexc("ff3a0a", 0.9), (y - hgt) / CUE_H, (y + 8) / CUE_H)
    elif theme == "storm":
        for y0 in (70, 330, 440):
            pts, y, x = [], y0, cx
            for i in range(6):
                pts.append((x, y))
                y += 14
                x = cx + (4 if i % 2 == 0 else -4)
            for a, b_ in zip(pts, pts[1:]):
                seg = [(a[0] - 1.6, a[1]), (a[0] + 1.6, a[1]), (b_[0] + 1.6, b_[1]), (b_[0] - 1.6, b_[1])]
                cv.fill(cv.shape(poly(seg)), acc[:3] + (0.5,))
                seg = [(a[0] - 0.7, a[1]), (a[0] + 0.7, a[1]), (b_[0] + 0.7, b_[1]), (b_[0] - 0.7, b_[1])]
                cv.fill(cv.shape(poly(seg)), hexc("f2faff"))
        for y in (joint - 16, CUE_H - 40):
            for sx in (-1, 1):
                bx = cx + sx * (shaft_hw(w, y) + 1)
                pts = [(bx, y - 10), (bx + sx * 10, y - 14), (bx + sx * 5, y - 2), (bx + sx * 12, y + 2), (bx, y + 10)]
                metal(cv, cv.shape(poly(pts)), hexc("e8f2ff"), hexc("5a8ad8"), hexc("0e2250"), (y - 14) / CUE_H, (y + 10) / CUE_H, rim_w=3)
    elif theme == "cosmos":
        for _ in range(60):
            y = rng.uniform(310, 540)
            x = cx + rng.uniform(-1, 1) * (shaft_hw(w, y) - 3)
            cv.fill(cv.shape(ell(x, y, rng.uniform(0.4, 1.1))), (1, 1, 1, rng.uniform(0.5, 1)))
        for y, r_, c in ((400, 9, ("ffb0d0", "a03a8a")), (490, 7, ("a0d8ff", "2a5aa8"))):
            glow(cv, cx, y, w * 0.45, acc, 0.45)
            metal(cv, cv.shape(ell(cx, y, r_)), hexc(c[0]), hexc(c[1]), hexc("100828"), (y - r_) / CUE_H, (y + r_) / CUE_H)
            cv.fill(cv.shape(ell(cx, y, w * 0.44, 2.4)), hexc("fff0c0", 0.85))
            cv.fill(cv.shape(ell(cx, y, w * 0.3, 1.2)), hexc("1a1040"))
        cv.fill(cv.shape(poly(star_points(cx, 120, 5, 1.4, 4))), (1, 1, 1, 0.9))
    elif theme == "diamond":
        for y in range(330, 540, 30):
            gem(cv, cx, y, shaft_hw(w, y) - 2, 11, hexc("ffffff"), hexc("8ab8e8"))
        for y in (joint - 30, 100):
            gem(cv, cx, y, shaft_hw(w, y) + 3, 9, hexc("ffffff"), hexc("a0c8f0"))
    elif theme == "serpent":
        pts_l, pts_r = [], []
        for i in range(90):
            y = 300 + i * 2.6
            x = cx + math.sin(i / 90 * 5 * math.pi) * (shaft_hw(w, y) - 1)
            pts_l.append((x - 4, y))
            pts_r.append((x + 4, y))
        body = poly(pts_l + pts_r[::-1])
        metal(cv, cv.shape(body), hexc("c8ff90"), hexc("2a8a3a"), hexc("0a2a10"), 0.5, 1.0, rim_w=3)
        hy = 292
        head = [(cx, hy - 22), (cx + 10, hy - 6), (cx + 7, hy + 6), (cx - 7, hy + 6), (cx - 10, hy - 6)]
        metal(cv, cv.shape(poly(head)), hexc("c8ff90"), hexc("2a8a3a"), hexc("0a2a10"), (hy - 22) / CUE_H, (hy + 6) / CUE_H, rim_w=3)
        for sx in (-1, 1):
            cv.fill(cv.shape(ell(cx + sx * 4, hy - 5, 2, 2.6)), hexc("ffe040"))
            cv.fill(cv.shape(ell(cx + sx * 4, hy - 5, 0.7, 2)), hexc("101000"))
    elif theme == "vine":
        for i in range(120):
            y = 40 + i * 4.2
            x = cx + math.sin(i / 120 * 9 * math.pi) * (shaft_hw(w, y) - 1)
            cv.fill(cv.shape(ell(x, y, 1.8)), hexc("4aa02a"))
            if i % 7 == 3:
                sx = 1 if math.cos(i / 120 * 9 * math.pi) > 0 else -1
                leaf = [(x, y), (x + sx * 7, y - 6), (x + sx * 14, y - 3), (x + sx * 7, y + 2)]
                cv.fill(cv.shape(poly(leaf)), hexc("c8ff70"), hexc("3a9a1a"), (y - 6) / CUE_H, (y + 2) / CUE_H)
    elif theme == "skull":
        for y in range(320, 540, 12):
            off = (y // 12) % 3 - 1
            cv.fill(cv.shape(poly([(cx + off * 3 - 0.6, y), (cx + off * 3 + 0.6, y), (cx + off * 3 + 0.6, y + 8), (cx + off * 3 - 0.6, y + 8)])), acc[:3] + (0.9,))
            cv.fill(cv.shape(ell(cx + off * 3, y + 9, 1.3)), hexc("40f0ff"))
        for y in range(40, 290, 40):
            cv.fill(cv.shape(poly([(cx - 0.5, y), (cx + 0.5, y), (cx + 0.5, y + 22), (cx - 0.5, y + 22)])), acc[:3] + (0.8,))
        sy = joint - 26
        glow(cv, cx, sy, w * 0.5, acc, 0.5)
        cv.fill(cv.shape(ell(cx, sy - 3, w * 0.34, w * 0.32)), hexc("f4f0f8"), hexc("9a90aa"), (sy - 18) / CUE_H, (sy + 12) / CUE_H)
        cv.fill(cv.shape(rrect(cx - w * 0.2, sy + 4, cx + w * 0.2, sy + 14, 2)), hexc("e0d8ea"), hexc("8a809a"), sy / CUE_H, (sy + 14) / CUE_H)
        for sx in (-1, 1):
            cv.fill(cv.shape(ell(cx + sx * w * 0.13, sy - 2, w * 0.1, w * 0.11)), hexc("ff46e1"))
            cv.fill(cv.shape(ell(cx + sx * w * 0.13, sy - 2, w * 0.04)), hexc("ffffff"))
        for j in range(-2, 3):
            cv.fill(cv.shape(poly([(cx + j * 3 - 0.5, sy + 8), (cx + j * 3 + 0.5, sy + 8), (cx + j * 3 + 0.5, sy + 14), (cx + j * 3 - 0.5, sy + 14)])), hexc("2a2030"))
    im = cv.image(shadow=False)
    return im


# ---------------------------------------------------------------------------
# Avatar frames: a ring whose hole sits exactly on the hole table's circle,
# dressed per kind; everything inside the hole stays fully transparent.

FRAME_HOLES = [  # kind, cx, cy, r (fractions of the side)
    (1, 0.4961, 0.5508, 0.3379), (2, 0.5039, 0.5117, 0.3633), (3, 0.5020, 0.5254, 0.3418),
    (4, 0.5000, 0.5449, 0.3271), (5, 0.5000, 0.5137, 0.3037), (6, 0.4980, 0.5078, 0.2979),
    (7, 0.5020, 0.5234, 0.3564), (8, 0.4980, 0.4902, 0.3008),
]
FRAME_SIDE = 256


def annulus(cv, cx, cy, r0, r1):
    return np.clip(cv.shape(ell(cx, cy, r1)) - cv.shape(ell(cx, cy, r0)), 0, 1)


def wing(cv, cx, cy, r, side, light, dark, rim):
    """A swept wing of five feathers beside the ring."""
    for f in range(5):
        a = math.radians(200 - f * 18) if side < 0 else math.radians(-20 + f * 18)
        base = (cx + side * r * 0.92, cy - 4 + f * 7)
        ln = r * (1.05 - f * 0.14)
        ang = math.radians(-35 + f * 16)
        tipx = base[0] + side * ln * math.cos(ang)
        tipy = base[1] + ln * math.sin(ang)
        nx, ny = -math.sin(ang) * 9, math.cos(ang) * 9
        pts = [(base[0], base[1] - 6), (tipx, tipy), (base[0] + side * 6 + nx * 0, base[1] + 10)]
        pts = [(base[0], base[1] - 7), ((base[0] + tipx) / 2 - side * nx * 0.2, (base[1] + tipy) / 2 - ny), (tipx, tipy), ((base[0] + tipx) / 2, (base[1] + tipy) / 2 + 6), (base[0], base[1] + 8)]
        metal(cv, cv.shape(poly(pts)), light, dark, rim, (cy - r) / FRAME_SIDE, (cy + r * 0.6) / FRAME_SIDE, gloss=False, rim_w=7)


def frame_picture(kind):
    _, fx, fy, fr = FRAME_HOLES[kind - 1]
    S = FRAME_SIDE
    cx, cy, r = fx * S, fy * S, fr * S
    cv = Canvas(S, S)
    band_w = {1: 14, 2: 13, 3: 14, 4: 13, 5: 12, 6: 12, 7: 12, 8: 13}[kind]
    metals = {1: BRONZE, 2: SILVER, 3: GOLD, 4: (hexc("ffe070"), hexc("e04a10"), hexc("4a0a02")),
              5: (hexc("ffffff"), hexc("a8c8e8"), hexc("2a3a5a")), 6: (hexc("8a6a8a"), hexc("2a0a1a"), hexc("0a0206")),
              7: (hexc("e0ecff"), hexc("3a5ad0"), hexc("0a1440")), 8: GOLD}
    light, dark, rim = metals[kind]
    # Dressing that lies behind the band.
    if kind == 4:
        for i in range(22):
            a = math.pi * (0.05 + 0.9 * i / 21)
            for lay, (c0, c1, sc) in enumerate(((hexc("ff3a0a"), hexc("ff9020"), 1.0), (hexc("ffb020"), hexc("fff080"), 0.62))):
                ln = (22 + 16 * abs(math.sin(i * 2.3))) * sc
                bx, by = cx + (r + band_w * 0.6) * math.cos(a), cy - (r + band_w * 0.6) * math.sin(a)
                tx, ty = cx + (r + band_w + ln) * math.cos(a + 0.12), cy - (r + band_w + ln) * math.sin(a + 0.12)
                nx, ny = -math.sin(a) * 7 * sc, -math.cos(a) * 7 * sc
                cv.fill(cv.shape(poly([(bx - nx, by - ny), (tx, ty), (bx + nx, by + ny)])), c0, c1, ty / S, by / S)
    if kind in (5, 8):
        wl, wd, wr = (hexc("ffffff"), hexc("b8cce0"), hexc("3a4a62")) if kind == 5 else GOLD
        for side in (-1, 1):
            wing(cv, cx, cy, r, side, wl, wd, wr)
    if kind == 6:
        for side in (-1, 1):
            # A curved horn: a centre line rising out of the ring and bending inwards, tapering to a point.
            base_a = math.radians(58)
            bx, by = cx + side * (r + band_w * 0.5) * math.cos(base_a), cy - (r + band_w * 0.5) * math.sin(base_a)
            line = []
            for i in range(25):
                t = i / 24
                line.append((bx + side * (28 * t - 10 * t * t), by - 62 * t + 8 * t * t * t))
            left, right = [], []
            for i, (x, y) in enumerate(line):
                x2, y2 = line[min(i + 1, 24)]
                x1, y1 = line[max(i - 1, 0)]
                tx, ty = x2 - x1, y2 - y1
                n = math.hypot(tx, ty) or 1
                nx, ny = -ty / n, tx / n
                wdt = 15 * (1 - i / 24) ** 0.9 + 0.3
                left.append((x + nx * wdt, y + ny * wdt))
                right.append((x - nx * wdt, y - ny * wdt))
            metal(cv, cv.shape(poly(left + right[::-1])), hexc("fff0e0"), hexc("8a5a4a"), hexc("2a0a0a"), (by - 62) / S, by / S, rim_w=5)
            for j in range(1, 4):
                x, y = line[j * 5]
                wdt = 15 * (1 - j * 5 / 24) ** 0.9
                cv.fill(cv.shape(ell(x, y, wdt * 0.95, 1.1)), hexc("3a1a12", 0.5))
    band = annulus(cv, cx, cy, r, r + band_w)
    metal(cv, band, light, dark, rim, (cy - r - band_w) / S, (cy + r + band_w) / S, rim_w=7)
    # Dressing over the band.
    if kind == 1:
        for i in range(16):
            a = 2 * math.pi * i / 16
            cv.fill(cv.shape(ell(cx + (r + band_w / 2) * math.cos(a), cy + (r + band_w / 2) * math.sin(a), 2.2)), hexc("5a2a0a", 0.8))
    if kind == 2:
        for i in range(12):
            a = 2 * math.pi * i / 12 + math.pi / 12
            px_, py_ = cx + (r + band_w / 2) * math.cos(a), cy + (r + band_w / 2) * math.sin(a)
            metal(cv, cv.shape(ell(px_, py_, 4)), hexc("ffffff"), hexc("8a94a6"), hexc("2a3242"), (py_ - 4) / S, (py_ + 4) / S, rim_w=3)
    if kind == 3:
        top = cy - r - band_w + 4
        crown = [(cx - 44, top), (cx - 52, top - 26), (cx - 24, top - 12), (cx, top - 30), (cx + 24, top - 12), (cx + 52, top - 26), (cx + 44, top)]
        metal(cv, cv.shape(poly(crown)), *GOLD, (top - 30) / S, top / S, rim_w=7)
        for dx, dy in ((-52, -26), (0, -30), (52, -26)):
            cv.fill(cv.shape(ell(cx + dx, top + dy, 5)), hexc("fff4c0"))
        gem(cv, cx, top - 10, 7, 8, hexc("ff9a9a"), hexc("b01010"))
        for dx in (-28, 28):
            gem(cv, cx + dx, top - 5, 4, 5, hexc("a0d0ff"), hexc("1a4ab0"))
    if kind == 5 or kind == 8:
        gem(cv, cx, cy + r + band_w / 2, 7, 9, hexc("a0f0ff") if kind == 5 else hexc("ff9a9a"), hexc("1a6ab0") if kind == 5 else hexc("b01010"))
    if kind == 6:
        for i in range(8):
            a = math.pi * (0.15 + 0.7 * i / 7)
            px_, py_ = cx + (r + band_w / 2) * math.cos(a), cy + (r + band_w / 2) * math.sin(a)
            cv.fill(cv.shape(poly(star_points(px_, py_, 4, 1.6, 4, 45))), hexc("ff3a3a"))
    if kind == 7:
        for i in range(7):
            a = math.pi * (1.1 + 0.8 * i / 6)
            rr = r + band_w + (10 if i % 2 else 4)
            px_, py_ = cx + rr * math.cos(a), cy + rr * math.sin(a)
            sz = 13 if i % 2 == 0 else 9
            metal(cv, cv.shape(poly(star_points(px_, py_, sz, sz * 0.45))), hexc("fff8c0"), hexc("f0a010"), hexc("5a3a02"), (py_ - sz) / S, (py_ + sz) / S, rim_w=3)
        for i in range(10):
            a = 2 * math.pi * i / 10
            cv.fill(cv.shape(poly(star_points(cx + (r + band_w / 2) * math.cos(a), cy + (r + band_w / 2) * math.sin(a), 3.2, 1.3, 4))), (1, 1, 1, 0.9))
    im = cv.image()
    # The hole stays empty whatever the shadow spread into it.
    a = np.asarray(im, dtype=np.uint8).copy()
    yy, xx = np.mgrid[0:S, 0:S]
    inside = (xx + 0.5 - cx) ** 2 + (yy + 0.5 - cy) ** 2 < (r - 0.5) ** 2
    a[inside] = 0
    return Image.fromarray(a, "RGBA")


def save_palette(im, path):
    """PNG with a palette and per-entry transparency; the last entry is kept
    fully clear for every pixel that is clear, so holes stay holes."""
    src = np.asarray(im, dtype=np.uint8)
    q = im.quantize(255, method=Image.FASTOCTREE, dither=Image.Dither.NONE)
    pal = q.getpalette(rawmode="RGBA")[: 255 * 4]
    pal += [0, 0, 0, 0] * (256 - len(pal) // 4)
    idx = np.array(q, dtype=np.uint8)
    idx[src[..., 3] == 0] = 255
    out = Image.fromarray(idx, "P")
    out.putpalette(pal, rawmode="RGBA")
    out.save(path, optimize=True)


def cues(out):
    os.makedirs(os.path.join(out, "cues"), exist_ok=True)
    for k in range(len(CUES)):
        save_palette(cue_picture(k), os.path.join(out, "cues", f"cue_{k}.png"))


def frames(out):
    os.makedirs(os.path.join(out, "deco"), exist_ok=True)
    for kind in range(1, 9):
        save_palette(frame_picture(kind), os.path.join(out, "deco", f"frame_{kind}.png"))
    lines = ["# рамка cx cy r — центр и радиус дыры кольца в долях стороны, собирает tools/make_pictures.py"]
    lines += [f"{k} {x:.4f} {y:.4f} {r:.4f}" for k, x, y, r in FRAME_HOLES]
    with open(os.path.join(out, "deco", "holes.txt"), "wb") as f:
        f.write(("\r\n".join(lines) + "\r\n").encode("utf-8"))


FAMILIES = ("halls", "icons", "emblems", "cues", "frames")


def main():
    lamps_path, font_path, out = sys.argv[1], sys.argv[2], sys.argv[3]
    families = sys.argv[4:] or FAMILIES
    rows = read_lamps(lamps_path)
    if "halls" in families:
        os.makedirs(os.path.join(out, "ui"), exist_ok=True)
        for key, style in STYLES.items():
            im = paint(key, rows[key], style)
            n = save_jpeg(im, os.path.join(out, "ui", key + ".jpg"))
            print(f"{key}.jpg {n} bytes")
    if "icons" in families:
        os.makedirs(os.path.join(out, "icons"), exist_ok=True)
        for size in (16, 32, 64):
            icon = eight_ball(size, font_path)
            with open(os.path.join(out, "icons", f"icon{size}.rgba"), "wb") as f:
                f.write(icon.tobytes())
    if "emblems" in families:
        emblems(font_path, out)
    if "cues" in families:
        cues(out)
    if "frames" in families:
        frames(out)


if __name__ == "__main__":
    main()

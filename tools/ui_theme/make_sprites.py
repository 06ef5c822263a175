#!/usr/bin/env python3
"""Draws the interface sprite sheets of Holdout and writes them with their JSON indexes.

    python3 tools/ui_theme/make_sprites.py

Writes assets/8_UI_Img_Prefab/UI.png + UI.json (panels, buttons, gauges, currency and heart icons),
Game_UI.png + .json (lobby boards, grade badges, item icons), Weapon_UI.png + .json (one picture per
weapon, drawn by its class) and assets/100_Image/UI.png + .json (loading pictures and the title).
Python standard library only: shapes are signed distances, anti-aliased by their distance to the
pixel centre, and the PNG is written with zlib and struct. The output is the same on every run.

Sprites whose name is in NINE_SLICE carry a "border" in pixels in the sheet JSON; an Image showing
them with "border" set keeps the corners unstretched.
"""
import json
import math
import pathlib
import struct
import zlib

ROOT = pathlib.Path(__file__).resolve().parent.parent.parent
ASSETS = ROOT / "assets"


# --- colours and shapes ---------------------------------------------------------------------------

def hexc(h, a=1.0):
    h = h.lstrip("#")
    return (int(h[0:2], 16) / 255, int(h[2:4], 16) / 255, int(h[4:6], 16) / 255, a)


def mix(c1, c2, t):
    t = max(0.0, min(1.0, t))
    return tuple(c1[i] + (c2[i] - c1[i]) * t for i in range(4))


def sd_round_box(px, py, cx, cy, hw, hh, r):
    qx = abs(px - cx) - hw + r
    qy = abs(py - cy) - hh + r
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - r


def sd_circle(px, py, cx, cy, r):
    return math.hypot(px - cx, py - cy) - r


def sd_segment(px, py, ax, ay, bx, by, r):
    pax, pay, bax, bay = px - ax, py - ay, bx - ax, by - ay
    h = max(0.0, min(1.0, (pax * bax + pay * bay) / (bax * bax + bay * bay or 1e-9)))
    return math.hypot(pax - bax * h, pay - bay * h) - r


def sd_polygon(px, py, pts):
    d = float("inf")
    inside = False
    n = len(pts)
    for i in range(n):
        ax, ay = pts[i]
        bx, by = pts[(i + 1) % n]
        d = min(d, sd_segment(px, py, ax, ay, bx, by, 0.0))
        if (ay > py) != (by > py) and px < (bx - ax) * (py - ay) / (by - ay) + ax:
            inside = not inside
    return -d if inside else d


def sd_heart(px, py, cx, cy, s):
    # Two circles and a point below, joined.
    x = (px - cx) / s
    y = (py - cy) / s
    d1 = math.hypot(x + 0.5, y + 0.25) - 0.55
    d2 = math.hypot(x - 0.5, y + 0.25) - 0.55
    tri = sd_polygon(x, y, [(-1.02, -0.05), (1.02, -0.05), (0.0, 1.05)])
    return min(d1, d2, tri) * s


def coverage(d):
    return max(0.0, min(1.0, 0.5 - d))


class Sprite:
    """An RGBA float image drawn shape by shape, 'over' compositing."""

    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(w * h)]

    def shape(self, sdf, color, bbox=None):
        """Fills where sdf(x, y) < 0; color is a tuple or a function (x, y) -> tuple."""
        x0, y0, x1, y1 = bbox or (0, 0, self.w, self.h)
        x0, y0 = max(0, int(x0)), max(0, int(y0))
        x1, y1 = min(self.w, int(math.ceil(x1))), min(self.h, int(math.ceil(y1)))
        for y in range(y0, y1):
            for x in range(x0, x1):
                cx, cy = x + 0.5, y + 0.5
                a = coverage(sdf(cx, cy))
                if a <= 0.0:
                    continue
                c = color(cx, cy) if callable(color) else color
                sa = c[3] * a
                p = self.px[y * self.w + x]
                da = p[3]
                oa = sa + da * (1 - sa)
                if oa <= 0:
                    continue
                for i in range(3):
                    p[i] = (c[i] * sa + p[i] * da * (1 - sa)) / oa
                p[3] = oa

    def blit_into(self, sheet, ox, oy):
        for y in range(self.h):
            row = sheet.px[(oy + y) * sheet.w + ox:(oy + y) * sheet.w + ox + self.w]
            for x in range(self.w):
                row[x][:] = self.px[y * self.w + x]


def write_png(path, img):
    raw = bytearray()
    for y in range(img.h):
        raw.append(0)
        for x in range(img.w):
            p = img.px[y * img.w + x]
            raw += bytes(int(round(max(0.0, min(1.0, v)) * 255)) for v in p)
    def chunk(tag, data):
        c = struct.pack(">I", len(data)) + tag + data
        return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", img.w, img.h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(png)


# --- a tiny block font for badges and the title -----------------------------------------------------

FONT = {
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "B": ["11110", "10001", "10001", "11110", "10001", "10001", "11110"],
    "C": ["01111", "10000", "10000", "10000", "10000", "10000", "01111"],
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "H": ["10001", "10001", "10001", "11111", "10001", "10001", "10001"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "U": ["10001", "10001", "10001", "10001", "10001", "10001", "01110"],
    "$": ["00100", "01111", "10100", "01110", "00101", "11110", "00100"],
    "+": ["00000", "00100", "00100", "11111", "00100", "00100", "00000"],
}


def text_sdf(text, x0, y0, cell, gap=1.0):
    """Signed distance of block letters: each lit cell a slightly rounded box."""
    boxes = []
    cx = x0
    for ch in text:
        rows = FONT[ch]
        for j, row in enumerate(rows):
            for i, bit in enumerate(row):
                if bit == "1":
                    boxes.append((cx + (i + 0.5) * cell, y0 + (j + 0.5) * cell))
        cx += (5 + gap) * cell
    half = cell * 0.5 + 0.35
    r = cell * 0.3

    def sdf(px, py):
        best = 1e9
        for bx, by in boxes:
            if abs(px - bx) < cell * 1.5 and abs(py - by) < cell * 1.5:
                best = min(best, sd_round_box(px, py, bx, by, half, half, r))
        return best
    width = len(text) * (5 + gap) * cell - gap * cell
    return sdf, width


def text_width(text, cell, gap=1.0):
    return len(text) * (5 + gap) * cell - gap * cell


# --- interface sprites ----------------------------------------------------------------------------------

NINE_SLICE = {}


def panel(w, h, r, fill_top, fill_bottom, border, border_w, name=None, slice_px=None):
    s = Sprite(w, h)
    cx, cy = w / 2, h / 2
    # soft drop shadow
    s.shape(lambda x, y: sd_round_box(x, y, cx, cy + 2, w / 2 - 2, h / 2 - 2, r), (0, 0, 0, 0.35))
    s.shape(lambda x, y: sd_round_box(x, y, cx, cy, w / 2 - 3, h / 2 - 4, r), border)
    s.shape(lambda x, y: sd_round_box(x, y, cx, cy, w / 2 - 3 - border_w, h / 2 - 4 - border_w, r - border_w),
            lambda x, y: mix(fill_top, fill_bottom, y / h))
    # a faint highlight along the top
    s.shape(lambda x, y: max(sd_round_box(x, y, cx, cy, w / 2 - 3 - border_w, h / 2 - 4 - border_w, r - border_w),
                             y - (4 + border_w + 2.5)), (1, 1, 1, 0.18))
    if name and slice_px:
        NINE_SLICE[name] = slice_px
    return s


def button(base, name):
    top = mix(base, (1, 1, 1, 1), 0.28)
    bottom = mix(base, (0, 0, 0, 1), 0.18)
    edge = mix(base, (0, 0, 0, 1), 0.45)
    w = h = 64
    s = Sprite(w, h)
    cx = w / 2
    s.shape(lambda x, y: sd_round_box(x, y, cx, 34, 29, 28, 15), (0, 0, 0, 0.35))
    s.shape(lambda x, y: sd_round_box(x, y, cx, 31, 29, 28, 15), edge)
    s.shape(lambda x, y: sd_round_box(x, y, cx, 30, 26.5, 25.5, 13), lambda x, y: mix(top, bottom, (y - 4) / 52))
    s.shape(lambda x, y: max(sd_round_box(x, y, cx, 30, 26.5, 25.5, 13), y - 18), (1, 1, 1, 0.22))
    NINE_SLICE[name] = 22
    return s


def icon_coin(fill, edge, mark="$"):
    s = Sprite(64, 64)
    s.shape(lambda x, y: sd_circle(x, y, 32, 34, 28), (0, 0, 0, 0.3))
    s.shape(lambda x, y: sd_circle(x, y, 32, 32, 28), edge)
    s.shape(lambda x, y: sd_circle(x, y, 32, 32, 24), lambda x, y: mix(mix(fill, (1, 1, 1, 1), 0.35), fill, (y - 8) / 40))
    s.shape(lambda x, y: abs(sd_circle(x, y, 32, 32, 19)) - 1.2, mix(edge, fill, 0.3))
    sdf, width = text_sdf(mark, 0, 0, 4.2)
    ox, oy = 32 - width / 2, 32 - 3.5 * 4.2
    s.shape(lambda x, y: sdf(x - ox, y - oy), mix(edge, (0, 0, 0, 1), 0.2))
    s.shape(lambda x, y: max(sd_circle(x, y, 24, 20, 8), -sd_circle(x, y, 32, 32, 24) - 30), (1, 1, 1, 0.35))
    return s


def icon_gold():
    s = Sprite(64, 64)
    bar_light, bar = hexc("#ffe27a"), hexc("#e0a21c")
    edge = hexc("#8a5a08")

    def bar_shape(cx, cy):
        pts = [(cx - 15, cy + 8), (cx + 15, cy + 8), (cx + 10, cy - 8), (cx - 10, cy - 8)]
        return lambda x, y: sd_polygon(x, y, pts) - 1.5
    for cx, cy in ((18, 46), (46, 46), (32, 28)):
        f = bar_shape(cx, cy)
        s.shape(lambda x, y, f=f: f(x, y + 2) - 0.5, (0, 0, 0, 0.25))
        s.shape(lambda x, y, f=f: f(x, y) - 1.5, edge)
        s.shape(f, lambda x, y, cy=cy: mix(bar_light, bar, (y - cy + 8) / 16))
        s.shape(lambda x, y, f=f, cy=cy: max(f(x, y), y - (cy - 4)), (1, 1, 1, 0.35))
    return s


def icon_gem():
    s = Sprite(64, 64)
    outline = [(14, 24), (22, 12), (42, 12), (50, 24), (32, 54)]
    s.shape(lambda x, y: sd_polygon(x, y - 2, outline), (0, 0, 0, 0.3))
    s.shape(lambda x, y: sd_polygon(x, y, outline) - 1.5, hexc("#0b4a7a"))
    s.shape(lambda x, y: sd_polygon(x, y, outline), lambda x, y: mix(hexc("#8ee8ff"), hexc("#1c7fd6"), (y - 12) / 42))
    s.shape(lambda x, y: sd_polygon(x, y, [(14, 24), (22, 12), (32, 24)]), (1, 1, 1, 0.35))
    s.shape(lambda x, y: sd_polygon(x, y, [(32, 24), (42, 12), (50, 24)]), (1, 1, 1, 0.15))
    s.shape(lambda x, y: sd_polygon(x, y, [(22, 24), (42, 24), (32, 54)]), (1, 1, 1, 0.12))
    return s


def icon_heart(full=True):
    s = Sprite(64, 64)
    s.shape(lambda x, y: sd_heart(x, y, 32, 32, 22), (0, 0, 0, 0.3))
    s.shape(lambda x, y: sd_heart(x, y, 32, 30, 22), hexc("#5a0f17") if full else hexc("#2b2f36"))
    if full:
        s.shape(lambda x, y: sd_heart(x, y, 32, 30, 22) + 3, lambda x, y: mix(hexc("#ff6b7a"), hexc("#d01f35"), (y - 10) / 40))
        s.shape(lambda x, y: sd_circle(x, y, 22, 22, 5), (1, 1, 1, 0.55))
    else:
        s.shape(lambda x, y: sd_heart(x, y, 32, 30, 22) + 3, hexc("#555c66"))
    return s


def icon_grenade():
    s = Sprite(64, 64)
    s.shape(lambda x, y: sd_circle(x, y, 30, 40, 18), hexc("#1f2a14"))
    s.shape(lambda x, y: sd_circle(x, y, 30, 40, 15.5), lambda x, y: mix(hexc("#8fae4a"), hexc("#4a6322"), (y - 24) / 32))
    for k in (-6, 0, 6):
        s.shape(lambda x, y, k=k: sd_segment(x, y, 30 + k, 27, 30 + k, 53, 0.9), (0, 0, 0, 0.25))
    s.shape(lambda x, y: sd_round_box(x, y, 30, 21, 7, 5, 2), hexc("#6d6f73"))
    s.shape(lambda x, y: sd_round_box(x, y, 40, 19, 9, 2.5, 1.5), hexc("#9a9da3"))
    s.shape(lambda x, y: abs(sd_circle(x, y, 20, 16, 5)) - 1.3, hexc("#c9ccd1"))
    s.shape(lambda x, y: sd_circle(x, y, 23, 34, 4), (1, 1, 1, 0.35))
    return s


def icon_recovery():
    s = Sprite(64, 64)
    s.shape(lambda x, y: sd_round_box(x, y, 32, 36, 25, 20, 6), (0, 0, 0, 0.3))
    s.shape(lambda x, y: sd_round_box(x, y, 32, 16, 9, 6, 3) if True else 0, hexc("#7a1d1d"))
    s.shape(lambda x, y: sd_round_box(x, y, 32, 34, 25, 20, 6), hexc("#7a1d1d"))
    s.shape(lambda x, y: sd_round_box(x, y, 32, 34, 22.5, 17.5, 5), lambda x, y: mix(hexc("#ffffff"), hexc("#d9dde3"), (y - 16) / 36))
    s.shape(lambda x, y: min(sd_round_box(x, y, 32, 34, 11, 3.8, 1.5), sd_round_box(x, y, 32, 34, 3.8, 11, 1.5)), hexc("#e0283a"))
    return s


def icon_star(full=True):
    s = Sprite(64, 64)
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        r = 27 if i % 2 == 0 else 12
        pts.append((32 + r * math.cos(a), 34 + r * math.sin(a)))
    s.shape(lambda x, y: sd_polygon(x, y, pts) - 2.5, hexc("#7a4a05") if full else hexc("#2b2f36"))
    s.shape(lambda x, y: sd_polygon(x, y, pts), (lambda x, y: mix(hexc("#fff07a"), hexc("#f0a20f"), (y - 8) / 50)) if full else hexc("#59606b"))
    return s


def icon_lock():
    s = Sprite(64, 64)
    s.shape(lambda x, y: abs(sd_round_box(x, y, 32, 24, 12, 14, 12)) - 3.5, hexc("#9aa1ab"))
    s.shape(lambda x, y: sd_round_box(x, y, 32, 40, 19, 15, 4), hexc("#3d3118"))
    s.shape(lambda x, y: sd_round_box(x, y, 32, 40, 16.5, 12.5, 3), lambda x, y: mix(hexc("#ffd45e"), hexc("#d99a17"), (y - 26) / 28))
    s.shape(lambda x, y: min(sd_circle(x, y, 32, 37, 3.5), sd_round_box(x, y, 32, 44, 1.6, 5, 1)), hexc("#3d3118"))
    return s


def icon_close():
    s = Sprite(64, 64)
    s.shape(lambda x, y: sd_circle(x, y, 32, 33, 26), (0, 0, 0, 0.35))
    s.shape(lambda x, y: sd_circle(x, y, 32, 32, 26), hexc("#5a0f17"))
    s.shape(lambda x, y: sd_circle(x, y, 32, 32, 23), lambda x, y: mix(hexc("#ff6b6b"), hexc("#c2202e"), (y - 9) / 46))
    s.shape(lambda x, y: min(sd_segment(x, y, 22, 22, 42, 42, 3.6), sd_segment(x, y, 42, 22, 22, 42, 3.6)), (1, 1, 1, 1))
    return s


def icon_ring():
    s = Sprite(64, 64)

    def arc(x, y):
        a = math.atan2(y - 32, x - 32)
        ring = abs(math.hypot(x - 32, y - 32) - 22) - 5
        return ring
    s.shape(arc, lambda x, y: (1, 0.75, 0.25, 0.25 + 0.75 * ((math.atan2(y - 32, x - 32) + math.pi) / (2 * math.pi))))
    s.shape(lambda x, y: sd_circle(x, y, 54, 32, 5), hexc("#fff2c9"))
    return s


def gauge_back():
    s = Sprite(48, 24)
    s.shape(lambda x, y: sd_round_box(x, y, 24, 12, 23, 11, 11), hexc("#0d1116", 0.9))
    s.shape(lambda x, y: sd_round_box(x, y, 24, 12, 21, 9, 9), hexc("#262d36"))
    NINE_SLICE["Gauge_Back"] = 12
    return s


def gauge_fill(top, bottom, name):
    s = Sprite(48, 24)
    s.shape(lambda x, y: sd_round_box(x, y, 24, 12, 21, 9, 9), lambda x, y: mix(top, bottom, (y - 3) / 18))
    s.shape(lambda x, y: max(sd_round_box(x, y, 24, 12, 19, 7, 7), y - 9), (1, 1, 1, 0.3))
    NINE_SLICE[name] = 12
    return s


def soft_white():
    s = Sprite(16, 16)
    s.shape(lambda x, y: -1, (1, 1, 1, 1))
    return s


def vignette():
    s = Sprite(64, 64)
    s.shape(lambda x, y: -1, lambda x, y: (0, 0, 0, min(1.0, max(0.0, (math.hypot(x - 32, y - 32) / 45) ** 2.2))))
    return s


def grade_badge(letter, base):
    s = Sprite(64, 64)
    hexagon = [(32 + 27 * math.cos(math.pi / 6 + k * math.pi / 3), 32 + 27 * math.sin(math.pi / 6 + k * math.pi / 3)) for k in range(6)]
    s.shape(lambda x, y: sd_polygon(x, y, hexagon) - 1.5, mix(base, (0, 0, 0, 1), 0.5))
    s.shape(lambda x, y: sd_polygon(x, y, hexagon) + 1.5, lambda x, y: mix(mix(base, (1, 1, 1, 1), 0.35), base, (y - 6) / 52))
    cell = 4.2 if len(letter) == 1 else 3.2
    sdf, width = text_sdf(letter, 0, 0, cell)
    ox, oy = 32 - width / 2, 32 - 3.5 * cell
    s.shape(lambda x, y: sdf(x - ox, y - oy + 1.5) - 0.6, (0, 0, 0, 0.45))
    s.shape(lambda x, y: sdf(x - ox, y - oy), (1, 1, 1, 1))
    return s


def board(base, name, w=96, h=96):
    return panel(w, h, 18, mix(base, (1, 1, 1, 1), 0.15), mix(base, (0, 0, 0, 1), 0.25), mix(base, (1, 1, 1, 1), 0.45), 3, name, 26)


def pack(icon_fn, count):
    s = Sprite(64, 64)
    icons = [icon_fn() for _ in range(count)]
    offsets = [(-10, 6), (10, 6), (0, -6)][:count]
    for ic, (dx, dy) in zip(icons, offsets):
        for y in range(64):
            for x in range(64):
                sx, sy = int((x - 32 - dx) * 1.25 + 32), int((y - 32 - dy) * 1.25 + 32)
                if 0 <= sx < 64 and 0 <= sy < 64:
                    c = ic.px[sy * 64 + sx]
                    if c[3] > 0:
                        p = s.px[y * 64 + x]
                        a = c[3]
                        oa = a + p[3] * (1 - a)
                        for i in range(3):
                            p[i] = (c[i] * a + p[i] * p[3] * (1 - a)) / oa if oa else 0
                        p[3] = oa
    return s


def icon_bullet(kind):
    s = Sprite(64, 64)
    if kind == "flame":
        s.shape(lambda x, y: sd_circle(x, y, 32, 40, 16) if y > 30 else sd_polygon(x, y, [(16, 40), (48, 40), (34, 6)]),
                lambda x, y: mix(hexc("#ffe066"), hexc("#ff4a1c"), (y - 8) / 48))
        s.shape(lambda x, y: sd_circle(x, y, 32, 44, 8), hexc("#fff7c2"))
    else:
        s.shape(lambda x, y: sd_round_box(x, y, 32, 36, 9, 20, 4), hexc("#6b737d"))
        s.shape(lambda x, y: sd_polygon(x, y, [(23, 18), (41, 18), (32, 4)]), hexc("#d6473b"))
        s.shape(lambda x, y: sd_polygon(x, y, [(23, 50), (14, 60), (23, 60)]), hexc("#9aa1ab"))
        s.shape(lambda x, y: sd_polygon(x, y, [(41, 50), (50, 60), (41, 60)]), hexc("#9aa1ab"))
    return s


# --- weapon pictures ------------------------------------------------------------------------------------

WEAPONS = {
    "RIFLE": ["Weapon_1000", "Weapon_1001", "Weapon_1002", "Weapon_1003", "Weapon_1004", "Weapon_1005", "Weapon_1006",
              "Weapon_11", "Weapon_12", "Weapon_13", "Weapon_16"],
    "SHOTGUN": ["Weapon_3000", "Weapon_3001", "Weapon_3002", "Weapon_3003"],
    "HMG": ["Weapon_2001", "Weapon_14"],
    "MACHINE_GUN": ["Weapon_2002", "Weapon_2003", "Weapon_5000", "Weapon_15"],
    "Flame_Thrower": ["Weapon_21", "Weapon_22"],
    "Missile_Turret": ["Weapon_23"],
}

TINTS = [hexc("#3b3f45"), hexc("#4a4235"), hexc("#33413a"), hexc("#453a3a"), hexc("#3a3f4d"), hexc("#524a3a"),
         hexc("#2f3338"), hexc("#4d4d4d"), hexc("#3d4a3d"), hexc("#4a3d4a"), hexc("#404850")]


def weapon(kind, tint):
    w, h = 192, 96
    s = Sprite(w, h)
    metal = tint
    light = mix(tint, (1, 1, 1, 1), 0.35)
    wood = hexc("#7a4f2a")
    parts = []  # (sdf, colour)
    if kind == "RIFLE":
        parts = [(lambda x, y: sd_round_box(x, y, 98, 42, 54, 9, 3), metal),
                 (lambda x, y: sd_round_box(x, y, 165, 40, 22, 3, 1.5), metal),
                 (lambda x, y: sd_polygon(x, y, [(44, 36), (10, 44), (12, 62), (50, 52)]) - 2, mix(metal, (0, 0, 0, 1), 0.2)),
                 (lambda x, y: sd_polygon(x, y, [(92, 50), (106, 50), (112, 82), (98, 84)]) - 2, mix(metal, (0, 0, 0, 1), 0.3)),
                 (lambda x, y: sd_polygon(x, y, [(64, 50), (76, 50), (72, 72), (62, 72)]) - 2, mix(metal, (0, 0, 0, 1), 0.25)),
                 (lambda x, y: sd_round_box(x, y, 100, 30, 20, 4, 2), light)]
    elif kind == "SHOTGUN":
        parts = [(lambda x, y: sd_round_box(x, y, 112, 40, 66, 6, 3), metal),
                 (lambda x, y: sd_round_box(x, y, 120, 52, 40, 5, 3), wood),
                 (lambda x, y: sd_polygon(x, y, [(50, 36), (8, 46), (10, 66), (56, 54)]) - 2, wood),
                 (lambda x, y: sd_polygon(x, y, [(60, 46), (72, 46), (68, 68), (58, 68)]) - 2, mix(metal, (0, 0, 0, 1), 0.3))]
    elif kind == "HMG":
        parts = [(lambda x, y: sd_round_box(x, y, 92, 44, 48, 14, 4), metal),
                 (lambda x, y: sd_round_box(x, y, 160, 42, 28, 5, 2), metal),
                 (lambda x, y: sd_round_box(x, y, 180, 42, 6, 8, 2), mix(metal, (0, 0, 0, 1), 0.3)),
                 (lambda x, y: sd_round_box(x, y, 90, 72, 14, 12, 3), hexc("#5a6b3a")),
                 (lambda x, y: sd_polygon(x, y, [(44, 40), (14, 44), (16, 60), (46, 56)]) - 2, mix(metal, (0, 0, 0, 1), 0.2)),
                 (lambda x, y: sd_round_box(x, y, 92, 26, 26, 4, 2), light)]
    elif kind == "MACHINE_GUN":
        parts = [(lambda x, y: sd_round_box(x, y, 94, 44, 44, 11, 4), metal)]
        for k in range(3):
            parts.append((lambda x, y, k=k: sd_round_box(x, y, 160, 38 + k * 6, 26, 2.2, 1), mix(metal, (1, 1, 1, 1), 0.2)))
        parts += [(lambda x, y: sd_round_box(x, y, 96, 70, 22, 10, 4), hexc("#6b5a2a")),
                  (lambda x, y: sd_polygon(x, y, [(50, 40), (16, 44), (18, 60), (52, 56)]) - 2, mix(metal, (0, 0, 0, 1), 0.2))]
    elif kind == "Flame_Thrower":
        parts = [(lambda x, y: sd_round_box(x, y, 60, 52, 26, 20, 10), hexc("#b8321e")),
                 (lambda x, y: sd_round_box(x, y, 60, 30, 8, 4, 2), hexc("#6b737d")),
                 (lambda x, y: sd_round_box(x, y, 124, 50, 42, 6, 3), metal),
                 (lambda x, y: sd_polygon(x, y, [(166, 44), (186, 36), (186, 64), (166, 56)]) - 1, metal),
                 (lambda x, y: sd_circle(x, y, 186, 50, 6), hexc("#ffb347"))]
    else:  # Missile_Turret
        parts = [(lambda x, y: sd_round_box(x, y, 96, 80, 34, 8, 3), mix(metal, (0, 0, 0, 1), 0.2)),
                 (lambda x, y: sd_round_box(x, y, 96, 66, 10, 8, 2), metal),
                 (lambda x, y: sd_round_box(x, y, 100, 40, 54, 20, 6), hexc("#5a6b3a"))]
        for k in range(3):
            parts.append((lambda x, y, k=k: sd_circle(x, y, 150, 28 + k * 12, 5), hexc("#1e2226")))
            parts.append((lambda x, y, k=k: sd_circle(x, y, 150, 28 + k * 12, 2.5), hexc("#d6473b")))
    for f, c in parts:
        s.shape(lambda x, y, f=f: f(x - 2, y - 3), (0, 0, 0, 0.3))
    for f, c in parts:
        s.shape(lambda x, y, f=f: f(x, y) - 1.5, mix(c, (0, 0, 0, 1), 0.55))
        s.shape(f, lambda x, y, c=c: mix(mix(c, (1, 1, 1, 1), 0.25), c, y / 70))
    return s


# --- loading pictures ------------------------------------------------------------------------------------

def street_picture(sky_top, sky_bottom, accent, figures, seed):
    w, h = 320, 180
    s = Sprite(w, h)
    s.shape(lambda x, y: -1, lambda x, y: mix(sky_top, sky_bottom, y / 130))
    s.shape(lambda x, y: sd_circle(x, y, 250, 52, 20), mix(accent, (1, 1, 1, 1), 0.5))
    rnd = seed
    def nxt():
        nonlocal rnd
        rnd = (rnd * 1103515245 + 12345) & 0x7FFFFFFF
        return rnd / 0x7FFFFFFF
    x = -5
    far = mix(sky_bottom, (0, 0, 0, 1), 0.45)
    while x < w:
        bw, bh = 18 + nxt() * 26, 40 + nxt() * 60
        s.shape(lambda px, py, x=x, bw=bw, bh=bh: sd_round_box(px, py, x + bw / 2, 130 - bh / 2, bw / 2, bh / 2, 0.5), far)
        for wy in range(int(130 - bh + 8), 126, 10):
            for wx in range(int(x + 4), int(x + bw - 4), 8):
                if nxt() < 0.25:
                    s.shape(lambda px, py, wx=wx, wy=wy: sd_round_box(px, py, wx + 2, wy + 2, 2, 2.5, 0.5), mix(accent, (1, 1, 1, 1), 0.3))
        x += bw + 2
    near = mix(sky_bottom, (0, 0, 0, 1), 0.75)
    s.shape(lambda px, py: 132 - py, lambda px, py: mix(near, hexc("#0b0d10"), (py - 130) / 50))
    for (fx, scale) in figures:
        fy = 132 + 8 * scale
        col = hexc("#07080a")
        s.shape(lambda px, py, fx=fx, sc=scale, fy=fy: min(
            sd_circle(px, py, fx + 2 * sc, fy - 42 * sc, 6 * sc),
            sd_segment(px, py, fx, fy - 34 * sc, fx - 1 * sc, fy - 14 * sc, 6 * sc),
            sd_segment(px, py, fx - 1 * sc, fy - 14 * sc, fx - 6 * sc, fy, 3 * sc),
            sd_segment(px, py, fx - 1 * sc, fy - 14 * sc, fx + 5 * sc, fy, 3 * sc),
            sd_segment(px, py, fx + 1 * sc, fy - 30 * sc, fx + 16 * sc, fy - 28 * sc, 2.6 * sc),
            sd_segment(px, py, fx, fy - 28 * sc, fx + 14 * sc, fy - 22 * sc, 2.6 * sc)), col)
    s.shape(lambda px, py: -1, lambda px, py: (0, 0, 0, min(0.6, max(0.0, (math.hypot((px - 160) / 160, (py - 90) / 90) - 0.6) * 0.9))))
    return s


def title_logo():
    cell = 7.0
    width = text_width("HOLDOUT", cell)
    w, h = int(width + 40), 96
    s = Sprite(w, h)
    sdf, _ = text_sdf("HOLDOUT", 20, 22, cell)
    s.shape(lambda x, y: sdf(x - 3, y - 5) - 3, (0, 0, 0, 0.55))
    s.shape(lambda x, y: sdf(x, y) - 3, hexc("#3a0a0a"))
    s.shape(sdf, lambda x, y: mix(hexc("#ffd36b"), hexc("#e0452b"), (y - 22) / 49))
    s.shape(lambda x, y: max(sdf(x, y), y - 36), (1, 1, 1, 0.25))
    return s


# --- sheets ------------------------------------------------------------------------------------------------

def pack_sheet(sprites, width):
    """Shelf packing in insertion order with 2 px gaps."""
    x = y = 2
    shelf = 0
    places = {}
    for name, spr in sprites:
        if x + spr.w + 2 > width:
            x = 2
            y += shelf + 2
            shelf = 0
        places[name] = (x, y, spr.w, spr.h)
        x += spr.w + 2
        shelf = max(shelf, spr.h)
    height = 1
    while height < y + shelf + 2:
        height *= 2
    sheet = Sprite(width, height)
    for name, spr in sprites:
        px, py, _, _ = places[name]
        spr.blit_into(sheet, px, py)
    return sheet, places


def write_sheet(resource, sprites, width):
    sheet, places = pack_sheet(sprites, width)
    write_png(ASSETS / (resource + ".png"), sheet)
    index = {"image": resource, "sprites": {n: list(r) for n, r in places.items()}}
    borders = {n: NINE_SLICE[n] for n in places if n in NINE_SLICE}
    if borders:
        index["borders"] = borders
    (ASSETS / (resource + ".json")).write_text(json.dumps(index, indent=1) + "\n", encoding="utf-8")
    print(f"wrote assets/{resource}.png ({sheet.w}x{sheet.h}, {len(places)} sprites)")


def common_icons():
    return [
        ("Icon_Coin", icon_coin(hexc("#f5b82e"), hexc("#8a5a08"))),
        ("Icon_Coin2", icon_coin(hexc("#7fc8ff"), hexc("#1b4f82"), "+")),
        ("Icon_Gold", icon_gold()),
        ("Icon_Gem", icon_gem()),
        ("Icon_Grenade", icon_grenade()),
        ("Icon_Recovery", icon_recovery()),
        ("Heart", icon_heart(True)),
        ("Heart_Empty", icon_heart(False)),
    ]


def main():
    ui = [
        ("Panel", panel(96, 96, 22, hexc("#2e3742"), hexc("#1b2129"), hexc("#8c9bab"), 3, "Panel", 30)),
        ("Panel_Dark", panel(96, 96, 22, hexc("#1c2229"), hexc("#111519"), hexc("#4b5561"), 3, "Panel_Dark", 30)),
        ("Panel_Title", panel(96, 64, 18, hexc("#f2a13a"), hexc("#c4561c"), hexc("#ffe0a3"), 3, "Panel_Title", 24)),
        ("Toast_Plate", panel(96, 64, 28, hexc("#101419", 0.92), hexc("#0b0e12", 0.92), hexc("#f2a13a", 0.9), 2, "Toast_Plate", 30)),
        ("Button_Green", button(hexc("#3fb04f"), "Button_Green")),
        ("Button_Orange", button(hexc("#f0902a"), "Button_Orange")),
        ("Button_Red", button(hexc("#d8403a"), "Button_Red")),
        ("Button_Blue", button(hexc("#3a86d8"), "Button_Blue")),
        ("Button_Gray", button(hexc("#6b7682"), "Button_Gray")),
        ("Gauge_Back", gauge_back()),
        ("Gauge_Fill", gauge_fill(hexc("#ffd36b"), hexc("#f07b1e"), "Gauge_Fill")),
        ("Gauge_Fill_Green", gauge_fill(hexc("#9ef07a"), hexc("#2f9e3f"), "Gauge_Fill_Green")),
        ("Loading_Ring", icon_ring()),
        ("Close_Button", icon_close()),
        ("Star", icon_star(True)),
        ("Star_Empty", icon_star(False)),
        ("Lock", icon_lock()),
        ("White", soft_white()),
        ("Vignette", vignette()),
    ] + common_icons()
    write_sheet("8_UI_Img_Prefab/UI", ui, 512)

    game = [
        ("Board_Scenario_01", board(hexc("#3a4049"), "Board_Scenario_01")),
        ("Board_Scenario_02", board(hexc("#2f6d3a"), "Board_Scenario_02")),
        ("Board_Scenario_03", board(hexc("#b0721c"), "Board_Scenario_03")),
        ("Board_Img", board(hexc("#2e3742"), "Board_Img")),
        ("Board_Record", board(hexc("#3a2e4a"), "Board_Record")),
        ("Board_Show", board(hexc("#1f4a6b"), "Board_Show")),
        ("Grade_C", grade_badge("C", hexc("#7d8794"))),
        ("Grade_B", grade_badge("B", hexc("#3f9e4f"))),
        ("Grade_A", grade_badge("A", hexc("#3a7fd8"))),
        ("Grade_S", grade_badge("S", hexc("#a04ad8"))),
        ("Grade_SS", grade_badge("SS", hexc("#e0902a"))),
        ("icon_bullet_flame", icon_bullet("flame")),
        ("icon_bullet_turret", icon_bullet("turret")),
        ("Money_Pack_1", pack(icon_gold, 3)),
        ("Coin_Pack_1", pack(lambda: icon_coin(hexc("#f5b82e"), hexc("#8a5a08")), 3)),
    ] + common_icons()
    write_sheet("8_UI_Img_Prefab/Game_UI", game, 512)

    weapons = []
    n = 0
    for kind, names in WEAPONS.items():
        for name in names:
            weapons.append((name, weapon(kind, TINTS[n % len(TINTS)])))
            n += 1
    write_sheet("8_UI_Img_Prefab/Weapon_UI", weapons, 1024)

    pictures = [
        ("Loading_Screamer", street_picture(hexc("#2a1030"), hexc("#b0503a"), hexc("#ffb36b"), [(70, 1.3), (120, 1.0), (205, 0.9)], 7)),
        ("Loading_Rush", street_picture(hexc("#0e1a2a"), hexc("#4a6b8a"), hexc("#cfe3ff"), [(60, 1.5), (110, 1.2), (160, 1.0), (240, 0.8)], 11)),
        ("Loading_Boss", street_picture(hexc("#200808"), hexc("#8a1c14"), hexc("#ff7b4a"), [(150, 2.3)], 23)),
        ("Loading_Defense", street_picture(hexc("#10202a"), hexc("#3a8a9e"), hexc("#38a9fb"), [(50, 1.0), (250, 1.1)], 31)),
        ("Title_Logo", title_logo()),
    ]
    write_sheet("100_Image/UI", pictures, 1024)


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Draws the program's own pictures into resources/ as PNG files.

The start-up pictures (ids 153: 240 x 268, 200: 320 x 188), the icon (128,
32 x 32) the menu bar's zoom buttons (132, two 16 x 16 images), the
constellation window's filter buttons (142, six 16 x 16 images) and its list
marks (147 cross, 148 tick, 10 x 10). Pure
Python (zlib and struct), so it runs anywhere; the output is deterministic
(a fixed random seed), and the committed files are what it writes.
"""
import os
import random
import struct
import sys
import zlib

# A 5 x 7 pixel font with just the letters of the title.
GLYPHS = {
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    "L": ["10000", "10000", "10000", "10000", "10000", "10000", "11111"],
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "V": ["10001", "10001", "10001", "10001", "01010", "01010", "00100"],
    "Z": ["11111", "00001", "00010", "00100", "01000", "10000", "11111"],
    "a": ["0000", "0000", "0110", "0001", "0111", "1001", "0111"],
    "l": ["10", "10", "10", "10", "10", "10", "01"],
}


class Image:
    def __init__(self, width, height, colour=(0, 0, 0, 255)):
        self.width = width
        self.height = height
        self.pixels = [list(colour) for _ in range(width * height)]

    def get(self, x, y):
        return self.pixels[y * self.width + x]

    def put(self, x, y, colour, alpha=1.0):
        if 0 <= x < self.width and 0 <= y < self.height:
            p = self.pixels[y * self.width + x]
            for i in range(3):
                p[i] = int(round(p[i] * (1 - alpha) + colour[i] * alpha))
            if len(colour) > 3:
                p[3] = max(p[3], int(colour[3] * alpha)) if alpha < 1 else colour[3]

    def line(self, x0, y0, x1, y1, colour, alpha=1.0):
        steps = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(steps + 1):
            t = i / steps
            self.put(int(round(x0 + (x1 - x0) * t)), int(round(y0 + (y1 - y0) * t)), colour, alpha)

    def disc(self, cx, cy, r, colour, alpha=1.0):
        for y in range(int(cy - r - 1), int(cy + r + 2)):
            for x in range(int(cx - r - 1), int(cx + r + 2)):
                d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
                if d <= r:
                    self.put(x, y, colour, alpha)
                elif d <= r + 1:
                    self.put(x, y, colour, alpha * (r + 1 - d))

    def ring(self, cx, cy, r, width, colour):
        for y in range(int(cy - r - width - 1), int(cy + r + width + 2)):
            for x in range(int(cx - r - width - 1), int(cx + r + width + 2)):
                d = abs(((x - cx) ** 2 + (y - cy) ** 2) ** 0.5 - r)
                if d <= width / 2:
                    self.put(x, y, colour)

    def text(self, x, y, word, scale, colour):
        for letter in word:
            rows = GLYPHS[letter]
            for gy, row in enumerate(rows):
                for gx, bit in enumerate(row):
                    if bit == "1":
                        for sy in range(scale):
                            for sx in range(scale):
                                self.put(x + gx * scale + sx, y + gy * scale + sy, colour)
            x += (len(rows[0]) + 1) * scale

    def png(self, path):
        raw = bytearray()
        for y in range(self.height):
            raw.append(0)
            for x in range(self.width):
                raw.extend(bytes(self.pixels[y * self.width + x]))

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 6, 0, 0, 0)
        data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
        data += chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b"")
        with open(path, "wb") as out:
            out.write(data)


def startup(width, height, seed):
    rng = random.Random(seed)
    img = Image(width, height)
    # A night sky that lightens towards the horizon.
    for y in range(height):
        t = y / (height - 1)
        colour = (int(4 + 10 * t), int(6 + 18 * t), int(24 + 50 * t), 255)
        for x in range(width):
            img.pixels[y * width + x] = list(colour)
    for _ in range(width * height // 90):
        x, y = rng.randrange(width), rng.randrange(int(height * 0.85))
        level = rng.choice([90, 120, 150, 190, 230])
        img.put(x, y, (level, level, min(255, level + 20)))
    # A constellation figure: the Plough.
    ox, oy, s = width * 0.16, height * 0.55, width / 240.0
    plough = [(0, 0), (22, -6), (40, -2), (58, 4), (66, 26), (92, 30), (98, 8)]
    pts = [(ox + px * s, oy + py * s) for px, py in plough]
    for a, b in zip(pts, pts[1:] + [pts[3]]):
        img.line(int(a[0]), int(a[1]), int(b[0]), int(b[1]), (80, 110, 200), 0.8)
    for px, py in pts:
        img.disc(px, py, 1.4, (255, 245, 220))
    # The horizon: a dark hill line.
    for x in range(width):
        top = int(height * 0.88 + 6 * __import__("math").sin(x / 23.0) + 3 * __import__("math").sin(x / 7.0))
        for y in range(top, height):
            img.put(x, y, (2, 4, 8))
    # The title in red, the program's own colour on dark ground.
    scale = 3 if width < 300 else 4
    word = "STELLARO"
    tx = (width - len(word) * 6 * scale) // 2
    img.text(tx + 1, int(height * 0.30) + 1, word, scale, (40, 0, 0))
    img.text(tx, int(height * 0.30), word, scale, (208, 0, 0))
    return img


def icon():
    img = Image(32, 32, (0, 0, 0, 0))
    img.disc(16, 16, 14, (0, 0, 96, 255))
    for dx, dy in [(0, -11), (0, 11), (-11, 0), (11, 0)]:
        img.line(16, 16, 16 + dx, 16 + dy, (255, 230, 160, 255))
    for dx, dy in [(-6, -6), (6, 6), (-6, 6), (6, -6)]:
        img.line(16, 16, 16 + dx, 16 + dy, (255, 200, 120, 255))
    img.disc(16, 16, 2.5, (255, 255, 230, 255))
    return img


def toolbar():
    img = Image(32, 16, (0, 0, 0, 0))
    for i, sign in enumerate("+-"):
        ox = 16 * i
        img.ring(ox + 6.5, 6.5, 4.5, 1.6, (255, 255, 255, 255))
        img.line(ox + 10, 10, ox + 14, 14, (255, 255, 255, 255))
        img.line(ox + 11, 10, ox + 14, 13, (255, 255, 255, 255))
        img.line(ox + 5, 6, ox + 8, 6, (255, 255, 255, 255))
        img.line(ox + 5, 7, ox + 8, 7, (255, 255, 255, 255))
        if sign == "+":
            img.line(ox + 6, 5, ox + 6, 8, (255, 255, 255, 255))
            img.line(ox + 7, 5, ox + 7, 8, (255, 255, 255, 255))
    return img


def filter_buttons():
    """The constellation window's six filter buttons, 16 x 16 each: all,
    none (a crossed-out circle), northern, southern, visible, zodiac."""
    white = (255, 255, 255, 255)
    img = Image(96, 16, (0, 0, 0, 0))
    img.text(2, 4, "all", 1, white)
    img.ring(16 + 7.5, 7.5, 5.5, 1.4, white)
    img.line(16 + 4, 11, 16 + 11, 4, white)
    for i, letter in enumerate("NSVZ"):
        img.text(32 + 16 * i + 5, 4, letter, 1, white)
    return img


def mark(kind):
    """A 10 x 10 list mark on black (black is the transparent colour):
    a green tick or a red cross."""
    img = Image(10, 10, (0, 0, 0, 255))
    if kind == "tick":
        green = (0, 208, 0, 255)
        for dy in (0, 1):
            img.line(1, 5 + dy, 3, 7 + dy, green)
            img.line(3, 7 + dy, 8, 2 + dy, green)
    else:
        red = (224, 0, 0, 255)
        for dx in (0, 1):
            img.line(1 + dx, 1, 7 + dx, 8, red)
            img.line(7 + dx, 1, 1 + dx, 8, red)
    return img


class Mono:
    """A 1-bit picture: black glyph strokes on white, written as PBM."""

    def __init__(self, width, height):
        self.width = width
        self.height = height
        self.bits = [[0] * width for _ in range(height)]

    def put(self, x, y):
        x, y = int(round(x)), int(round(y))
        if 0 <= x < self.width and 0 <= y < self.height:
            self.bits[y][x] = 1

    def line(self, x0, y0, x1, y1):
        steps = int(max(abs(x1 - x0), abs(y1 - y0)) * 2) + 1
        for i in range(steps + 1):
            t = i / steps
            self.put(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t)

    def arc(self, cx, cy, rx, ry, a0, a1):
        import math
        steps = 64
        for i in range(steps + 1):
            a = math.radians(a0 + (a1 - a0) * i / steps)
            self.put(cx + rx * math.cos(a), cy - ry * math.sin(a))

    def pbm(self, path):
        with open(path, "w") as out:
            out.write("P1\n%d %d\n" % (self.width, self.height))
            for row in self.bits:
                out.write(" ".join(str(b) for b in row) + "\n")


def zodiac():
    """The twelve signs, Aries (177) to Pisces (188): 20 pixels wide
    (Aquarius 25), 8 to 23 pixels high."""
    signs = {}
    g = Mono(20, 16)  # Aries: two horns on a stem
    g.arc(6, 5, 4, 4, 0, 200); g.arc(14, 5, 4, 4, -20, 180); g.line(10, 5, 10, 15)
    signs[177] = g
    g = Mono(20, 18)  # Taurus: a circle with horns
    g.arc(10, 11, 5, 5, 0, 360); g.arc(10, 1, 8, 5, 180, 360)
    signs[178] = g
    g = Mono(20, 16)  # Gemini: two pillars with lintels
    g.line(3, 1, 17, 1); g.line(3, 14, 17, 14); g.line(7, 1, 7, 14); g.line(13, 1, 13, 14)
    signs[179] = g
    g = Mono(20, 14)  # Cancer: two curled claws
    g.arc(5, 4, 3, 3, 0, 360); g.arc(11, 4, 9, 3, 30, 180)
    g.arc(15, 10, 3, 3, 0, 360); g.arc(9, 10, 9, 3, 210, 360)
    signs[180] = g
    g = Mono(20, 17)  # Leo: a loop and a tail
    g.arc(5, 11, 3, 3, 0, 360); g.arc(10, 6, 5, 5, 0, 180); g.arc(18, 12, 3, 4, 180, 360)
    g.line(15, 6, 15, 12)
    signs[181] = g
    g = Mono(20, 19)  # Virgo: an m with a loop
    for x in (2, 7, 12):
        g.line(x, 4, x, 15)
    g.arc(4.5, 4, 2.5, 3, 0, 180); g.arc(9.5, 4, 2.5, 3, 0, 180)
    g.arc(15, 12, 3, 4, -90, 180); g.line(12, 15, 15, 18)
    signs[182] = g
    g = Mono(20, 12)  # Libra: a balance
    g.line(1, 11, 19, 11); g.line(1, 7, 6, 7); g.line(14, 7, 19, 7); g.arc(10, 6, 4, 4, -40, 220)
    signs[183] = g
    g = Mono(20, 17)  # Scorpius: an m with a sting
    for x in (2, 7, 12):
        g.line(x, 4, x, 14)
    g.arc(4.5, 4, 2.5, 3, 0, 180); g.arc(9.5, 4, 2.5, 3, 0, 180)
    g.line(12, 14, 16, 14); g.line(16, 14, 14, 12); g.line(16, 14, 14, 16)
    signs[184] = g
    g = Mono(20, 20)  # Sagittarius: an arrow
    g.line(2, 18, 17, 2); g.line(10, 2, 17, 2); g.line(17, 2, 17, 9); g.line(5, 9, 11, 15)
    signs[185] = g
    g = Mono(20, 19)  # Capricornus: a v and a loop
    g.line(1, 2, 5, 15); g.line(5, 15, 9, 2); g.line(9, 2, 9, 13); g.arc(13, 13, 4, 4, 0, 360)
    g.line(13, 17, 8, 18)
    signs[186] = g
    g = Mono(25, 11)  # Aquarius: two waves
    for y in (2, 8):
        for k in range(4):
            g.line(1 + 6 * k, y + 2, 4 + 6 * k, y - 1)
            g.line(4 + 6 * k, y - 1, 7 + 6 * k, y + 2)
    signs[187] = g
    g = Mono(20, 18)  # Pisces: two fish joined by a band
    g.arc(-1, 9, 6, 8, -70, 70); g.arc(21, 9, 6, 8, 110, 250); g.line(3, 9, 17, 9)
    signs[188] = g
    return signs


def bodies():
    """The body signs, 20 pixels high and 11 to 20 wide (the planets: Mercury 12,
    Venus 13, Mars 20, Jupiter 17, Saturn 11, Uranus 13, Neptune 17): Mercury 163, Sun 164,
    Moon 165, Venus 166, Jupiter 167, Saturn 168, Mars 169, Uranus 170,
    Neptune 171; the cross mark 173 (5 x 5) and the named-object mark 192
    (3 x 3)."""
    signs = {}
    g = Mono(12, 20)  # Mercury: horns, circle, cross
    g.arc(5.5, 2, 4, 3, 180, 360); g.arc(5.5, 8, 4, 4, 0, 360); g.line(5.5, 12, 5.5, 19)
    g.line(2.5, 16, 8.5, 16)
    signs[163] = g
    g = Mono(20, 20)  # Sun: a circle with a dot
    g.arc(9.5, 9.5, 8, 8, 0, 360); g.arc(9.5, 9.5, 1, 1, 0, 360)
    signs[164] = g
    g = Mono(14, 20)  # Moon: a crescent
    g.arc(9, 10, 8, 9, 90, 270); g.arc(12, 10, 6, 8, 115, 245)
    signs[165] = g
    g = Mono(13, 20)  # Venus: circle and cross
    g.arc(6, 6, 5, 5, 0, 360); g.line(6, 11, 6, 19); g.line(3, 15, 9, 15)
    signs[166] = g
    g = Mono(17, 20)  # Jupiter: a 4-like sign
    g.arc(5, 6, 4, 4, -60, 150); g.line(7, 9, 2, 14); g.line(2, 14, 16, 14); g.line(12, 2, 12, 19)
    signs[167] = g
    g = Mono(11, 20)  # Saturn: a cross on a hooked stem
    g.line(3, 1, 3, 13); g.line(0, 4, 6, 4); g.arc(6, 13, 3, 4, 0, 180); g.arc(7, 16, 2, 3, 270, 360)
    g.line(9, 13, 9, 16)
    signs[168] = g
    g = Mono(20, 20)  # Mars: circle and arrow
    g.arc(7, 12, 6, 6, 0, 360); g.line(11, 8, 18, 1); g.line(12, 1, 18, 1); g.line(18, 1, 18, 7)
    signs[169] = g
    g = Mono(13, 20)  # Uranus: circle with a dot and a spear
    g.arc(6, 14, 5, 5, 0, 360); g.arc(6, 14, 0.5, 0.5, 0, 360); g.line(6, 9, 6, 1)
    g.line(3, 4, 6, 1); g.line(9, 4, 6, 1)
    signs[170] = g
    g = Mono(17, 20)  # Neptune: a trident
    g.arc(8, 5, 7, 7, 180, 360); g.line(8, 1, 8, 19); g.line(5, 15, 11, 15)
    g.line(1, 5, 0, 2); g.line(15, 5, 16, 2)
    signs[171] = g
    g = Mono(5, 5)  # the cross mark
    g.line(2, 0, 2, 4); g.line(0, 2, 4, 2)
    signs[173] = g
    g = Mono(3, 3)  # the named-object mark
    for y in range(3):
        g.line(0, y, 2, y)
    signs[192] = g
    return signs


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "resources")
    bitmaps = os.path.join(out, "bitmaps")
    icons = os.path.join(out, "icons")
    os.makedirs(bitmaps, exist_ok=True)
    os.makedirs(icons, exist_ok=True)
    startup(240, 268, 153).png(os.path.join(bitmaps, "153.png"))
    startup(320, 188, 200).png(os.path.join(bitmaps, "200.png"))
    toolbar().png(os.path.join(bitmaps, "132.png"))
    filter_buttons().png(os.path.join(bitmaps, "142.png"))
    mark("cross").png(os.path.join(bitmaps, "147.png"))
    mark("tick").png(os.path.join(bitmaps, "148.png"))
    icon().png(os.path.join(icons, "128.png"))
    for number, glyph in list(zodiac().items()) + list(bodies().items()):
        glyph.pbm(os.path.join(bitmaps, "%d.pbm" % number))


if __name__ == "__main__":
    main()

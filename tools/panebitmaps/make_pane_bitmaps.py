#!/usr/bin/env python3
"""Draws the node, path properties, path objects and motion panes' button pictures into resources/bitmaps.

Run from the repository's root: python3 tools/panebitmaps/make_pane_bitmaps.py
Each picture is a plain symbol on a light face; the hot and checked variants are the same symbol on
a blue face (hot) or with a dark frame (checked).
"""
import math
import os
import struct
import zlib

OUT = os.path.join("resources", "bitmaps")
FACE = (236, 240, 248)
HOT = (200, 220, 255)
INK = (40, 48, 64)
GREY = (128, 128, 136)
GREEN = (56, 150, 64)
BROWN = (130, 88, 48)
YELLOW = (250, 210, 60)
RED = (210, 60, 50)


class Canvas:
    def __init__(self, w, h, face):
        self.w, self.h = w, h
        self.px = [[face for _ in range(w)] for _ in range(h)]

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[int(y)][int(x)] = c

    def rect(self, x0, y0, x1, y1, c):
        for y in range(int(y0), int(y1)):
            for x in range(int(x0), int(x1)):
                self.put(x, y, c)

    def line(self, x0, y0, x1, y1, c, width=1):
        n = int(max(abs(x1 - x0), abs(y1 - y0))) * 2 + 1
        for i in range(n + 1):
            t = i / n
            x, y = x0 + (x1 - x0) * t, y0 + (y1 - y0) * t
            for dy in range(width):
                for dx in range(width):
                    self.put(round(x) + dx - width // 2, round(y) + dy - width // 2, c)

    def disc(self, cx, cy, r, c):
        for y in range(int(cy - r), int(cy + r) + 1):
            for x in range(int(cx - r), int(cx + r) + 1):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    self.put(x, y, c)

    def frame(self, c):
        for x in range(self.w):
            self.put(x, 0, c)
            self.put(x, self.h - 1, c)
        for y in range(self.h):
            self.put(0, y, c)
            self.put(self.w - 1, y, c)

    def png(self, path):
        raw = b"".join(b"\x00" + b"".join(struct.pack("BBB", *p) for p in row) for row in self.px)

        def chunk(kind, data):
            body = kind + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.w, self.h, 8, 2, 0, 0, 0))
        data += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
        with open(path, "wb") as f:
            f.write(data)


# Symbols: each draws on a canvas of its button's size.
def track(c, kind):
    w, h = c.w, c.h
    if kind == 0:  # a straight rail pair
        c.line(3, h - 8, w - 4, 7, INK, 2)
        c.line(7, h - 4, w - 1, 11, INK, 2)
    elif kind == 1:  # a curve
        for i in range(20):
            a = math.pi * i / 38
            c.put(4 + (w - 10) * math.sin(a), h - 4 - (h - 10) * (1 - math.cos(a)), INK)
            c.disc(4 + (w - 10) * math.sin(a), h - 4 - (h - 10) * (1 - math.cos(a)), 1, INK)
    elif kind == 2:  # hidden piece: a dashed rail
        for x in range(3, w - 3, 6):
            c.line(x, h // 2, x + 3, h // 2, GREY, 2)
    elif kind == 3:  # tunnel: an arch
        for i in range(40):
            a = math.pi * i / 39
            c.disc(w / 2 + (w / 2 - 5) * math.cos(a), h - 5 - (h - 10) * math.sin(a), 1, BROWN)
        c.rect(4, h - 5, w - 4, h - 3, BROWN)
    elif kind == 4:  # a node: a dot on a rail
        c.line(3, h // 2, w - 3, h // 2, INK, 2)
        c.disc(w / 2, h / 2, 4, RED)


def path_part(c, kind):
    w, h = c.w, c.h
    if kind == 0:  # road surface
        c.rect(4, h // 2 - 5, w - 4, h // 2 + 5, GREY)
    elif kind == 1:  # fence A: rails
        for y in (h // 2 - 4, h // 2 + 2):
            c.line(3, y, w - 4, y, BROWN, 2)
        for x in range(6, w - 4, 8):
            c.line(x, h // 2 - 7, x, h // 2 + 7, BROWN, 2)
    elif kind == 2:  # fence B: a solid wall
        c.rect(4, h // 2 - 6, w - 4, h // 2 + 6, (176, 150, 120))
        for x in range(8, w - 4, 8):
            c.line(x, h // 2 - 6, x, h // 2 + 6, BROWN)
    elif kind == 3:  # side parts: verges either side of a road
        c.rect(4, h // 2 - 4, w - 4, h // 2 + 4, GREY)
        c.rect(4, h // 2 - 9, w - 4, h // 2 - 5, GREEN)
        c.rect(4, h // 2 + 5, w - 4, h // 2 + 9, GREEN)


def category(c, kind):
    w, h = c.w, c.h
    if kind == 0:  # vegetation: a tree
        c.rect(w // 2 - 1, h - 9, w // 2 + 2, h - 3, BROWN)
        c.disc(w / 2, h / 2 - 2, 7, GREEN)
    elif kind == 1:  # path objects: a lamp post
        c.line(w // 2, 5, w // 2, h - 3, INK, 2)
        c.line(w // 2, 5, w // 2 + 6, 5, INK, 2)
        c.disc(w / 2 + 6, 8, 2, YELLOW)
    elif kind == 2:  # lights: a bulb
        c.disc(w / 2, h / 2 - 2, 6, YELLOW)
        c.rect(w // 2 - 3, h // 2 + 4, w // 2 + 3, h // 2 + 8, GREY)
    elif kind == 3:  # particles: sparks
        for a in range(8):
            t = a * math.pi / 4
            c.line(w / 2, h / 2, w / 2 + 9 * math.cos(t), h / 2 + 9 * math.sin(t), RED, 1)
    elif kind == 4:  # build sets: stacked blocks
        c.rect(6, h - 11, w - 6, h - 4, BROWN)
        c.rect(9, h - 18, w - 9, h - 11, (176, 150, 120))


def triangle(c, x0, x1, cy, half, colour):
    """A filled triangle pointing right (x1 > x0) or left, its base at x0."""
    n = abs(x1 - x0)
    for i in range(n + 1):
        x = x0 + (i if x1 > x0 else -i)
        r = half * (1 - i / n)
        c.line(x, cy - r, x, cy + r, colour)


def transport(c, kind):
    w, h = c.w, c.h
    cy = h // 2
    if kind == 0:  # to the start: a bar and a left arrow
        c.rect(6, cy - 6, 8, cy + 7, INK)
        triangle(c, w - 7, 9, cy, 6, INK)
    elif kind == 1:  # to the end: a right arrow and a bar
        triangle(c, 6, w - 9, cy, 6, INK)
        c.rect(w - 8, cy - 6, w - 6, cy + 7, INK)
    elif kind == 2:  # one step forward: a small right arrow
        triangle(c, w // 2 - 4, w // 2 + 4, cy, 5, INK)
    elif kind == 3:  # play: a green right arrow
        triangle(c, w // 2 - 5, w // 2 + 6, cy, 7, GREEN)
    elif kind == 4:  # one step back: a small left arrow
        triangle(c, w // 2 + 4, w // 2 - 4, cy, 5, INK)
    elif kind == 5:  # a key: a diamond
        for i in range(6):
            c.line(w // 2 - i, cy - 5 + i, w // 2 + i, cy - 5 + i, YELLOW)
            c.line(w // 2 - i, cy + 5 - i, w // 2 + i, cy + 5 - i, YELLOW)


def make(size, draw, kind, variant):
    c = Canvas(size[0], size[1], HOT if variant == "hot" else FACE)
    draw(c, kind)
    if variant == "checked":
        c.frame(INK)
    return c


def main():
    os.makedirs(OUT, exist_ok=True)
    node = (30, 29)
    part = (43, 31)
    # Node buttons: 341/342 type 1, 346/345 types 2 and 3, 350/349 type 4, 352/351 tunnel;
    # 347 and 348 are kept for a symbol no button shows.
    pictures = [
        (341, "NodeType1", node, track, 0, "normal"), (342, "NodeType1Hot", node, track, 0, "checked"),
        (346, "NodeType2", node, track, 1, "normal"), (345, "NodeType2Hot", node, track, 1, "checked"),
        (347, "NodeSpare", node, track, 4, "normal"), (348, "NodeSpareHot", node, track, 4, "checked"),
        (350, "NodeType4", node, track, 2, "normal"), (349, "NodeType4Hot", node, track, 2, "checked"),
        (352, "NodeTunnel", node, track, 3, "normal"), (351, "NodeTunnelHot", node, track, 3, "checked"),
        (429, "PathRoad", part, path_part, 0, "normal"), (430, "PathRoadHot", part, path_part, 0, "hot"),
        (431, "PathFenceA", part, path_part, 1, "normal"), (432, "PathFenceAHot", part, path_part, 1, "hot"),
        (433, "PathFenceB", part, path_part, 2, "normal"), (434, "PathFenceBHot", part, path_part, 2, "hot"),
        (435, "PathSides", part, path_part, 3, "normal"), (436, "PathSidesHot", part, path_part, 3, "hot"),
        (441, "PathObjVegetation", node, category, 0, "normal"),
        (442, "PathObjVegetationHot", node, category, 0, "hot"),
        (439, "PathObjObjects", node, category, 1, "normal"), (440, "PathObjObjectsHot", node, category, 1, "hot"),
        (487, "PathObjLights", node, category, 2, "normal"), (488, "PathObjLightsHot", node, category, 2, "hot"),
        (489, "PathObjParticles", node, category, 3, "normal"),
        (490, "PathObjParticlesHot", node, category, 3, "hot"),
        (485, "PathObjBuildSets", node, category, 4, "normal"),
        (486, "PathObjBuildSetsHot", node, category, 4, "hot"),
    ]
    # Motion buttons, normal then hot: start, end, forward, play, back and the inert key button.
    motion = (24, 20)
    for first, name, kind in [(415, "MotionStart", 0), (417, "MotionEnd", 1), (419, "MotionForward", 2),
                              (421, "MotionPlay", 3), (423, "MotionBack", 4), (425, "MotionKey", 5)]:
        pictures.append((first, name, motion, transport, kind, "normal"))
        pictures.append((first + 1, name + "Hot", motion, transport, kind, "hot"))
    for ident, name, size, draw, kind, variant in pictures:
        make(size, draw, kind, variant).png(os.path.join(OUT, name + ".png"))
        print("Bitmaps %d %s bitmaps/%s.png" % (ident, name, name))


if __name__ == "__main__":
    main()

#!/usr/bin/env python3
"""Writes examples/assets/tiles.bmp: a 64x64, 24-bit, bottom-up BMP of 8x8
tiles. Tiles 0-31 are a bitmap font in ASCII order from "!" (only "-" and the
digits are drawn; the rest are blank), tile 32 a brick, 33 grass, 34 a
pointer arrow. Magenta (0xff00ff) is the colour key: transparent once loaded.
"""
import os
import struct

W = H = 64
KEY = (255, 0, 255)
px = [[KEY] * W for _ in range(H)]

# 3x5 digit shapes, each row three bits, drawn doubled into the 8x8 cell.
DIGITS = {
    "0": ["111", "101", "101", "101", "111"], "1": ["010", "110", "010", "010", "111"],
    "2": ["111", "001", "111", "100", "111"], "3": ["111", "001", "111", "001", "111"],
    "4": ["101", "101", "111", "001", "001"], "5": ["111", "100", "111", "001", "111"],
    "6": ["111", "100", "111", "101", "111"], "7": ["111", "001", "010", "010", "010"],
    "8": ["111", "101", "111", "101", "111"], "9": ["111", "101", "111", "001", "111"],
    "-": ["000", "000", "111", "000", "000"],
}


def tile_origin(tile):
    return (tile % 8) * 8, (tile // 8) * 8


def draw_glyph(ch, colour=(255, 255, 255)):
    ox, oy = tile_origin(ord(ch) - 33)
    for r, bits in enumerate(DIGITS[ch]):
        for c, bit in enumerate(bits):
            if bit == "1":
                px[oy + 1 + r][ox + 1 + c * 2] = colour
                px[oy + 1 + r][ox + 2 + c * 2] = colour


for ch in DIGITS:
    draw_glyph(ch)

ox, oy = tile_origin(32)  # brick
for y in range(8):
    for x in range(8):
        mortar = y in (3, 7) or (x == (0 if y < 3 else 4))
        px[oy + y][ox + x] = (200, 200, 200) if mortar else (170, 60, 40)
ox, oy = tile_origin(33)  # grass
for y in range(8):
    for x in range(8):
        px[oy + y][ox + x] = (40, 160, 60) if (x + y) % 3 else (70, 200, 90)
ox, oy = tile_origin(34)  # pointer arrow, tip at the top left
for y in range(7):
    for x in range(y + 1):
        px[oy + y][ox + x] = (255, 255, 0) if x in (0, y) or y == 6 else (0, 0, 0)

data = b"".join(bytes(b for (r, g, b_) in px[y] for b in (b_, g, r)) for y in range(H - 1, -1, -1))
header = b"BM" + struct.pack("<IHHI", 54 + len(data), 0, 0, 54)
info = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 24, 0, len(data), 2835, 2835, 0, 0)
out = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "tiles.bmp")
with open(out, "wb") as f:
    f.write(header + info + data)

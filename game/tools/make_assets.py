#!/usr/bin/env python3
"""Makes the game's assets: the texture atlas, the song, the tilemaps and the
object list. The outputs are checked in under game/assets/; run this again
after changing the art or the layout.

Atlas layout (256 x 256, 24-bit BMP, magenta transparent), by spriteset:
  8 px tiles  0-93    bitmap font ("!" first) for the FPS counter
  8 px tiles  79/82, 80/83, 111/114, 143/146, 175/178   animated background
  8 px tiles  192-223 static background and the recipe frame
  8 px tiles  352-377 ingredient and action icons (odd: highlighted)
  2 px tiles  12-15   bubbles (inside 8 px tile 3)
  64 px tile  8       the cauldron; 9-12 its explosion
"""
import math
import os
import struct

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
W = H = 256
KEY = (255, 0, 255)
px = [[KEY] * W for _ in range(H)]


def put(x, y, c):
    if 0 <= x < W and 0 <= y < H:
        px[y][x] = c


def rect(x, y, w, h, c):
    for j in range(h):
        for i in range(w):
            put(x + i, y + j, c)


def tile8(i):
    return (i % 32) * 8, (i // 32) * 8


def tile64(i):
    return (i % 4) * 64, (i // 4) * 64


def draw_mask(x0, y0, rows, palette):
    for j, row in enumerate(rows):
        for i, ch in enumerate(row):
            if ch in palette:
                put(x0 + i, y0 + j, palette[ch])


# ---- font: 3x5 glyphs for what the FPS counter and numbers show ----------
FONT = {
    "0": ["###", "# #", "# #", "# #", "###"], "1": [" # ", "## ", " # ", " # ", "###"],
    "2": ["###", "  #", "###", "#  ", "###"], "3": ["###", "  #", " ##", "  #", "###"],
    "4": ["# #", "# #", "###", "  #", "  #"], "5": ["###", "#  ", "###", "  #", "###"],
    "6": ["###", "#  ", "###", "# #", "###"], "7": ["###", "  #", "  #", " # ", " # "],
    "8": ["###", "# #", "###", "# #", "###"], "9": ["###", "# #", "###", "  #", "###"],
    "F": ["###", "#  ", "## ", "#  ", "#  "], "P": ["## ", "# #", "## ", "#  ", "#  "],
    "S": ["###", "#  ", "###", "  #", "###"], "U": ["# #", "# #", "# #", "# #", "###"],
    "D": ["## ", "# #", "# #", "# #", "## "], "R": ["## ", "# #", "## ", "# #", "# #"],
    "A": [" # ", "# #", "###", "# #", "# #"], "W": ["# #", "# #", "# #", "###", "# #"],
    "B": ["## ", "# #", "## ", "# #", "## "], "N": ["# #", "###", "###", "# #", "# #"],
    "T": ["###", " # ", " # ", " # ", " # "], "E": ["###", "#  ", "## ", "#  ", "###"],
    ":": ["   ", " # ", "   ", " # ", "   "], ".": ["   ", "   ", "   ", "   ", " # "],
    "/": ["  #", "  #", " # ", "#  ", "#  "], "-": ["   ", "   ", "###", "   ", "   "],
}
for ch, rows in FONT.items():
    x, y = tile8(ord(ch) - 33)
    draw_mask(x + 2, y + 1, rows, {"#": (240, 240, 200)})

# ---- bubbles: 2 px tiles 12-15 (x 24-31, y 0-1) ---------------------------
BUB = (150, 255, 170)
BUB2 = (90, 200, 120)
bubbles = [[BUB, BUB, BUB, BUB], [BUB, None, None, None], [BUB, None, None, BUB2], [BUB, BUB, BUB2, None]]
for n, pix in enumerate(bubbles):
    for k, c in enumerate(pix):
        if c:
            put(24 + 2 * n + k % 2, k // 2, c)

# ---- background --------------------------------------------------------------
WALL, MORTAR, WALL2 = (58, 48, 70), (38, 30, 46), (66, 56, 80)
FLOOR, FLOOR2, GAP = (92, 62, 40), (104, 72, 46), (60, 40, 26)
SHELF, SHELF2 = (120, 80, 44), (84, 54, 30)


def wall_tile(i, variant):
    x, y = tile8(i)
    rect(x, y, 8, 8, WALL2 if variant else WALL)
    rect(x, y + 3, 8, 1, MORTAR)
    rect(x, y + 7, 8, 1, MORTAR)
    put(x + (2 if variant else 5), y, MORTAR)
    put(x + (2 if variant else 5), y + 1, MORTAR)
    put(x + (2 if variant else 5), y + 2, MORTAR)
    put(x + (6 if variant else 1), y + 4, MORTAR)
    put(x + (6 if variant else 1), y + 5, MORTAR)
    put(x + (6 if variant else 1), y + 6, MORTAR)


T_WALL, T_WALL2, T_FLOOR, T_FLOOR2, T_SHELF, T_SHELF_END = 192, 193, 194, 195, 196, 197
T_COVER, T_BORDER_L, T_BORDER_R, T_MARK_L, T_MARK_R, T_EDGE_TOP, T_EDGE_BOT = 200, 201, 202, 203, 204, 205, 206
wall_tile(T_WALL, 0)
wall_tile(T_WALL2, 1)
for t, c in ((T_FLOOR, FLOOR), (T_FLOOR2, FLOOR2)):
    x, y = tile8(t)
    rect(x, y, 8, 8, c)
    rect(x, y + 7, 8, 1, GAP)
    put(x + (3 if t == T_FLOOR else 6), y + 3, GAP)
for t in (T_SHELF, T_SHELF_END):
    x, y = tile8(t)
    wall_tile(t, 0)
    rect(x, y, 8, 2, SHELF)
    rect(x, y + 2, 8, 1, SHELF2)
    if t == T_SHELF_END:
        rect(x + 3, y + 3, 2, 3, SHELF2)

# Torch: a 1 x 4 column whose flame flickers (frames 3 columns apart).
for frame, dx in ((0, 0), (1, 3)):
    top = 79 + dx      # flame tip
    head = 111 + dx    # flame body
    stick = 143 + dx
    base = 175 + dx
    for t in (top, head, stick, base):
        wall_tile(t, 0)
    x, y = tile8(top)
    flame = [(255, 220, 90), (255, 160, 40), (230, 90, 20)]
    tip = [(4, 6), (3, 5), (4, 4), (3, 3), (4, 2)] if frame == 0 else [(3, 6), (4, 5), (3, 4), (4, 3), (3, 1)]
    for k, (fx, fy) in enumerate(tip):
        put(x + fx, y + fy + 1, flame[min(k // 2, 2)])
    x, y = tile8(head)
    w = 4 if frame == 0 else 5
    rect(x + 2, y, w, 4, (255, 150, 40))
    rect(x + 3, y + 1, 2, 3, (255, 230, 120))
    rect(x + 2, y + 5, 4, 3, (110, 70, 40))
    x, y = tile8(stick)
    rect(x + 3, y, 2, 8, (110, 70, 40))
    x, y = tile8(base)
    rect(x + 3, y, 2, 3, (110, 70, 40))
    rect(x + 1, y + 3, 6, 2, (90, 90, 100))
# Twinkling star in a little window: 80 and 83.
for t, bright in ((80, 1), (83, 0)):
    x, y = tile8(t)
    rect(x, y, 8, 8, MORTAR)
    rect(x + 1, y + 1, 6, 6, (20, 24, 60))
    c = (255, 255, 220) if bright else (150, 150, 120)
    put(x + 3, y + 3, c)
    if bright:
        for d in ((2, 3), (4, 3), (3, 2), (3, 4)):
            put(x + d[0], y + d[1], (200, 200, 160))

# Recipe frame.
FRAME, FRAME2, GOLD = (70, 44, 26), (110, 74, 40), (230, 190, 70)
x, y = tile8(T_COVER)
rect(x, y, 8, 8, FRAME)
rect(x, y + 3, 8, 1, FRAME2)
for t, side in ((T_BORDER_L, 0), (T_BORDER_R, 1), (T_MARK_L, 0), (T_MARK_R, 1)):
    x, y = tile8(t)
    rect(x, y, 8, 8, FRAME)
    rect(x + (6 if side == 0 else 0), y, 2, 8, FRAME2)
    if t in (T_MARK_L, T_MARK_R):
        # an arrow pointing at the reading line (y 52 = tile row 6, pixel 4)
        for k in range(3):
            if side == 0:
                rect(x + 1 + k, y + 4 - (2 - k), 1, 1 + 2 * (2 - k), GOLD)
            else:
                rect(x + 6 - k, y + 4 - (2 - k), 1, 1 + 2 * (2 - k), GOLD)
for t, top in ((T_EDGE_TOP, 1), (T_EDGE_BOT, 0)):
    x, y = tile8(t)
    rect(x, y, 8, 8, FRAME)
    rect(x, y + (6 if top else 0), 8, 2, FRAME2)

# ---- icons: tile 350 + 2v, highlighted + 1 ----------------------------------
ICONS = {
    1: ("rat tail", ["      ##", "     #  ", "    #   ", "   #    ", "  #     ", " #      ", "#       ", "        "],
        {"#": (200, 140, 150)}),
    2: ("bat wing", ["        ", "#      #", "##    ##", "###  ###", "########", " ## ### ", "  #  #  ", "        "],
        {"#": (90, 60, 110)}),
    3: ("eye", ["        ", "  ####  ", " #wwww# ", "#wwbbww#", "#wwbbww#", " #wwww# ", "  ####  ", "        "],
        {"#": (160, 40, 40), "w": (240, 240, 240), "b": (40, 90, 200)}),
    4: ("web", ["#  #  # ", " # # #  ", "  ###   ", "#######", "  ###   ", " # # #  ", "#  #  # ", "        "],
        {"#": (210, 210, 220)}),
    5: ("phoenix feather", ["     ## ", "    #o# ", "   #oo# ", "  #oo#  ", " #oo#   ", " ##     ", "#       ", "        "],
        {"#": (255, 120, 30), "o": (255, 220, 60)}),
    6: ("monkey ear", ["  ####  ", " #pppp# ", "#pp##pp#", "#p#  #p#", "#pp##pp#", " #pppp# ", "  ####  ", "        "],
        {"#": (140, 90, 50), "p": (230, 170, 130)}),
    7: ("bone", ["##    ##", "###  ###", " ###### ", "  ####  ", " ###### ", "###  ###", "##    ##", "        "],
        {"#": (235, 230, 210)}),
    8: ("mushroom", ["  ####  ", " #w##w# ", "########", "   ss   ", "   ss   ", "   ss   ", "  ssss  ", "        "],
        {"#": (200, 40, 40), "w": (255, 255, 255), "s": (230, 220, 190)}),
    9: ("stir clockwise", ["  ###   ", " #   #  ", "#     # ", "#     # ", "#    ###", " #    # ", "  ##    ", "        "],
        {"#": (120, 220, 255)}),
    10: ("stir counter-clockwise", ["   ###  ", "  #   # ", " #     #", " #     #", "###    #", " #    # ", "    ##  ", "        "],
         {"#": (255, 160, 220)}),
    11: ("wait", ["########", " #    # ", "  #..#  ", "   ##   ", "  #  #  ", " # .. # ", "########", "        "],
         {"#": (200, 180, 120), ".": (240, 220, 140)}),
    12: ("shake sideways", ["        ", "  #  #  ", " ##  ## ", "########", " ##  ## ", "  #  #  ", "        ", "        "],
         {"#": (160, 255, 140)}),
    13: ("shake up and down", ["   ##   ", "  ####  ", " ###### ", "   ##   ", " ###### ", "  ####  ", "   ##   ", "        "],
         {"#": (255, 230, 120)}),
}
for v, (_, rows, pal) in ICONS.items():
    for hl in (0, 1):
        x, y = tile8(350 + 2 * v + hl)
        if hl:
            rect(x, y, 8, 8, (90, 70, 20))
        draw_mask(x, y, rows, pal)
        if hl:
            for k in range(8):
                for (a, b) in ((k, 0), (k, 7), (0, k), (7, k)):
                    put(x + a, y + b, (255, 230, 80))

# ---- cauldron and explosion (64 px) -----------------------------------------
IRON, IRON2, RIM, BREW = (50, 50, 60), (80, 80, 96), (110, 110, 130), (90, 220, 110)


def cauldron(x0, y0, brew, broken=False):
    # the pot's box is 20 x 18 at offset 22, 19 inside the tile
    cx, top = x0 + 32, y0 + 19
    for j in range(18):
        half = 10 if j < 2 else int(10 + 3 * math.sin(math.pi * (j - 2) / 16.0))
        if j >= 15:
            half = 9 - (j - 15)
        rect(cx - half, top + j, 2 * half, 1, IRON if j % 5 else IRON2)
    rect(cx - 11, top, 22, 2, RIM)
    if brew:
        rect(cx - 9, top + 1, 18, 1, brew)
    rect(cx - 9, top + 18, 3, 2, IRON2)
    rect(cx + 6, top + 18, 3, 2, IRON2)
    if broken:
        for k in range(6):
            put(cx - 4 + k, top + 6 + (k % 3), (20, 20, 20))


x, y = tile64(8)
cauldron(x, y, BREW)
SMOKE, FIRE, FIRE2 = (120, 120, 120), (255, 140, 30), (255, 230, 90)
for n, t in enumerate((9, 10, 11, 12)):
    x, y = tile64(t)
    cauldron(x, y, None if n >= 2 else BREW, broken=n >= 2)
    radius = [8, 16, 22, 14][n]
    for j in range(64):
        for i in range(64):
            d = math.hypot(i - 32, j - 20)
            if d < radius:
                c = FIRE2 if d < radius * 0.4 else FIRE if d < radius * 0.75 else SMOKE
                if n == 3:
                    c = SMOKE if (i + j) % 3 else (80, 80, 80)
                if n == 3 and j > 20:
                    continue
                put(x + i, y + j, c)


def write_bmp(path):
    row_pad = (4 - (3 * W) % 4) % 4
    data = bytearray()
    for yy in range(H - 1, -1, -1):
        for (r, g, b) in px[yy]:
            data += bytes((b, g, r))
        data += b"\0" * row_pad
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, W, H, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    with open(path, "wb") as f:
        f.write(header + info + data)


# ---- background map (20 x 15 tiles of 8 px) ---------------------------------
COLS, ROWS = 20, 15
grid = [[T_WALL if (r + c) % 3 else T_WALL2 for c in range(COLS)] for r in range(ROWS)]
for r in range(12, ROWS):
    for c in range(COLS):
        grid[r][c] = T_FLOOR if (r + c) % 2 else T_FLOOR2
for r in (4, 8):
    for c in range(1, 13):
        grid[r][c] = T_SHELF_END if c in (1, 12) else T_SHELF
for col in (0, 13):
    for k, t in enumerate((79, 111, 143, 175)):
        grid[7 + k][col] = t
for c in (4, 9):
    grid[1][c] = 80


def write_map(path, cols, rows, tiles):
    lines = ["map %d %d" % (cols, rows)]
    for r in range(rows):
        lines.append(" ".join(str(t) for t in tiles[r * cols:(r + 1) * cols]))
    with open(path, "w") as f:
        f.write("\n".join(lines) + "\n")


# ---- recipe frame: 3 x 20 tiles placed at 120, 0 ---------------------------
mask = []
for r in range(20):
    if r < 2 or r > 12:
        row = [T_COVER, T_COVER, T_COVER]
    elif r == 2:
        row = [T_BORDER_L, T_EDGE_TOP, T_BORDER_R]
    elif r == 12:
        row = [T_BORDER_L, T_EDGE_BOT, T_BORDER_R]
    elif r == 6:
        row = [T_MARK_L, -1, T_MARK_R]
    else:
        row = [T_BORDER_L, -1, T_BORDER_R]
    mask.extend(row)

# ---- object list ---------------------------------------------------------------
NAMES = {1: "rat_tail", 2: "bat_wing", 3: "eye", 4: "web", 5: "phoenix_feather", 6: "monkey_ear",
         7: "bone", 8: "mushroom"}
objs = ["obj cauldron 70 118 20 18"]
for k, v in enumerate((1, 2, 3, 4)):
    objs.append("obj %s %d 32 8 8" % (NAMES[v], 16 + 24 * k))
for k, v in enumerate((5, 6, 7, 8)):
    objs.append("obj %s %d 64 8 8" % (NAMES[v], 16 + 24 * k))

# ---- the song -------------------------------------------------------------------
SONG = """MML t100
w4 v48 o3 l8 q90
$ [[a a > e < a g g > d < g]2 [f f > c < f e e b e]2]2 ;
w0 v24 o5 l8 q60 k5
$ [e4 a4 b4. a c4 b4 a4 g4]2 [a4 > c4 < b4 a4 g+4 e4 r4 e4]2 ;
w1 v14 o4 l16 q40
$ [r4 a8 r8 r4 e8 r8]8 ;
w5 v20 o4 l16 q30
$ [c8 r8 c c r8 c8 r8 c r r8]8
"""

if __name__ == "__main__":
    os.makedirs(os.path.join(OUT, "gfx"), exist_ok=True)
    os.makedirs(os.path.join(OUT, "map"), exist_ok=True)
    os.makedirs(os.path.join(OUT, "mml"), exist_ok=True)
    write_bmp(os.path.join(OUT, "gfx", "atlas.bmp"))
    write_map(os.path.join(OUT, "map", "map_map.lmq"), COLS, ROWS, [t for row in grid for t in row])
    write_map(os.path.join(OUT, "map", "scrollMask.lmq"), 3, 20, mask)
    with open(os.path.join(OUT, "map", "map_obj.lmq"), "w") as f:
        f.write("\n".join(objs) + "\n")
    with open(os.path.join(OUT, "mml", "song.mml"), "w") as f:
        f.write(SONG)

#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets: a few small valid files of
each format the readers take, plus a handful of near misses. Run it again
after changing it; the files it writes are checked in."""
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))


def write(folder, name, data):
    path = os.path.join(folder, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode())


def bmp(width, height, pixel, extra=b""):
    """A 24-bit bottom-up bitmap; pixel(x, y) gives (b, g, r), y from the bottom."""
    pad = (4 - (3 * width) % 4) % 4
    rows = b""
    for y in range(height):
        for x in range(width):
            rows += bytes(pixel(x, y))
        rows += b"\0" * pad
    header = b"BM" + struct.pack("<IHHI", 54 + len(rows), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(rows), 2835, 2835, 0, 0)
    return header + info + rows + extra


def bmp_seeds(out):
    write(out, "2x2.bmp", bmp(2, 2, lambda x, y: (0xFF, 0x00, 0xFF) if x == y else (0xFF, 0x00, 0xFE)))
    write(out, "1x3.bmp", bmp(1, 3, lambda x, y: (y * 40, 0x10, 0x20)))
    write(out, "4x1.bmp", bmp(4, 1, lambda x, y: (x, x, x)))
    write(out, "3x2_trailing.bmp", bmp(3, 2, lambda x, y: (x * 9, y * 7, 3), b"\x55" * 100))
    write(out, "truncated.bmp", bmp(5, 4, lambda x, y: (1, 2, 3))[:70])
    write(out, "short_header.bmp", b"BM" + b"\0" * 22)
    write(out, "png.bmp", b"\x89PNG\r\n\x1a\n" + b"\0" * 16)


def riff(chunks, riff_size=None):
    body = b""
    for cid, data in chunks:
        body += cid + struct.pack("<I", len(data)) + data
        if len(data) & 1:
            body += b"\0"
    size = len(body) + 4 if riff_size is None else riff_size
    return b"RIFF" + struct.pack("<I", size) + b"WAVE" + body


def fmt(tag=1, channels=1, rate=44100, bits=16, ext=b""):
    align = channels * bits // 8
    return struct.pack("<HHIIHH", tag, channels, rate, rate * align, align, bits) + ext


def wave_seeds(out):
    s16 = b"".join(struct.pack("<h", v) for v in (0, 1000, -1000, 32767, -32768, 5, -5, 0))
    s8 = bytes([128, 200, 50, 255, 0, 128])
    write(out, "mono16_44100.wav", riff([(b"fmt ", fmt()), (b"data", s16)]))
    write(out, "stereo8_22050.wav", riff([(b"fmt ", fmt(channels=2, rate=22050, bits=8)), (b"data", s8)]))
    write(out, "mono8_11025.wav", riff([(b"fmt ", fmt(rate=11025, bits=8)), (b"data", s8)]))
    write(out, "stereo16_88200.wav", riff([(b"fmt ", fmt(channels=2, rate=88200)), (b"data", s16 * 2)]))
    write(out, "fmt18_list.wav", riff([(b"fmt ", fmt(ext=b"\0\0")), (b"LIST", b"INFOabc"), (b"data", s16)]))
    ext = struct.pack("<HHI", 22, 16, 3) + struct.pack("<H", 1) + b"\0" * 14
    write(out, "extensible.wav", riff([(b"fmt ", fmt(tag=0xFFFE, ext=ext)), (b"data", s16)]))
    write(out, "two_data.wav", riff([(b"fmt ", fmt()), (b"data", s16), (b"data", s16[:6])]))
    write(out, "float.wav", riff([(b"fmt ", fmt(tag=3, bits=32)), (b"data", b"\0" * 16)]))
    write(out, "riff_too_big.wav", riff([(b"fmt ", fmt()), (b"data", s16)], riff_size=0x7FFFFFF0))


MML_SONGS = {
    "one_note.mml": "MML c\n",
    "tempo_length.mml": "MML t120 l8 o4 c d e f g a b > c ;\no2 l2 c g\n",
    "loop.mml": "MML t150 w4 v48 o3 l8 q90\n$ [a a > e < a g g > d < g]2 ;\nw5 v20 o4 l16 q30\n$ [c8 r8 c c r8 c8 r8 c r r8]2\n",
    "envelope.mml": "MML t90 k5 h40 q60 v20 p0 c4 ( d4 ) e4. f+8 g-8 ^ g4 r4 ;\n",
    "comments.mml": "MML // a comment\nt100 l4 c / d\n// end\n",
    "noise.mml": "MML w5 o6 l16 [c d]4 w10 e2 w1 f2 w3 a1\n",
    "intro_loop.mml": "MML t120 l4 c d $ e f ;\nl4 c d e f g a b > c\n",
    "error_bar.mml": "MML t120 l1 c2 c1\n",
    "error_token.mml": "MML c M d\n",
}


def mml_seeds(out, prefix):
    for name, text in MML_SONGS.items():
        write(out, name, prefix(name) + text.encode())
    with open(os.path.join(ROOT, "game", "assets", "mml", "song.mml"), "rb") as f:
        write(out, "game_song.mml", prefix("game_song.mml") + f.read())


def tilemap_seeds(out, with_stage_byte=True):
    files = {
        "small.lmq": "map 2 2 0 1 2 3\n",
        "types_areas.lmq": "type solid 1\ntype water 2\nmap 4 3\n1 1 1 -1\n1 1 -1 -1\n1 -1 -1 -1\narea solid 0 0 8 8\n",
        "quoted_type.lmq": "type \"two words\" 7\nanim\nmap 3 3 7 7 7 7 7 7 7 7 7\n",
        "no_map.lmq": "type solid 1\n",
        "low_type.lmq": "type low 1\nmap 1 1 1\n",
        "two_maps.lmq": "map 1 1 0\ntype solid 5\nmap 5 2 5 5 0 5 5 5 5 0 5 5\n",
    }
    for i, (name, text) in enumerate(files.items()):
        stage = bytes([i * 37 & 0xFF]) if with_stage_byte else b""
        write(out, name, stage + text.encode())
    for name in ("map_map.lmq", "scrollMask.lmq"):
        with open(os.path.join(ROOT, "game", "assets", "map", name), "rb") as f:
            write(out, "game_" + name, (b"\x00" if with_stage_byte else b"") + f.read())


def parser_seeds(out):
    files = {
        "objects.lmq": "obj cauldron 70 118 20 18\nobj rat_tail 16 32 8 8\n",
        "properties.lmq": "obj door 1 2 3 4 [ key , value ] [ \"a key\" , \"a\\tvalue\\n\" ]\n",
        "area.lmq": "area water -5 -6 100 200\r\nobj x 0 0 1 1\n",
        "blank_start.lmq": "  \t\nobj lamp 1 1 1 1 [ lit , yes ]\n",
        "bad_number.lmq": "obj a 1 2 x 4\n",
        "empty_name.lmq": "obj \"\" 0 0 1 1\n",
    }
    for name, text in files.items():
        write(out, name, text)
    with open(os.path.join(ROOT, "game", "assets", "map", "map_obj.lmq"), "rb") as f:
        write(out, "game_map_obj.lmq", f.read())


def tuple_bytes(tid, data):
    return bytes([len(tid)]) + tid + bytes([len(data)]) + data


def save_seeds(out):
    version = tuple_bytes(b"lmqSave", struct.pack("<i", 0x00010000))
    write(out, "fresh.sav", version)
    config = version + tuple_bytes(b"volume", struct.pack("<i", 80)) + \
        tuple_bytes(b"fullscreen", struct.pack("<i", 0)) + tuple_bytes(b"name", b"player one")
    write(out, "config.sav", config)
    write(out, "block127.sav", version + tuple_bytes(b"b" * 127, bytes(range(127))))
    write(out, "torn.sav", config + bytes([3]) + b"abc" + bytes([50]) + b"xy")
    write(out, "no_version.sav", tuple_bytes(b"volume", struct.pack("<i", 3)))
    write(out, "huge_len.sav", version + bytes([200]) + b"z" * 20)
    write(out, "empty.sav", b"")


def main():
    fw = os.path.join(HERE, "corpus")
    bmp_seeds(os.path.join(fw, "bmp"))
    wave_seeds(os.path.join(fw, "wave"))
    mml_seeds(os.path.join(fw, "mml_wave"), lambda name: bytes([len(name) & 3]))
    tilemap_seeds(os.path.join(fw, "tilemap"))
    parser_seeds(os.path.join(fw, "tokenizer"))
    tilemap_seeds(os.path.join(fw, "tokenizer"), with_stage_byte=False)
    parser_seeds(os.path.join(fw, "parser"))
    save_seeds(os.path.join(fw, "save"))
    synth = os.path.join(ROOT, "synthesizer", "fuzz", "corpus")
    mml_seeds(os.path.join(synth, "mml"), lambda name: bytes([(len(name) * 13) & 0x1F]))
    return 0


if __name__ == "__main__":
    sys.exit(main())

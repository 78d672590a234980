/*
 * Walks GIF89a bytes block by block into a File, passing each image's joined sub-blocks to
 * decodeLzw, and separately asks ImageMagick's command line tools about a file on disk. A short
 * read sets a sticky flag in Reader, which parse turns into an error text while keeping the frames
 * found so far. The remaining helpers make repeatable input pictures, list frame files and hash
 * bytes. No state is shared between the functions, so tests may call them in any order.
 */
#include "gifTest.h"

#include <cstdio>
#include <filesystem>
#include <sstream>

namespace giftest {

namespace {

struct Reader {
    const std::vector<uint8_t>& b;
    size_t pos = 0;
    bool fail = false;
    // Past the end this returns 0 and sets fail, which is never cleared, so callers can read
    // several fields and check once afterwards.
    int byte() {
        if (pos >= b.size()) {
            fail = true;
            return 0;
        }
        return b[pos++];
    }
    int word() {
        // The low byte is read in its own statement because the operands of | have no fixed
        // evaluation order. Bytes 40 01 (hex) give 0x140 = 320.
        int lo = byte();
        return lo | (byte() << 8);
    }
    // Joins length-prefixed runs until a zero length. If the data stops inside a run, the rest of
    // that run is filled with zeros and fail ends the loop, so the result counts only while fail
    // is unset.
    std::vector<uint8_t> subBlocks(std::vector<int>* pSizes) {
        std::vector<uint8_t> out;
        for (;;) {
            int n = byte();
            if (fail || n == 0) break;
            if (pSizes) pSizes->push_back(n);
            for (int i = 0; i < n; i++) out.push_back((uint8_t)byte());
        }
        return out;
    }
};

}  // namespace

// Output is appended, so on false the vectors still hold what was decoded before the bad code. The
// clear and end codes are recorded in pCodes and pWidths too.
bool decodeLzw(int minSize, const std::vector<uint8_t>& data, std::vector<uint8_t>* pOut, std::vector<int>* pCodes,
               std::vector<int>* pWidths) {
    const int clear = 1 << minSize, end = clear + 1;
    std::vector<std::vector<uint8_t>> dict;
    auto reset = [&] {
        // Two empty slots stand for the clear and end codes, so that the first learned string gets
        // index clear + 2.
        dict.assign((size_t)clear + 2, {});
        for (int i = 0; i < clear; i++) dict[(size_t)i] = {(uint8_t)i};
    };
    reset();
    int width = minSize + 1, prev = -1;
    size_t bit = 0;
    for (;;) {
        if (bit + (size_t)width > data.size() * 8) return false;
        int code = 0;
        // Codes are packed lowest bit first and may cross bytes. With width 3, byte 0x8c yields 4
        // from bits 0-2, then 1 from bits 3-5.
        for (int i = 0; i < width; i++, bit++) code |= ((data[bit / 8] >> (bit % 8)) & 1) << i;
        pCodes->push_back(code);
        pWidths->push_back(width);
        if (code == clear) {
            reset();
            width = minSize + 1;
            prev = -1;
            continue;
        }
        if (code == end) return true;
        std::vector<uint8_t> entry;
        if (code < (int)dict.size() && code != clear && code != end) {
            entry = dict[(size_t)code];
        } else if (code == (int)dict.size() && prev >= 0) {
            // The code may name the very entry this step is about to add: the previous string plus
            // its own first byte. With minSize 2, codes 4, 1, 6 reach here at 6 and give {1, 1},
            // which is then stored as entry 6.
            entry = dict[(size_t)prev];
            entry.push_back(dict[(size_t)prev][0]);
        } else {
            return false;
        }
        // The first code after a clear has no predecessor and adds nothing. At 4096 entries the
        // dictionary stays frozen until the next clear code.
        if (prev >= 0 && dict.size() < 4096) {
            std::vector<uint8_t> added = dict[(size_t)prev];
            added.push_back(entry[0]);
            dict.push_back(added);
            // The width grows as soon as the next free index no longer fits. With minSize 2 the
            // table starts at 6 entries; the third data code brings it to 8, so the following code
            // is read with 4 bits.
            if ((int)dict.size() == (1 << width) && width < 12) width++;
        }
        pOut->insert(pOut->end(), entry.begin(), entry.end());
        prev = code;
    }
}

File parse(const std::vector<uint8_t>& bytes) {
    File f;
    Reader r{bytes};
    // 13 bytes are the 6-byte signature plus the 7-byte screen descriptor read below.
    if (bytes.size() < 13 || std::string(bytes.begin(), bytes.begin() + 6) != "GIF89a") {
        f.error = "no GIF89a header";
        return f;
    }
    r.pos = 6;
    f.width = r.word();
    f.height = r.word();
    f.lsdPacked = r.byte();
    f.background = r.byte();
    f.aspect = r.byte();
    // A graphic control block describes the image that follows it, so its values wait here until
    // an image descriptor takes them and resets them.
    Frame pending;
    for (;;) {
        int intro = r.byte();
        if (r.fail) {
            f.error = "no trailer";
            return f;
        }
        if (intro == 0x3b) {
            if (r.pos != bytes.size()) f.error = "bytes after the trailer";
            return f;
        }
        if (intro == 0x21) {
            int label = r.byte();
            if (label == 0xff) {
                // Steps back over the introducer and label already read, so the copy is the whole
                // extension: 2 + 1 + 11 + 1 + 3 + 1 = 19 bytes for a looping block.
                size_t start = r.pos - 2;
                (void)r.subBlocks(nullptr);
                f.hasLoop = true;
                f.loopBlock.assign(bytes.begin() + (long)start, bytes.begin() + (long)r.pos);
            } else if (label == 0xfe) {
                // Read by hand instead of through subBlocks, which would join the blocks and lose
                // their boundaries.
                for (;;) {
                    int n = r.byte();
                    if (r.fail || n == 0) break;
                    std::vector<uint8_t> block;
                    for (int i = 0; i < n; i++) block.push_back((uint8_t)r.byte());
                    f.commentBlocks.push_back(block);
                }
            } else if (label == 0xf9) {
                if (r.byte() != 4) f.error = "bad graphic control size";
                pending.hasGce = true;
                pending.gcePacked = r.byte();
                pending.delay = r.word();
                (void)r.byte();
                if (r.byte() != 0) f.error = "graphic control not terminated";
            } else {
                (void)r.subBlocks(nullptr);
            }
        } else if (intro == 0x2c) {
            Frame fr = pending;
            pending = Frame();
            fr.left = r.word();
            fr.top = r.word();
            fr.width = r.word();
            fr.height = r.word();
            fr.packed = r.byte();
            if (fr.packed & 0x80) {
                // The low three bits hold the size exponent minus one: packed 0x82 means 1 << 3 =
                // 8 colours, 24 bytes.
                int entries = 1 << ((fr.packed & 7) + 1);
                for (int i = 0; i < entries; i++) {
                    uint32_t c = (uint32_t)r.byte() << 16;
                    c |= (uint32_t)r.byte() << 8;
                    c |= (uint32_t)r.byte();
                    fr.table.push_back(c);
                }
            }
            fr.minSize = r.byte();
            fr.packedData = r.subBlocks(&fr.blockSizes);
            // A failed decode only shows in decodedOk. The sub-blocks are already consumed, so
            // parsing goes on with the next block.
            fr.decodedOk = decodeLzw(fr.minSize, fr.packedData, &fr.indices, &fr.codes, &fr.codeWidths);
            f.frames.push_back(fr);
        } else {
            f.error = "unknown block";
            return f;
        }
        if (r.fail) {
            f.error = "truncated";
            return f;
        }
    }
}

// Deterministic for the same arguments. Outside squares and noise, frame 0 at x = 20, y = 20 gives
// c = 2 + 46 = 48 and, with 255 colours, the pixel (48, 80, 207).
std::vector<unsigned char> busyScene(int width, int height, int frame, int colors) {
    std::vector<unsigned char> px;
    px.reserve((size_t)width * height * 3);
    uint32_t noise = 0x9e3779b9u * (uint32_t)(frame + 1);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            int c = ((x + frame * 3) / 8 + (y / 8) * 23 + frame) % 160;  // tiles
            int sx = (frame * 5 + (y / 40) * 37) % width;                 // squares, one per 40-row strip
            // dy places each square in rows 12 to 27 of its strip. One that starts near the right
            // edge is cut off, not wrapped.
            int dx = x - sx, dy = y % 40 - 12;
            if (dx >= 0 && dx < 16 && dy >= 0 && dy < 16) {
                bool edge = dx == 0 || dx == 15 || dy == 0 || dy == 15;
                c = edge ? 200 + (frame + y / 40) % 55 : 160 + (dx + dy) % 40;
            }
            if (y >= height - 24) {  // noise band at the bottom
                noise = noise * 1664525u + 1013904223u;
                // Takes high bits because the low bits of such a generator repeat after short
                // periods.
                c = (int)((noise >> 16) % 255);
            }
            // Red is c itself, so distinct values of c are distinct colours and this modulo caps
            // their number. colors must not be 0.
            c %= colors;
            px.push_back((unsigned char)c);
            px.push_back((unsigned char)((c * 7) & 0xff));
            px.push_back((unsigned char)(255 - c));
        }
    return px;
}

std::vector<std::string> frameFiles(const std::string& dir) {
    std::vector<std::string> names;
    std::error_code ec;
    // With ec, a directory that can't be opened gives an empty list. The iteration order is
    // unspecified, so sort the names before relying on it.
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        std::string name = entry.path().filename().string();
        if (name.rfind("gifFrame_", 0) == 0) names.push_back(name);
    }
    return names;
}

uint64_t fnv1a(const std::vector<uint8_t>& bytes) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (uint8_t b : bytes) {
        h ^= b;
        h *= 0x100000001b3ull;
    }
    return h;
}

// Collects standard output by byte count, so zero bytes in pixel data survive. The exit status is
// dropped; a command that fails without output looks like an empty result.
static std::string run(const std::string& cmd) {
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof(buf), p)) > 0) out.append(buf, n);
    pclose(p);
    return out;
}

std::vector<uint32_t> magickPixels(const std::string& path, int frame) {
    std::string raw = run("/usr/bin/convert '" + path + "[" + std::to_string(frame) + "]' rgb:- 2>/dev/null");
    std::vector<uint32_t> px;
    // Going through uint8_t keeps bytes of 0x80 and above from being sign-extended into the other
    // channels. An incomplete last triple is ignored.
    for (size_t i = 0; i + 2 < raw.size(); i += 3)
        px.push_back(((uint32_t)(uint8_t)raw[i] << 16) | ((uint32_t)(uint8_t)raw[i + 1] << 8) | (uint8_t)raw[i + 2]);
    return px;
}

std::vector<std::string> magickFrames(const std::string& path) {
    // The doubled backslash leaves \n for identify to expand, which puts each frame on its own
    // line.
    std::istringstream in(run("/usr/bin/identify -format '%w %h %T\\n' '" + path + "' 2>/dev/null"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

}  // namespace giftest

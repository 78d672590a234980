/*
 * Test fixtures for the sound tests: RIFF/WAVE files built chunk by chunk
 * (sizes can be forged to make malformed files), sample packing helpers, and
 * a context that is initialised once per test process.
 */
#ifndef LMQ_TEST_WAVE_FIXTURE_H
#define LMQ_TEST_WAVE_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <Lumaq/lumaq.h>
#include <Lumaq/core/lmqAudio_bkend.h>

#include "lmqTest.h"

namespace wavefx {

using Bytes = std::vector<unsigned char>;

inline void put16(Bytes& b, int v) {
    b.push_back((unsigned char)(v & 0xff));
    b.push_back((unsigned char)((v >> 8) & 0xff));
}

inline void put32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; i++) b.push_back((unsigned char)((v >> (8 * i)) & 0xff));
}

inline Bytes samples16(const std::vector<int>& v) {
    Bytes b;
    for (int s : v) put16(b, s);
    return b;
}

inline Bytes samples8(const std::vector<int>& v) {
    Bytes b;
    for (int s : v) b.push_back((unsigned char)s);
    return b;
}

inline std::vector<int> toSamples16(const unsigned char* p, int len) {
    std::vector<int> out;
    for (int i = 0; i + 1 < len; i += 2) out.push_back((int16_t)(p[i] | (p[i + 1] << 8)));
    return out;
}

struct Fmt {
    int tag = 1;
    int channels = 1;
    int rate = 44100;
    int bits = 16;
    int blockAlign = -1;  // -1: channels * bits / 8
    int bodySize = 16;    // 16, 18 or 40 are valid
    int subFormat = 1;    // for a 40-byte body
};

inline Bytes fmtBody(const Fmt& f) {
    Bytes b;
    int align = f.blockAlign >= 0 ? f.blockAlign : f.channels * f.bits / 8;
    put16(b, f.tag);
    put16(b, f.channels);
    put32(b, (uint32_t)f.rate);
    put32(b, (uint32_t)(f.rate * align));
    put16(b, align);
    put16(b, f.bits);
    while ((int)b.size() < f.bodySize) b.push_back(0);
    if (f.bodySize >= 26) {
        b[24] = (unsigned char)(f.subFormat & 0xff);
        b[25] = (unsigned char)((f.subFormat >> 8) & 0xff);
    }
    b.resize((size_t)f.bodySize);
    return b;
}

struct Chunk {
    std::string id;
    Bytes body;
    int64_t forgedSize = -1;  // written instead of the body length when >= 0 (as 32 bits)
    bool pad = true;          // a pad byte after an odd body, counted in the RIFF size
};

/* A RIFF/WAVE file from chunks; riffSize is forged when >= 0. */
inline Bytes makeWave(const std::vector<Chunk>& chunks, int64_t riffSize = -1) {
    Bytes body;
    for (const Chunk& c : chunks) {
        for (int i = 0; i < 4; i++) body.push_back((unsigned char)c.id[i]);
        put32(body, (uint32_t)(c.forgedSize >= 0 ? c.forgedSize : (int64_t)c.body.size()));
        body.insert(body.end(), c.body.begin(), c.body.end());
        if (c.pad && (c.body.size() & 1)) body.push_back(0);
    }
    Bytes file = {'R', 'I', 'F', 'F'};
    put32(file, (uint32_t)(riffSize >= 0 ? riffSize : (int64_t)body.size() + 4));
    file.insert(file.end(), {'W', 'A', 'V', 'E'});
    file.insert(file.end(), body.begin(), body.end());
    return file;
}

inline Bytes simpleWave(const Fmt& f, const Bytes& data) {
    return makeWave({{"fmt ", fmtBody(f)}, {"data", data}});
}

/* A context that lives for the whole test process (lmq_init works once). */
class CtxTest : public ::testing::Test {
protected:
    lmqCtx* ctx = nullptr;
    lmqLog* log = nullptr;

    void SetUp() override {
        /* The record is made even while no video backend table is built in. */
        lmq_getNew(&ctx);
        ASSERT_NE(ctx, nullptr);
        ASSERT_EQ(lmq_init(ctx, "organization", 12, "base", 4), LMQRV_OK);
        ASSERT_EQ(lmq_getLogger(&log, ctx), LMQRV_OK);
    }
    void TearDown() override {
        if (ctx) lmq_free(&ctx);
    }

    static void writeAsset(const std::string& name, const Bytes& bytes) {
        lmqtest::writeFile(lmqtest::assetsDir() + name, bytes);
    }

    /* Lines of "game.log" that report a failed check with this code. */
    static int countErrorLines(int code) {
        std::string needle = "Assert failed with code " + std::to_string(code) + " ";
        int n = 0;
        for (const std::string& line : lmqtest::readLines(lmqtest::userDir() + "game.log", true))
            if (line.find(needle) != std::string::npos) n++;
        return n;
    }

    /* The functions named by the log lines that one source file wrote, in order. */
    static std::vector<std::string> functionsOf(const std::string& sourcePath) {
        std::vector<std::string> names;
        for (const lmqtest::LogLine& line : lmqtest::logLines())
            if (line.file == sourcePath) names.push_back(line.func);
        return names;
    }

    static bool logHas(const std::string& text) {
        for (const std::string& line : lmqtest::readLines(lmqtest::userDir() + "game.log", true))
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
};

}  // namespace wavefx

#endif

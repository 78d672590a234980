/*
 * The audio context on SDL's dummy driver (its callback runs in real time):
 * device requests per quality flag, loading into the pool, the checks of
 * play, repeat and the instance calls, the playing and free lists as the
 * mixer moves instances between them, and closing back to a fresh state.
 */
#include "waveFixture.h"

#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <functional>
#include <thread>

using namespace wavefx;

namespace {

// Runs the lmqAudio_ calls directly on an audio context of its own, beside the ctx that supplies
// files and log. The test thread starts, pauses and stops instances, while SDL's callback thread
// advances them and moves finished ones to the free list. Both share the lists and positions
// guarded by pSem, so tests inspect them through underLock and wait for the callback with waitFor.
// Sounds are written as small assets, loaded by loadSamples and addressed by their pool index.
class AudioDevice : public CtxTest {
protected:
    lmqAudioCtx* aud = nullptr;

    void TearDown() override {
        // Freed before the base fixture is torn down, so the device and its callback are gone
        // first. Tests that closed the subsystem still come through here.
        if (aud) lmqAudio_free(&aud);
        CtxTest::TearDown();
    }

    // Takes an int so that tests can pass bit patterns outside the enumeration. A failed ASSERT
    // leaves only this helper, not the calling test.
    void open(int quality = lmqAudio_lowQuality) {
        ASSERT_EQ(lmqAudio_getNew(&aud), LMQRV_OK);
        ASSERT_EQ(lmqAudio_initSubsystem(aud, ctx, (lmqAudioQuality)quality), LMQRV_OK);
    }

    /* A mono 11025 Hz sound of the given 16-bit samples, loaded into the pool. */
    int loadSamples(const std::string& name, const std::vector<int>& samples) {
        Fmt f;
        f.rate = 11025;
        writeAsset(name, simpleWave(f, samples16(samples)));
        int handle = -1;
        // EXPECT, because ASSERT cannot be used in a function that returns a value. If the load
        // fails without writing the handle, the caller gets -1.
        EXPECT_EQ(lmqAudio_loadAudio(&handle, aud, ctx, name.c_str(), (int)name.size()), LMQRV_OK);
        return handle;
    }

    /* Looks at the lists under the mixer lock, as the callback would. */
    void underLock(const std::function<void()>& look) {
        // The semaphore is not recursive: look must not call underLock or an audio call that takes
        // the lock, or the test hangs. An ASSERT inside look returns only from look, so the post
        // below still runs.
        ASSERT_EQ(SDL_SemWait(aud->pSem), 0);
        look();
        SDL_SemPost(aud->pSem);
    }

    // Polls every 5 ms until cond holds or ms have passed. cond runs with the lock held and so
    // must not take it; the lock is free during the sleep, which lets the callback make progress.
    bool waitFor(const std::function<bool()>& cond, int ms = 3000) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (std::chrono::steady_clock::now() < end) {
            bool ok = false;
            underLock([&] { ok = cond(); });
            if (ok) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    // Walks the pNext chain; an empty list gives false. Call it with the lock held, since the
    // callback relinks these nodes.
    static bool onList(lmqAudioHandle* head, lmqAudioHandle* h) {
        for (; head; head = head->pNext)
            if (head == h) return true;
        return false;
    }
};

// One set of quality flags and the device format it must lead to.
struct QualityCase {
    int settings;
    int freq;
    int channels;
    int samples;
};

// Found by GoogleTest when it prints a parameter. Hexadecimal shows the flag bits, and a negative
// value appears as its bit pattern: -1 prints as 0xffffffff.
void PrintTo(const QualityCase& c, std::ostream* os) {
    *os << "0x" << std::hex << c.settings;
}

// Adds the parameter to the device fixture, so the cases can use open() and its teardown.
class AudioQuality : public AudioDevice, public ::testing::WithParamInterface<QualityCase> {};

TEST_P(AudioQuality, opensTheRequestedFormat) {
    const QualityCase& c = GetParam();
    open(c.settings);
    // All three stages must be recorded, as they tell the closing code what there is to release.
    EXPECT_EQ(aud->init, lmqAudio_SDLSystem | lmqAudio_mutex | lmqAudio_device);
    EXPECT_NE(aud->dev, 0u);
    EXPECT_EQ(aud->spec.freq, c.freq);
    EXPECT_EQ(aud->spec.channels, c.channels);
    // The buffer grows with rate and channels: 11025 Hz takes 1024 frames in mono and 2048 in
    // stereo, 44100 Hz stereo takes 8192.
    EXPECT_EQ(aud->spec.samples, c.samples);
    EXPECT_EQ(aud->spec.format, AUDIO_S16LSB);
    EXPECT_EQ(aud->numChannels, c.channels);
    EXPECT_EQ(aud->bitsPerSample, 16);
    EXPECT_TRUE(logHas("Trying to open audio device with format:"));
    EXPECT_TRUE(logHas("    Frequency: " + std::to_string(c.freq)));
    EXPECT_TRUE(logHas("    Number of channels: " + std::to_string(c.channels)));
    EXPECT_TRUE(logHas("    Bits per sample: 16"));
    EXPECT_TRUE(logHas("Retrieved device:"));
    EXPECT_TRUE(logHas("    Samples per call: " + std::to_string(c.samples)));
}

// Bit 0 selects mono, and 0x10, 0x20 and 0x40 select 11025, 22050 and 88200 Hz. With several rate
// bits the lowest wins: 0x71 gives 11025 Hz mono, 0x60 gives 22050 Hz stereo. Unknown bits are
// ignored, so 0xFFFFFF80 falls back to 44100 Hz stereo, while -1 has every bit set and acts like
// 0x11.
INSTANTIATE_TEST_SUITE_P(Audio, AudioQuality,
                         ::testing::Values(QualityCase{0, 44100, 2, 8192}, QualityCase{0x11, 11025, 1, 1024},
                                           QualityCase{0x10, 11025, 2, 2048}, QualityCase{0x20, 22050, 2, 4096},
                                           QualityCase{0x21, 22050, 1, 2048}, QualityCase{0x40, 88200, 2, 16384},
                                           QualityCase{0x71, 11025, 1, 1024}, QualityCase{0x60, 22050, 2, 4096},
                                           QualityCase{(int)0xFFFFFF80, 44100, 2, 8192},
                                           QualityCase{-1, 11025, 1, 1024}));

TEST_F(AudioDevice, openingChecks) {
    lmqAudioCtx* none = nullptr;
    EXPECT_EQ(lmqAudio_initSubsystem(none, nullptr, lmqAudio_defQuality), LMQRV_ARGUMENTS_BAD);
    // Without a context there is no log to write to, so only the return code tells of the failure.
    // The same call with ctx adds one line.
    EXPECT_EQ(countErrorLines(LMQRV_ARGUMENTS_BAD), 0);
    EXPECT_EQ(lmqAudio_initSubsystem(none, ctx, lmqAudio_defQuality), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(countErrorLines(LMQRV_ARGUMENTS_BAD), 1);
    open();
    SDL_AudioDeviceID dev = aud->dev;
    EXPECT_EQ(lmqAudio_initSubsystem(aud, ctx, lmqAudio_defQuality), LMQRV_AUDIO_ALREADY_INITIALIZED);
    EXPECT_EQ(countErrorLines(LMQRV_AUDIO_ALREADY_INITIALIZED), 1);
    EXPECT_EQ(aud->dev, dev);
    // The refused call asked for the default quality; the rate shows that the first format is
    // still in force.
    EXPECT_EQ(aud->spec.freq, 11025);
}

TEST_F(AudioDevice, objectChecksAndStubs) {
    lmqAudioCtx* held = nullptr;
    EXPECT_EQ(lmqAudio_getNew(nullptr), LMQRV_ARGUMENTS_BAD);
    ASSERT_EQ(lmqAudio_getNew(&held), LMQRV_OK);
    lmqAudioCtx* same = held;
    // The pointer must be null on entry. Otherwise the object it holds would be overwritten and
    // lost, so the call refuses and leaves it as it is.
    EXPECT_EQ(lmqAudio_getNew(&held), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(held, same);
    EXPECT_EQ(lmqAudio_free(&held), LMQRV_OK);
    EXPECT_EQ(held, nullptr);
    // The first free has set the pointer to null, so a repeated free is reported as a bad argument
    // instead of releasing twice.
    EXPECT_EQ(lmqAudio_free(&held), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqAudio_free(nullptr), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqAudio_closeSubSystem(nullptr), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqAudio_didHandleFinish(nullptr), LMQRV_ARGUMENTS_BAD);

    open();
    int num = 42;
    // Track calls are stubs: the query answers no, the others report an unsupported function and
    // leave their output untouched.
    EXPECT_EQ(lmqAudio_isTrackSupported(aud), LMQRV_FALSE);
    EXPECT_EQ(lmqAudio_getNumTracks(&num, aud, 0), LMQRV_FUNCTION_NOT_SUPPORTED);
    EXPECT_EQ(num, 42);
    EXPECT_EQ(lmqAudio_setTrackVolume(aud, 0, 0.5), LMQRV_FUNCTION_NOT_SUPPORTED);
}

TEST_F(AudioDevice, loadsInOrderAndRefusesWithoutUsingASlot) {
    open();
    writeAsset("ogg.ogg", Bytes{1, 'v', 'o', 'r', 'b', 'i', 's', 0, 0, 0});
    writeAsset("oggpage.ogg", Bytes{'O', 'g', 'g', 'S', 0, 2, 0, 0, 0, 0});
    writeAsset("text.txt", Bytes{'h', 'e', 'l', 'l', 'o', '!', '!', '\n'});
    EXPECT_EQ(loadSamples("a.wav", {1, 2}), 0);
    int handle = 77;
    // Each refusal must keep both the caller's handle and the used count, or the next good sound
    // would not get index 1.
    for (const char* name : {"ogg.ogg", "oggpage.ogg", "text.txt"}) {
        EXPECT_EQ(lmqAudio_loadAudio(&handle, aud, ctx, name, (int)strlen(name)), LMQRV_AUDIO_FILE_NOT_SUPPORTED)
            << name;
        EXPECT_EQ(handle, 77);
        EXPECT_EQ(aud->pAudioPool.used, 1u);
    }
    EXPECT_TRUE(logHas("Audio is encoded in vorbis"));
    EXPECT_NE(lmqAudio_loadAudio(&handle, aud, ctx, "missing.wav", 11), LMQRV_OK);
    EXPECT_EQ(aud->pAudioPool.used, 1u);
    EXPECT_EQ(aud->pAudioPool.len, 2u);  // the slot grown for the failed loads waits for the next one
    EXPECT_EQ(loadSamples("b.wav", {3}), 1);
    EXPECT_EQ(aud->pAudioPool.len, 2u);
    // One 16-bit mono sample: len counts bytes, not samples.
    EXPECT_EQ(aud->pAudioPool.arr[1]->self.wave.len, 2);
    EXPECT_TRUE(logHas("Audio successfully decoded into handle 1"));

    EXPECT_EQ(lmqAudio_loadAudio(&handle, aud, nullptr, "a.wav", 5), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqAudio_loadAudio(nullptr, aud, ctx, "a.wav", 5), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqAudio_loadAudio(&handle, nullptr, ctx, "a.wav", 5), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqAudio_loadAudio(&handle, aud, ctx, nullptr, 5), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqAudio_loadAudio(&handle, aud, ctx, "a.wav", 0), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(aud->pAudioPool.used, 2u);
}

/* The steps of opening the device and of loading a sound, and those of the
   loaders, log under the operation that was called. */
TEST_F(AudioDevice, openingAndLoadingLinesNameTheirOperation) {
    open();
    // Compares number and names at once: opening logs exactly ten lines from this source, all
    // under the public call.
    EXPECT_EQ(functionsOf("src/core/sdl2/lmqAudio.cpp"), std::vector<std::string>(10, "lmqAudio_initSubsystem"));

    Fmt tooFast;
    tooFast.rate = 48000;
    writeAsset("fast.wav", simpleWave(tooFast, samples16({1, 2})));
    writeAsset("ogg.ogg", Bytes{1, 'v', 'o', 'r', 'b', 'i', 's', 0, 0, 0});
    const std::string song = "MML t240 l1 c d\n";
    writeAsset("song.mml", Bytes(song.begin(), song.end()));
    EXPECT_EQ(loadSamples("a.wav", {1, 2}), 0);
    int handle = -1;
    EXPECT_EQ(lmqAudio_loadAudio(&handle, aud, ctx, "song.mml", 8), LMQRV_OK);
    EXPECT_EQ(lmqAudio_loadAudio(&handle, aud, ctx, "fast.wav", 8), LMQRV_AUDIO_FILE_NOT_SUPPORTED);
    EXPECT_EQ(lmqAudio_loadAudio(&handle, aud, ctx, "ogg.ogg", 7), LMQRV_AUDIO_FILE_NOT_SUPPORTED);
    EXPECT_NE(lmqAudio_loadAudio(&handle, aud, ctx, "missing.wav", 11), LMQRV_OK);

    /* type, kind, handle (WAVE, MML); type, kind, 111 (fast WAVE, Vorbis); the open failure */
    std::vector<std::string> expected(10, "lmqAudio_initSubsystem");
    // Keeps the first ten names and appends thirteen: three for each of the four files that could
    // be opened, and one for the missing file, which fails before its type is known.
    expected.resize(10 + 13, "lmqAudio_loadAudio");
    EXPECT_EQ(functionsOf("src/core/sdl2/lmqAudio.cpp"), expected);
    /* "File size" ... "Downsample rate" of the good WAVE; the fast one stops at its rate */
    std::vector<std::string> wave = functionsOf("src/util/lmqWave.cpp");
    // The next comparison builds its expectation from wave.size(), so it would also pass on an
    // empty list. This minimum rules that out.
    EXPECT_GE(wave.size(), 10u);
    EXPECT_EQ(wave, std::vector<std::string>(wave.size(), "lmqAudio_loadWave"));
    /* the fast WAVE's refusal by the reader and by the load, the Vorbis refusal */
    EXPECT_EQ(countErrorLines(LMQRV_AUDIO_FILE_NOT_SUPPORTED), 3);
}

/* 600 MB of 8-bit mono becomes more than 2 GiB of 16-bit stereo: refused before reading. */
TEST_F(AudioDevice, outputBeyondIntIsRefused) {
    // The device must be stereo here. 629,145,600 input bytes double for 16 bits and double again
    // for two channels, giving 2,516,582,400, above the int limit of 2,147,483,647. In mono the
    // result would still fit.
    open(lmqAudio_lowFreq);
    const uint32_t dataLen = 600u * 1024 * 1024;
    Fmt f;
    f.rate = 11025;
    f.bits = 8;
    // The data chunk declares its length but carries no bytes yet. The RIFF size adds 4 bytes for
    // the form type, 24 for the format chunk, 8 for the data header, and the data.
    Bytes head = makeWave({{"fmt ", fmtBody(f)}, {"data", {}, dataLen}}, 4 + 24 + 8 + (int64_t)dataLen);
    std::string path = lmqtest::assetsDir() + "huge.wav";
    writeAsset("huge.wav", head);
    // Extends the file with zeros to its declared size without writing 600 MB, so that the refusal
    // is due to the output size and not to a truncated file.
    ASSERT_EQ(truncate(path.c_str(), (off_t)head.size() + dataLen), 0);
    int handle = -1;
    EXPECT_EQ(lmqAudio_loadAudio(&handle, aud, ctx, "huge.wav", 8), LMQRV_AUDIO_FILE_NOT_SUPPORTED);
    EXPECT_EQ(aud->pAudioPool.used, 0u);
    std::remove(path.c_str());
}

TEST_F(AudioDevice, playChecksInOrder) {
    open();
    int h = loadSamples("p.wav", std::vector<int>(100, 5));
    lmqAudioHandle* hnd = nullptr;
    EXPECT_EQ(lmqAudio_playAudio(&hnd, nullptr, h, 0.5), LMQRV_ARGUMENTS_BAD);
    // The volume must be above 0 and at most 1. NaN is in the list because it makes every ordered
    // comparison false, so a check written as two rejections would let it through.
    for (double v : {0.0, -0.5, 1.5, std::nan(""), (double)INFINITY, -(double)INFINITY, 1.0000001})
        EXPECT_EQ(lmqAudio_playAudio(&hnd, aud, h, v), LMQRV_ARGUMENTS_BAD) << v;
    // Both the volume and the index are bad; the code shows that the volume is checked first.
    EXPECT_EQ(lmqAudio_playAudio(&hnd, aud, -1, std::nan("")), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqAudio_playAudio(&hnd, aud, -1, 1.0), LMQRV_INVALID_INDEX);
    // One sound is loaded, so 0 is the only valid index and 1 is the nearest one outside.
    EXPECT_EQ(lmqAudio_playAudio(&hnd, aud, 1, 1.0), LMQRV_INVALID_INDEX);
    EXPECT_EQ(hnd, nullptr);
    // Refused plays must not take an instance from the pool.
    EXPECT_EQ(aud->pAudioHndPool.used, 0u);
    EXPECT_EQ(lmqAudio_playAudio(&hnd, aud, h, 1.0), LMQRV_OK);
    EXPECT_NE(hnd, nullptr);
    EXPECT_EQ(aud->isPlaying, 1);
    /* the game thread never logs these */
    EXPECT_EQ(countErrorLines(LMQRV_INVALID_INDEX), 0);

    EXPECT_EQ(lmqAudio_setHandleVolume(aud, hnd, 0.0), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqAudio_setHandleVolume(aud, hnd, std::nan("")), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqAudio_setHandleVolume(aud, nullptr, 0.5), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqAudio_setHandleVolume(aud, hnd, 0.25), LMQRV_OK);
    // 0.25 is exact in binary, so comparing for equality is sound.
    EXPECT_EQ(hnd->volume, 0.25);
    EXPECT_EQ(lmqAudio_pauseAudio(nullptr, hnd), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqAudio_resumeAudio(aud, nullptr), LMQRV_ARGUMENTS_BAD);
    lmqAudioHandle* none = nullptr;
    // Stopping takes the address of the caller's pointer, as it clears it on success. Both a null
    // address and a pointer that is already null are refused.
    EXPECT_EQ(lmqAudio_stopAudio(aud, &none), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqAudio_stopAudio(aud, nullptr), LMQRV_ARGUMENTS_BAD);
}

TEST_F(AudioDevice, repeatPointChecks) {
    open();  // mono 16-bit: two bytes per frame
    int h = loadSamples("r.wav", std::vector<int>(10, 1));
    struct Case {
        int handle, pos;
        lmqRV expected;
    } cases[] = {{-1, 0, LMQRV_INVALID_INDEX}, {1, 0, LMQRV_INVALID_INDEX}, {h, 10, LMQRV_INVALID_BUFFER_LEN},
                 {h, -1, LMQRV_INVALID_BUFFER_LEN}, {h, INT_MAX, LMQRV_INVALID_BUFFER_LEN},
                 {h, INT_MIN, LMQRV_INVALID_BUFFER_LEN}, {h, 9, LMQRV_OK}, {h, 0, LMQRV_OK}};
    // The extremes would overflow an int once scaled to bytes, so the range has to be checked in
    // frames first. The order matters too: the last case sets position 0, which is what the checks
    // below read.
    for (const Case& c : cases) EXPECT_EQ(lmqAudio_setRepeat(aud, c.handle, c.pos), c.expected) << c.pos;
    EXPECT_EQ(lmqAudio_setRepeat(nullptr, h, 0), LMQRV_ARGUMENTS_BAD);
    lmqAudioWave& w = aud->pAudioPool.arr[h]->self.wave;
    EXPECT_EQ(w.doRepeat, 1);
    EXPECT_EQ(w.repeatPosition, 0);
    EXPECT_EQ(lmqAudio_setRepeat(aud, h, 9), LMQRV_OK);
    // The position is stored in bytes: frame 9 times two bytes is 18.
    EXPECT_EQ(w.repeatPosition, 18);
    aud->pAudioPool.arr[h]->type = lmqAudio_mml;
    // 10 is out of range as well, so this code shows that the type is checked before the position.
    EXPECT_EQ(lmqAudio_setRepeat(aud, h, 10), LMQRV_AUDIO_INVALID_TYPE);
    // Restored before the teardown, so that the sound is released as the wave it really is.
    aud->pAudioPool.arr[h]->type = lmqAudio_wave;
}

TEST_F(AudioDevice, twoPlaysAreTwoInstancesNewestFirst) {
    open();
    int h = loadSamples("loop.wav", std::vector<int>(2000, 100));
    // Looping keeps all the instances listed; a sound that ended would move to the free list and
    // spoil the order checked below.
    ASSERT_EQ(lmqAudio_setRepeat(aud, h, 0), LMQRV_OK);
    lmqAudioHandle* first = nullptr;
    lmqAudioHandle* second = nullptr;
    ASSERT_EQ(lmqAudio_playAudio(&first, aud, h, 1.0), LMQRV_OK);
    ASSERT_EQ(lmqAudio_playAudio(&second, aud, h, 0.5), LMQRV_OK);
    // A null output pointer is allowed: the instance plays without the caller being able to
    // control it. It becomes the head of the list.
    ASSERT_EQ(lmqAudio_playAudio(nullptr, aud, h, 0.5), LMQRV_OK);
    EXPECT_NE(first, second);
    underLock([&] {
        lmqAudioHandle* head = aud->pAudioHndPlaying;
        // New instances are linked at the head, so the chain reads third, second, first. This
        // ASSERT only leaves the lambda, and the lock is still released.
        ASSERT_NE(head, nullptr);
        EXPECT_EQ(head->pNext, second);
        EXPECT_EQ(second->pNext, first);
        EXPECT_EQ(first->pNext, nullptr);
        EXPECT_EQ(aud->pAudioHndPool.used, 3u);
        EXPECT_EQ(aud->pAudioHndAvailable, nullptr);
    });
    /* both keep being mixed: looping sounds never finish */
    int before = __atomic_load_n(&first->pos, __ATOMIC_RELAXED) + __atomic_load_n(&second->pos, __ATOMIC_RELAXED);
    // The starting sum is read without the lock, hence the atomic loads there; the reads here run
    // under it.
    EXPECT_TRUE(waitFor([&] { return first->pos + second->pos != before; }));
}

TEST_F(AudioDevice, stoppedAndFinishedInstancesAreRetiredAndReused) {
    open();
    int loop = loadSamples("l.wav", std::vector<int>(3000, 7));
    // A repeating sound does not end by itself, so only the stop can retire this instance.
    ASSERT_EQ(lmqAudio_setRepeat(aud, loop, 100), LMQRV_OK);
    // A format chunk without a data chunk: the file loads, but there is nothing to play.
    writeAsset("empty.wav", makeWave({{"fmt ", [] { Fmt f; f.rate = 11025; return fmtBody(f); }()}}));
    int empty = -1;
    ASSERT_EQ(lmqAudio_loadAudio(&empty, aud, ctx, "empty.wav", 9), LMQRV_OK);

    lmqAudioHandle* hnd = nullptr;
    ASSERT_EQ(lmqAudio_playAudio(&hnd, aud, loop, 1.0), LMQRV_OK);
    // Kept because stopping clears hnd, while the test still has to follow the object through the
    // lists.
    lmqAudioHandle* obj = hnd;
    ASSERT_EQ(lmqAudio_stopAudio(aud, &hnd), LMQRV_OK);
    EXPECT_EQ(hnd, nullptr);
    // The instance counts as finished as soon as the stop returns; the move to the free list is
    // awaited separately below.
    EXPECT_EQ(lmqAudio_didHandleFinish(obj), LMQRV_TRUE);
    EXPECT_TRUE(waitFor([&] { return aud->pAudioHndAvailable == obj && !onList(aud->pAudioHndPlaying, obj); }));

    lmqAudioHandle* silent = nullptr;
    ASSERT_EQ(lmqAudio_playAudio(&silent, aud, empty, 1.0), LMQRV_OK);
    EXPECT_EQ(silent, obj);  // the free list comes first
    // Still one: the retired object was reused and the pool did not hand out another.
    EXPECT_EQ(aud->pAudioHndPool.used, 1u);
    // With no data the instance is retired by the mixer without any stop.
    EXPECT_TRUE(waitFor([&] { return aud->pAudioHndAvailable == obj; }));
}

TEST_F(AudioDevice, pausedInstanceHoldsItsPosition) {
    open();
    // 20 seconds of sound. The two waits of at most 3 seconds and the sleep stay well below that,
    // so the end of the sound cannot be mistaken for a pause.
    int h = loadSamples("long.wav", std::vector<int>(11025 * 20, 3));
    lmqAudioHandle* hnd = nullptr;
    ASSERT_EQ(lmqAudio_playAudio(&hnd, aud, h, 1.0), LMQRV_OK);
    ASSERT_TRUE(waitFor([&] { return hnd->pos > 0; }));
    ASSERT_EQ(lmqAudio_pauseAudio(aud, hnd), LMQRV_OK);
    int held = 0;
    // Read after the pause has returned, under the lock, so no mixing step can fall between the
    // pause and this value.
    underLock([&] { held = hnd->pos; });
    // A buffer of 1024 frames at 11025 Hz lasts about 93 ms, so about three callbacks pass in this
    // time and would move an instance that was not paused.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    underLock([&] {
        EXPECT_EQ(hnd->pos, held);
        EXPECT_TRUE(onList(aud->pAudioHndPlaying, hnd));
        EXPECT_EQ(hnd->isPlaying, 0);
    });
    EXPECT_EQ(aud->isPlaying, 1);  // pausing an instance never pauses the device
    ASSERT_EQ(lmqAudio_resumeAudio(aud, hnd), LMQRV_OK);
    // The position must go beyond the held one, which shows that the instance continues rather
    // than starting over.
    EXPECT_TRUE(waitFor([&] { return hnd->pos > held; }));
}

TEST_F(AudioDevice, deviceStaysUnpausedWhenListEmpties) {
    open();
    // Three samples fit into a single buffer, so the list empties after one callback.
    int h = loadSamples("s.wav", {1, 2, 3});
    ASSERT_EQ(lmqAudio_playAudio(nullptr, aud, h, 1.0), LMQRV_OK);
    EXPECT_TRUE(waitFor([&] { return aud->pAudioHndPlaying == nullptr; }));
    EXPECT_EQ(aud->isPlaying, 1);
    EXPECT_EQ(SDL_GetAudioDeviceStatus(aud->dev), SDL_AUDIO_PLAYING);
    // Unlike an emptied list, this call does pause the device and clears the flag.
    EXPECT_EQ(lmqAudio_pauseSubsystem(aud), LMQRV_OK);
    EXPECT_EQ(aud->isPlaying, 0);
    EXPECT_EQ(SDL_GetAudioDeviceStatus(aud->dev), SDL_AUDIO_PAUSED);
    EXPECT_EQ(lmqAudio_resumeSubsystem(aud), LMQRV_OK);  // nothing listed: stays paused
    EXPECT_EQ(SDL_GetAudioDeviceStatus(aud->dev), SDL_AUDIO_PAUSED);
    EXPECT_EQ(aud->isPlaying, 0);
}

/* Closing leaves a fresh record: calls see no device, a second close and the free are harmless. */
TEST_F(AudioDevice, closeResetsToFreshState) {
    open();
    int h = loadSamples("c.wav", std::vector<int>(5000, 9));
    // The loop makes sure an instance is still listed when the subsystem is closed.
    ASSERT_EQ(lmqAudio_setRepeat(aud, h, 0), LMQRV_OK);
    lmqAudioHandle* hnd = nullptr;
    ASSERT_EQ(lmqAudio_playAudio(&hnd, aud, h, 1.0), LMQRV_OK);
    EXPECT_EQ(lmqAudio_closeSubSystem(aud), LMQRV_OK);
    lmqAudioCtx fresh;
    // memset also clears the padding, which the bytewise comparison below includes.
    memset(&fresh, 0, sizeof(fresh));
    EXPECT_EQ(memcmp(aud, &fresh, sizeof(fresh)), 0);
    EXPECT_EQ(lmqAudio_playAudio(nullptr, aud, h, 1.0), LMQRV_INVALID_INDEX);  // the pool went with it
    // hnd outlived its pool, so these calls have to find out that there is no device before they
    // read the instance.
    EXPECT_EQ(lmqAudio_stopAudio(aud, &hnd), LMQRV_AUDIO_NOT_INITIALIZED);
    EXPECT_EQ(lmqAudio_pauseAudio(aud, hnd), LMQRV_AUDIO_NOT_INITIALIZED);
    EXPECT_EQ(lmqAudio_resumeAudio(aud, hnd), LMQRV_AUDIO_NOT_INITIALIZED);
    EXPECT_EQ(lmqAudio_setHandleVolume(aud, hnd, 0.5), LMQRV_AUDIO_NOT_INITIALIZED);
    EXPECT_EQ(lmqAudio_resumeSubsystem(aud), LMQRV_AUDIO_NOT_INITIALIZED);
    EXPECT_EQ(lmqAudio_pauseSubsystem(aud), LMQRV_AUDIO_NOT_INITIALIZED);
    EXPECT_EQ(lmqAudio_closeSubSystem(aud), LMQRV_OK);

    /* A sound that exists without a device cannot be played. */
    lmqAudio* pSound = nullptr;
    // Builds a pool of one sound by hand, from calloc memory as the pool's own growth uses. aud
    // owns both blocks from here on and releases them in the teardown.
    lmqAudio** arr = (lmqAudio**)calloc(1, sizeof(lmqAudio*));
    pSound = (lmqAudio*)calloc(1, sizeof(lmqAudio));
    pSound->type = lmqAudio_wave;
    arr[0] = pSound;
    aud->pAudioPool.arr = arr;
    aud->pAudioPool.len = aud->pAudioPool.used = 1;
    // Index 0 is valid now, so the call gets past the index check that stopped it above and
    // reaches the check for a device.
    EXPECT_EQ(lmqAudio_playAudio(nullptr, aud, 0, 1.0), LMQRV_AUDIO_NOT_INITIALIZED);

    /* and the record opens again */
    EXPECT_EQ(lmqAudio_initSubsystem(aud, ctx, lmqAudio_lowQuality), LMQRV_OK);
    // Opening must keep sounds that are already in the pool.
    EXPECT_EQ(aud->pAudioPool.used, 1u);
}

}  // namespace

/*
 * Two threads on one device: SDL's audio thread mixes (dummy driver, real
 * time) while this thread plays, pauses, resumes, stops and re-volumes
 * instances, changes loop points, pauses the device and closes and reopens
 * it at another quality, a few thousand operations in an order drawn from a
 * fixed seed. Short sounds end by themselves in the middle of it, so the
 * mixer retires instances while the game thread still holds their handles.
 * The second group starts GIF exports and cleans their context at once: the
 * clean must wait for the worker, and the file must come out whole.
 * Under ThreadSanitizer any race in there fails the run.
 */
#include "waveFixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <thread>
#include <vector>

using namespace wavefx;

namespace {

class AudioThreads : public CtxTest {
protected:
    lmqAudioCtx* aud = nullptr;
    std::vector<int> sounds;
    std::vector<lmqAudioHandle*> live;

    void TearDown() override {
        if (aud) lmqAudio_free(&aud);
        CtxTest::TearDown();
    }
    void openDevice(lmqAudioQuality q) {
        ASSERT_EQ(lmqAudio_initSubsystem(aud, ctx, q), LMQRV_OK);
        sounds.clear();
        for (const char* name : {"threads_loop.wav", "threads_blip.wav", "threads_song.mml"}) {
            int h = -1;
            ASSERT_EQ(lmqAudio_loadAudio(&h, aud, ctx, name, (int)strlen(name)), LMQRV_OK) << name;
            sounds.push_back(h);
        }
        ASSERT_EQ(lmqAudio_setRepeat(aud, sounds[0], 40), LMQRV_OK);
    }
    void closeDevice() {
        /* handles die with the device */
        live.clear();
        ASSERT_EQ(lmqAudio_closeSubSystem(aud), LMQRV_OK);
    }
    /* A short sound played now is mixed to its end by the audio thread. */
    bool blipEnds() {
        lmqAudioHandle* h = nullptr;
        if (lmqAudio_resumeSubsystem(aud) != LMQRV_OK) return false;
        if (lmqAudio_playAudio(&h, aud, sounds[1], 1.0) != LMQRV_OK) return false;
        for (int i = 0; i < 2000; i++) {
            if (lmqAudio_didHandleFinish(h) == LMQRV_TRUE) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    /* One operation on a live instance, or a new one; false when the
       operation failed, with the operation's number in *pOp. */
    bool step(std::mt19937& rng, unsigned* pOp) {
        const unsigned op = rng() % 100;
        *pOp = op;
        if (live.empty() || op < 25) {
            lmqAudioHandle* h = nullptr;
            if (lmqAudio_playAudio(&h, aud, sounds[rng() % sounds.size()], 0.2 + (rng() % 8) / 10.0) != LMQRV_OK)
                return false;
            live.push_back(h);
            return true;
        }
        const size_t i = rng() % live.size();
        lmqAudioHandle* h = live[i];
        if (op < 40) return lmqAudio_pauseAudio(aud, h) == LMQRV_OK;
        if (op < 55) return lmqAudio_resumeAudio(aud, h) == LMQRV_OK;
        if (op < 65) return lmqAudio_setHandleVolume(aud, h, (1 + rng() % 10) / 10.0) == LMQRV_OK;
        if (op < 70) return lmqAudio_setRepeat(aud, sounds[0], (int)(rng() % 200)) == LMQRV_OK;
        if (op < 75) {
            (void)lmqAudio_didHandleFinish(h);
            return true;
        }
        if (op < 80) {
            lmqRV rv = lmqAudio_pauseSubsystem(aud);
            return rv == LMQRV_OK && lmqAudio_resumeSubsystem(aud) == LMQRV_OK;
        }
        lmqRV rv = lmqAudio_stopAudio(aud, &live[i]);
        live.erase(live.begin() + (long)i);
        return rv == LMQRV_OK;
    }
};

TEST_F(AudioThreads, mixerRunsWhileTheGameThreadDrivesTheDevice) {
    Fmt f;
    /* the rate every device quality divides; other tests' processes share
       assets/, so the names are this test's own */
    f.rate = 88200;
    writeAsset("threads_loop.wav", simpleWave(f, samples16(std::vector<int>(3600, 1200))));
    writeAsset("threads_blip.wav", simpleWave(f, samples16(std::vector<int>(320, -3000))));
    lmqtest::writeText(lmqtest::assetsDir() + "threads_song.mml", "MML t240 l4 o5 $ [c e g > c <]2 ;\nl2 o3 c g\n");
    ASSERT_EQ(lmqAudio_getNew(&aud), LMQRV_OK);
    const lmqAudioQuality qualities[] = {lmqAudio_lowQuality, lmqAudio_medQuality, lmqAudio_defQuality};
    std::mt19937 rng(20240601u);
    int ops = 0;
    for (int cycle = 0; cycle < 6; cycle++) {
        ASSERT_NO_FATAL_FAILURE(openDevice(qualities[cycle % 3]));
        for (int i = 0; i < 600; i++, ops++) {
            unsigned op = 0;
            ASSERT_TRUE(step(rng, &op)) << "operation " << ops << " (kind " << op << ")";
            /* the game thread rests after every operation, so the mixer's
               callbacks fall between any two of them */
            std::this_thread::sleep_for(std::chrono::microseconds(rng() % 16 ? rng() % 300 : 2000));
        }
        ASSERT_TRUE(blipEnds()) << "the mixer stopped mixing in cycle " << cycle;
        /* closing with instances still playing races the last callback */
        ASSERT_NO_FATAL_FAILURE(closeDevice());
    }
    EXPECT_EQ(lmqAudio_free(&aud), LMQRV_OK);
}

/* GIF exports in child processes: a context can be made once per process. */
class ExportAtClean : public ::testing::Test {
protected:
    /* The child's exit code: 0 when its export came out whole. */
    static int exportThenClean(int frames, const std::string& name) {
        lmqCtx* ctx = nullptr;
        if (lmq_getNew(&ctx) != LMQRV_OK) return 10;
        if (lmq_init(ctx, "organization", 12, "base", 4) != LMQRV_OK) return 11;
        if (lmq_initGameWindow(ctx, 160, 120, 160, 120, 0, 0) != LMQRV_OK) return 12;
        if (lmq_setStateFrameRate(ctx, 60, 60) != LMQRV_OK) return 13;
        lmqRV rv = frames == 1 ? lmq_snapshot(ctx, name.c_str(), (int)name.size(), 1)
                               : lmq_recordGif(ctx, frames * 1000 / 60, name.c_str(), (int)name.size(), 1);
        if (rv != LMQRV_OK) return 14;
        /* the last drawn frame of the request starts the export */
        for (int i = 0; i <= frames; i++) {
            if (lmq_drawBegin(ctx) != LMQRV_OK) return 15;
            if (lmq_drawRect(ctx, i % 150, 10, 10, 10, 255, (unsigned char)(i * 20), 0) != LMQRV_OK) return 16;
            if (lmq_drawEnd(ctx) != LMQRV_OK) return 17;
        }
        /* cleaned while the worker writes */
        if (lmq_free(&ctx) != LMQRV_OK) return 18;
        std::vector<unsigned char> gif = lmqtest::readFile(lmqtest::userDir() + name);
        if (gif.size() < 14 || memcmp(gif.data(), "GIF89a", 6) != 0 || gif.back() != 0x3b) return 19;
        return 0;
    }
};

TEST_F(ExportAtClean, cleanWaitsForTheExportAndTheFileIsWhole) {
    for (int round = 0; round < 8; round++) {
        const int frames = round % 2 ? 1 : 2 + round;
        const std::string name = "stress" + std::to_string(round) + ".gif";
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) _exit(exportThenClean(frames, name));
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status)) << "round " << round << " ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 0) << "round " << round;
    }
}

}  // namespace

// Shared helpers of the synthesizer tests: a context fixture, compile and
// render shortcuts, PCM readers and a plain (slow, division-based)
// transcription of the note formula used as an oracle for the fast renderer.
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <orvane/synth.h>
#include <orvane_internal/synth_internal.h>

class SynthTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Compiles a song text; returns the compile's code and stores the handle.
    synth_err compile(const std::string &song, int *pHandle = nullptr);
    // Compiles and expects success; returns the handle.
    int compileOk(const std::string &song);
    std::string errorText();
    std::vector<uint8_t> renderSong(int handle, synthBufMode mode, synth_err *pRv = nullptr);
    std::vector<uint8_t> renderTrack(int handle, int track, synthBufMode mode,
                                     synth_err *pRv = nullptr);
    int songLength(int handle);

    synthCtx *ctx = nullptr;
    int rate = 44100;
};

int bytesPerFrame(synthBufMode mode);
int16_t s16At(const std::vector<uint8_t> &buf, size_t sampleIndex);
uint64_t fnv1a(const std::vector<uint8_t> &buf);
std::string writeTempFile(const std::string &name, const std::string &content);

// The note formula written out literally: per-sample divisions, no tables.
std::vector<uint8_t> referenceNote(const synthNote &note, const synthVolume &vol,
                                   synthBufMode mode, int rate, int duration,
                                   synthPRNGCtx *pPrng);

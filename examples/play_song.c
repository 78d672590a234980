/*
 * play_song: compiles an MML song with Orvane, prints its length and loop
 * points, renders it as 16-bit stereo PCM and writes a WAVE file.
 *
 *   play_song [-r RATE] [-o OUT.wav] FILE.mml
 *   play_song [-r RATE] [-o OUT.wav] -e "MML t120 o4 l8 cdefgab>c"
 *
 * RATE defaults to 44100 Hz, OUT.wav to "song.wav". The MML language is
 * described in docs/mml.md. Exit status 0 on success, 1 for bad arguments,
 * 2 when the song does not compile (the compiler's error text is printed),
 * 3 when it cannot be measured or rendered, 4 when the file cannot be
 * written.
 */
#include <orvane/synth.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { BYTES_PER_FRAME = 4 }; /* SYNTH_2CHAN_16BITS: left and right, 16 bits each */

static void put16(unsigned char* p, unsigned v) { p[0] = v & 0xff; p[1] = (v >> 8) & 0xff; }
static void put32(unsigned char* p, unsigned long v) { put16(p, v & 0xffff); put16(p + 2, (v >> 16) & 0xffff); }

static int writeWave(const char* path, const char* pcm, int frames, int rate) {
    unsigned long dataLen = (unsigned long)frames * BYTES_PER_FRAME;
    unsigned char h[44];
    FILE* f = fopen(path, "wb");
    int ok;
    if (!f) return 0;
    memcpy(h, "RIFF", 4); put32(h + 4, 36 + dataLen); memcpy(h + 8, "WAVEfmt ", 8);
    put32(h + 16, 16); put16(h + 20, 1); put16(h + 22, 2); put32(h + 24, (unsigned long)rate);
    put32(h + 28, (unsigned long)rate * BYTES_PER_FRAME); put16(h + 32, BYTES_PER_FRAME); put16(h + 34, 16);
    memcpy(h + 36, "data", 4); put32(h + 40, dataLen);
    ok = fwrite(h, 1, sizeof h, f) == sizeof h && fwrite(pcm, 1, dataLen, f) == dataLen;
    return fclose(f) == 0 && ok;
}

static void printLoop(synthCtx* ctx, int song, int length, int rate) {
    int intro = 0;
    synth_err rv = synth_canSongLoop(ctx, song);
    if (rv == SYNTH_NOT_LOOPABLE) {
        printf("loop: none (no track has a \"$\")\n");
    } else if (rv == SYNTH_OK && synth_getSongIntroLength(&intro, ctx, song) == SYNTH_OK) {
        printf("loop: frames %d to %d (%.3f s to %.3f s)\n", intro, length, (double)intro / rate,
               (double)length / rate);
    } else {
        printf("loop: cannot loop (error %d)\n", (int)rv);
    }
}

static void printTracks(synthCtx* ctx, int song) {
    int count = 0, t;
    if (synth_getAudioTrackCount(&count, ctx, song) != SYNTH_OK) return;
    for (t = 0; t < count; t++) {
        int len = 0, intro = 0, loops = 0;
        synth_getTrackLength(&len, ctx, song, t);
        synth_isTrackLoopable(&loops, ctx, song, t);
        if (loops) synth_getTrackIntroLength(&intro, ctx, song, t);
        if (loops) printf("track %d: %d frames, loop point at frame %d\n", t, len, intro);
        else printf("track %d: %d frames, no loop point\n", t, len);
    }
}

/* Length, loop points, render into a buffer the caller frees. */
static int render(char** ppPcm, int* pFrames, synthCtx* ctx, int song, int rate) {
    char *pcm, *scratch;
    synth_err rv = synth_getSongLength(pFrames, ctx, song);
    if (rv != SYNTH_OK) {
        fprintf(stderr, "play_song: the song has no length (error %d)\n", (int)rv);
        return 0;
    }
    printf("length: %d frames (%.3f s at %d Hz)\n", *pFrames, (double)*pFrames / rate, rate);
    printLoop(ctx, song, *pFrames, rate);
    printTracks(ctx, song);
    /* output and scratch both hold the whole song (the longest track); the
       +1 keeps malloc(0) out of the way for an empty song */
    pcm = (char*)malloc((size_t)*pFrames * BYTES_PER_FRAME + 1);
    scratch = (char*)malloc((size_t)*pFrames * BYTES_PER_FRAME + 1);
    rv = (pcm && scratch) ? synth_renderSong(pcm, ctx, song, SYNTH_2CHAN_16BITS, scratch) : SYNTH_MEM_ERR;
    free(scratch);
    if (rv != SYNTH_OK) {
        fprintf(stderr, "play_song: rendering failed (error %d)\n", (int)rv);
        free(pcm);
        return 0;
    }
    *ppPcm = pcm;
    return 1;
}

int main(int argc, char** argv) {
    const char *out = "song.wav", *text = NULL, *file = NULL;
    int rate = 44100, song = -1, frames = 0, i, status = 0;
    synthCtx* ctx = NULL;
    char* pcm = NULL;
    synth_err rv;

    for (i = 1; i < argc; i++) {
        if (strcmp(argv[i], "-o") == 0 && i + 1 < argc) out = argv[++i];
        else if (strcmp(argv[i], "-r") == 0 && i + 1 < argc) rate = atoi(argv[++i]);
        else if (strcmp(argv[i], "-e") == 0 && i + 1 < argc) text = argv[++i];
        else if (!file && argv[i][0] != '-') file = argv[i];
        else file = NULL, text = NULL, i = argc;
    }
    if ((!text) == (!file) || rate <= 0) {
        fprintf(stderr, "usage: play_song [-r RATE] [-o OUT.wav] (FILE.mml | -e \"MML ...\")\n");
        return 1;
    }
    if (synth_init(&ctx, rate) != SYNTH_OK) {
        fprintf(stderr, "play_song: no synthesizer context\n");
        return 3;
    }
    /* the text's length excludes its NUL, which must follow it */
    rv = text ? synth_compileSongFromString(&song, ctx, text, (int)strlen(text))
              : synth_compileSongFromFile(&song, ctx, file);
    if (rv != SYNTH_OK) {
        char* error = NULL;
        fprintf(stderr, "play_song: the song does not compile (error %d)\n", (int)rv);
        /* a static text, overwritten by the next call: print it, keep nothing */
        if (synth_getCompilerErrorString(&error, ctx) == SYNTH_OK) fprintf(stderr, "%s", error);
        status = 2;
    } else if (!render(&pcm, &frames, ctx, song, rate)) {
        status = 3;
    } else if (!writeWave(out, pcm, frames, rate)) {
        fprintf(stderr, "play_song: cannot write %s\n", out);
        status = 4;
    } else {
        printf("wrote %s\n", out);
    }
    free(pcm);
    synth_free(&ctx);
    return status;
}

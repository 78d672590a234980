/* Render calls that pass a mode as raw bits (see mode_bits.c). */
#pragma once

#include <orvane/synth.h>

#ifdef __cplusplus
extern "C" {
#endif

synth_err orvaneTest_renderSongBits(char *pBuf, synthCtx *pCtx, int handle, unsigned int bits,
                                    char *pTmp);
synth_err orvaneTest_renderTrackBits(char *pBuf, synthCtx *pCtx, int handle, int track,
                                     unsigned int bits);

#ifdef __cplusplus
}
#endif

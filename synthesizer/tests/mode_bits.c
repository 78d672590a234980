/* The C side of the mode-bit tests. A C enumeration holds any int, so a C
 * caller can hand the library bits that synthBufMode does not define; C++
 * cannot even form such a value without undefined behaviour of its own. */
#include <orvane/synth.h>

#include "mode_bits.h"

synth_err orvaneTest_renderSongBits(char *pBuf, synthCtx *pCtx, int handle, unsigned int bits,
                                    char *pTmp)
{
    return synth_renderSong(pBuf, pCtx, handle, (synthBufMode)bits, pTmp);
}

synth_err orvaneTest_renderTrackBits(char *pBuf, synthCtx *pCtx, int handle, int track,
                                     unsigned int bits)
{
    return synth_renderTrack(pBuf, pCtx, handle, track, (synthBufMode)bits);
}

/* The public headers must compile as C. */
#include <orvane/synth.h>
#include <orvane/synth_errors.h>

int orvane_c_header_check(void);

int orvane_c_header_check(void)
{
    synthBufMode mode = SYNTH_2CHAN_16BITS;
    synth_wave wave = W_NOISE_TRIANGLE;
    synth_note note = N_LOOP;
    synth_bool yes = SYNTH_TRUE;
    /* Assigning to a fully spelled pointer type makes a C compiler check synth_renderSong's
       parameters; returning a sum of the constants keeps them all in use. */
    synth_err (*render)(char *, synthCtx *, int, synthBufMode, char *) = synth_renderSong;
    return (int)mode + (int)wave + (int)note + (int)yes + (render != 0) + SYNTH_MAX_ERR;
}

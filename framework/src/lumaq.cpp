/*
 * lumaq: the context and every context-level call. The context owns all
 * framework objects; its calls check their guards (no context, not
 * initialised) silently and log every further failed check with this file's
 * location. Components are reached through their own calls only: the video
 * backend through the context's function table.
 */
#include <Lumaq/lumaq.h>
#include <Lumaq_int/lmqCtx.h>
#include <Lumaq_int/lmqLogLine.h>

const int sizeofLMQCtx = (int)sizeof(lmqCtx);

/* ---- lifecycle, title and paths ---------------------------------------- */


/* ---- events and input --------------------------------------------------- */


/* ---- frame timing and loop --------------------------------------------- */


/* ---- window, resolution and textures ----------------------------------- */


/* ---- spritesets ---------------------------------------------------------- */


/* ---- camera --------------------------------------------------------------- */


/* ---- frame drawing ------------------------------------------------------- */


/* ---- FPS counter and numbers ------------------------------------------- */


/* ---- audio ----------------------------------------------------------------- */


/*
 * lmqVideo_opengl3: the OpenGL 3 video backend's loader, the one entry the
 * context needs to choose it, and its exported draw counts.
 *
 * Depends on: the video table (lmqVideo_bkend).
 */
#ifndef LMQ_VIDEO_OPENGL3_H
#define LMQ_VIDEO_OPENGL3_H

#include <Lumaq_int/core/lmqVideo_bkend.h>

LMQ_EXTERN_C_BEGIN

/* Overwrites all 24 slots with this backend's operations; touches nothing else. */
LMQ_API lmqRV lmqVideo_GL3_loadFunctions(lmqVideoFuncs* pCtx);
/* Instanced draws and tiles of the previous frame (also table slot 21). */
LMQ_API lmqRV lmqVideo_GL3_getDrawInfo(int* pBatched, int* pNum, lmqVideo* pVideo);

LMQ_EXTERN_C_END

#endif

/*
 * lmqCamera_int: the camera's box test, shared by its sprite queries. Edges
 * that only touch count as inside; sums are done in 64 bits.
 */
#ifndef LMQ_CAMERA_INT_H
#define LMQ_CAMERA_INT_H

#include <Lumaq/lmqCamera.h>

LMQ_EXTERN_C_BEGIN

/* LMQRV_TRUE when the box (x, y, width, height), its corner a sum of
   position and offset that may leave int range, meets the view, else LMQRV_FALSE;
   5 for no camera, 51 for an uninitialised one. */
lmqRV lmqCamera_isBoxInside(lmqCamera* pCam, long long x, long long y, int width, int height);

LMQ_EXTERN_C_END

#endif

/*
 * lmqAnimation_int: the animation record, the growable list sprites keep
 * them in, and the context-free step.
 */
#ifndef LMQ_ANIMATION_INT_H
#define LMQ_ANIMATION_INT_H

#include <Lumaq/lmqAnimation.h>
#include <Lumaq_int/lmqToolkitEnv.h>

LMQ_EXTERN_C_BEGIN

struct stLMQAnimation {
    int* pData;          /* borrowed frame list; NULL while not initialised */
    int numFrames;
    int doLoop;
    int fps;
    int delay;           /* ms per frame: 1000 / fps, 0 when fps is 0 or above 1000 */
    int accTime;
    int index;
    int loopCount;
    lmqRV justChangedFrame;
    lmqRV justLooped;
};

/* Records never move: the list holds pointers to separately allocated ones. */
typedef struct stLMQAnimation_genericArray {
    lmqAnimation** arr;
    int len;  /* slots, each holding an allocated animation */
    int used; /* slots in use */
} lmqAnimation_genericArray;

/* The checks of lmqAnimation_update that come before its time read. */
lmqRV lmqAnimation_checkUpdatable(lmqAnimation* pAnim);
/* Advances by a step of ms milliseconds (after lmqAnimation_checkUpdatable). */
lmqRV lmqAnimation_advance(lmqAnimation* pAnim, int ms);
/* lmqAnimation_update with its step read through the environment. */
lmqRV lmqAnimation_updateWith(lmqAnimation* pAnim, const lmqToolkitEnv* pEnv);

LMQ_EXTERN_C_END

#endif

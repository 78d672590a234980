/*
 * gesture: watches the pointer once per update step and accumulates how far
 * it turned around the screen centre and how far it swung on each axis since
 * the last reset.
 */
#ifndef GAME_GESTURE_H
#define GAME_GESTURE_H

#include <Lumaq/lmqError.h>

typedef struct gesture {
    double lastAngle;
    double rotation; /* radians, positive counter-clockwise */
    int hAcc;
    int vAcc;
    int lastX, lastY;
    int isFirst;
    int rotStall;
    int hStall, vStall;
    int dirFlags; /* 1 left, 2 right, 4 up, 8 down */
} gesture;

lmqRV gesture_getNew(gesture** ppGesture);
lmqRV gesture_reset(gesture* pGesture);
lmqRV gesture_update(gesture* pGesture);
lmqRV gesture_draw(gesture* pGesture);
lmqRV gesture_getCurrentGesture(int* pGestures, gesture* pGesture);
void gesture_free(gesture** ppGesture);

/* One pointer sample at backbuffer position x, y. */
void gesture_sample(gesture* pGesture, int x, int y);
/* Angle of a backbuffer point around the centre, counter-clockwise from the right. */
double gesture_angle(int x, int y);

#endif

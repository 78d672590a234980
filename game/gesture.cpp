/*
 * gesture: the stir and shake recogniser. The angle constants are the
 * shortened values the recipe timing was tuned with, not full precision.
 */
#include "gesture.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include <Lumaq/lmqInput.h>
#include <Lumaq/lumaq.h>

#include "global.h"
#include "type.h"

namespace {

// Turns a stream of pointer positions into four possible gestures. gesture_update passes the
// position to gesture_sample, which feeds the two axes to swing and the angle around the centre to
// turn. The totals stay in the gesture record until gesture_reset, and gesture_getCurrentGesture
// compares them with its limits without changing them. Angles run from 0 up to a full circle, so
// turn has to handle the jump at the right-hand axis.
const double kHalfPi = 1.5707963;
const double kPi = 3.1415926;
const double kThreeHalfPi = 4.7123889;
const double kTwoPi = 6.2831852;
const int kCentreX = 80;
const int kCentreY = 60;
const int kSwing = 15;

// A swing accumulator follows the pointer while it keeps its direction; four
// samples against it start a new swing from the latest move.
void swing(int* pAcc, int* pStall, int d) {
    if (d == 0) return;
    // With a total of 10, moves of -2 give 8, 6 and 4; the fourth one drops the rest and starts
    // again at -2. A single move back in the old direction clears the count.
    if (*pAcc != 0 && ((*pAcc > 0) == (d > 0))) {
        *pStall = 0;
        *pAcc += d;
    } else {
        (*pStall)++;
        *pAcc = *pStall >= 4 ? d : *pAcc + d;
    }
}

void turn(gesture* g, double angle) {
    double d = angle - g->lastAngle;
    if (d >= 0 && g->rotation >= 0) {
        g->rotation += d;
        g->rotStall = 0;
    } else if (angle < kHalfPi && g->lastAngle > kThreeHalfPi && d + kTwoPi >= 0 && g->rotation >= 0) {
        // The pointer crossed the right-hand axis counter-clockwise: from 6.2 to 0.1 the
        // difference is -6.1, and adding a full circle gives the real step of about 0.18.
        g->rotation += d + kTwoPi;
        g->rotStall = 0;
    } else if (d <= 0 && g->rotation <= 0) {
        g->rotation += d;
        g->rotStall = 0;
    } else if (angle > kThreeHalfPi && g->lastAngle < kHalfPi && d - kTwoPi <= 0 && g->rotation <= 0) {
        g->rotation += d - kTwoPi;
        g->rotStall = 0;
    } else if (d != 0) {
        // Up to three samples against the current direction leave the total alone; the fourth
        // clears it.
        if (++g->rotStall > 3) {
            g->rotation = 0;
            g->rotStall = 0;
        }
    }
}

}  // namespace

double gesture_angle(int x, int y) {
    int dx = x - kCentreX;
    int up = kCentreY - y;
    if (dx == 0) return up > 0 ? kHalfPi : kThreeHalfPi;
    if (up == 0) return dx > 0 ? 0.0 : kPi;
    // This angle is measured from the vertical axis, hence the quarter turns below. The point 100,
    // 40 has dx 20 and up 20, so a is about 0.785 and the result 1.571 - 0.785 = 0.785. The zero
    // tests above keep up from being a zero divisor.
    double a = std::fabs(std::atan((double)dx / (double)up));
    if (dx > 0 && up > 0) return kHalfPi - a;
    if (dx < 0 && up > 0) return kHalfPi + a;
    if (dx < 0) return kThreeHalfPi - a;
    return kThreeHalfPi + a;
}

lmqRV gesture_getNew(gesture** ppGesture) {
    if (!ppGesture) return LMQRV_ARGUMENTS_BAD;
    *ppGesture = (gesture*)calloc(1, sizeof(gesture));
    if (!*ppGesture) return LMQRV_ALLOC_FAILED;
    (*ppGesture)->isFirst = 1;
    return LMQRV_OK;
}

lmqRV gesture_reset(gesture* pGesture) {
    if (!pGesture) return LMQRV_ARGUMENTS_BAD;
    memset(pGesture, 0, sizeof(*pGesture));
    // Makes the next sample a mere starting point; otherwise it would count as a move from 0, 0.
    pGesture->isFirst = 1;
    return LMQRV_OK;
}

void gesture_sample(gesture* g, int x, int y) {
    double angle = gesture_angle(x, y);
    if (!g->isFirst) {
        swing(&g->hAcc, &g->hStall, x - g->lastX);
        // Flags are added and not taken back until a reset, so the two directions of a shake may
        // be reached one after the other. The total has to pass 15, so 16 is the first to count.
        if (g->hAcc > kSwing) g->dirFlags |= 2;
        if (g->hAcc < -kSwing) g->dirFlags |= 1;
        swing(&g->vAcc, &g->vStall, y - g->lastY);
        if (g->vAcc > kSwing) g->dirFlags |= 8;
        if (g->vAcc < -kSwing) g->dirFlags |= 4;
        turn(g, angle);
    }
    g->lastX = x;
    g->lastY = y;
    g->lastAngle = angle;
    g->isFirst = 0;
}

lmqRV gesture_update(gesture* pGesture) {
    if (!pGesture) return LMQRV_ARGUMENTS_BAD;
    lmqInput* pInput = NULL;
    lmqRV rv = lmq_getInput(&pInput, pGame->pCtx);
    if (rv != LMQRV_OK) return rv;
    int x = 0, y = 0;
    rv = lmqInput_getPointerPosition(&x, &y, pInput);
    if (rv != LMQRV_OK) return rv;
    gesture_sample(pGesture, x, y);
    return LMQRV_OK;
}

lmqRV gesture_draw(gesture* pGesture) {
    (void)pGesture;
    return LMQRV_OK;
}

lmqRV gesture_getCurrentGesture(int* pGestures, gesture* pGesture) {
    if (!pGestures || !pGesture) return LMQRV_ARGUMENTS_BAD;
    // pGestures needs room for four values, and several of them can be set at once.
    pGestures[0] = pGesture->rotation > kTwoPi ? T_ROTATE_CCW : T_NONE;
    pGestures[1] = pGesture->rotation < -kTwoPi ? T_ROTATE_CW : T_NONE;
    pGestures[2] = (pGesture->dirFlags & 12) == 12 ? T_MOVE_VERTICAL : T_NONE;
    pGestures[3] = (pGesture->dirFlags & 3) == 3 ? T_MOVE_HORIZONTAL : T_NONE;
    return LMQRV_OK;
}

void gesture_free(gesture** ppGesture) {
    if (!ppGesture) return;
    free(*ppGesture);
    *ppGesture = NULL;
}

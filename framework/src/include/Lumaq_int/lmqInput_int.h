/*
 * lmqInput_int: the input context record, shared by the input component and
 * the tests that look at its tables.
 */
#ifndef LMQ_INPUT_INT_H
#define LMQ_INPUT_INT_H

#include <Lumaq_int/lmqKeyNode.h>

LMQ_EXTERN_C_BEGIN

typedef struct stLMQGamepadAxis {
    float leftX;
    float leftY;
    float rightX;
    float rightY;
    float leftTrigger;
    float rightTrigger;
} lmqGamepadAxis;

struct stLMQInput {
    lmqVirtualKey_genericArray pVKeys;
    lmqKeyNode_genericArray pKeys;
    lmqKeyNode* pTree;          /* NULL when nothing is bound */
    int pointerX;
    int pointerY;
    unsigned int multiDelay;    /* longest gap (ms) that still counts as a repeat */
    float axisTriggerVal;       /* axis magnitude beyond which it counts as pressed */
    int waitingInput;           /* 1 while a capture runs */
    lmqInputIface lastIface;    /* captured input, 0 = none yet */
    int lastPort;               /* its port; -1 for keyboard and mouse */
    lmqGamepadAxis* pAxis;      /* analog values by port */
    int pAxisLen;
};

LMQ_EXTERN_C_END

#endif

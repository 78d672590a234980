/*
 * lmqSprite_int: the sprite record and the environment forms of its update
 * and draw, which groups and tests call.
 */
#ifndef LMQ_SPRITE_INT_H
#define LMQ_SPRITE_INT_H

#include <Lumaq/lmqSprite.h>
#include <Lumaq_int/lmqAnimation_int.h>
#include <Lumaq_int/lmqObject_int.h>
#include <Lumaq_int/lmqToolkitEnv.h>

LMQ_EXTERN_C_BEGIN

struct stLMQSprite {
    lmqObject* pObject;   /* owned; its child is the sprite, its type 2 */
    void* pChild;         /* the game's record (borrowed) */
    int childType;
    int offsetX, offsetY;
    lmqSpriteset* pSset;  /* borrowed */
    int frame;
    int isFlipped;
    lmqAnimation_genericArray pAnimations;
    lmqAnimation* pCurAnim;
    int curAnimIndex;
};

/* The object type that marks a sprite's own object. */
enum { lmqSprite_objectType = 2 };

/* Where the tile's top-left corner lands on the backbuffer. */
lmqRV lmqSprite_getTilePosition(int* pTx, int* pTy, lmqSprite* pSpr, int camX, int camY, int tileWidth);

lmqRV lmqSprite_updateWith(lmqSprite* pSpr, const lmqToolkitEnv* pEnv);
lmqRV lmqSprite_drawWith(lmqSprite* pSpr, const lmqToolkitEnv* pEnv);

LMQ_EXTERN_C_END

#endif

/*
 * Sprite: lifecycle states, animation list and record arrays, the playing
 * animation, update, and where a tile lands when drawn (mirroring, camera).
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include <Lumaq_int/lmqSprite_int.h>

#include "toolkitFakes.h"

namespace {

// Drives sprites through services that record draws and let a test choose the camera and the
// return codes. Those services share one global world, so SetUp resets it before taking the
// environment and making an uninitialized sprite. Tests call init when they need an object and a
// spriteset, and may call it again to start over on the same sprite. Updates then feed the step to
// the object and the playing animation, while draws are checked in the recorded list.
class SpriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        fake::reset();
        env = fake::env();
        ASSERT_EQ(lmqSprite_getNew(&spr), LMQRV_OK);
    }
    void TearDown() override { lmqSprite_free(&spr); }
    void init(int x = 0, int y = 0, int w = 16, int h = 16, int offX = 0, int offY = 0) {
        ASSERT_EQ(lmqSprite_init(spr, x, y, w, h, fake::sset(), offX, offY, &owner, 3), LMQRV_OK);
    }
    int frame() {
        int f = -1;
        EXPECT_EQ(lmqSprite_getFrame(&f, spr), LMQRV_OK);
        return f;
    }
    int playing() {
        int i = -1;
        lmqRV rv = lmqSprite_getAnimationIndex(&i, spr);
        // Folds two answers into one number: an index of 0 or more while an animation plays,
        // otherwise the negated return code.
        return rv == LMQRV_OK ? i : -(int)rv;
    }
    lmqToolkitEnv env;
    lmqSprite* spr = nullptr;
    char owner = 0;
};

TEST_F(SpriteTest, BeforeInitOnlyAnimationsAndTypeWork) {
    int x, y;
    lmqSpriteset* ss;
    EXPECT_EQ(lmqSprite_getOffset(&x, &y, spr), LMQRV_SPRITE_NOT_INITIALIZED);
    EXPECT_EQ(lmqSprite_getSpriteset(&ss, spr), LMQRV_SPRITE_NOT_INITIALIZED);
    EXPECT_EQ(lmqSprite_setFrame(spr, 1), LMQRV_SPRITE_NOT_INITIALIZED);
    EXPECT_EQ(lmqSprite_setFrame(spr, -1), LMQRV_ARGUMENTS_BAD) << "5 before 70";
    // The position call hands the missing object on, and it is the object function that refuses
    // the null. Hence the code differs from the one the sprite's own checks give.
    EXPECT_EQ(lmqSprite_getPosition(&x, &y, spr), LMQRV_ARGUMENTS_BAD) << "a null object is passed on";
    EXPECT_EQ(lmqSprite_updateWith(spr, &env), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqSprite_drawWith(spr, &env), LMQRV_SPRITE_NOT_INITIALIZED);
    EXPECT_EQ(lmqSprite_setType(spr, 4), LMQRV_OK);
    int frames[] = {1, 2};
    int idx = -1;
    // Animations do not need the object or the spriteset, so they can be added before init.
    EXPECT_EQ(lmqSprite_addAnimation(&idx, spr, frames, 2, 5, 1), LMQRV_OK);
    EXPECT_EQ(idx, 0);
    EXPECT_EQ(lmqSprite_init(spr, 0, 0, 16, 16, nullptr, 0, 0, nullptr, 0), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqSprite_init(spr, 0, 0, 0, 16, fake::sset(), 0, 0, nullptr, 0), LMQRV_ARGUMENTS_BAD);
}

TEST_F(SpriteTest, TheObjectStaysASpriteWhateverTheGameTypeSays) {
    init(5, 6);
    ASSERT_EQ(lmqSprite_setType(spr, 7), LMQRV_OK);
    void* child;
    int type;
    ASSERT_EQ(lmqSprite_getChild(&child, &type, spr), LMQRV_OK);
    EXPECT_EQ(child, &owner);
    EXPECT_EQ(type, 7);
    lmqObject* obj;
    ASSERT_EQ(lmqSprite_getObject(&obj, spr), LMQRV_OK);
    ASSERT_EQ(lmqObject_getChild(&child, &type, obj), LMQRV_OK);
    // Two child links are kept apart: the sprite holds the game's owner and type, while its object
    // points back to the sprite with type 2. Changing the game type must not alter the second, or
    // code that starts from the object could not tell that it belongs to a sprite.
    EXPECT_EQ(child, spr);
    EXPECT_EQ(type, 2);
}

TEST_F(SpriteTest, RecordArraysAddInOrderAndStopAtABadRecord) {
    init();
    // A record is a frame count, a rate, a loop flag and then the frames. These nine ints hold one
    // of five ints, frames 10 and 11 at 8 fps, and one of four, the still frame 30 with rate 0.
    int two[] = {2, 8, 1, 10, 11, 1, 0, 0, 30};
    ASSERT_EQ(lmqSprite_addAnimations(spr, two, 9), LMQRV_OK);
    EXPECT_EQ(spr->pAnimations.used, 2);
    ASSERT_EQ(lmqSprite_addAnimations(spr, two, 9), LMQRV_OK);
    ASSERT_EQ(lmqSprite_playAnimation(spr, 3), LMQRV_OK);
    EXPECT_EQ(frame(), 30) << "the second batch got indexes 2 and 3";
    EXPECT_EQ(lmqSprite_playAnimation(spr, 4), LMQRV_INVALID_INDEX);

    struct Case {
        std::vector<int> data;
        int addedBeforeFailure;
    } cases[] = {
        {{1, 0, 0, 30}, 0},                   /* a lone 4-int record is refused */
        {{2, 8, 1, 10, 11, 3, 8}, 1},         /* partial trailing header */
        {{2, 8, 1, 10, 11, 5, 8, 1, 1}, 1},   /* frames beyond the rest */
        {{2, 8, 1, 10, 11, INT_MAX, 8, 1, 1}, 1},
        {{2, 8, 1, 10, 11, 2, 0, 1, 5, 6}, 1}, /* refused by the animation */
    };
    for (const Case& c : cases) {
        // Init sets the used count back to 0, so what is counted below was added by this case
        // alone.
        lmqSprite_init(spr, 0, 0, 16, 16, fake::sset(), 0, 0, nullptr, 0);
        /* Exactly sized on the heap, so a read past the end is caught. */
        std::vector<int> exact(c.data);
        EXPECT_EQ(lmqSprite_addAnimations(spr, exact.data(), (int)exact.size()), LMQRV_ARGUMENTS_BAD);
        // Records before the bad one stay in the list, so a failed call can still have added
        // animations. A huge count such as INT_MAX has to be compared with the ints that remain,
        // because adding the header size to it would overflow.
        EXPECT_EQ(spr->pAnimations.used, c.addedBeforeFailure) << exact.size();
    }
}

TEST_F(SpriteTest, ReplayingDoesNotRestartButResetDoes) {
    init();
    int data[] = {1, 0, 0, 40, 3, 10, 1, 50, 51, 52};
    ASSERT_EQ(lmqSprite_addAnimations(spr, data, 10), LMQRV_OK);
    ASSERT_EQ(lmqSprite_playAnimation(spr, 1), LMQRV_OK);
    EXPECT_EQ(frame(), 50);
    // Six steps of 17 ms make 102 ms, just past the 100 ms that a frame lasts at 10 fps.
    for (int i = 0; i < 6; i++) ASSERT_EQ(lmqSprite_updateWith(spr, &env), LMQRV_OK);
    EXPECT_EQ(frame(), 51) << "the frame follows the animation";
    // Playing the index that is already playing leaves its progress alone, so a game can repeat
    // this call on every update without freezing the animation on its first frame.
    ASSERT_EQ(lmqSprite_playAnimation(spr, 1), LMQRV_OK);
    EXPECT_EQ(frame(), 51);
    ASSERT_EQ(lmqSprite_resetAnimation(spr), LMQRV_OK);
    EXPECT_EQ(frame(), 50);
    EXPECT_EQ(playing(), 1);

    // Setting a frame by hand also stops the animation; otherwise the next update would overwrite
    // the 5.
    ASSERT_EQ(lmqSprite_setFrame(spr, 5), LMQRV_OK);
    EXPECT_EQ(frame(), 5);
    EXPECT_EQ(playing(), -(int)LMQRV_NO_ANIMATION_PLAYING);
    EXPECT_EQ(lmqSprite_resetAnimation(spr), LMQRV_NO_ANIMATION_PLAYING);
    EXPECT_EQ(lmqSprite_didAnimationLoop(spr), LMQRV_NO_ANIMATION_PLAYING);
    ASSERT_EQ(lmqSprite_updateWith(spr, &env), LMQRV_OK);
    EXPECT_EQ(frame(), 5);
}

TEST_F(SpriteTest, AFinishedAnimationKeepsItsLastFrame) {
    init();
    int data[] = {2, 20, 0, 60, 61};
    ASSERT_EQ(lmqSprite_addAnimations(spr, data, 5), LMQRV_OK);
    ASSERT_EQ(lmqSprite_playAnimation(spr, 0), LMQRV_OK);
    // Ten steps make 170 ms, well past the two frames of 50 ms. Updates after the end still
    // succeed and hold the last frame, and reaching the end counts as a loop even though looping
    // is off.
    for (int i = 0; i < 10; i++) ASSERT_EQ(lmqSprite_updateWith(spr, &env), LMQRV_OK) << i;
    EXPECT_EQ(frame(), 61);
    EXPECT_EQ(lmqSprite_didAnimationFinish(spr), LMQRV_TRUE);
    EXPECT_EQ(lmqSprite_didAnimationLoop(spr), LMQRV_TRUE);
}

TEST_F(SpriteTest, ReinitStopsThePlayingAnimation) {
    init();
    int data[] = {2, 20, 1, 60, 61};
    ASSERT_EQ(lmqSprite_addAnimations(spr, data, 5), LMQRV_OK);
    ASSERT_EQ(lmqSprite_playAnimation(spr, 0), LMQRV_OK);
    init(3, 4);
    EXPECT_EQ(playing(), -(int)LMQRV_NO_ANIMATION_PLAYING);
    EXPECT_EQ(spr->pAnimations.used, 0);
    // The used count drops to 0 while the allocated length stays, so the next added animation can
    // take over an old record. The playing animation has to stop with it, since its record is no
    // longer in use.
    EXPECT_EQ(spr->pAnimations.len, 1) << "records stay for reuse";
    EXPECT_EQ(lmqSprite_updateWith(spr, &env), LMQRV_OK);
}

TEST_F(SpriteTest, ResetObjectKeepsPlaceAndSizeOnly) {
    init(10, 20, 8, 6);
    lmqSprite_setVelocity(spr, 3, 4);
    lmqSprite_setDrag(spr, 1, 1);
    lmqSprite_setFixed(spr);
    ASSERT_EQ(lmqSprite_resetObject(spr), LMQRV_OK);
    const lmqObject* o = spr->pObject;
    EXPECT_EQ(o->x, 10);
    EXPECT_EQ(o->y, 20);
    EXPECT_EQ(o->halfWidth, 4);
    EXPECT_EQ(o->halfHeight, 3);
    EXPECT_EQ(o->vx, 0);
    EXPECT_EQ(o->dragX, 0);
    EXPECT_EQ(o->isFixed, 0);
    // The rebuilt object must still point back to its sprite, although velocity, drag and the
    // fixed flag are gone.
    EXPECT_EQ(o->pChild, spr);
}

TEST_F(SpriteTest, MirroredTilesKeepTheirPlaceAgainstTheHitbox) {
    struct Case {
        int offX, flipped, camX, camY, expectX, expectY;
    } cases[] = {
        {-4, 0, 0, 0, 96, 47}, {-4, 1, 0, 0, 96, 47}, {-2, 0, 0, 0, 98, 47},
        {-2, 1, 0, 0, 94, 47}, {-4, 1, 30, 20, 66, 27},
    };
    for (const Case& c : cases) {
        fake::world().draws.clear();
        fake::world().camX = c.camX;
        fake::world().camY = c.camY;
        init(100, 50, 8, 8, c.offX, -3);
        lmqSprite_setDirection(spr, c.flipped);
        lmqSprite_setFrame(spr, 12);
        // The tile is 16 wide and the hitbox 8. With offset -2 the tile sticks out 2 on the left
        // and 6 on the right; mirrored these swap, giving 100 - 6 = 94. With -4 both sides are
        // equal and flipping changes nothing. The camera position is subtracted last: 96 - 30 =
        // 66.
        ASSERT_EQ(lmqSprite_drawWith(spr, &env), LMQRV_OK);
        ASSERT_EQ(fake::world().draws.size(), 1u);
        const fake::Draw& d = fake::world().draws[0];
        EXPECT_EQ(d.x, c.expectX) << "offset " << c.offX << " flipped " << c.flipped;
        EXPECT_EQ(d.y, c.expectY);
        EXPECT_EQ(d.tile, 12);
        EXPECT_EQ(d.flipped, c.flipped);
    }
}

TEST_F(SpriteTest, DrawSkipsWhatTheCameraDoesNotSee) {
    init(161, 10);
    ASSERT_EQ(lmqSprite_drawWith(spr, &env), LMQRV_OK);
    init(-16, 10); /* ends exactly at the left edge: inside */
    ASSERT_EQ(lmqSprite_drawWith(spr, &env), LMQRV_OK);
    fake::world().hasCamera = false;
    EXPECT_EQ(lmqSprite_drawWith(spr, &env), LMQRV_OK) << "no camera: nothing drawn, no failure";
    // Of the three draws so far, the one touching the left edge was recorded. The sprite beyond
    // the right edge and the draw without a camera both returned OK and added nothing.
    ASSERT_EQ(fake::world().draws.size(), 1u);
    EXPECT_EQ(fake::world().draws[0].x, -16);

    fake::world().hasCamera = true;
    fake::world().drawRv = LMQRV_INVALID_INDEX;
    EXPECT_EQ(lmqSprite_drawWith(spr, &env), LMQRV_INVALID_INDEX) << "the tile drawing's failure";
    lmqToolkitEnv noCtx = env;
    noCtx.pCtx = nullptr;
    EXPECT_EQ(lmqSprite_drawWith(spr, &noCtx), LMQRV_ARGUMENTS_BAD);
}

TEST_F(SpriteTest, TilePositionSaturates) {
    init(INT_MAX - 10, INT_MIN + 10, 16, 16, 100, -100);
    int tx, ty;
    // The offset alone passes the int limit on both axes, and subtracting the camera position
    // pushes further the same way, so the sum has to be clamped rather than wrap to the other end.
    ASSERT_EQ(lmqSprite_getTilePosition(&tx, &ty, spr, -50, 50, 16), LMQRV_OK);
    EXPECT_EQ(tx, INT_MAX);
    EXPECT_EQ(ty, INT_MIN);
}

TEST_F(SpriteTest, ForwardersAnswerWhatTheObjectAnswers) {
    init(0, 0, 16, 16);
    lmqSprite* other = nullptr;
    ASSERT_EQ(lmqSprite_getNew(&other), LMQRV_OK);
    ASSERT_EQ(lmqSprite_init(other, 16, 0, 16, 16, fake::sset(), 0, 0, nullptr, 0), LMQRV_OK);
    EXPECT_EQ(lmqSprite_isOverlaping(spr, other), LMQRV_TRUE);
    EXPECT_EQ(lmqSprite_setDrag(spr, -1, 0), LMQRV_NEGATIVE_DRAG);
    lmqSprite_setFixed(spr);
    lmqSprite_setFixed(other);
    // The two overlap, but both are fixed, so the refusal from the object function comes back
    // instead of a contact.
    EXPECT_EQ(lmqSprite_collide(spr, other), LMQRV_OBJECTS_CANT_COLLIDE);
    EXPECT_EQ(lmqSprite_collide(spr, nullptr), LMQRV_ARGUMENTS_BAD);
    int d;
    ASSERT_EQ(lmqSprite_getHorizontalDistance(&d, spr, other), LMQRV_OK);
    EXPECT_EQ(d, 16);
    EXPECT_EQ(lmqSprite_isPointInside(spr, 16, 16), LMQRV_TRUE);
    // The fixture frees its own sprite alone, so the second one is released here.
    lmqSprite_free(&other);
}

}  // namespace

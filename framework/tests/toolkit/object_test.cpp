/*
 * Physics object: sizes, stepping, drag, truncation, the contact test and
 * the separation rules, with the step given directly or through the
 * stand-in services.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

#include <Lumaq_int/lmqObject_int.h>

#include "toolkitFakes.h"

namespace {

// Pins down the arithmetic and the return codes of the physics object. Obj owns one object for the
// length of a scope, and the tests reach through its pointer to read fields that the getters do
// not show. Movement comes either from a real step or from arriveAt, which writes the last and
// current positions by hand. The contact test compares those two positions, so a test must set up
// the move before it asks for a collision, and separation in turn relies on the hit bits that the
// contact test left behind.
struct Obj {
    lmqObject* p = nullptr;
    Obj(int x, int y, int w, int h) {
        // A constructor cannot use the ASSERT macros, since they return a value from the function,
        // so failures here are recorded and the test goes on.
        EXPECT_EQ(lmqObject_getNew(&p), LMQRV_OK);
        EXPECT_EQ(lmqObject_init(p, x, y, w, h, nullptr, 1), LMQRV_OK);
    }
    ~Obj() { lmqObject_free(&p); }
};

/* Puts an object at x after a step from lastX, as an update would. */
void arriveAt(lmqObject* p, double lastX, double x, double lastY, double y) {
    // The fields are written directly because the position setter also overwrites the last
    // position, which would erase the move that the contact test looks for.
    p->ldx = lastX;
    p->dx = x;
    p->x = lmqObject_truncToInt(x);
    p->ldy = lastY;
    p->dy = y;
    p->y = lmqObject_truncToInt(y);
}

TEST(Object, OddSizesLoseAPixelAndSizeOneIsMadeButUnusable) {
    Obj o(10, 20, 15, 16);
    int w, h, cx, cy;
    // Sizes are kept as halves: 15 becomes 7, so the width reads back as 14 and the centre is 10 +
    // 7 = 17. A size of 1 halves to 0, which init accepts but later calls treat as an
    // uninitialized object.
    ASSERT_EQ(lmqObject_getDimensions(&w, &h, o.p), LMQRV_OK);
    EXPECT_EQ(w, 14);
    EXPECT_EQ(h, 16);
    ASSERT_EQ(lmqObject_getCenter(&cx, &cy, o.p), LMQRV_OK);
    EXPECT_EQ(cx, 17);
    EXPECT_EQ(cy, 28);

    Obj tiny(0, 0, 1, 1);
    EXPECT_EQ(lmqObject_step(tiny.p, 0.017), LMQRV_OBJECT_NOT_INITIALIZED);
    EXPECT_EQ(lmqObject_getCenter(&cx, &cy, tiny.p), LMQRV_OBJECT_NOT_INITIALIZED);
    EXPECT_EQ(lmqObject_isPointInside(tiny.p, 0, 0), LMQRV_OBJECT_NOT_INITIALIZED);

    EXPECT_EQ(lmqObject_init(o.p, 0, 0, 0, 4, nullptr, 1), LMQRV_ARGUMENTS_BAD);
    // The valid width of 8 must not be stored when the height is refused, so both values have to
    // be checked before either is written.
    EXPECT_EQ(lmqObject_setDimensions(o.p, 8, -1), LMQRV_ARGUMENTS_BAD);
    ASSERT_EQ(lmqObject_getWidth(&w, o.p), LMQRV_OK);
    EXPECT_EQ(w, 14) << "a refused size changes nothing";
}

TEST(Object, StepUsesTheNewVelocityAndTruncatesTowardZero) {
    struct Case {
        double ax, vx, t, expectVx, expectDx;
        int expectX;
    } cases[] = {
        {100, 0, 0.5, 50, 25, 25},    /* velocity first, then position */
        {0, -30, 1.0 / 60, -30, -0.5, 0},
        {0, -90, 1.0 / 60, -90, -1.5, -1},
        {0, 60, 0.5, 60, 30, 30},
    };
    for (const Case& c : cases) {
        Obj o(0, 0, 16, 16);
        lmqObject_setHorizontalAcceleration(o.p, c.ax);
        lmqObject_setHorizontalVelocity(o.p, c.vx);
        // In the first case the velocity becomes 100 * 0.5 = 50 and the position 50 * 0.5 = 25;
        // moving with the old velocity would give 0. The negative cases separate truncation from
        // rounding down: -0.5 gives 0 and -1.5 gives -1.
        ASSERT_EQ(lmqObject_step(o.p, c.t), LMQRV_OK);
        EXPECT_DOUBLE_EQ(o.p->vx, c.expectVx);
        EXPECT_NEAR(o.p->dx, c.expectDx, 1e-9);
        EXPECT_EQ(o.p->x, c.expectX) << "dx " << c.expectDx;
        EXPECT_DOUBLE_EQ(o.p->ldx, 0);
        EXPECT_EQ(o.p->justMoved, 0);
    }
}

TEST(Object, DragStopsWithoutReversingAndYieldsToAcceleration) {
    Obj o(0, 0, 16, 16);
    lmqObject_setVelocity(o.p, 10, 0);
    lmqObject_setDrag(o.p, 100, 0);
    const double t = 0.017;
    // Drag takes 100 * 0.017 = 1.7 off the speed per step. At 1.5 less than that is left, so the
    // speed becomes 0 rather than -0.2, and stays there.
    const double expected[] = {8.3, 6.6, 4.9, 3.2, 1.5, 0, 0};
    for (double e : expected) {
        lmqObject_step(o.p, t);
        EXPECT_NEAR(o.p->vx, e, 1e-9);
    }

    Obj pushed(0, 0, 16, 16);
    lmqObject_setHorizontalAcceleration(pushed.p, 10);
    lmqObject_setHorizontalDrag(pushed.p, 1000);
    lmqObject_step(pushed.p, 0.5);
    EXPECT_DOUBLE_EQ(pushed.p->vx, 5) << "drag is ignored on an accelerated axis";

    Obj falling(0, 0, 16, 16);
    lmqObject_setVelocity(falling.p, 7, 1);
    lmqObject_setVerticalDrag(falling.p, 100);
    lmqObject_step(falling.p, 0.017);
    // The speed of 1 is below the 1.7 that this step removes, so it stops at 0. The horizontal
    // axis has no drag and keeps its 7.
    EXPECT_DOUBLE_EQ(falling.p->vy, 0);
    EXPECT_DOUBLE_EQ(falling.p->vx, 7);
}

TEST(Object, RefusedRatesAndDragsChangeNothing) {
    Obj o(0, 0, 16, 16);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    lmqObject_setVelocity(o.p, 3, 4);
    lmqObject_setAcceleration(o.p, 5, 6);
    // The first argument is valid and the second is not, so the later check for 3 shows that a
    // refused pair is not stored by halves.
    EXPECT_EQ(lmqObject_setVelocity(o.p, 1, nan), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqObject_setHorizontalVelocity(o.p, inf), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqObject_setAcceleration(o.p, -inf, 1), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqObject_setVerticalAcceleration(o.p, nan), LMQRV_ARGUMENTS_BAD);
    double vx, vy, ax, ay;
    lmqObject_getVelocity(&vx, &vy, o.p);
    lmqObject_getAcceleration(&ax, &ay, o.p);
    EXPECT_EQ(vx, 3);
    EXPECT_EQ(vy, 4);
    EXPECT_EQ(ax, 5);
    EXPECT_EQ(ay, 6);

    // Unlike velocity and acceleration, the two drags are stored axis by axis: the 5 is kept
    // although the call reports a failure for the -1.
    EXPECT_EQ(lmqObject_setDrag(o.p, 5, -1), LMQRV_NEGATIVE_DRAG);
    EXPECT_EQ(lmqObject_setVerticalDrag(o.p, nan), LMQRV_NEGATIVE_DRAG);
    double dx, dy;
    lmqObject_getDrag(&dx, &dy, o.p);
    EXPECT_EQ(dx, 5) << "the valid horizontal drag is kept";
    EXPECT_EQ(dy, 0);
}

TEST(Object, ExtremePositionsSaturateInsteadOfOverflowing) {
    Obj o(INT_MAX - 5, INT_MIN + 5, 16, 16);
    lmqObject_setVelocity(o.p, 1e12, -1e12);
    ASSERT_EQ(lmqObject_step(o.p, 1.0), LMQRV_OK);
    // The double position is far outside the int range, where a plain conversion would be
    // undefined, so the integer position is clamped to the nearest limit.
    EXPECT_EQ(o.p->x, INT_MAX);
    EXPECT_EQ(o.p->y, INT_MIN);
    int cx, cy;
    ASSERT_EQ(lmqObject_getCenter(&cx, &cy, o.p), LMQRV_OK);
    // Adding the half width of 8 to INT_MAX would overflow, so the centre is clamped too. On the
    // other axis INT_MIN + 8 fits and is exact.
    EXPECT_EQ(cx, INT_MAX);
    EXPECT_EQ(cy, INT_MIN + 8);

    Obj far(INT_MIN, INT_MAX, 16, 16);
    int ddx, ddy;
    ASSERT_EQ(lmqObject_getDistance(&ddx, &ddy, o.p, far.p), LMQRV_OK);
    // The objects lie at opposite ends of the int range, so the true distance does not fit an int.
    // It is reported as a clamped magnitude, positive on both axes.
    EXPECT_EQ(ddx, INT_MAX);
    EXPECT_EQ(ddy, INT_MAX);
    EXPECT_EQ(lmqObject_isOverlaping(o.p, far.p), LMQRV_FALSE);
    EXPECT_EQ(lmqObject_justOverlaped(o.p, far.p), LMQRV_FALSE);
    EXPECT_EQ(lmqObject_isPointInside(o.p, INT_MIN, INT_MAX), LMQRV_FALSE);
    EXPECT_EQ(lmqObject_isPointInside(far.p, INT_MIN, INT_MAX), LMQRV_TRUE);
}

TEST(Object, BoxAndPointTestsCountTouchingEdges) {
    struct Case {
        int x, y;
        lmqRV overlap;
    } boxes[] = {{16, 0, LMQRV_TRUE}, {17, 0, LMQRV_FALSE}, {0, 16, LMQRV_TRUE},
                 {0, -17, LMQRV_FALSE}, {-16, -16, LMQRV_TRUE}};
    Obj a(0, 0, 16, 16);
    for (const Case& c : boxes) {
        Obj b(c.x, c.y, 16, 16);
        // Edges are inclusive: a box at 16 shares an edge with one that spans 0 to 16 and overlaps
        // it, while 17 leaves a gap. Meeting at a corner, as at -16, -16, counts as well.
        EXPECT_EQ(lmqObject_isOverlaping(a.p, b.p), c.overlap) << c.x << "," << c.y;
    }
    struct Pt {
        int x, y;
        lmqRV inside;
    } points[] = {{0, 0, LMQRV_TRUE}, {16, 16, LMQRV_TRUE}, {17, 8, LMQRV_FALSE}, {-1, 8, LMQRV_FALSE},
                  {8, 17, LMQRV_FALSE}};
    for (const Pt& p : points) EXPECT_EQ(lmqObject_isPointInside(a.p, p.x, p.y), p.inside) << p.x << "," << p.y;
}

TEST(Object, FallingBoxRestsFlushOnAFixedFloorAndKeepsReportingIt) {
    Obj box(0, 0, 16, 16);
    Obj floor(-24, 20, 64, 16);
    lmqObject_setFixed(floor.p);
    lmqObject_setVerticalVelocity(box.p, 600);
    for (int step = 0; step < 3; step++) {
        // A step moves the box 600 * 0.017 = 10.2 down, which puts its bottom edge inside the
        // floor at 20, and separation lifts it back to 20 - 16 = 4. As the velocity is kept, the
        // next step sinks it again. Edges that merely touched before the step must therefore still
        // count as a new contact, or the box would fall through.
        ASSERT_EQ(lmqObject_step(box.p, 0.017), LMQRV_OK);
        ASSERT_EQ(lmqObject_collide(box.p, floor.p), LMQRV_TRUE) << "step " << step;
        EXPECT_EQ(box.p->instantHit, lmqCollision_down);
        EXPECT_EQ(floor.p->instantHit, lmqCollision_up);
        EXPECT_EQ(box.p->y, 4) << "bottom edge on the floor's top edge";
        EXPECT_EQ(box.p->x, 0);
        EXPECT_DOUBLE_EQ(box.p->vy, 600) << "velocities are the caller's business";
        EXPECT_EQ(floor.p->y, 20);
    }
}

TEST(Object, BoxMovingIntoAFixedWallStopsOnePixelShort) {
    Obj box(0, 0, 16, 16);
    Obj wall(20, -8, 16, 32);
    lmqObject_setFixed(wall.p);
    lmqObject_setHorizontalVelocity(box.p, 600);
    lmqObject_step(box.p, 0.017);
    ASSERT_EQ(lmqObject_collide(box.p, wall.p), LMQRV_TRUE);
    EXPECT_EQ(box.p->instantHit, lmqCollision_right);
    // The right edge ends at 3 + 16 = 19, one short of the wall at 20, whereas a vertical landing
    // is flush. The setter makes the last position equal to the new one and sets justMoved.
    EXPECT_EQ(box.p->x, 3);
    EXPECT_EQ(box.p->justMoved, 1);
    EXPECT_DOUBLE_EQ(box.p->ldx, 3) << "placed through the position setter";
}

TEST(Object, TwoMovablesMoveByHalfTheCentreDistance) {
    Obj a(0, 0, 16, 16);
    Obj b(0, 0, 16, 16);
    arriveAt(b.p, 40, 10, 0, 0);
    ASSERT_EQ(lmqObject_collide(a.p, b.p), LMQRV_TRUE);
    // The centres are at 8 and 18, so each object moves half of 10 away from the other: from 0 to
    // -5 and from 10 to 15.
    EXPECT_EQ(a.p->x, -5);
    EXPECT_EQ(b.p->x, 15);
}

TEST(Object, ContactSidesComeFromTheIntegerEdges) {
    struct Case {
        int ax, bx;
        lmqCollision a, b;
    } cases[] = {{0, 10, lmqCollision_right, lmqCollision_left},
                 {10, 0, lmqCollision_left, lmqCollision_right},
                 {5, 5, lmqCollision_left, lmqCollision_right}};
    for (const Case& c : cases) {
        Obj a(0, 0, 16, 16), b(0, 0, 16, 16);
        /* Both came from far apart on their own side, or from above for equal x. */
        arriveAt(a.p, c.ax <= c.bx ? -100 : 100, c.ax, 0, 0);
        // The vertical positions do not change, so that overlap is old and adds no bits. With
        // equal x the first object comes from the left, yet it reports a left contact: the side
        // follows from comparing the current edges, and the tie goes to left.
        arriveAt(b.p, c.ax <= c.bx ? 100 : -100, c.bx, 0, 0);
        ASSERT_EQ(lmqObject_justOverlaped(a.p, b.p), LMQRV_TRUE);
        EXPECT_EQ(a.p->instantHit, c.a) << c.ax << " vs " << c.bx;
        EXPECT_EQ(b.p->instantHit, c.b);
        EXPECT_EQ(a.p->hit, c.a);
    }
}

TEST(Object, OldOverlapIsNoNewContactAndAVerticalMissKeepsHorizontalBits) {
    Obj a(0, 0, 16, 16), b(4, 4, 16, 16);
    EXPECT_EQ(lmqObject_isOverlaping(a.p, b.p), LMQRV_TRUE);
    // Neither object has moved since init, so they overlapped before as well, and nothing new is
    // reported.
    EXPECT_EQ(lmqObject_justOverlaped(a.p, b.p), LMQRV_FALSE);
    EXPECT_EQ(a.p->hit, lmqCollision_none);

    /* New on the horizontal axis, but apart vertically now. */
    Obj c(0, 0, 16, 16), d(0, 0, 16, 16);
    arriveAt(d.p, 100, 10, 40, 40);
    EXPECT_EQ(lmqObject_justOverlaped(c.p, d.p), LMQRV_FALSE);
    // The horizontal axis is tested first and writes its bits at once, before the vertical test
    // fails. After a false answer instantHit can thus be non-zero, so callers have to go by the
    // return value or by hit.
    EXPECT_EQ(c.p->instantHit, lmqCollision_right);
    EXPECT_EQ(d.p->instantHit, lmqCollision_left);
    EXPECT_EQ(c.p->hit, lmqCollision_none) << "a false answer leaves hit alone";
}

TEST(Object, ContactsAgeIntoTheLastCollisionOnTheNextStep) {
    Obj a(0, 0, 16, 16), b(0, 0, 16, 16);
    arriveAt(a.p, 100, 10, 0, 0);
    ASSERT_EQ(lmqObject_justOverlaped(a.p, b.p), LMQRV_TRUE);
    lmqCollision cur, last;
    lmqObject_getCollision(&cur, a.p);
    EXPECT_EQ(cur, lmqCollision_left);
    // The object has no velocity and stays in place, but the step still moves the current contact
    // into the last one and clears the current. A second step without a contact test clears the
    // last one too.
    lmqObject_step(a.p, 0.017);
    lmqObject_getCollision(&cur, a.p);
    lmqObject_getLastCollision(&last, a.p);
    EXPECT_EQ(cur, lmqCollision_none);
    EXPECT_EQ(last, lmqCollision_left) << "reported as 1, not 16";
    lmqObject_step(a.p, 0.017);
    lmqObject_getLastCollision(&last, a.p);
    EXPECT_EQ(last, lmqCollision_none);
}

TEST(Object, CollisionChecksRunInOrder) {
    Obj a(0, 0, 16, 16), b(100, 100, 16, 16), tiny(0, 0, 1, 1);
    EXPECT_EQ(lmqObject_collide(nullptr, b.p), LMQRV_ARGUMENTS_BAD);
    lmqObject_setFixed(a.p);
    lmqObject_setFixed(tiny.p);
    // Both objects are fixed and one has no usable size, so two failures apply at once and the
    // size check wins.
    EXPECT_EQ(lmqObject_collide(a.p, tiny.p), LMQRV_OBJECT_NOT_INITIALIZED) << "66 before 68";
    lmqObject_setFixed(b.p);
    EXPECT_EQ(lmqObject_collide(a.p, b.p), LMQRV_OBJECTS_CANT_COLLIDE) << "68 even when apart";
    EXPECT_EQ(lmqObject_separateHorizontal(a.p, b.p), LMQRV_OBJECTS_CANT_COLLIDE);
    lmqObject_setMovable(b.p);
    // With one movable object the pair is allowed, but no contact test has set a hit bit, so there
    // is nothing to separate.
    EXPECT_EQ(lmqObject_separateHorizontal(a.p, b.p), LMQRV_COLLISION_NOT_TRIGGERED);
    EXPECT_EQ(lmqObject_separateVertical(a.p, b.p), LMQRV_COLLISION_NOT_TRIGGERED);
    EXPECT_EQ(lmqObject_collide(a.p, b.p), LMQRV_FALSE) << "apart: no contact";

    /* Fixed first object with a bit, movable partner without: nothing moves. */
    a.p->instantHit = lmqCollision_left;
    b.p->instantHit = lmqCollision_none;
    // The bit on the fixed object gets past the check for a contact, but the movable one has no
    // side to be pushed from, so the call fails and leaves its position alone.
    EXPECT_EQ(lmqObject_separateHorizontal(a.p, b.p), LMQRV_FUNCTION_FAILED);
    EXPECT_EQ(b.p->x, 100);
}

TEST(Object, UpdateReadsTheStepFromTheServices) {
    fake::reset();
    lmqToolkitEnv env = fake::env();
    Obj o(0, 0, 16, 16);
    lmqObject_setHorizontalVelocity(o.p, 1000);
    ASSERT_EQ(lmqObject_updateWith(o.p, &env), LMQRV_OK);
    EXPECT_EQ(o.p->x, 17);

    fake::world().timeRv = LMQRV_ACC_NOT_INITIALIZED;
    EXPECT_EQ(lmqObject_updateWith(o.p, &env), LMQRV_ACC_NOT_INITIALIZED);
    EXPECT_EQ(o.p->x, 17);
    // A second step would have set the last position to 17, so the 0 shows that the time is read
    // before the object is touched.
    EXPECT_DOUBLE_EQ(o.p->ldx, 0) << "a failed time read changes nothing";

    lmqToolkitEnv noCtx = env;
    noCtx.pCtx = nullptr;
    EXPECT_EQ(lmqObject_updateWith(o.p, &noCtx), LMQRV_ARGUMENTS_BAD);
    Obj tiny(0, 0, 1, 16);
    // One size that halves to 0 is enough. The time read is still set to fail, so this answer also
    // shows that the object is checked first.
    EXPECT_EQ(lmqObject_updateWith(tiny.p, &env), LMQRV_OBJECT_NOT_INITIALIZED);
}

TEST(Object, LifecycleAndNullArguments) {
    lmqObject* p = nullptr;
    EXPECT_EQ(lmqObject_getNew(nullptr), LMQRV_ARGUMENTS_BAD);
    ASSERT_EQ(lmqObject_getNew(&p), LMQRV_OK);
    // The handle must be null on entry, so a pointer to a live object is not overwritten and lost.
    EXPECT_EQ(lmqObject_getNew(&p), LMQRV_ARGUMENTS_BAD) << "already set";
    int x;
    void* child;
    int type;
    char owner;
    EXPECT_EQ(lmqObject_getCenter(&x, &x, p), LMQRV_OBJECT_NOT_INITIALIZED) << "zeroed until init";
    ASSERT_EQ(lmqObject_init(p, 1, 2, 4, 4, &owner, 9), LMQRV_OK);
    ASSERT_EQ(lmqObject_getChild(&child, &type, p), LMQRV_OK);
    EXPECT_EQ(child, &owner);
    EXPECT_EQ(type, 9);
    EXPECT_EQ(lmqObject_getChild(nullptr, &type, p), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqObject_getPosition(&x, nullptr, p), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqObject_getHorizontalDistanced(nullptr, p, p), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqObject_setPosition(nullptr, 1, 1), LMQRV_ARGUMENTS_BAD);
    ASSERT_EQ(lmqObject_free(&p), LMQRV_OK);
    EXPECT_EQ(p, nullptr);
    // The first free cleared the handle, which is why a repeated call sees null and is refused.
    EXPECT_EQ(lmqObject_free(&p), LMQRV_ARGUMENTS_BAD) << "second free";
}

}  // namespace

/*
 * Loop throttle: when it sleeps, how it consumes a backlog, tick wrap-around
 * and a backlog that must not overflow.
 */
#include <Lumaq/core/lmqTimer_bkend.h>
#include <Lumaq_int/lmqTimer_int.h>
#include <gtest/gtest.h>

#include <climits>

namespace {

struct ThrottleCase {
    unsigned int period, lastTime;
    int accTime;
    unsigned int now;
    int sleeps;
    int accAfter;
};

TEST(Timer, ThrottleStep) {
    const ThrottleCase cases[] = {
        {16, 100, 0, 100, 1, 0},                  /* nothing elapsed: sleep */
        {16, 100, 0, 114, 1, 14},                 /* 14 + 1 still below the period */
        {16, 100, 0, 115, 0, -1},                 /* 15 + 1 reaches it: take one period off */
        {16, 100, 5, 140, 0, 29},                 /* backlog beyond one period: no sleep */
        {16, 0xFFFFFFF0u, 0, 500, 0, 516 - 16},   /* tick counter wrapped: adds 516 */
        {16, 0, INT_MAX - 10, 100, 0, INT_MAX - 16}, /* backlog saturates, stays positive */
        {0, 50, 0, 50, 0, 0},                     /* period 0: never sleeps */
    };
    for (const ThrottleCase& c : cases) {
        SCOPED_TRACE(c.now);
        lmqTimer timer = {c.period, c.lastTime, c.accTime};
        EXPECT_EQ(c.sleeps, lmqTimer_advanceTo(&timer, c.now));
        EXPECT_EQ(c.accAfter, timer.accTime);
        EXPECT_EQ(c.now, timer.lastTime);
    }
}

TEST(Timer, FirstWaitsConsumeTheStartUpBacklog) {
    lmqTimer timer = {16, 0, 0};
    int passesWithoutSleep = 0;
    while (!lmqTimer_advanceTo(&timer, 100)) passesWithoutSleep++;
    EXPECT_EQ(6, passesWithoutSleep); /* 100 ms are six whole 16 ms periods */
}

TEST(Timer, InitSetsThePeriodAndKeepsTheTimer) {
    lmqTimer* pTimer = nullptr;
    ASSERT_EQ(LMQRV_OK, lmqTimer_init(&pTimer, 60));
    ASSERT_NE(nullptr, pTimer);
    EXPECT_EQ(16u, pTimer->desiredDelay);
    EXPECT_EQ(0u, pTimer->lastTime);
    lmqTimer* pSame = pTimer;
    ASSERT_EQ(LMQRV_OK, lmqTimer_init(&pTimer, 1500));
    EXPECT_EQ(pSame, pTimer);
    EXPECT_EQ(0u, pTimer->desiredDelay);
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqTimer_init(&pTimer, 0));
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqTimer_init(nullptr, 60));
    EXPECT_EQ(LMQRV_OK, lmqTimer_wait(pTimer));
    EXPECT_EQ(LMQRV_OK, lmqTimer_free(&pTimer));
    EXPECT_EQ(nullptr, pTimer);
    EXPECT_EQ(LMQRV_OK, lmqTimer_free(&pTimer));
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqTimer_free(nullptr));
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqTimer_wait(nullptr));
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqTimer_getCurTimeMs(nullptr));
}

}  // namespace

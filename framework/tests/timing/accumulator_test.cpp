/*
 * Step counting of the fixed-rate accumulator: the step patterns of several
 * rates, the one-step-per-update catch-up, the cap of a fetch, and sums that
 * must not overflow.
 */
#include <Lumaq/lmqAccumulator.h>
#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

// Feeds milliseconds into a fixed-rate accumulator and checks how many steps it counts and how
// long each one is. A rate is set first, updates add time, and a step is counted once the stored
// time exceeds the length of the step that is due; that length is then taken off and the rest
// carries over. checkFrames reads the count and leaves it, while getFrames caps it and resets it.
// The wrapper owns one accumulator per test and frees it on scope exit.
struct Acc {
    lmqAccumulator* p = nullptr;
    // EXPECT is used because the fatal ASSERT macros return from the function and cannot be used
    // in a constructor.
    Acc() { EXPECT_EQ(LMQRV_OK, lmqAccumulator_getNew(&p)); }
    ~Acc() { lmqAccumulator_free(&p); }
};

/* Feeds 1 ms at a time and records the length of every counted step. */
std::vector<int> stepLengths(lmqAccumulator* pAcc, int steps, int* pMsUsed) {
    std::vector<int> lengths;
    int ms = 0;
    while ((int)lengths.size() < steps) {
        int before = 0, after = 0;
        // The count is read without fetching it, so it keeps rising and a difference between the
        // two reads marks a counted step.
        lmqAccumulator_checkFrames(&before, pAcc);
        EXPECT_EQ(LMQRV_OK, lmqAccumulator_update(pAcc, 1));
        ms++;
        lmqAccumulator_checkFrames(&after, pAcc);
        if (after != before) {
            int delay = 0;
            // Right after a step, getDelay gives the length of that step, not of the coming one.
            EXPECT_EQ(LMQRV_OK, lmqAccumulator_getDelay(&delay, pAcc));
            lengths.push_back(delay);
        }
    }
    // Counts only the milliseconds fed in this call; time left in the accumulator by an earlier
    // call is not included.
    if (pMsUsed) *pMsUsed = ms;
    return lengths;
}

// A cycle has proportion steps: delay is the usual length and delayOff the length of the last one.
struct PatternCase {
    int fps;
    int proportion, delay, delayOff;
    std::vector<int> cycle; /* step lengths of one cycle */
};

// Whole milliseconds cannot hit most rates with one length, so one step per cycle differs. At 60
// per second, 17 + 17 + 16 is 50 ms for 3 steps, exactly the rate. At 144, seventeen steps of 7
// and one of 6 make 125 ms for 18 steps. At 61, 16 + 17 gives 33 ms for 2 steps, which only comes
// close.
TEST(Accumulator, StepPatternsFollowTheRate) {
    const std::vector<PatternCase> cases = {
        {60, 3, 17, 16, {17, 17, 16}},
        {30, 3, 33, 34, {33, 33, 34}},
        {50, 1, 20, 20, {20}},
        {120, 3, 8, 9, {8, 8, 9}},
        {144, 18, 7, 6, {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 6}},
        {70, 3, 14, 15, {14, 14, 15}},
        {61, 2, 16, 17, {16, 17}},
    };
    for (const PatternCase& c : cases) {
        SCOPED_TRACE(c.fps);
        Acc acc;
        ASSERT_EQ(LMQRV_OK, lmqAccumulator_setFPS(acc.p, c.fps, 1));
        EXPECT_EQ(c.proportion, acc.p->delayProportion);
        EXPECT_EQ(c.delay, acc.p->delay);
        EXPECT_EQ(c.delayOff, acc.p->delayOff);
        std::vector<int> expected;
        // Two rounds show that the cycle starts over after its odd step.
        for (int round = 0; round < 2; round++) expected.insert(expected.end(), c.cycle.begin(), c.cycle.end());
        EXPECT_EQ(expected, stepLengths(acc.p, (int)expected.size(), nullptr));
    }
}

TEST(Accumulator, SteadyFeedRunsAtTheConfiguredRate) {
    /* fed 1 ms per update, the steps after the first follow the pattern's time exactly */
    Acc acc;
    ASSERT_EQ(LMQRV_OK, lmqAccumulator_setFPS(acc.p, 60, 1));
    int msFirst = 0, msAll = 0;
    stepLengths(acc.p, 1, &msFirst);
    // Sixty steps are twenty cycles of 50 ms, whichever step of the cycle they start on. The 1 ms
    // left from the first step (18 - 17) stays in store.
    stepLengths(acc.p, 60, &msAll);
    EXPECT_EQ(18, msFirst); /* a step falls due once more than 17 ms were added */
    EXPECT_EQ(1000, msAll);
}

TEST(Accumulator, RateLimits) {
    Acc acc;
    ASSERT_EQ(LMQRV_OK, lmqAccumulator_setFPS(acc.p, 999, 1));
    std::vector<int> lengths = stepLengths(acc.p, 999, nullptr);
    int twos = 0;
    // Over 999 steps, 998 of 1 ms and a single one of 2 ms fill 1000 ms, and the long one closes
    // the cycle.
    for (int len : lengths) twos += len == 2;
    EXPECT_EQ(1, twos);
    EXPECT_EQ(2, lengths.back());
    EXPECT_EQ(LMQRV_ACC_FPS_TOO_HIGH, lmqAccumulator_setFPS(acc.p, 1000, 1));
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqAccumulator_setFPS(acc.p, 0, 1));
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqAccumulator_setFPS(acc.p, 60, 0));
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqAccumulator_setFPS(nullptr, 60, 1));
}

TEST(Accumulator, UnconfiguredAndBadArguments) {
    Acc acc;
    int out = 0;
    EXPECT_EQ(LMQRV_ACC_NOT_INITIALIZED, lmqAccumulator_getFPS(&out, acc.p));
    EXPECT_EQ(LMQRV_ACC_NOT_INITIALIZED, lmqAccumulator_getFrames(&out, acc.p));
    EXPECT_EQ(LMQRV_ACC_NOT_INITIALIZED, lmqAccumulator_getDelay(&out, acc.p));
    EXPECT_EQ(LMQRV_ACC_NOT_INITIALIZED, lmqAccumulator_update(acc.p, 5));
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqAccumulator_getDelay(nullptr, acc.p));
    // The accumulator is still unconfigured here, so this code shows that the argument is checked
    // before the setup; 5 ms above gets the other code.
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqAccumulator_update(acc.p, 0));
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqAccumulator_getNew(&acc.p)); /* already set */
    lmqAccumulator* none = nullptr;
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqAccumulator_free(&none));
}

TEST(Accumulator, DelayBeforeAnyStepIsTheOddStep) {
    Acc acc;
    ASSERT_EQ(LMQRV_OK, lmqAccumulator_setFPS(acc.p, 60, 1));
    int delay = 0;
    ASSERT_EQ(LMQRV_OK, lmqAccumulator_getDelay(&delay, acc.p));
    // The cycle position starts on the odd slot, so 16 is reported although the first counted step
    // takes 17 ms.
    EXPECT_EQ(16, delay);
}

TEST(Accumulator, FirstStepNeedsMoreThanOneStepLength) {
    Acc acc;
    int frames = -1;
    ASSERT_EQ(LMQRV_OK, lmqAccumulator_setFPS(acc.p, 60, 1));
    lmqAccumulator_update(acc.p, 17);
    lmqAccumulator_checkFrames(&frames, acc.p);
    EXPECT_EQ(0, frames);
    lmqAccumulator_update(acc.p, 1);
    lmqAccumulator_checkFrames(&frames, acc.p);
    EXPECT_EQ(1, frames);
}

// The cap of 100 keeps the fetch limit out of play. After the 1000 ms update and 62 more of 1 ms,
// 1062 ms were fed and 63 steps used 21 cycles of 50 ms, or 1050. The 12 ms left, plus 1 from the
// last update, are too little for another step.
TEST(Accumulator, StallIsCaughtUpOneStepPerUpdate) {
    Acc acc;
    ASSERT_EQ(LMQRV_OK, lmqAccumulator_setFPS(acc.p, 60, 100));
    int frames = 0;
    lmqAccumulator_update(acc.p, 1000);
    lmqAccumulator_getFrames(&frames, acc.p);
    EXPECT_EQ(1, frames);
    for (int i = 0; i < 62; i++) {
        lmqAccumulator_update(acc.p, 1);
        lmqAccumulator_getFrames(&frames, acc.p);
        EXPECT_EQ(1, frames) << "update " << i;
    }
    lmqAccumulator_update(acc.p, 1);
    lmqAccumulator_getFrames(&frames, acc.p);
    EXPECT_EQ(0, frames);
}

TEST(Accumulator, FetchIsCappedAndResets) {
    Acc acc;
    ASSERT_EQ(LMQRV_OK, lmqAccumulator_setFPS(acc.p, 50, 2));
    // Each 21 ms update passes the 20 ms step and leaves 1 ms more behind, so five updates count
    // five steps.
    for (int i = 0; i < 5; i++) lmqAccumulator_update(acc.p, 21);
    int frames = 0;
    lmqAccumulator_checkFrames(&frames, acc.p);
    EXPECT_EQ(5, frames);
    lmqAccumulator_getFrames(&frames, acc.p);
    // The fetch hands out at most the 2 given to setFPS and drops the other three; they are not
    // kept for the next fetch.
    EXPECT_EQ(2, frames);
    lmqAccumulator_getFrames(&frames, acc.p);
    EXPECT_EQ(0, frames);
}

TEST(Accumulator, FixedTimeSteps) {
    Acc acc;
    ASSERT_EQ(LMQRV_OK, lmqAccumulator_setTime(acc.p, 40, 1));
    int fps = 0;
    lmqAccumulator_getFPS(&fps, acc.p);
    EXPECT_EQ(25, fps);
    EXPECT_EQ((std::vector<int>{40, 40, 40}), stepLengths(acc.p, 3, nullptr));
    EXPECT_EQ(LMQRV_ARGUMENTS_BAD, lmqAccumulator_setTime(acc.p, 0, 1));
}

TEST(Accumulator, HugeUpdatesSaturateInsteadOfOverflowing) {
    Acc acc;
    ASSERT_EQ(LMQRV_OK, lmqAccumulator_setFPS(acc.p, 60, 1));
    ASSERT_EQ(LMQRV_OK, lmqAccumulator_update(acc.p, INT_MAX));
    // The store already holds nearly INT_MAX, so this sum has to be clamped before one step length
    // is taken off.
    ASSERT_EQ(LMQRV_OK, lmqAccumulator_update(acc.p, INT_MAX));
    int frames = 0;
    lmqAccumulator_checkFrames(&frames, acc.p);
    EXPECT_EQ(2, frames);
    /* the backlog stays a large positive surplus: steps keep coming */
    EXPECT_GT(acc.p->accElapsed, INT_MAX - 100);
    lmqAccumulator_update(acc.p, 1);
    lmqAccumulator_checkFrames(&frames, acc.p);
    EXPECT_EQ(3, frames);

    // Sets the step counter to its limit by hand, as reaching it through updates would take far
    // too long.
    acc.p->accFrames = INT_MAX;
    lmqAccumulator_update(acc.p, 1);
    EXPECT_EQ(INT_MAX, acc.p->accFrames);
}

}  // namespace

/*
 * Shared set-up of the event tests: a started context and small helpers to
 * queue SDL events.
 */
#ifndef LMQ_EVENTS_TEST_SUPPORT_H
#define LMQ_EVENTS_TEST_SUPPORT_H

#include <Lumaq/lumaq.h>
#include <Lumaq_int/core/lmqEvent_int.h>
#include <Lumaq_int/lmqCtx.h>
#include <gtest/gtest.h>

#include <string>

#include "lmqTest.h"

/* Gives each event test a started context and the helpers to feed and observe it. Events pushed
   into SDL's queue reach the context through drain(), and stateOf() shows their effect once the
   test has called lmqInput_update(). A derived fixture can override SetUp() and call start()
   itself when something must happen first. */
struct LiveContext : ::testing::Test {
    lmqCtx* ctx = nullptr;
    void SetUp() override { start(); }
    void start() {
        lmq_getNew(&ctx); /* the backend table may not be built in: only the record matters here */
        ASSERT_NE(nullptr, ctx);
        ASSERT_EQ(LMQRV_OK, lmq_init(ctx, "organization", 12, "base", 4));
    }
    void TearDown() override {
        /* ctx is still null if a test never got as far as start(). */
        if (ctx) lmq_free(&ctx);
    }
    lmqInput* input() { return ctx->pInput; }
    lmqRV drain() { return lmqEvent_processQueued(ctx->pEvent, ctx); }
    int bindKey(lmqInputIface key) {
        int handle = -1;
        EXPECT_EQ(LMQRV_OK, lmq_addVirtualKey(&handle, ctx));
        EXPECT_EQ(LMQRV_OK, lmq_bindInput(ctx, handle, key));
        return handle;
    }
    /* The result is a plain int, so tests can compare it with state numbers. */
    int stateOf(int handle) {
        lmqInputState st = (lmqInputState)0;
        int num = 0;
        EXPECT_EQ(LMQRV_OK, lmq_getKeyState(&st, &num, ctx, handle));
        return (int)st;
    }
    std::string log() { return lmqtest::readText(lmqtest::userDir() + "game.log"); }
};

inline void pushKey(Uint32 type, SDL_Keycode sym) {
    SDL_Event ev = {};
    ev.type = type;
    ev.key.type = type;
    ev.key.keysym.sym = sym;
    ev.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    ASSERT_EQ(1, SDL_PushEvent(&ev));
}

inline void pushUser(Sint32 code) {
    SDL_Event ev = {};
    ev.type = SDL_USEREVENT;
    ev.user.code = code;
    ASSERT_EQ(1, SDL_PushEvent(&ev));
}

inline int countOf(const std::string& text, const std::string& what) {
    int n = 0;
    /* The search resumes one character after each match, so overlapping matches count too. */
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
    return n;
}

#endif

/*
 * input_alloc: heap allocations in the event drain and the virtual-key
 * update, counted per pass by the allocation shim preloaded into this
 * program (LD_PRELOAD; the program restarts itself with it when run by hand).
 * A context on the dummy video driver with a 160x120 window, rates 60/60/60,
 * six virtual keys bound to four keys, the pointer button and a gamepad
 * button of a virtual controller on port 0. Every pass first queues input
 * (a key press or release, a pointer move, a pointer button change and a
 * gamepad button change), then runs the loop protocol: lmq_handleEvents
 * (throttle, frame tick, drain), every update step of lmq_isUpdating (drain
 * and virtual-key update), and the draw steps. lmqInput_update is also
 * counted on its own. The queueing is not counted; a raw SDL_PollEvent drain
 * of the same events shows what SDL itself allocates. After 200 warm-up
 * passes, 3,000 passes are counted: the framework's figures must be 0 (exit
 * status 1 otherwise).
 *
 * Depends on: the public context and input API, SDL2 (events, virtual
 * joysticks), bench_scene, alloc_count.
 */
#include <cstdio>

#include <Lumaq/lmqInput.h>

#include "alloc_count.h"
#include "bench_scene.h"
#include "bench_result.h"

namespace {

const int kWarmup = 200;
const int kPasses = 3000;

struct Rig {
    benchscene::Scene scene;
    lmqInput* input = nullptr;
    SDL_Joystick* pad = nullptr;
    int keys[6] = {};
};

struct Counts {
    long handleEvents = 0;
    long isUpdating = 0;
    long inputUpdate = 0;
    long rawDrain = 0;
    long steps = 0;
    long events = 0;
    long pressesSeen[6] = {};
};

void bindKeys(Rig& r) {
    lmqCtx* ctx = r.scene.ctx;
    const lmqInputIface keys[] = {lmqKey_left, lmqKey_right, lmqKey_space, lmqKey_z, lmqPointer_button};
    for (int i = 0; i < 5; i++) {
        benchscene::check("lmq_addVirtualKey", lmq_addVirtualKey(&r.keys[i], ctx));
        benchscene::check("lmq_bindInput", lmq_bindInput(ctx, r.keys[i], keys[i]));
    }
    benchscene::check("lmq_addVirtualKey", lmq_addVirtualKey(&r.keys[5], ctx));
    benchscene::check("lmq_bindGamepadInput", lmq_bindGamepadInput(ctx, r.keys[5], lmqController_a, 0));
}

/* A virtual controller is a real game controller to SDL: its add event binds
 * it to port 0 on the next drain. */
void attachPad(Rig& r) {
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, SDL_CONTROLLER_BUTTON_MAX, 0);
    if (index < 0) benchscene::die("SDL_JoystickAttachVirtual", index);
    r.pad = SDL_JoystickOpen(index);
    if (!r.pad) benchscene::die("SDL_JoystickOpen", -1);
}

void setUp(Rig& r) {
    /* the dummy driver's window never has focus, and SDL drops gamepad input
       for unfocused windows unless told otherwise */
    setenv("SDL_JOYSTICK_ALLOW_BACKGROUND_EVENTS", "1", 0);
    benchscene::startContext(r.scene);
    benchscene::openWindow(r.scene, 160, 120);
    benchscene::check("lmq_getInput", lmq_getInput(&r.input, r.scene.ctx));
    bindKeys(r);
    attachPad(r);
}

void pushKey(SDL_Keycode sym, bool down) {
    SDL_Event ev = {};
    ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    ev.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    ev.key.keysym.sym = sym;
    SDL_PushEvent(&ev);
}

void pushPointer(int pass) {
    SDL_Event move = {};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = pass % 160;
    move.motion.y = (pass / 3) % 120;
    SDL_PushEvent(&move);
    SDL_Event button = {};
    button.type = pass % 2 ? SDL_MOUSEBUTTONUP : SDL_MOUSEBUTTONDOWN;
    button.button.button = SDL_BUTTON_LEFT;
    button.button.state = pass % 2 ? SDL_RELEASED : SDL_PRESSED;
    SDL_PushEvent(&button);
}

/* Queued input for one pass; the pad's change arrives when SDL pumps. */
void queueInput(Rig& r, int pass) {
    const SDL_Keycode syms[] = {SDLK_LEFT, SDLK_RIGHT, SDLK_SPACE, SDLK_z};
    pushKey(syms[(pass / 2) % 4], pass % 2 == 0);
    pushPointer(pass);
    SDL_JoystickSetVirtualButton(r.pad, SDL_CONTROLLER_BUTTON_A, pass % 2 == 0 ? SDL_PRESSED : SDL_RELEASED);
}

/* Proof that the queued input reached the virtual keys. */
void notePresses(Rig& r, Counts* c) {
    for (int i = 0; i < 6; i++) {
        lmqInputState state = lmqInput_released;
        int num = 0;
        if (lmq_getKeyState(&state, &num, r.scene.ctx, r.keys[i]) == LMQRV_OK && (state & lmqInput_pressed))
            c->pressesSeen[i]++;
    }
}

void onePass(Rig& r, int pass, Counts* c) {
    lmqCtx* ctx = r.scene.ctx;
    queueInput(r, pass);
    if (c) allocCount_start();
    benchscene::check("lmq_handleEvents", lmq_handleEvents(ctx));
    if (c) c->handleEvents += allocCount_stop();
    for (;;) {
        if (c) allocCount_start();
        lmqRV rv = lmq_isUpdating(ctx);
        if (c) c->isUpdating += allocCount_stop();
        if (rv != LMQRV_TRUE) break;
        if (c) {
            c->steps++;
            notePresses(r, c);
        }
    }
    while (lmq_isDrawing(ctx) == LMQRV_TRUE) {
    }
    if (c) allocCount_start();
    benchscene::check("lmqInput_update", lmqInput_update(r.input));
    if (c) c->inputUpdate += allocCount_stop();
}

/* The same queued input drained by SDL alone. */
void rawPass(Rig& r, int pass, Counts* c) {
    queueInput(r, pass);
    SDL_Event ev;
    if (c) allocCount_start();
    long n = 0;
    while (SDL_PollEvent(&ev)) n++;
    if (c) {
        c->rawDrain += allocCount_stop();
        c->events += n;
    }
}

}  // namespace

int main(int, char** argv) {
    allocCount_preload(argv);
    Rig r;
    setUp(r);
    for (int p = 0; p < kWarmup; p++) onePass(r, p, nullptr);
    Counts c;
    for (int p = 0; p < kPasses; p++) onePass(r, kWarmup + p, &c);
    for (int p = 0; p < kWarmup; p++) rawPass(r, p, nullptr);
    for (int p = 0; p < kPasses; p++) rawPass(r, kWarmup + p, &c);
    printf("allocations over %d passes (%ld update steps):\n", kPasses, c.steps);
    printf("  lmq_handleEvents (throttle, tick, drain)  %ld\n", c.handleEvents);
    printf("  lmq_isUpdating (drain, key update)        %ld\n", c.isUpdating);
    printf("  lmqInput_update on its own                %ld\n", c.inputUpdate);
    printf("  raw SDL_PollEvent drain, same input       %ld (%ld events)\n", c.rawDrain, c.events);
    printf("update steps with the key down: left %ld, right %ld, space %ld, z %ld, pointer %ld, pad A %ld\n",
           c.pressesSeen[0], c.pressesSeen[1], c.pressesSeen[2], c.pressesSeen[3], c.pressesSeen[4],
           c.pressesSeen[5]);
    SDL_JoystickClose(r.pad);
    benchscene::endScene(r.scene);
    long own = c.handleEvents + c.isUpdating + c.inputUpdate;
    bool met = benchResult("input_alloc", "0", own == 0, "allocations in the drain and key update over %d passes: %ld",
                           kPasses, own);
    return met ? 0 : 1;
}

// The scene on a live framework context (dummy video and audio drivers):
// start-up pieces, the configuration file, the bubble counter, dragging
// ingredients into the cauldron and the recipe's judging.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <Lumaq/lmqInput.h>
#include <Lumaq/lmqSave.h>
#include <Lumaq/lmqSprite.h>
#include <Lumaq/lmqWindow.h>
#include <Lumaq/lumaq.h>

#include "assets.h"
#include "cauldron.h"
#include "config.h"
#include "gamestate.h"
#include "global.h"
#include "input.h"
#include "object.h"
#include "recipeScroll.h"
#include "start.h"
#include "type.h"

#include "configBytes.h"
#include "lmqTest.h"

#include <cerrno>
#include <cstring>
#include <dlfcn.h>
#include <unistd.h>

// This binary's own fflush comes first in the lookup, so the framework's
// calls reach it: while a name is set, flushing a stream of the file of that
// name fails as a full disk would; otherwise it passes straight on.
static std::string gFailFlushOf;

extern "C" __attribute__((visibility("default"))) int fflush(FILE* fp) {
    static auto real = reinterpret_cast<int (*)(FILE*)>(dlsym(RTLD_NEXT, "fflush"));
    if (fp && !gFailFlushOf.empty()) {
        char link[64];
        char target[4096];
        snprintf(link, sizeof(link), "/proc/self/fd/%d", fileno(fp));
        ssize_t n = readlink(link, target, sizeof(target) - 1);
        if (n > 0) {
            target[n] = '\0';
            const char* base = strrchr(target, '/');
            if (base && gFailFlushOf == base + 1) {
                errno = ENOSPC;
                return EOF;
            }
        }
    }
    return real(fp);
}

namespace {

// Each test gets its own global record and framework context. Tests of the configuration file use
// only these, while the others call startScene to build the playable scene on top.
class Scene : public ::testing::Test {
protected:
    globalRecord* record = nullptr;

    void SetUp() override {
        // The record starts zeroed, and global_init has to run before the first use of pGame
        // below.
        record = (globalRecord*)calloc(1, sizeof(globalRecord));
        ASSERT_NE(record, nullptr);
        global_init(record);
        ASSERT_EQ(lmq_getNew(&pGame->pCtx), LMQRV_OK);
        ASSERT_EQ(lmq_init(pGame->pCtx, "organization", 12, "base", 4), LMQRV_OK);
    }
    void TearDown() override {
        // The scene goes first, while the context its sprites and maps were made with still
        // exists. The record goes last, after the final use of pGame. This also runs for tests
        // that never built a scene.
        gs_free();
        global_freeUserVar();
        if (pGame->pCtx) lmq_free(&pGame->pCtx);
        free(record);
    }
    // Goes through the start-up calls in order, then enters the game state by hand. An ASSERT in
    // here leaves only this helper, not the test that called it.
    void startScene() {
        lmqCtx* ctx = pGame->pCtx;
        ASSERT_EQ(config_load(), LMQRV_OK);
        ASSERT_EQ(lmq_initGameWindow(ctx, 160, 120, 640, 480, 1, 0), LMQRV_OK);
        ASSERT_EQ(lmq_initAudio(ctx, (lmqAudioQuality)0), LMQRV_OK);
        ASSERT_EQ(input_init(), LMQRV_OK);
        ASSERT_EQ(assets_load(), LMQRV_OK);
        ASSERT_EQ(global_initUserVar(), LMQRV_OK);
        ASSERT_EQ(lmq_setFPS(ctx, 60), LMQRV_OK);
        ASSERT_EQ(lmq_setStateFrameRate(ctx, 60, 60), LMQRV_OK);
        // Names the state for gs_init to build; afterwards ST_NONE means that no change is
        // pending.
        pGame->nextState = ST_GAME;
        ASSERT_EQ(gs_init(), LMQRV_OK);
        pGame->curState = ST_GAME;
        pGame->nextState = ST_NONE;
        // A fixed 17 ms per update, about one frame at 60 per second, makes the scroll's progress
        // repeatable.
        pGame->elapsed = 17;
    }
    // Sets the two inputs object_update looks at: the pointer position in the framework and the
    // button state in pButton. Writing pButton directly skips the key handling.
    void pointerAt(int x, int y, int buttonState) {
        lmqInput* input = nullptr;
        ASSERT_EQ(lmq_getInput(&input, pGame->pCtx), LMQRV_OK);
        ASSERT_EQ(lmqInput_setPointerPosition(input, x, y), LMQRV_OK);
        pButton[BUTTON_POINTER].state = buttonState;
    }
    // Returns the first object of the type, or null if the scene has none.
    object* item(int type) {
        for (int i = 0; i < pGame->pState->objsUsed; i++)
            if (pGame->pState->ppObjs[i]->type == type) return pGame->pState->ppObjs[i];
        return nullptr;
    }
    // Updates until a step of `type` is open and highlighted: its icon has
    // passed the reading line (while it stands on the line it is opened anew
    // every update). False if that never happens.
    bool runUntilHighlighted(int type, int maxSteps = 60 * 60) {
        for (int i = 0; i < maxSteps; i++) {
            gs_update();
            // The same remainder recipeScroll_read works with. Waiting for at least 1 matters
            // because an item delivered at 0 could be forgotten when the step is opened again.
            // Before the column reaches the line the value is not positive, so it cannot match.
            int passed = (int)(52 - pGlobal->pScroll->y) % 16;
            if (pGlobal->pScroll->expected == type && passed >= 1) return true;
        }
        return false;
    }
    // Grab the item at its home, carry it to (x, y) and let go, one update each.
    void dragTo(object* o, int x, int y) {
        // One pixel inside the sprite's corner, so the grab offset is -1 on both axes and a carry
        // to (79, 108) puts the sprite at (78, 107).
        pointerAt(o->homeX + 1, o->homeY + 1, lmqInput_justPressed);
        gs_update();
        // Fails here if the grab missed or another item took it.
        ASSERT_EQ(pGlobal->pDragged, o);
        // The carry needs an update of its own, because the release judges the item where the last
        // move left it.
        pointerAt(x, y, lmqInput_pressed);
        gs_update();
        pointerAt(x, y, lmqInput_justReleased);
        gs_update();
        EXPECT_EQ(pGlobal->isDragging, 0);
        // Parks the pointer with the button up, so later updates do not repeat the release. The
        // three updates scroll the column by little more than 3 pixels even at top speed, so a
        // step that has just lit up is still open.
        pointerAt(0, 0, lmqInput_released);
    }
};

}  // namespace

TEST_F(Scene, FirstRunWritesTheDefaults) {
    ASSERT_EQ(config_load(), LMQRV_OK);
    EXPECT_EQ(pConfig->flags, CFG_VSYNC);
    EXPECT_EQ(pConfig->width, 640);
    EXPECT_EQ(pConfig->height, 480);
    EXPECT_EQ(pConfig->fps, 60);
    EXPECT_EQ(pConfig->audio, 0);
    lmqSave* save = nullptr;
    ASSERT_EQ(lmqSave_getNew(&save), LMQRV_OK);
    ASSERT_EQ(lmqSave_bind(save, pGame->pCtx, "config.sav", 10), LMQRV_OK);
    // The file holds every setting twice; the names starting with l are the last valid set that a
    // failed start returns to.
    const struct {
        const char* id;
        int value;
    } stored[] = {{"init", 1},  {"flags", 0x10}, {"res", 0},      {"width", 640},  {"height", 480}, {"fps", 60},
                  {"audio", 0}, {"lFlags", 0x10}, {"lRes", 0},    {"lWidth", 640}, {"lHeight", 480}, {"lFps", 60},
                  {"lAudio", 0}};
    for (const auto& s : stored) {
        // Starts at -1, which no entry holds, so a read that leaves it alone is noticed.
        int v = -1;
        EXPECT_EQ(lmqSave_read(&v, save, s.id, (int)strlen(s.id)), LMQRV_OK) << s.id;
        EXPECT_EQ(v, s.value) << s.id;
    }
    lmqSave_free(&save);
}

TEST_F(Scene, AFailedStartFallsBackToTheLastValidSettings) {
    ASSERT_EQ(config_load(), LMQRV_OK);
    lmqSave* save = nullptr;
    ASSERT_EQ(lmqSave_getNew(&save), LMQRV_OK);
    ASSERT_EQ(lmqSave_bind(save, pGame->pCtx, "config.sav", 10), LMQRV_OK);
    // Changes only the current width. Its counterpart lWidth still holds 640.
    ASSERT_EQ(lmqSave_write(save, "width", 5, 320), LMQRV_OK);
    lmqSave_free(&save);
    ASSERT_EQ(config_load(), LMQRV_OK);
    EXPECT_EQ(pConfig->width, 320);

    // Marks the start as failed, which makes the following loads return to the last valid set.
    ASSERT_EQ(config_saveError(), LMQRV_OK);
    // The second round shows that the fallback lasts and is not used up by the first load.
    for (int start = 0; start < 2; start++) {
        ASSERT_EQ(config_load(), LMQRV_OK);
        EXPECT_EQ(pConfig->width, 640) << start;
        EXPECT_EQ(pConfig->flags, CFG_VSYNC) << start;
    }
}

// A file with "init" but without its settings no longer ends every start:
// it is kept aside like any other damaged configuration.
TEST_F(Scene, ASettingMissingFromTheFileIsKeptAside) {
    lmqSave* save = nullptr;
    ASSERT_EQ(lmqSave_getNew(&save), LMQRV_OK);
    ASSERT_EQ(lmqSave_bind(save, pGame->pCtx, "config.sav", 10), LMQRV_OK);
    ASSERT_EQ(lmqSave_write(save, "init", 4, 1), LMQRV_OK);
    lmqSave_free(&save);
    const gametest::Bytes damaged = lmqtest::readFile(lmqtest::userDir() + "config.sav");
    EXPECT_EQ(config_load(), LMQRV_OK);
    EXPECT_EQ(lmqtest::readFile(lmqtest::userDir() + "config.sav.bad"), damaged);
    EXPECT_EQ(lmqtest::readFile(lmqtest::userDir() + "config.sav"), gametest::firstRunBytes());
}

// Every length the file can be cut to: the start goes on with the defaults
// and the first run's bytes; what is not completed in place (a cut between
// whole tuples is an unfinished first run) is kept aside byte for byte.
TEST_F(Scene, AConfigurationCutAnywhereStartsWithTheFirstRunsBytes) {
    const std::string dir = lmqtest::userDir();
    for (gametest::Settings stored :
         {gametest::firstRunSettings(), gametest::withValue(gametest::firstRunSettings(), "width", 800)}) {
        const gametest::Bytes full = gametest::configBytes(stored);
        for (size_t n = 0; n < full.size(); n++) {
            const gametest::Bytes damaged(full.begin(), full.begin() + (long)n);
            std::remove((dir + "config.sav.bad").c_str());
            lmqtest::writeFile(dir + "config.sav", damaged);
            ASSERT_EQ(config_load(), LMQRV_OK) << n;
            EXPECT_EQ(pConfig->width, 640) << n;
            EXPECT_EQ(pConfig->pLast->width, 640) << n;
            EXPECT_EQ(lmqtest::readFile(dir + "config.sav"), gametest::firstRunBytes()) << n;
            if (std::filesystem::exists(dir + "config.sav.bad")) {
                EXPECT_EQ(lmqtest::readFile(dir + "config.sav.bad"), damaged) << n;
            }
        }
    }
}

// The failure mark cannot be written either (no save object binds a
// directory): the start ends with the mark's failure, not with success.
TEST_F(Scene, AFailedWindowWhoseMarkCannotBeWrittenEndsWithTheMarksCode) {
    ASSERT_EQ(config_load(), LMQRV_OK);
    pConfig->width = 0;
    const std::string path = lmqtest::userDir() + "config.sav";
    ASSERT_TRUE(std::filesystem::remove(path));
    ASSERT_TRUE(std::filesystem::create_directory(path));
    lmqSave* probe = nullptr;
    ASSERT_EQ(lmqSave_getNew(&probe), LMQRV_OK);
    const lmqRV bindCode = lmqSave_bind(probe, pGame->pCtx, "config.sav", 10);
    lmqSave_free(&probe);
    ASSERT_NE(bindCode, LMQRV_OK);
    EXPECT_EQ(start_openWindow(), bindCode);
    EXPECT_TRUE(std::filesystem::is_directory(path));
}

// Settings that cannot be written out are a failed start, never a start
// that goes on as if they were saved; so is a failure mark that cannot be.
TEST_F(Scene, SettingsThatCannotBeWrittenOutFailTheStart) {
    gFailFlushOf = "config.sav";
    EXPECT_EQ(config_load(), LMQRV_FILE_WRITE_ERROR);
    EXPECT_EQ(config_saveError(), LMQRV_FILE_WRITE_ERROR);
    gFailFlushOf.clear();
    EXPECT_EQ(config_load(), LMQRV_OK);
    EXPECT_EQ(config_saveError(), LMQRV_OK);
}

TEST_F(Scene, BuildsFromTheObjectFile) {
    startScene();
    gamestate* s = pGame->pState;
    EXPECT_EQ(s->objsUsed, 8);
    // The object array is filled completely, with no spare slots. The cauldron is not among the
    // eight; it is reached through pGlobal.
    EXPECT_EQ(s->objsLen, s->objsUsed);
    ASSERT_NE(pGlobal->pCauldron, nullptr);
    // Items in file order, resting with their bottom edge on the entry's y.
    const int order[] = {T_RAT_TAIL, T_BAT_WING, T_EYE, T_WEB, T_PHOENIX_FEATHER, T_MONKEY_EAR, T_BONE, T_MUSHROOM};
    for (int i = 0; i < 8; i++) {
        EXPECT_EQ(s->ppObjs[i]->type, order[i]) << i;
        int frame = -1;
        ASSERT_EQ(lmqSprite_getFrame(&frame, s->ppObjs[i]->pSpr), LMQRV_OK);
        // The even tile of each pair, meaning that no item is highlighted at the start.
        EXPECT_EQ(frame, 350 + 2 * order[i]);
    }
    EXPECT_EQ(s->ppObjs[0]->homeY, 24);
    EXPECT_EQ(gs_draw(), LMQRV_OK);
}

TEST_F(Scene, BubbleCounterRunsThroughAllThirtyTwoValues) {
    startScene();
    gamestate* s = pGame->pState;
    EXPECT_EQ(s->t, 0);
    gs_update();
    EXPECT_EQ(s->t, 21);
    // Together with the update above this makes 32. The values fit a step of 21 modulo 32: 32 * 21
    // = 672 is a multiple of 32, and because 21 is odd no shorter run returns to 0.
    for (int i = 1; i < 32; i++) gs_update();
    EXPECT_EQ(s->t, 0);
}

TEST_F(Scene, TheRightIngredientPassesAndAWrongOneFailsTheRecipe) {
    startScene();
    ASSERT_TRUE(runUntilHighlighted(T_EYE));
    object* eye = item(T_EYE);
    ASSERT_NE(eye, nullptr);
    // A point over the cauldron, so the drop is judged; the eye is the expected item.
    dragTo(eye, 79, 108);
    EXPECT_EQ(pGlobal->pScroll->gotItem, 1);
    EXPECT_EQ(recipeScroll_didFail(pGlobal->pScroll), LMQRV_FALSE);
    int x = -1, y = -1;
    ASSERT_EQ(lmqSprite_getPosition(&x, &y, eye->pSpr), LMQRV_OK);
    // A correct item is not used up: it goes back home and can be dragged again.
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(eye->homeX, eye->homeY));

    ASSERT_TRUE(runUntilHighlighted(T_PHOENIX_FEATHER));
    // Still no failure, so delivering the eye kept its step from being judged as missed.
    ASSERT_EQ(recipeScroll_didFail(pGlobal->pScroll), LMQRV_FALSE);
    // Dropped away from the cauldron: back home, not judged.
    dragTo(item(T_BONE), 20, 100);
    EXPECT_EQ(recipeScroll_didFail(pGlobal->pScroll), LMQRV_FALSE);
    // The same item as before, now over the cauldron while the feather is expected. Only the place
    // of the drop differs, so the failure comes from the judging.
    dragTo(item(T_BONE), 79, 108);
    EXPECT_EQ(recipeScroll_didFail(pGlobal->pScroll), LMQRV_TRUE);
    // The explosion starts in the step that failed and plays once.
    int anim = -2;
    EXPECT_EQ(lmqSprite_getAnimationIndex(&anim, pGlobal->pCauldron->pSpr), LMQRV_OK);
    EXPECT_EQ(pGlobal->pCauldron->anim, -1);
}

TEST_F(Scene, AMissedStepFailsTheRecipeAtItsJudging) {
    startScene();
    ASSERT_TRUE(runUntilHighlighted(T_EYE));
    // Nothing is dropped while the step passes. The loop ends on the update that fails, so the
    // next checks see the state right after judging.
    for (int i = 0; i < 300 && recipeScroll_didFail(pGlobal->pScroll) == LMQRV_FALSE; i++) gs_update();
    EXPECT_EQ(recipeScroll_didFail(pGlobal->pScroll), LMQRV_TRUE);
    // Tells this failure from a wrong drop: judging a step resets expected, while
    // recipeScroll_isExpectedItem leaves it as it was.
    EXPECT_EQ(pGlobal->pScroll->expected, T_NONE);
}

TEST_F(Scene, TearingDownLetsGoOfTheHeldItem) {
    startScene();
    object* eye = item(T_EYE);
    ASSERT_NE(eye, nullptr);
    // Grabs the eye and does not let go, so the scene is torn down in the middle of a drag.
    pointerAt(eye->homeX + 1, eye->homeY + 1, lmqInput_justPressed);
    gs_update();
    ASSERT_EQ(pGlobal->pDragged, eye);
    pGame->nextState = ST_GAME;
    ASSERT_EQ(gs_free(), LMQRV_OK);
    // The held object is freed with the scene, so a pointer kept here would dangle, and isDragging
    // left at 1 would stop every new item from being grabbed.
    EXPECT_EQ(pGlobal->pDragged, nullptr);
    EXPECT_EQ(pGlobal->isDragging, 0);
    // The rebuilt scene can be played: its items can be grabbed again.
    ASSERT_EQ(gs_init(), LMQRV_OK);
    pGame->nextState = ST_NONE;
    // Looked up again because the earlier pointer belonged to the scene that was freed.
    object* again = item(T_EYE);
    ASSERT_NE(again, nullptr);
    pointerAt(again->homeX + 1, again->homeY + 1, lmqInput_justPressed);
    gs_update();
    EXPECT_EQ(pGlobal->pDragged, again);
    EXPECT_EQ(pGlobal->isDragging, 1);
}

TEST_F(Scene, F12TogglesFullscreenInMemoryOnly) {
    startScene();
    lmqInput* input = nullptr;
    ASSERT_EQ(lmq_getInput(&input, pGame->pCtx), LMQRV_OK);
    // Key events carry a time; each one is placed 50 later than the one before, so they arrive in
    // order.
    unsigned int t = 1000;
    // One full press and release. The release has to be passed on too, or the next tap would not
    // count as newly pressed.
    auto tap = [&]() {
        ASSERT_EQ(lmqInput_setKeyState(input, lmqKey_f12, lmqInput_justPressed, t += 50), LMQRV_OK);
        ASSERT_EQ(lmqInput_update(input), LMQRV_OK);
        ASSERT_EQ(input_updateButtons(), LMQRV_OK);
        ASSERT_EQ(pButton[BUTTON_FULLSCREEN].state, lmqInput_justPressed);
        ASSERT_EQ(lmqInput_setKeyState(input, lmqKey_f12, lmqInput_justReleased, t += 50), LMQRV_OK);
        ASSERT_EQ(lmqInput_update(input), LMQRV_OK);
        ASSERT_EQ(input_updateButtons(), LMQRV_OK);
    };
    tap();
    EXPECT_EQ(pConfig->flags & CFG_FULLSCREEN, CFG_FULLSCREEN);
    tap();
    EXPECT_EQ(pConfig->flags & CFG_FULLSCREEN, 0);
    // The third tap leaves fullscreen on in memory, so the file check below could tell if the flag
    // had been saved.
    tap();
    EXPECT_EQ(pConfig->flags & CFG_FULLSCREEN, CFG_FULLSCREEN);
    // Nothing of it reaches the configuration file.
    lmqSave* save = nullptr;
    ASSERT_EQ(lmqSave_getNew(&save), LMQRV_OK);
    ASSERT_EQ(lmqSave_bind(save, pGame->pCtx, "config.sav", 10), LMQRV_OK);
    int flags = -1;
    ASSERT_EQ(lmqSave_read(&flags, save, "flags", 5), LMQRV_OK);
    EXPECT_EQ(flags, CFG_VSYNC);
    lmqSave_free(&save);
}

/*
 * OpenGL 3 backend set-up: the table loader, window creation with its log,
 * world matrix and letterbox, the error drain, shader failures, a driver
 * without an entry point, fullscreen flags, textures, and the operations this
 * backend does not offer.
 */
#include <gtest/gtest.h>

#include <Lumaq/lmqCamera.h>
#include <Lumaq/lmqSpriteset.h>
#include <Lumaq/lmqWindow.h>
#include <Lumaq_int/lmqCtx.h>

#include "gl3Test.h"
#include "lmqTest.h"

namespace {

// This pair compiles and links, so it serves as the passing case. Paired with a bad fragment
// shader, kVertex also makes sure that the failure belongs to the second stage.
const char kVertex[] = "#version 330\nlayout(location = 0) in vec2 vtx;\nvoid main() { gl_Position = vec4(vtx, 0.0, 1.0); }\n";
const char kFragment[] = "#version 330\nout vec4 c;\nvoid main() { c = vec4(1.0); }\n";
// Fails in the compiler whichever stage it is handed to, so the same text can stand for a bad
// vertex or a bad fragment shader.
const char kBroken[] = "#version 330\nvoid main() { this is not glsl; }\n";
/* compiles alone, but calls a function no shader defines */
const char kUnlinkable[] = "#version 330\nvec4 nowhere();\nout vec4 c;\nvoid main() { c = nowhere(); }\n";

// Each comparison adds 0 or 1, so a line counts once even if it holds the part several times. The
// log only grows during a test, so callers often subtract an earlier count.
int countContaining(const std::vector<std::string>& lines, const std::string& part) {
    int n = 0;
    for (const std::string& l : lines) n += l.find(part) != std::string::npos;
    return n;
}

// Matches whole lines, not parts, and gives the first match. The answer is npos when there is
// none, so check it before doing arithmetic or indexing with it.
size_t indexOf(const std::vector<std::string>& lines, const std::string& text) {
    for (size_t i = 0; i < lines.size(); i++) {
        if (lines[i] == text) return i;
    }
    return std::string::npos;
}

// Must hold a name before lookUpAllBut is installed, since strcmp may not be given null.
const char* gHidden = nullptr;

// Plays a driver that lacks exactly one entry point; every other name still gets SDL's real
// answer.
void* lookUpAllBut(const char* pName) {
    if (strcmp(pName, gHidden) == 0) return nullptr;
    return SDL_GL_GetProcAddress(pName);
}

}  // namespace

TEST(Gl3Window, LoaderFillsEverySlotAndTheContextChoosesIt) {
    EXPECT_EQ(lmqVideo_GL3_loadFunctions(nullptr), LMQRV_ARGUMENTS_BAD);
    lmqVideoFuncs table;
    memset(&table, 0, sizeof(table));
    ASSERT_EQ(lmqVideo_GL3_loadFunctions(&table), LMQRV_OK);
    void* slots[24];
    // Stops the build when the table gains or loses a slot, so that the copy and the loop below
    // are adapted with it.
    static_assert(sizeof(table) == sizeof(slots), "24 slots");
    memcpy(slots, &table, sizeof(slots));
    for (int i = 0; i < 24; i++) EXPECT_NE(slots[i], nullptr) << "slot " << i + 1;
    // A non-null slot could still hold the wrong function, so one slot is also checked by
    // identity.
    EXPECT_EQ(table.lmqVideo_getDrawInfo, &lmqVideo_GL3_getDrawInfo);

    lmqCtx* ctx = nullptr;
    ASSERT_EQ(lmq_getNew(&ctx), LMQRV_OK);
    EXPECT_EQ(ctx->videoFuncs.lmqVideo_getDrawInfo, &lmqVideo_SDL2_getDrawInfo);
    ASSERT_EQ(lmq_setVideoBackend(ctx, LMQ_VIDEO_GL3), LMQRV_OK);
    EXPECT_EQ(memcmp(&ctx->videoFuncs, &table, sizeof(table)), 0);
    // A refused backend must leave the previous choice in force: the table is compared byte for
    // byte before and after.
    EXPECT_EQ(lmq_setVideoBackend(ctx, LMQ_VIDEO_WGL), LMQRV_FUNCTION_NOT_IMPLEMENTED);
    EXPECT_EQ(memcmp(&ctx->videoFuncs, &table, sizeof(table)), 0);
    lmq_free(&ctx);
}

TEST(Gl3Window, WindowSetUpLogsBuildsAndPlacesTheBackbuffer) {
    /* 700 x 500 around 160 x 120: zoom 4, viewport (30, 10, 640, 480) */
    lmqCtx* ctx = gl3test::newContext(700, 500);
    lmqVideoGL3* pV = gl3test::videoOf(ctx);
    ASSERT_NE(pV, nullptr);
    std::vector<std::string> log = vtest::logTexts();
    // Every entry is the first position of its line in the log. The loop rejects npos before
    // comparing, because npos is the largest size_t and would pass as "later than the line
    // before".
    size_t order[] = {indexOf(log, "Initializing OpenGL 3.1 video backend"),
                      indexOf(log, "OpenGL 3.1 context initialized"),
                      indexOf(log, "Initializing game in windowed mode"),
                      indexOf(log, "Creating 700 x 500 window..."),
                      indexOf(log, "Compiling sprite shader"),
                      indexOf(log, "Compiling backbuffer shader"),
                      indexOf(log, "Backbuffer scalling ratio: 4 times"),
                      indexOf(log, "Setting BG color to 0xFF000000")};
    for (size_t i = 0; i < sizeof(order) / sizeof(order[0]); i++) {
        ASSERT_NE(order[i], std::string::npos) << "line " << i;
        if (i > 0) {
            EXPECT_LT(order[i - 1], order[i]) << "line " << i;
        }
    }
    EXPECT_EQ(countContaining(log, "Assert failed"), 0);

    EXPECT_NE(pV->pGLCtx, nullptr);
    EXPECT_NE(pV->bbFbo, 0u);
    EXPECT_NE(SDL_GetWindowFlags(pV->c.pSDLWindow) & SDL_WINDOW_OPENGL, 0u);
    // Scale from backbuffer pixels to clip space: 2 / 160 = 0.0125 and -2 / 120 = -0.016667. With
    // the offsets -1 and 1 at indexes 3 and 7, x 0..160 maps to -1..1 and y 0..120 to 1..-1, so
    // row 0 is at the top.
    EXPECT_FLOAT_EQ(pV->worldMatrix[0], 0.0125f);
    EXPECT_FLOAT_EQ(pV->worldMatrix[5], -0.016666668f);
    // Entries 0 and 5 are only fillers here; the loop skips them because they were compared above
    // with a float tolerance.
    float rest[16] = {0, 0, 0, -1, 0, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 1};
    for (int i = 0; i < 16; i++) {
        if (i != 0 && i != 5) {
            EXPECT_EQ(pV->worldMatrix[i], rest[i]) << i;
        }
    }
    // 700 / 160 and 500 / 120 both give 4 in whole numbers. The picture is then 640 x 480, and
    // half of the spare 60 columns and 20 rows gives the position (30, 10).
    EXPECT_EQ(pV->c.scrZoom, 4);
    EXPECT_EQ(pV->c.scrPosX, 30);
    EXPECT_EQ(pV->c.scrPosY, 10);
    EXPECT_EQ(pV->c.scrWidth, 640);
    EXPECT_EQ(pV->c.scrHeight, 480);
    EXPECT_FLOAT_EQ(pV->bgAlpha, 1.0f);
    EXPECT_EQ(pV->numBuffers, 3);
    EXPECT_EQ(pV->maxObjects, 8192);
    /* loaded entry points are set; the four never loaded stay null */
    EXPECT_NE(lmqGL_glUseProgram, nullptr);
    EXPECT_NE(lmqGL_glUnmapBuffer, nullptr);
    EXPECT_EQ(lmqGL_glGetProgramInfoLog, nullptr);
    EXPECT_EQ(lmqGL_glUniform1f, nullptr);
    EXPECT_EQ(lmqGL_glUniform3f, nullptr);
    EXPECT_EQ(lmqGL_glValidateProgram, nullptr);

    const lmqVideoFuncs& f = ctx->videoFuncs;
    // Called through the table, past the context, to show that the backend itself refuses a second
    // window while it has one.
    EXPECT_EQ(f.lmqVideo_initWindow(pV, 640, 480, 160, 120, "again", 0, 0), LMQRV_WINDOW_ALREADY_INITIALIZED);
    /* pointer conversion follows the letterbox, truncating toward zero */
    int x = 29;
    // (29 - 30) / 4 is -0.25 and becomes 0; (5 - 10) / 4 is -1.25 and becomes -1. Rounding down
    // would give -1 and -2 instead.
    int y = 5;
    EXPECT_EQ(lmq_windowToBackbuffer(&x, &y, ctx), LMQRV_OK);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, -1);
    lmq_free(&ctx);
}

TEST(Gl3Window, WhatThisBackendDoesNotDraw) {
    lmqCtx* ctx = gl3test::newContext();
    lmqVideoGL3* pV = gl3test::videoOf(ctx);
    const lmqVideoFuncs& f = ctx->videoFuncs;
    // A marker value: it must still be 77 after the refused calls, which shows that they do not
    // write a length.
    int len = 77;
    unsigned char byte = 0;
    EXPECT_EQ(f.lmqVideo_getBackbufferData(nullptr, &len, pV), LMQRV_FUNCTION_NOT_IMPLEMENTED);
    EXPECT_EQ(f.lmqVideo_getBackbufferData(&byte, &len, pV), LMQRV_FUNCTION_NOT_IMPLEMENTED);
    EXPECT_EQ(len, 77);
    EXPECT_EQ(f.lmqVideo_getBackbufferData(nullptr, &len, nullptr), LMQRV_ARGUMENTS_BAD);
    ASSERT_EQ(lmq_drawBegin(ctx), LMQRV_OK);
    // A rectangle wholly outside the 160 x 120 backbuffer is answered OK before the refusal is
    // reached. On the left and top the edge counts as inside: x -11 with width 10 ends at -1 and
    // is skipped, while x -10 ends at 0 and is refused. On the right, 159 is refused and 160
    // skipped.
    struct {
        int x, y, w, h;
        lmqRV rv;
    } rects[] = {{10, 10, 5, 5, LMQRV_FUNCTION_NOT_IMPLEMENTED},  {-11, 0, 10, 5, LMQRV_OK},
                 {-10, 0, 10, 5, LMQRV_FUNCTION_NOT_IMPLEMENTED},  {0, -11, 5, 10, LMQRV_OK},
                 {160, 0, 5, 5, LMQRV_OK},                        {159, 119, 5, 5, LMQRV_FUNCTION_NOT_IMPLEMENTED},
                 {0, 120, 5, 5, LMQRV_OK}};
    for (const auto& r : rects) {
        EXPECT_EQ(f.lmqVideo_drawRectangle(pV, r.x, r.y, r.w, r.h, -1), r.rv) << r.x << "," << r.y;
        EXPECT_EQ(f.lmqVideo_drawFillRectangle(pV, r.x, r.y, r.w, r.h, -1), r.rv) << r.x << "," << r.y;
    }
    EXPECT_EQ(lmq_drawRect(ctx, 20, 20, 8, 8, 255, 0, 0), LMQRV_FUNCTION_NOT_IMPLEMENTED);
    EXPECT_EQ(lmq_drawRect(ctx, -30, 20, 8, 8, 255, 0, 0), LMQRV_OK);
    ASSERT_EQ(lmq_drawEnd(ctx), LMQRV_OK);
    /* refused rectangles are neither logged by the backend nor counted */
    int batches = -1;
    int tiles = -1;
    ASSERT_EQ(lmq_drawBegin(ctx), LMQRV_OK);
    ASSERT_EQ(lmqVideo_GL3_getDrawInfo(&batches, &tiles, pV), LMQRV_OK);
    EXPECT_EQ(batches, 0);
    EXPECT_EQ(tiles, 0);
    EXPECT_EQ(lmqVideo_GL3_getDrawInfo(&batches, nullptr, pV), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqVideo_GL3_getDrawInfo(nullptr, &tiles, pV), LMQRV_ARGUMENTS_BAD);
    EXPECT_EQ(lmqVideo_GL3_getDrawInfo(&batches, &tiles, nullptr), LMQRV_ARGUMENTS_BAD);
    std::vector<std::string> log = vtest::logTexts();
    EXPECT_EQ(countContaining(log, "Assert failed with code 18"), 1); /* the context's, for lmq_drawRect */
    // The space after the 5 keeps codes such as 50 from matching. Only the two calls with a
    // backend but a missing output add a line; those with a null backend add none.
    EXPECT_EQ(countContaining(log, "Assert failed with code 5 "), 2);
    lmq_free(&ctx);
}

TEST(Gl3Window, DrainLogsEveryPendingErrorOnce) {
    lmqCtx* ctx = gl3test::newContext();
    lmqVideoGL3* pV = gl3test::videoOf(ctx);
    size_t before = vtest::logTexts().size();
    EXPECT_EQ(lmqVideo_GL3_checkErrors(pV), LMQRV_OK);
    EXPECT_EQ(vtest::logTexts().size(), before);

    glEnable(0x7fff); /* no such capability: left pending, not drained */
    EXPECT_EQ(lmqVideo_GL3_checkErrors(pV), LMQRV_INTERNAL_ERROR);
    std::vector<std::string> log = vtest::logTexts();
    ASSERT_EQ(log.size(), before + 1);
    EXPECT_EQ(log.back(), "OpenGL error: An unacceptable value is specified for an enumerated argument.");
    // The first drain took the error off GL's queue, so a second one finds nothing to report.
    EXPECT_EQ(lmqVideo_GL3_checkErrors(pV), LMQRV_OK);

    /* an error left by someone else fails the next drained step */
    glEnable(0x7fff);
    EXPECT_EQ(lmq_drawBegin(ctx), LMQRV_INTERNAL_ERROR);
    log = vtest::logTexts();
    EXPECT_EQ(countContaining(log, "OpenGL error: An unacceptable value"), 2);
    // Both lines come from the failed lmq_drawBegin; the direct call to lmqVideo_GL3_checkErrors
    // logs the GL error but no assert line.
    EXPECT_EQ(countContaining(log, "Assert failed with code 7 "), 2); /* backend and context */
    // The failed begin used up the stale error and opened no frame that would block this one, so
    // no lmq_drawEnd is needed in between.
    EXPECT_EQ(lmq_drawBegin(ctx), LMQRV_OK);
    lmq_free(&ctx);
}

// Compared exactly with the read limit and not reset by the test, so another user of endlessErrors
// would have to set it back to 0 first.
static int gErrorReads = 0;

/* A lost context: an error at every read, as long as anyone keeps asking. */
static GLenum endlessErrors() {
    gErrorReads++;
    // The bound is there for the test's sake: a drain without a limit would end here and fail the
    // count below instead of hanging the run.
    return gErrorReads <= 100000 ? GL_INVALID_OPERATION : GL_NO_ERROR;
}

TEST(Gl3Window, DrainStopsReadingAQueueThatNeverEmpties) {
    lmqCtx* ctx = gl3test::newContext();
    lmqVideoGL3* pV = gl3test::videoOf(ctx);
    size_t before = vtest::logTexts().size();
    lmqVideo_GL3_setErrorReader(endlessErrors);
    EXPECT_EQ(lmqVideo_GL3_checkErrors(pV), LMQRV_INTERNAL_ERROR);
    // Null brings back the normal reader. This comes before the ASSERT lines, which may leave the
    // test early and would otherwise keep the fake reader installed for later tests.
    lmqVideo_GL3_setErrorReader(nullptr);
    EXPECT_EQ(gErrorReads, LMQ_GL3_MAX_ERROR_READS);
    std::vector<std::string> log = vtest::logTexts();
    ASSERT_EQ(log.size(), before + LMQ_GL3_MAX_ERROR_READS);
    EXPECT_EQ(log.back(), "OpenGL error: The specified operation is not allowed in the current state.");
    /* GL's own queue is untouched and the next frame is fine */
    EXPECT_EQ(lmqVideo_GL3_checkErrors(pV), LMQRV_OK);
    EXPECT_EQ(lmq_drawBegin(ctx), LMQRV_OK);
    EXPECT_EQ(lmq_drawEnd(ctx), LMQRV_OK);
    lmq_free(&ctx);
}

// Follows SDL's convention for the swap interval: a negative answer means refused, 0 means
// accepted.
static int refuseSwapInterval(int) {
    return -1;
}

static int acceptSwapInterval(int) {
    return 0;
}

TEST(Gl3Window, VsyncTheDriverRefusesLeavesAWorkingWindow) {
    lmqCtx* ctx = gl3test::newContext(0, 0);
    const char kRefused[] = "Failed to enable VSYNC, continuing without it";
    struct {
        lmqVideoGL3_swapIntervalSetter setter;
        int vsync;
        int enabling, refused;
    } cases[] = {{refuseSwapInterval, 1, 1, 1}, {acceptSwapInterval, 1, 1, 0}, {refuseSwapInterval, 0, 0, 0}};
    for (const auto& c : cases) {
        // One context and one log serve all the cases, so each case counts only the lines added
        // since this copy.
        std::vector<std::string> before = vtest::logTexts();
        lmqVideo_GL3_setSwapIntervalSetter(c.setter);
        EXPECT_EQ(lmq_initGameWindow(ctx, 160, 120, 320, 240, 0, c.vsync), LMQRV_OK);
        lmqVideo_GL3_setSwapIntervalSetter(nullptr);
        lmqVideoGL3* pV = gl3test::videoOf(ctx);
        ASSERT_NE(pV, nullptr);
        EXPECT_NE(pV->bbFbo, 0u);
        EXPECT_EQ(lmq_drawBegin(ctx), LMQRV_OK);
        EXPECT_EQ(lmq_drawEnd(ctx), LMQRV_OK);
        std::vector<std::string> after = vtest::logTexts();
        EXPECT_EQ(vtest::countLines(after, "Enabling VSYNC...") - vtest::countLines(before, "Enabling VSYNC..."),
                  c.enabling);
        EXPECT_EQ(vtest::countLines(after, kRefused) - vtest::countLines(before, kRefused), c.refused);
        EXPECT_EQ(countContaining(after, "Assert failed"), 0);
        // The backend and the camera are freed by hand so that the next round can open a window on
        // the same context; a backend that still has its window refuses another.
        ASSERT_EQ(ctx->videoFuncs.lmqVideo_free(&ctx->pVideo), LMQRV_OK);
        ASSERT_EQ(lmqCamera_free(&ctx->pCamera), LMQRV_OK);
    }
    /* this machine's own driver, whatever it answers */
    EXPECT_EQ(lmq_initGameWindow(ctx, 160, 120, 320, 240, 0, 1), LMQRV_OK);
    EXPECT_EQ(lmq_drawBegin(ctx), LMQRV_OK);
    EXPECT_EQ(lmq_drawEnd(ctx), LMQRV_OK);
    lmq_free(&ctx);
}

TEST(Gl3Window, ShaderFailuresNameTheStage) {
    lmqCtx* ctx = gl3test::newContext();
    lmqVideoGL3* pV = gl3test::videoOf(ctx);
    EXPECT_EQ(lmqVideo_GL3_compileShader(pV, GL_VERTEX_SHADER, kBroken), 0u);
    std::vector<std::string> log = vtest::logTexts();
    size_t failed = indexOf(log, "Failed to compile shader!");
    ASSERT_NE(failed, std::string::npos);
    // Guards the read of the following line, in case the failure was the last thing logged.
    ASSERT_LT(failed + 1, log.size());
    EXPECT_EQ(log[failed + 1], "Error message:");
    EXPECT_GT(pV->logSize, 0);
    ASSERT_NE(pV->pInfoLog, nullptr);
    // logSize is the length of the text without its terminating zero.
    EXPECT_EQ((int)strlen(pV->pInfoLog), pV->logSize);
    /* the compiler's text stands between two rules of 20 dashes */
    std::string raw = lmqtest::readText(lmqtest::userDir() + "game.log");
    std::string rule(20, '-');
    EXPECT_NE(raw.find("Error message:\n" + rule + "\n" + std::string(pV->pInfoLog) + "\n" + rule + "\n\n"),
              std::string::npos);

    struct {
        const char* pVertex;
        const char* pFragment;
        lmqRV rv;
        int compileFailures;
    } cases[] = {{kBroken, kBroken, LMQRV_VERTEX_SHADER_ERROR, 1},
                 {kVertex, kBroken, LMQRV_FRAGMENT_SHADER_ERROR, 1},
                 {kVertex, kUnlinkable, LMQRV_INTERNAL_ERROR, 0},
                 {kVertex, kFragment, LMQRV_OK, 0}};
    for (const auto& c : cases) {
        int before = countContaining(vtest::logTexts(), "Failed to compile shader!");
        // A nonzero start value shows that a failure sets the handle to 0 rather than leaving it
        // alone.
        GLuint prog = 12345;
        EXPECT_EQ(lmqVideo_GL3_glcreateProgram(&prog, pV, c.pVertex, c.pFragment), c.rv);
        EXPECT_EQ(countContaining(vtest::logTexts(), "Failed to compile shader!") - before, c.compileFailures);
        if (c.rv == LMQRV_OK) {
            EXPECT_NE(prog, 0u);
            lmqGL_glDeleteProgram(prog);
        } else {
            EXPECT_EQ(prog, 0u);
        }
    }
    // The failed builds must leave no GL error behind, or the next drain would blame it on an
    // unrelated step.
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    lmq_free(&ctx);
}

TEST(Gl3Window, DriverWithoutAnEntryPointLeavesNoWindow) {
    lmqCtx* ctx = gl3test::newContext(0, 0);
    gHidden = "glTexBuffer";
    lmqVideo_GL3_setProcLookup(lookUpAllBut);
    EXPECT_EQ(lmq_initGameWindow(ctx, 160, 120, 640, 480, 0, 0), LMQRV_INTERNAL_ERROR);
    lmqVideoGL3* pV = gl3test::videoOf(ctx);
    ASSERT_NE(pV, nullptr);
    // The failed set-up takes back window, GL context and framebuffer, but the backend object
    // stays, so later calls can still answer with an error code.
    EXPECT_EQ(pV->c.pSDLWindow, nullptr);
    EXPECT_EQ(pV->pGLCtx, nullptr);
    EXPECT_EQ(pV->bbFbo, 0u);
    EXPECT_EQ(lmq_drawBegin(ctx), LMQRV_BACKBUFFER_NOT_INITIALIZED);
    EXPECT_EQ(ctx->videoFuncs.lmqVideo_drawEnd(pV), LMQRV_BACKBUFFER_NOT_INITIALIZED);
    int batches = 0;
    int tiles = 0;
    EXPECT_EQ(lmqVideo_GL3_getDrawInfo(&batches, &tiles, pV), LMQRV_BACKBUFFER_NOT_INITIALIZED);

    /* the same driver with the function: the window comes up on a retry */
    lmqVideo_GL3_setProcLookup(nullptr);
    ASSERT_EQ(lmq_initGameWindow(ctx, 160, 120, 640, 480, 0, 0), LMQRV_OK);
    // pV is not fetched again after the retry: the test counts on the context keeping the same
    // backend object.
    EXPECT_NE(pV->bbFbo, 0u);
    EXPECT_EQ(lmq_drawBegin(ctx), LMQRV_OK);
    EXPECT_EQ(lmq_drawEnd(ctx), LMQRV_OK);
    lmq_free(&ctx);
}

TEST(Gl3Window, FullscreenWindowIsAnOpenGlWindow) {
    lmqCtx* ctx = gl3test::newContext(0, 0);
    ASSERT_EQ(lmq_initGameFullScreen(ctx, 160, 120, 0, 0, 0), LMQRV_OK);
    lmqVideoGL3* pV = gl3test::videoOf(ctx);
    Uint32 flags = SDL_GetWindowFlags(pV->c.pSDLWindow);
    // Masked with the value it is compared to, so all of these bits must be set while other flags
    // may differ.
    EXPECT_EQ(flags & 0x1003u, 0x1003u);
    EXPECT_EQ(pV->c.isFullscreen, 1);
    ASSERT_EQ(lmq_drawBegin(ctx), LMQRV_OK);
    ASSERT_EQ(lmq_drawEnd(ctx), LMQRV_OK);
    // A frame is drawn on both sides of the switch to show that drawing still works once the
    // window has left fullscreen.
    ASSERT_EQ(lmq_setWindowed(ctx), LMQRV_OK);
    ASSERT_EQ(lmq_drawBegin(ctx), LMQRV_OK);
    ASSERT_EQ(lmq_drawEnd(ctx), LMQRV_OK);
    lmq_free(&ctx);
}

TEST(Gl3Window, TexturesNeedPowerOfTwoSidesAndReuseAFailedHandle) {
    lmqCtx* ctx = gl3test::newContext();
    auto load = [&](const std::string& name, int w, int h, int* pIndex) {
        vtest::writeAsset(name, vtest::makeBmp(w, h, [](int, int) { return vtest::Rgb{1, 2, 3}; }));
        std::string file = vtest::asset(name);
        return lmq_loadTexture(pIndex, ctx, file.c_str(), (int)file.size(), 0xff00ff);
    };
    int index = -1;
    ASSERT_EQ(load("wide.bmp", 256, 128, &index), LMQRV_OK);
    EXPECT_EQ(index, 0);
    stLMQTexture* pTex = nullptr;
    ASSERT_EQ(lmq_getTexture(&pTex, ctx, 0), LMQRV_OK);
    EXPECT_NE(pTex->texture, 0u);
    EXPECT_EQ(pTex->width, 256);
    EXPECT_EQ(pTex->height, 128);

    int before = countContaining(vtest::logTexts(), "Assert failed with code 36 ");
    EXPECT_EQ(load("odd.bmp", 100, 64, &index), LMQRV_TEXTURE_INVALID_WIDTH);
    /* the set-up, the backend's load and the context */
    EXPECT_EQ(countContaining(vtest::logTexts(), "Assert failed with code 36 ") - before, 3);
    // 64 passes the width check, so it is the height of 48 that is refused.
    EXPECT_EQ(load("tall.bmp", 64, 48, &index), LMQRV_TEXTURE_INVALID_HEIGHT);
    ASSERT_EQ(load("next.bmp", 8, 8, &index), LMQRV_OK);
    // The two refused loads used up no index: the second success gets 1, not 3.
    EXPECT_EQ(index, 1);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    lmq_free(&ctx);
}

TEST(Gl3Window, RefusedUploadIsLoggedByTheSetUpAndTheLoadsOnly) {
    lmqCtx* ctx = gl3test::newContext();
    GLint maxSide = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSide);
    ASSERT_GT(maxSide, 0);
    /* a power of two the driver cannot hold: the upload's drain fails */
    const int side = maxSide * 2;
    vtest::writeAsset("huge.bmp", vtest::makeBmp(side, 1, [](int, int) { return vtest::Rgb{1, 2, 3}; }));
    std::string file = vtest::asset("huge.bmp");
    int before = countContaining(vtest::logTexts(), "Assert failed with code 7 ");
    int glBefore = countContaining(vtest::logTexts(), "OpenGL error: A numeric argument is out of range.");
    int index = -1;
    EXPECT_EQ(lmq_loadTexture(&index, ctx, file.c_str(), (int)file.size(), 0xff00ff), LMQRV_INTERNAL_ERROR);
    // The GL error is read from the queue once, and after that only the return code travels up.
    // That is why there is one line here but three assert lines below.
    EXPECT_EQ(countContaining(vtest::logTexts(), "OpenGL error: A numeric argument is out of range.") - glBefore, 1);
    /* the set-up's drain, the backend's load and the context: one line each */
    EXPECT_EQ(countContaining(vtest::logTexts(), "Assert failed with code 7 ") - before, 3);
    lmq_free(&ctx);
}

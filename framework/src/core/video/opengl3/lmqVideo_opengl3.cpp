/*
 * lmqVideo_opengl3: the OpenGL 3 video backend. SDL makes a GL context for
 * the window; tiles are drawn (in instanced batches, lmqVideo_opengl3_batch)
 * into an off-screen framebuffer whose colour texture has exactly the
 * backbuffer's size, and the end of a frame draws that texture as one quad,
 * scaled by the letterbox's whole zoom, into the window. Window, mode,
 * letterbox and texture-slot rules come from lmqVideo_shared; this file adds
 * the GL context, the programs, the backbuffer and the texture upload.
 *
 * Depends on: SDL2 (video, GL context, swap), the platform's OpenGL 1.1
 * functions, the later entry points of lmqVideo_opengl3_glFuncs,
 * lmqVideo_shared, the log.
 */
#include <stdlib.h>
#include <string.h>

#include <Lumaq_int/lmqLogLine.h>

#include "lmqVideo_opengl3_int.h"

namespace {

/* ---- shader texts ---------------------------------------------------------- */

/* Each instance is two RGB32I texels: (x, y, flip) and (width, height, tile). */
const char spriteVertexShader[] =
    "#version 330\n"
    "layout(location = 0) in vec2 vtx;\n"
    "uniform mat4 locToGL;\n"
    "uniform vec2 texDimensions;\n"
    "uniform isamplerBuffer instanceData;\n"
    "uniform int dataOffset;\n"
    "out vec2 texCoord;\n"
    "void main() {\n"
    "    int index = 2 * (dataOffset + gl_InstanceID);\n"
    "    ivec3 place = texelFetch(instanceData, index).rgb;\n"
    "    ivec3 shape = texelFetch(instanceData, index + 1).rgb;\n"
    "    vec2 size = vec2(shape.xy);\n"
    "    vec2 corner = vec2(vtx.x * float(1 - 2 * place.z), vtx.y);\n"
    "    vec2 pos = corner * size + size * 0.5 + vec2(place.xy);\n"
    "    gl_Position = vec4(pos, -1.0, 1.0) * locToGL;\n"
    "    float columns = floor(texDimensions.x / size.x);\n"
    "    float tile = float(shape.z);\n"
    "    vec2 offset = vec2(mod(tile, columns) * size.x, floor(tile / columns) * size.y) / texDimensions;\n"
    "    texCoord = (vtx + vec2(0.5, 0.5)) * size / texDimensions + offset;\n"
    "}\n";

// The texel's alpha passes through unchanged, because the blend function set in enableBlending
// works from this output.
const char spriteFragmentShader[] =
    "#version 330\n"
    "in vec2 texCoord;\n"
    "uniform sampler2D gSampler;\n"
    "out vec4 fragColor;\n"
    "void main() {\n"
    "    fragColor = texture(gSampler, texCoord);\n"
    "}\n";

// The quad's corners are already clip coordinates, so no matrix is needed. A corner at -1 samples
// texture coordinate 0 and a corner at 1 samples 1, which keeps the frame upright: the top of the
// frame was drawn at clip y = 1 and is read back from there.
const char backbufferVertexShader[] =
    "#version 330\n"
    "layout(location = 0) in vec2 vtx;\n"
    "out vec2 texCoord;\n"
    "void main() {\n"
    "    gl_Position = vec4(vtx, -1.0, 1.0);\n"
    "    texCoord = 0.5 * vtx + vec2(0.5, 0.5);\n"
    "}\n";

// With the nearest filter on the backbuffer texture and a zoom of 3, one backbuffer pixel becomes
// a hard-edged block of 3 by 3 window pixels.
const char backbufferFragmentShader[] =
    "#version 330\n"
    "in vec2 texCoord;\n"
    "uniform sampler2D gSampler;\n"
    "out vec4 fragColor;\n"
    "void main() {\n"
    "    fragColor = texture(gSampler, texCoord);\n"
    "}\n";

/* ---- quads ------------------------------------------------------------------ */

const GLfloat kBackbufferQuad[8] = {-1.0f, -1.0f, -1.0f, 1.0f, 1.0f, 1.0f, 1.0f, -1.0f};
// Corners lie half a unit around the centre so the sprite shader can mirror x by a change of sign.
// For a tile 16 wide at x = 32, corner -0.5 gives -8 + 8 + 32 = 32 and corner 0.5 gives 48;
// flipped, the two ends swap while the texture coordinates stay, so the image turns round in
// place.
const GLfloat kTileQuad[8] = {-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f, 0.5f, -0.5f};
// Two triangles that share the diagonal from corner 0 to corner 2. Both quads list their corners
// in the same order, so one index list serves both. The element type has to match the
// GL_UNSIGNED_SHORT given to the draw call.
const GLushort kQuadIndices[6] = {0, 1, 2, 2, 3, 0};

// The cast accepts a null handle too, so entry points such as drawEnd test for null before they
// read through the result.
lmqVideoGL3* gl3(lmqVideo* pVideo) {
    return (lmqVideoGL3*)pVideo;
}

/* Seams for the tests: a driver that refuses vsync, or reports errors forever. */
lmqVideoGL3_swapIntervalSetter gSetSwapInterval = SDL_GL_SetSwapInterval;
lmqVideoGL3_errorReader gGetError = glGetError;

/* The operations whose steps the helpers below are: their lines name them. */
constexpr const char* kCheckErrorsName = "lmqVideo_GL3_checkErrors";
constexpr const char* kCompileShaderName = "lmqVideo_GL3_compileShader";
constexpr const char* kCreateProgramName = "lmqVideo_GL3_glcreateProgram";
constexpr const char* kLoadShadersName = "lmqVideo_GL3_loadShaders";
constexpr const char* kCreateBackbufferName = "lmqVideo_GL3_createBackbuffer";
constexpr const char* kCreateWindowName = "lmqVideo_GL3_createWindow";
constexpr const char* kLetterboxName = "lmqVideoGL3_cacheDimensions";
constexpr const char* kInitTextureName = "lmqVideoGL3_initTexture";
constexpr const char* kDrawEndName = "lmqVideo_GL3_drawEnd";

/* ---- GL error drain ----------------------------------------------------------- */

lmqRV logGlError(lmqLog* pLog, GLenum error) {
    // The value returned is that of the log call and says nothing about GL; checkErrors discards
    // it and reports its own result, so a failing log does not stop the drain.
    const char* pFunc = kCheckErrorsName;
    switch (error) {
        case GL_INVALID_ENUM:
            return LMQ_LOG_PROGRESS_AS(pLog, pFunc, lmqLog_info,
                                    "OpenGL error: An unacceptable value is specified for an enumerated argument.\n");
        case GL_INVALID_VALUE:
            return LMQ_LOG_PROGRESS_AS(pLog, pFunc, lmqLog_info, "OpenGL error: A numeric argument is out of range.\n");
        case GL_INVALID_OPERATION:
            return LMQ_LOG_PROGRESS_AS(pLog, pFunc, lmqLog_info,
                                    "OpenGL error: The specified operation is not allowed in the current state.\n");
        case GL_STACK_OVERFLOW:
            return LMQ_LOG_PROGRESS_AS(pLog, pFunc, lmqLog_info,
                                    "OpenGL error: An attempt has been made to perform an operation that would cause "
                                    "an internal stack to overflow.\n");
        case GL_STACK_UNDERFLOW:
            return LMQ_LOG_PROGRESS_AS(pLog, pFunc, lmqLog_info,
                                    "OpenGL error: An attempt has been made to perform an operation that would cause "
                                    "an internal stack to underflow.\n");
        case GL_OUT_OF_MEMORY:
            return LMQ_LOG_PROGRESS_AS(pLog, pFunc, lmqLog_info,
                                    "OpenGL error: There is not enough memory left to execute the command.\n");
        case GL_INVALID_FRAMEBUFFER_OPERATION:
            return LMQ_LOG_PROGRESS_AS(pLog, pFunc, lmqLog_info, "OpenGL error: The framebuffer object is not complete.\n");
        // Codes not listed above still leave a line, so an error taken off GL's flags does not
        // vanish unreported.
        default:
            return LMQ_LOG_PROGRESS_AS(pLog, pFunc, lmqLog_info, "Unknown error\n");
    }
}

/* ---- programs ------------------------------------------------------------------ */

/* Keeps the compiler's message in the record and writes it to the log. */
void logCompilerMessage(lmqVideoGL3* pCtx, GLuint shader) {
    const char* pFunc = kCompileShaderName;
    lmqLog* pLog = pCtx->c.pLog;
    (void)LMQ_LOG_PROGRESS_AS(pLog, pFunc, lmqLog_info, "Failed to compile shader!\n");
    // Starts at 0 so that a query which writes nothing is treated as an empty message.
    GLint length = 0;
    lmqGL_glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // GL's length counts the closing zero, and glGetShaderInfoLog later replaces logSize with the
    // count without it: a message of 41 characters gives 42 here and 41 after the read.
    pCtx->logSize = length;
    // The record holds one message at a time, that of the latest failed compile. On the first
    // failure the pointer is still null from calloc, which free accepts.
    free(pCtx->pInfoLog);
    // At least one zeroed byte is allocated, so a shader without a message leaves a valid empty
    // string rather than a null pointer.
    pCtx->pInfoLog = (char*)calloc(length > 0 ? (size_t)length : 1, 1);
    if (!pCtx->pInfoLog) return;
    if (length > 0) lmqGL_glGetShaderInfoLog(shader, length, &pCtx->logSize, pCtx->pInfoLog);
    (void)LMQ_LOG_PROGRESS_AS(pLog, pFunc, lmqLog_info, "Error message:\n--------------------\n%*s\n--------------------\n\n",
                           (int)pCtx->logSize, pCtx->pInfoLog);
}

// Zero stands for a shader that was never made, which lets the caller release a lone vertex shader
// after the fragment shader failed.
void deleteShaders(GLuint vertex, GLuint fragment) {
    if (vertex) lmqGL_glDeleteShader(vertex);
    if (fragment) lmqGL_glDeleteShader(fragment);
}

/* Links two compiled shaders; a program that fails to link is deleted. */
lmqRV linkProgram(GLuint* pProg, lmqVideoGL3* pCtx, GLuint vertex, GLuint fragment) {
    const char* pFunc = kCreateProgramName;
    GLuint prog = lmqGL_glCreateProgram();
    lmqGL_glAttachShader(prog, vertex);
    lmqGL_glAttachShader(prog, fragment);
    lmqGL_glLinkProgram(prog);
    // Starts as a failure, so a query that writes nothing counts as not linked.
    GLint linked = GL_FALSE;
    lmqGL_glGetProgramiv(prog, GL_LINK_STATUS, &linked);
    // A shader that is deleted while attached lives on until it is detached. Detaching on both
    // outcomes lets the caller's deleteShaders really release the two.
    lmqGL_glDetachShader(prog, vertex);
    lmqGL_glDetachShader(prog, fragment);
    // On this path pProg is not written, so it keeps the 0 that lmqVideo_GL3_glcreateProgram put
    // there and later clean-up does not see a deleted name.
    if (linked != GL_TRUE) {
        lmqGL_glDeleteProgram(prog);
        // The condition is false on purpose: the macro serves here for its log line and its
        // return.
        LMQ_ASSERT_LOG_AS(pCtx->c.pLog, pFunc, false, LMQRV_INTERNAL_ERROR);
    }
    *pProg = prog;
    return LMQRV_OK;
}

// The location is kept unsigned, and the uploads cast it back to GLint, so a missing name's -1
// survives the round trip.
lmqRV lookUpUniform(GLuint* pLoc, lmqVideoGL3* pCtx, GLuint prog, const char* pName) {
    const char* pFunc = kLoadShadersName;
    /* a name the program lacks gives -1, which GL ignores on upload */
    *pLoc = (GLuint)lmqGL_glGetUniformLocation(prog, pName);
    LMQ_GL3_DRAIN_AS(pCtx, pFunc);
    return LMQRV_OK;
}

// Stops at the first failing step and may leave the sprite program made without the backbuffer
// one; loadShaders removes such a half-built pair. Both programs must be linked before the
// lookups, because GL assigns uniform locations at link time.
lmqRV buildPrograms(lmqVideoGL3* pCtx) {
    const char* pFunc = kLoadShadersName;
    lmqLog* pLog = pCtx->c.pLog;
    LMQ_CHECK(LMQ_LOG_PROGRESS_AS(pLog, pFunc, lmqLog_info, "Compiling sprite shader\n"));
    LMQ_CHECK_LOG_AS(pLog, pFunc, lmqVideo_GL3_glcreateProgram(&pCtx->sprProgram, pCtx, spriteVertexShader,
                                                     spriteFragmentShader));
    LMQ_CHECK(LMQ_LOG_PROGRESS_AS(pLog, pFunc, lmqLog_info, "Compiling backbuffer shader\n"));
    LMQ_CHECK_LOG_AS(pLog, pFunc, lmqVideo_GL3_glcreateProgram(&pCtx->bbProgram, pCtx, backbufferVertexShader,
                                                     backbufferFragmentShader));
    GLuint spr = pCtx->sprProgram;
    LMQ_CHECK(lookUpUniform(&pCtx->sprUnfTransformMatrix, pCtx, spr, "locToGL"));
    LMQ_CHECK(lookUpUniform(&pCtx->sprUnfTexDimensions, pCtx, spr, "texDimensions"));
    LMQ_CHECK(lookUpUniform(&pCtx->sprUnfTexture, pCtx, spr, "gSampler"));
    LMQ_CHECK(lookUpUniform(&pCtx->sprUnfInstanceData, pCtx, spr, "instanceData"));
    LMQ_CHECK(lookUpUniform(&pCtx->sprUnfDataOffset, pCtx, spr, "dataOffset"));
    // Both programs have a gSampler, but a location is valid only for the program it was asked
    // from, so each gets its own field.
    LMQ_CHECK(lookUpUniform(&pCtx->bbUnfTexture, pCtx, pCtx->bbProgram, "gSampler"));
    return LMQRV_OK;
}

/* ---- backbuffer ------------------------------------------------------------------ */

lmqRV genBuffer(GLuint* pName, lmqVideoGL3* pCtx) {
    // The name goes straight into the record, so deleteBackbuffer can release it if a later step
    // fails. The record starts zeroed, so a call that generates nothing is caught by the test for
    // 0.
    const char* pFunc = kCreateBackbufferName;
    lmqGL_glGenBuffers(1, pName);
    LMQ_GL3_DRAIN_AS(pCtx, pFunc);
    LMQ_ASSERT_LOG_AS(pCtx->c.pLog, pFunc, *pName != 0, LMQRV_INTERNAL_ERROR);
    return LMQRV_OK;
}

// Copies the data into GL, so the source array is not needed afterwards. The static hint fits the
// quads, whose corners and indices are filled once and then only drawn.
lmqRV fillStaticBuffer(lmqVideoGL3* pCtx, GLenum target, GLuint name, const void* pData, GLsizeiptr size) {
    const char* pFunc = kCreateBackbufferName;
    lmqGL_glBindBuffer(target, name);
    LMQ_GL3_DRAIN_AS(pCtx, pFunc);
    lmqGL_glBufferData(target, size, pData, GL_STATIC_DRAW);
    LMQ_GL3_DRAIN_AS(pCtx, pFunc);
    // The element buffer binding belongs to the bound vertex array. Filling must therefore happen
    // while no other quad's array is bound, or this line would take that array's indices away.
    lmqGL_glBindBuffer(target, 0);
    LMQ_GL3_DRAIN_AS(pCtx, pFunc);
    return LMQRV_OK;
}

/* A quad at attribute 0: its vertex and index buffers and the array over them. */
lmqRV makeQuad(lmqVideoGL3* pCtx, GLuint* pVbo, GLuint* pIbo, GLuint* pVao, const GLfloat* pVertices) {
    const char* pFunc = kCreateBackbufferName;
    lmqLog* pLog = pCtx->c.pLog;
    LMQ_CHECK(genBuffer(pVbo, pCtx));
    // pVertices is a plain pointer, so its own sizeof would give the size of a pointer. Both quads
    // hold eight floats, 32 bytes, which makes the tile quad's size right for either; a quad of
    // another length would need its size passed in.
    LMQ_CHECK(fillStaticBuffer(pCtx, GL_ARRAY_BUFFER, *pVbo, pVertices, sizeof(kTileQuad)));
    LMQ_CHECK(genBuffer(pIbo, pCtx));
    LMQ_CHECK(fillStaticBuffer(pCtx, GL_ELEMENT_ARRAY_BUFFER, *pIbo, kQuadIndices, sizeof(kQuadIndices)));

    lmqGL_glGenVertexArrays(1, pVao);
    LMQ_GL3_DRAIN_AS(pCtx, pFunc);
    LMQ_ASSERT_LOG_AS(pLog, pFunc, *pVao != 0, LMQRV_INTERNAL_ERROR);
    // From here the array records the enabled attribute, its source buffer and the index buffer,
    // so drawing a quad later needs only this one name bound.
    lmqGL_glBindVertexArray(*pVao);
    LMQ_GL3_DRAIN_AS(pCtx, pFunc);
    lmqGL_glEnableVertexAttribArray(0);
    LMQ_GL3_DRAIN_AS(pCtx, pFunc);
    // The array does not record this binding itself. glVertexAttribPointer below reads it and ties
    // the buffer to attribute 0, so it has to be bound before that call.
    lmqGL_glBindBuffer(GL_ARRAY_BUFFER, *pVbo);
    LMQ_GL3_DRAIN_AS(pCtx, pFunc);
    lmqGL_glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, *pIbo);
    LMQ_GL3_DRAIN_AS(pCtx, pFunc);
    // Attribute 0 is the vtx input of both vertex shaders. Two floats a corner with stride 0 means
    // tightly packed, so corners lie 8 bytes apart; the null pointer is an offset of 0 into the
    // bound vertex buffer.
    lmqGL_glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
    LMQ_GL3_DRAIN_AS(pCtx, pFunc);
    // Unbound before anything else binds an index buffer, since such a call would otherwise change
    // this array.
    lmqGL_glBindVertexArray(0);
    LMQ_GL3_DRAIN_AS(pCtx, pFunc);
    return LMQRV_OK;
}

// Works on whichever texture is bound to GL_TEXTURE_2D, so the caller binds first. Two different
// steps use it, which is why the name for the log line is a parameter here.
lmqRV setTextureParameter(lmqVideoGL3* pCtx, GLenum name, GLint value, const char* pFunc) {
    glTexParameteri(GL_TEXTURE_2D, name, value);
    LMQ_GL3_DRAIN_AS(pCtx, pFunc);
    return LMQRV_OK;
}

/* The colour texture the frame is drawn into: sampled pixel by pixel. */
lmqRV makeBackbufferTexture(lmqVideoGL3* pCtx, int width, int height) {
    const char* pFunc = kCreateBackbufferName;
    glGenTextures(1, &pCtx->bbTex);
    LMQ_GL3_DRAIN_AS(pCtx, pFunc);
    LMQ_ASSERT_LOG_AS(pCtx->c.pLog, pFunc, pCtx->bbTex != 0, LMQRV_INTERNAL_ERROR);
    glBindTexture(GL_TEXTURE_2D, pCtx->bbTex);
    LMQ_GL3_DRAIN_AS(pCtx, pFunc);
    LMQ_CHECK(setTextureParameter(pCtx, GL_TEXTURE_BASE_LEVEL, 0, pFunc));
    LMQ_CHECK(setTextureParameter(pCtx, GL_TEXTURE_MAX_LEVEL, 0, pFunc));
    LMQ_CHECK(setTextureParameter(pCtx, GL_TEXTURE_MAG_FILTER, GL_NEAREST, pFunc));
    LMQ_CHECK(setTextureParameter(pCtx, GL_TEXTURE_MIN_FILTER, GL_NEAREST, pFunc));
    LMQ_CHECK(setTextureParameter(pCtx, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE, pFunc));
    LMQ_CHECK(setTextureParameter(pCtx, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE, pFunc));
    /* No pixels are given, so the layout named here changes nothing in the
       picture; Mesa picks the texture's storage to match it, and storage in
       the window's own blue-first order is what its software rasteriser
       draws tiles into and copies to the window fastest. */
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    LMQ_GL3_DRAIN_AS(pCtx, pFunc);
    glBindTexture(GL_TEXTURE_2D, 0);
    LMQ_GL3_DRAIN_AS(pCtx, pFunc);
    return LMQRV_OK;
}

// Runs after makeBackbufferTexture, because an attached texture without storage would make the
// framebuffer incomplete.
lmqRV makeBackbufferFramebuffer(lmqVideoGL3* pCtx) {
    const char* pFunc = kCreateBackbufferName;
    lmqLog* pLog = pCtx->c.pLog;
    lmqGL_glGenFramebuffers(1, &pCtx->bbFbo);
    LMQ_GL3_DRAIN_AS(pCtx, pFunc);
    LMQ_ASSERT_LOG_AS(pLog, pFunc, pCtx->bbFbo != 0, LMQRV_INTERNAL_ERROR);
    lmqGL_glBindFramebuffer(GL_FRAMEBUFFER, pCtx->bbFbo);
    LMQ_GL3_DRAIN_AS(pCtx, pFunc);
    lmqGL_glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, pCtx->bbTex, 0);
    LMQ_GL3_DRAIN_AS(pCtx, pFunc);
    // The status is read while the framebuffer is bound but tested after the unbinding, so an
    // incomplete framebuffer does not stay bound when the step fails.
    GLenum status = lmqGL_glCheckFramebufferStatus(GL_FRAMEBUFFER);
    lmqGL_glBindFramebuffer(GL_FRAMEBUFFER, 0);
    LMQ_GL3_DRAIN_AS(pCtx, pFunc);
    LMQ_ASSERT_LOG_AS(pLog, pFunc, status == GL_FRAMEBUFFER_COMPLETE, LMQRV_INTERNAL_ERROR);
    return LMQRV_OK;
}

// Each name lands in the record as soon as it is made, so a failure at any point can be undone by
// lmqVideo_GL3_deleteBackbuffer. The matrix scale and the size are written only once every GL
// object exists.
lmqRV buildBackbuffer(lmqVideoGL3* pCtx, int width, int height) {
    LMQ_CHECK(makeQuad(pCtx, &pCtx->bbVbo, &pCtx->bbIbo, &pCtx->bbVao, kBackbufferQuad));
    LMQ_CHECK(makeBackbufferTexture(pCtx, width, height));
    LMQ_CHECK(makeBackbufferFramebuffer(pCtx));
    LMQ_CHECK(makeQuad(pCtx, &pCtx->meshVbo, &pCtx->meshIbo, &pCtx->meshVao, kTileQuad));
    LMQ_CHECK(lmqVideo_GL3_createRing(pCtx));
    // Maps the backbuffer's width to the clip range of length 2. With a width of 320 the factor is
    // 0.00625, so x = 0 lands at -1, x = 160 at 0 and x = 320 at 1.
    pCtx->worldMatrix[0] = 2.0f / (float)width;
    // Negative because tile rows count downwards and clip y counts upwards. With a height of 240,
    // y = 0 gives 1, the top, and y = 240 gives -1.
    pCtx->worldMatrix[5] = -2.0f / (float)height;
    pCtx->c.bbufWidth = width;
    pCtx->c.bbufHeight = height;
    return LMQRV_OK;
}

// This and the next two helpers skip a zero name and reset the field, so they can run on a
// half-built record and run twice. Skipping also keeps clean-up away from entry points that were
// not loaded, since no names exist before the loading has succeeded.
void deleteVertexArray(GLuint* pName) {
    if (*pName) lmqGL_glDeleteVertexArrays(1, pName);
    *pName = 0;
}

void deleteBuffer(GLuint* pName) {
    if (*pName) lmqGL_glDeleteBuffers(1, pName);
    *pName = 0;
}

void deleteTexture(GLuint* pName) {
    if (*pName) glDeleteTextures(1, pName);
    *pName = 0;
}

/* ---- world matrix ------------------------------------------------------------------ */

/* Row vector (x, y, -1, 1) times this gives (2x/W - 1, 1 - 2y/H, -1, 1) once
   the backbuffer fixes elements 0 and 5. */
void presetWorldMatrix(lmqVideoGL3* pCtx) {
    memset(pCtx->worldMatrix, 0, sizeof(pCtx->worldMatrix));
    pCtx->worldMatrix[0] = 1.0f;
    // The array is uploaded without transposing, so four consecutive elements form one column, and
    // a row vector is multiplied with each column. Elements 3 and 7 therefore meet the vector's
    // final 1 and act as the shifts of x and y.
    pCtx->worldMatrix[3] = -1.0f;
    pCtx->worldMatrix[5] = 1.0f;
    pCtx->worldMatrix[7] = 1.0f;
    pCtx->worldMatrix[10] = 1.0f;
    pCtx->worldMatrix[15] = 1.0f;
}

// Runs after the programs are linked and the backbuffer has set the scale. The value is stored in
// the program object, so this one upload serves later frames until the program is deleted; a
// change to worldMatrix alone would not reach the shader.
lmqRV uploadWorldMatrix(lmqVideoGL3* pCtx) {
    const char* pFunc = kCreateWindowName;
    lmqGL_glUseProgram(pCtx->sprProgram);
    LMQ_GL3_DRAIN_AS(pCtx, pFunc);
    // Uniform calls act on the program in use, hence the switch before and the reset after.
    lmqGL_glUniformMatrix4fv((GLint)pCtx->sprUnfTransformMatrix, 1, GL_FALSE, pCtx->worldMatrix);
    LMQ_GL3_DRAIN_AS(pCtx, pFunc);
    lmqGL_glUseProgram(0);
    LMQ_GL3_DRAIN_AS(pCtx, pFunc);
    return LMQRV_OK;
}

/* ---- hooks of the shared window rules ----------------------------------------------- */

/* The attributes pick the window's visual, so they come before the window. */
lmqRV requestContextAttributes(lmqVideo* pVideo) {
    const char* pFunc = kCreateWindowName;
    lmqLog* pLog = gl3(pVideo)->c.pLog;
    // The colour sizes are minimums: SDL may pick a visual with more bits than five.
    LMQ_ASSERT_LOG_AS(pLog, pFunc, SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 5) == 0, LMQRV_INTERNAL_ERROR);
    LMQ_ASSERT_LOG_AS(pLog, pFunc, SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 5) == 0, LMQRV_INTERNAL_ERROR);
    LMQ_ASSERT_LOG_AS(pLog, pFunc, SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 5) == 0, LMQRV_INTERNAL_ERROR);
    LMQ_ASSERT_LOG_AS(pLog, pFunc, SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1) == 0, LMQRV_INTERNAL_ERROR);
    LMQ_ASSERT_LOG_AS(pLog, pFunc, SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3) == 0, LMQRV_INTERNAL_ERROR);
    LMQ_ASSERT_LOG_AS(pLog, pFunc, SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1) == 0, LMQRV_INTERNAL_ERROR);
    LMQ_ASSERT_LOG_AS(pLog, pFunc, SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE) == 0,
                   LMQRV_INTERNAL_ERROR);
    return LMQRV_OK;
}

/* Tiles blend by their alpha; drawEnd calls this again after a window pass
   that blended otherwise, logging under its own name. */
lmqRV enableBlending(lmqVideoGL3* pCtx, const char* pFunc) {
    glEnable(GL_BLEND);
    LMQ_GL3_DRAIN_AS(pCtx, pFunc);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    LMQ_GL3_DRAIN_AS(pCtx, pFunc);
    return LMQRV_OK;
}

/* Some drivers (Xvfb's among them) refuse a swap interval: the window is
   still good, it only presents without waiting for the display. */
lmqRV enableVsync(lmqVideoGL3* pCtx) {
    const char* pFunc = kCreateWindowName;
    lmqLog* pLog = pCtx->c.pLog;
    LMQ_CHECK(LMQ_LOG_PROGRESS_AS(pLog, pFunc, lmqLog_info, "Enabling VSYNC...\n"));
    if (gSetSwapInterval(1) >= 0) return LMQRV_OK;
    return LMQ_LOG_PROGRESS_AS(pLog, pFunc, lmqLog_info, "Failed to enable VSYNC, continuing without it\n");
}

/* GL context, entry points, programs, backbuffer and world matrix for the
   window that the shared rules just made. */
lmqRV createSurfaces(lmqVideo* pVideo, int vsync) {
    const char* pFunc = kCreateWindowName;
    lmqVideoGL3* pCtx = gl3(pVideo);
    lmqLog* pLog = pCtx->c.pLog;
    pCtx->pGLCtx = SDL_GL_CreateContext(pCtx->c.pSDLWindow);
    LMQ_ASSERT_LOG_AS(pLog, pFunc, pCtx->pGLCtx != nullptr, LMQRV_INTERNAL_ERROR);
    if (vsync) LMQ_CHECK(enableVsync(pCtx));
    LMQ_CHECK_LOG_AS(pLog, pFunc, lmqVideo_GL3_glLoadFunctions());
    LMQ_CHECK(enableBlending(pCtx, kCreateWindowName));
    LMQ_CHECK_LOG_AS(pLog, pFunc, lmqVideo_GL3_loadShaders(pCtx));
    LMQ_CHECK_LOG_AS(pLog, pFunc, lmqVideo_GL3_createBackbuffer(pCtx, pCtx->c.bbufWidth, pCtx->c.bbufHeight));
    LMQ_CHECK(uploadWorldMatrix(pCtx));
    return LMQRV_OK;
}

/* Everything createSurfaces made, in the order the release asks for. */
void releaseSurfaces(lmqVideo* pVideo) {
    lmqVideoGL3* pCtx = gl3(pVideo);
    // Without a context there are no GL objects to delete and no GL call is valid. The test also
    // makes a second release do nothing.
    if (!pCtx->pGLCtx) return;
    // GL names can be deleted only while their context is alive, so the backbuffer and the
    // programs go before it.
    lmqVideo_GL3_deleteBackbuffer(pCtx);
    lmqVideo_GL3_deletePrograms(pCtx);
    SDL_GL_DeleteContext(pCtx->pGLCtx);
    pCtx->pGLCtx = nullptr;
    // Cleared together with the context so that a window made later on the same record does not
    // start with pointers from this one.
    pCtx->pInstanceData = nullptr;
    pCtx->pLastTexture = nullptr;
}

// The framebuffer's name doubles as the flag for a usable backbuffer; drawEnd, the rectangle
// operations and getDrawInfo test the same field.
int hasBackbuffer(lmqVideo* pVideo) {
    return gl3(pVideo)->bbFbo != 0;
}

// Scales bytes to the 0 to 1 range that GL colours use: 0 gives 0.0, 128 about 0.502 and 255
// exactly 1.0.
void storeBackground(lmqVideo* pVideo, const lmqColor* pColor) {
    lmqVideoGL3* pCtx = gl3(pVideo);
    pCtx->bgAlpha = (float)pColor->alpha / 255.0f;
    pCtx->bgRed = (float)pColor->red / 255.0f;
    pCtx->bgGreen = (float)pColor->green / 255.0f;
    pCtx->bgBlue = (float)pColor->blue / 255.0f;
}

lmqRV uploadTexture(lmqVideoGL3* pCtx, GLuint name, int width, int height, const unsigned char* pPixels,
                    const char* pFunc) {
    glBindTexture(GL_TEXTURE_2D, name);
    LMQ_GL3_DRAIN_AS(pCtx, pFunc);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pPixels);
    LMQ_GL3_DRAIN_AS(pCtx, pFunc);
    LMQ_CHECK(setTextureParameter(pCtx, GL_TEXTURE_MAG_FILTER, GL_NEAREST, pFunc));
    LMQ_CHECK(setTextureParameter(pCtx, GL_TEXTURE_MIN_FILTER, GL_NEAREST, pFunc));
    return LMQRV_OK;
}

}  // namespace

int lmqVideoGL3_hasTranslucentTexels(const unsigned char* pPixels, int width, int height) {
    if (!pPixels) return 0;
    size_t count = (size_t)width * (size_t)height;
    for (size_t i = 0; i < count; i++) {
        unsigned char alpha = pPixels[i * 4 + 3];
        if (alpha != 0 && alpha != 255) return 1;
    }
    return 0;
}

/* Decoded RGBA bytes, top row first, as one nearest-sampled texture. */
lmqRV lmqVideoGL3_initTexture(lmqVideo* pVideo, stLMQTexture* pTex, int width, int height,
                              const unsigned char* pPixels) {
    lmqVideoGL3* pCtx = gl3(pVideo);
    const char* pFunc = __func__;
    /* GL calls without a current context would silently do nothing */
    if (!pCtx->pGLCtx) return LMQRV_INTERNAL_ERROR;
    GLuint name = 0;
    glGenTextures(1, &name);
    if (name == 0) return LMQRV_INTERNAL_ERROR;
    pTex->texture = name;
    /* inside a frame the active unit holds the current batch's texture: the
       upload must leave it bound there, or the batch is drawn from nothing */
    GLint boundBefore = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &boundBefore);
    lmqRV rv = uploadTexture(pCtx, name, width, height, pPixels, pFunc);
    glBindTexture(GL_TEXTURE_2D, (GLuint)boundBefore);
    LMQ_GL3_DRAIN(pCtx);
    if (rv == LMQRV_OK && lmqVideoGL3_hasTranslucentTexels(pPixels, width, height)) pCtx->hasTranslucentTexels = 1;
    return rv;
}

namespace {

// The unnamed parameter is there to fit the hook's signature. The slot's name is 0 afterwards, so
// freeing it again does nothing.
void lmqVideo_GL3_freeTexture(lmqVideo*, stLMQTexture* pTex) {
    deleteTexture(&pTex->texture);
}

// Declared ahead because kHooks needs the addresses of these two, while their bodies pass kHooks
// on.
lmqRV lmqVideo_GL3_setBackgroundColor(lmqVideo* pVideo, int color);
lmqRV lmqVideo_GL3_setResolution(lmqVideo* pVideo, int index);

// The entries are matched by position, so their order must follow the fields of lmqVideoHooks. The
// three step names share one type, as do the two flags, so the compiler would accept them swapped.
const lmqVideoHooks kHooks = {
    SDL_WINDOW_OPENGL,
    createSurfaces,
    releaseSurfaces,
    hasBackbuffer,
    nullptr, /* the viewport is set from the letterbox at every frame end */
    storeBackground,
    1, /* the colour is kept even when its log line fails */
    lmqVideoGL3_initTexture,
    lmqVideo_GL3_freeTexture,
    requestContextAttributes,
    1, /* the upload's drains log their own line; a zero name is logged by the load only */
    kCreateWindowName,
    kLetterboxName,
    kInitTextureName,
    lmqVideo_GL3_setBackgroundColor,
    lmqVideo_GL3_setResolution,
};

/* ---- table operations ----------------------------------------------------------------- */

lmqRV lmqVideo_GL3_init(lmqVideo** ppCtx, lmqLog* pLog) {
    // A pointer that is already set is refused, since overwriting it would lose a live object.
    if (!ppCtx || *ppCtx) return LMQRV_ARGUMENTS_BAD;
    // Zeroed memory is part of the contract: zero names and null pointers mean not made yet to the
    // delete helpers, releaseSurfaces and hasBackbuffer.
    lmqVideoGL3* pCtx = (lmqVideoGL3*)calloc(1, sizeof(lmqVideoGL3));
    if (!pCtx) return LMQRV_ALLOC_FAILED;
    pCtx->c.pLog = pLog;
    (void)LMQ_LOG_PROGRESS(pLog, lmqLog_info, "Initializing OpenGL 3.1 video backend\n");
    lmqRV rv = lmqVideoShared_startVideo(pCtx, pLog, __func__);
    // The caller's pointer is still null here, because it is written only after start-up has
    // succeeded.
    if (rv != LMQRV_OK) {
        free(pCtx);
        return rv;
    }
    // Needs no GL: the context comes with the window, in createSurfaces. Only the constant parts
    // of the matrix are set now.
    presetWorldMatrix(pCtx);
    (void)LMQ_LOG_PROGRESS(pLog, lmqLog_info, "OpenGL 3.1 context initialized\n");
    *ppCtx = pCtx;
    return LMQRV_OK;
}

lmqRV lmqVideo_GL3_free(lmqVideo** ppVideo) {
    if (!ppVideo || !*ppVideo) return LMQRV_ARGUMENTS_BAD;
    lmqVideoGL3* pCtx = gl3(*ppVideo);
    // Textures go first, because deleting them needs the context that releaseSurfaces destroys.
    lmqVideoShared_freeTextures(pCtx, &kHooks);
    free(pCtx->pInfoLog);
    pCtx->pInfoLog = nullptr;
    // The context is deleted before the window it was created for.
    releaseSurfaces(pCtx);
    if (pCtx->c.pSDLWindow) SDL_DestroyWindow(pCtx->c.pSDLWindow);
    free(pCtx);
    *ppVideo = nullptr;
    // The caller's pointer is null by now, so a second call returns LMQRV_ARGUMENTS_BAD instead of
    // freeing twice.
    return LMQRV_OK;
}

// Mode queries need no hooks, as display modes do not depend on how the backend draws. The name is
// taken with __func__ in the wrapper because inside the shared function it would be the shared
// one.
lmqRV lmqVideo_GL3_countResolutions(int* pCount, lmqVideo* pVideo) {
    return lmqVideoShared_countResolutions(pCount, pVideo, __func__);
}

lmqRV lmqVideo_GL3_getResolution(int* pWidth, int* pHeight, int* pRefRate, lmqVideo* pVideo, int index) {
    return lmqVideoShared_getResolution(pWidth, pHeight, pRefRate, pVideo, index, __func__);
}

// Through kHooks the shared creation comes back into this backend: requestContextAttributes before
// the window exists, createSurfaces once it does.
lmqRV lmqVideo_GL3_initWindow(lmqVideo* pVideo, int width, int height, int bbufWidth, int bbufHeight,
                              const char* pName, int isUserResizable, int vsync) {
    return lmqVideoShared_initWindow(pVideo, &kHooks, width, height, bbufWidth, bbufHeight, pName,
                                     isUserResizable, vsync, __func__);
}

lmqRV lmqVideo_GL3_initWindowFullscreen(lmqVideo* pVideo, int resolution, int bbufWidth, int bbufHeight,
                                        const char* pName, int isUserResizable, int vsync) {
    return lmqVideoShared_initWindowFullscreen(pVideo, &kHooks, resolution, bbufWidth, bbufHeight, pName,
                                               isUserResizable, vsync, __func__);
}

lmqRV lmqVideo_GL3_setDimensions(lmqVideo* pVideo, int width, int height) {
    return lmqVideoShared_setDimensions(pVideo, &kHooks, width, height, __func__);
}

lmqRV lmqVideo_GL3_getDimensions(int* pWidth, int* pHeight, lmqVideo* pVideo) {
    return lmqVideoShared_getDimensions(pWidth, pHeight, pVideo, __func__);
}

lmqRV lmqVideo_GL3_setFullscreen(lmqVideo* pVideo) {
    return lmqVideoShared_setFullscreen(pVideo, &kHooks, __func__);
}

lmqRV lmqVideo_GL3_setWindowed(lmqVideo* pVideo) {
    return lmqVideoShared_setWindowed(pVideo, &kHooks, __func__);
}

lmqRV lmqVideo_GL3_setResolution(lmqVideo* pVideo, int index) {
    return lmqVideoShared_setResolution(pVideo, &kHooks, index, __func__);
}

lmqRV lmqVideo_GL3_getBackbufferDimensions(int* pWidth, int* pHeight, lmqVideo* pVideo) {
    return lmqVideoShared_getBackbufferDimensions(pWidth, pHeight, pVideo, __func__);
}

lmqRV lmqVideo_GL3_windowToBackbuffer(int* pX, int* pY, lmqVideo* pVideo) {
    return lmqVideoShared_windowToBackbuffer(pX, pY, pVideo, &kHooks, __func__);
}

lmqRV lmqVideo_GL3_setBackgroundColor(lmqVideo* pVideo, int color) {
    return lmqVideoShared_setBackgroundColor(pVideo, &kHooks, color, __func__);
}

/* Wholly left of or above the backbuffer (sums in 64 bits), or past its far edges. */
int isRectangleCulled(const lmqVideoGL3* pCtx, int x, int y, int width, int height) {
    // In a 320 by 240 backbuffer a width of 16 at x = -17 sums to -1 and is culled, while x = -16
    // sums to 0 and is not. On the far side x = 320 is culled and x = 319 is not. The wide sum
    // matters for an x near the int limit, where adding the width would overflow.
    return (long long)x + width < 0 || (long long)y + height < 0 || x >= pCtx->c.bbufWidth ||
           y >= pCtx->c.bbufHeight;
}

/* This backend draws no rectangles: only those that would show nothing succeed. */
lmqRV refuseRectangle(lmqVideo* pVideo, int x, int y, int width, int height, const char* pFunc) {
    if (!pVideo) return LMQRV_ARGUMENTS_BAD;
    lmqVideoGL3* pCtx = gl3(pVideo);
    // Tested before the culling, which needs the backbuffer's size. Without a backbuffer even a
    // rectangle far outside is therefore an error.
    LMQ_ASSERT_LOG_AS(pCtx->c.pLog, pFunc, pCtx->bbFbo != 0, LMQRV_BACKBUFFER_NOT_INITIALIZED);
    if (isRectangleCulled(pCtx, x, y, width, height)) return LMQRV_OK;
    return LMQRV_FUNCTION_NOT_IMPLEMENTED;
}

lmqRV lmqVideo_GL3_drawRectangle(lmqVideo* pVideo, int x, int y, int width, int height, int) {
    return refuseRectangle(pVideo, x, y, width, height, __func__);
}

lmqRV lmqVideo_GL3_drawFillRectangle(lmqVideo* pVideo, int x, int y, int width, int height, int) {
    return refuseRectangle(pVideo, x, y, width, height, __func__);
}

// Neither output is written, so the caller must not read them after this call.
lmqRV lmqVideo_GL3_getBackbufferData(unsigned char*, int*, lmqVideo* pVideo) {
    if (!pVideo) return LMQRV_ARGUMENTS_BAD;
    return LMQRV_FUNCTION_NOT_IMPLEMENTED;
}

/* The backbuffer texture as one quad over the viewport. */
lmqRV drawBackbufferQuad(lmqVideoGL3* pCtx, int viewX, int viewY) {
    const char* pFunc = kDrawEndName;
    lmqGL_glUseProgram(pCtx->bbProgram);
    LMQ_GL3_DRAIN_AS(pCtx, pFunc);
    glViewport(viewX, viewY, pCtx->c.scrWidth, pCtx->c.scrHeight);
    LMQ_GL3_DRAIN_AS(pCtx, pFunc);
    lmqGL_glActiveTexture(GL_TEXTURE0);
    LMQ_GL3_DRAIN_AS(pCtx, pFunc);
    glBindTexture(GL_TEXTURE_2D, pCtx->bbTex);
    LMQ_GL3_DRAIN_AS(pCtx, pFunc);
    lmqGL_glUniform1i((GLint)pCtx->bbUnfTexture, 0);
    LMQ_GL3_DRAIN_AS(pCtx, pFunc);
    lmqGL_glBindVertexArray(pCtx->bbVao);
    LMQ_GL3_DRAIN_AS(pCtx, pFunc);
    glDrawElements(GL_TRIANGLES, 6, GL_UNSIGNED_SHORT, nullptr);
    LMQ_GL3_DRAIN_AS(pCtx, pFunc);
    return LMQRV_OK;
}

/* Textures hold alpha 0 or 255 only (colour-keyed BMPs), so over an opaque
   background every backbuffer pixel stays opaque, and blending it over the
   black window changes no pixel: it only costs a read of every one of them.
   A texture with texels in between keeps the blend for good. */
int isPictureOpaque(const lmqVideoGL3* pCtx) {
    return pCtx->isFrameBgOpaque && !pCtx->hasTranslucentTexels;
}

/* How the picture goes over the window's black: blended as over a black
   clear, unless blending would change nothing. A picture that covers the
   whole window needs no clear first: drawn unblended it replaces every
   pixel, and blended with a zero destination factor it gives the colours
   of blending over black. */
lmqRV setPictureBlend(lmqVideoGL3* pCtx, int isOpaque, int coversWindow) {
    const char* pFunc = kDrawEndName;
    if (isOpaque) {
        glDisable(GL_BLEND);
        LMQ_GL3_DRAIN_AS(pCtx, pFunc);
    } else if (coversWindow) {
        glBlendFunc(GL_SRC_ALPHA, GL_ZERO);
        LMQ_GL3_DRAIN_AS(pCtx, pFunc);
    }
    return LMQRV_OK;
}

lmqRV drawPictureOverBlack(lmqVideoGL3* pCtx, int viewX, int viewY, int coversWindow) {
    const char* pFunc = kDrawEndName;
    if (!coversWindow) {
        /* the spare rows and columns around the letterbox are black */
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        LMQ_GL3_DRAIN_AS(pCtx, pFunc);
        glClear(GL_COLOR_BUFFER_BIT);
        LMQ_GL3_DRAIN_AS(pCtx, pFunc);
    }
    lmqRV rv = setPictureBlend(pCtx, isPictureOpaque(pCtx), coversWindow);
    if (rv == LMQRV_OK) rv = drawBackbufferQuad(pCtx, viewX, viewY);
    /* the tiles of the next frame blend as always, whatever happened before */
    lmqRV restored = enableBlending(pCtx, kDrawEndName);
    return rv != LMQRV_OK ? rv : restored;
}

/* The backbuffer texture, one quad over the letterbox of the window. */
lmqRV drawBackbufferIntoWindow(lmqVideoGL3* pCtx) {
    const char* pFunc = kDrawEndName;
    lmqGL_glBindVertexArray(0);
    LMQ_GL3_DRAIN_AS(pCtx, pFunc);
    lmqGL_glUseProgram(0);
    LMQ_GL3_DRAIN_AS(pCtx, pFunc);
    lmqGL_glBindFramebuffer(GL_FRAMEBUFFER, 0);
    LMQ_GL3_DRAIN_AS(pCtx, pFunc);
    /* GL counts the viewport's y from the bottom of the window, the
       letterbox from its top */
    int drawableW = 0;
    int drawableH = 0;
    SDL_GL_GetDrawableSize(pCtx->c.pSDLWindow, &drawableW, &drawableH);
    int viewX = pCtx->c.scrPosX;
    int viewY = drawableH - pCtx->c.scrPosY - pCtx->c.scrHeight;
    int covers = viewX == 0 && viewY == 0 && pCtx->c.scrWidth == drawableW && pCtx->c.scrHeight == drawableH;
    LMQ_CHECK(drawPictureOverBlack(pCtx, viewX, viewY, covers));
    lmqGL_glBindVertexArray(0);
    LMQ_GL3_DRAIN_AS(pCtx, pFunc);
    lmqGL_glUseProgram(0);
    LMQ_GL3_DRAIN_AS(pCtx, pFunc);
    return LMQRV_OK;
}

lmqRV lmqVideo_GL3_drawEnd(lmqVideo* pVideo) {
    if (!pVideo) return LMQRV_ARGUMENTS_BAD;
    lmqVideoGL3* pCtx = gl3(pVideo);
    lmqLog* pLog = pCtx->c.pLog;
    LMQ_ASSERT_LOG(pLog, pCtx->bbFbo != 0, LMQRV_BACKBUFFER_NOT_INITIALIZED);
    if (pCtx->numObjects > 0) LMQ_CHECK_LOG(pLog, lmqVideo_GL3_drawInstances(pCtx));
    /* The backbuffer's drawing is complete: handed to the rasteriser now,
       before the window is bound, it runs on its own instead of inside the
       window pass's first draw, where Mesa's software rasteriser also
       revalidates the window after the last swap; there that is about
       0.1 ms less a frame. Its tiles and clear stay in the one pass. */
    glFlush();
    LMQ_GL3_DRAIN(pCtx);
    LMQ_CHECK(drawBackbufferIntoWindow(pCtx));
    SDL_GL_SwapWindow(pCtx->c.pSDLWindow);
    return LMQRV_OK;
}

lmqRV lmqVideo_GL3_loadTexture(int* pTex, lmqVideo* pVideo, lmqFile* pFile, int colorKey) {
    return lmqVideoShared_loadTexture(pTex, pVideo, &kHooks, pFile, colorKey, __func__);
}

lmqRV lmqVideo_GL3_getTexture(stLMQTexture** ppTexture, lmqVideo* pVideo, int handle, lmqLog* pLog) {
    return lmqVideoShared_getTexture(ppTexture, pVideo, handle, pLog, __func__);
}

// Works from the texture alone, so it takes neither a video object nor a name for log lines.
lmqRV lmqVideo_GL3_getTextureDimensions(int* pWidth, int* pHeight, stLMQTexture* pTexture) {
    return lmqVideoShared_getTextureDimensions(pWidth, pHeight, pTexture);
}

}  // namespace

/* ---- steps shared with the batching and the tests ----------------------------------------- */

lmqRV lmqVideo_GL3_checkErrors(lmqVideoGL3* pCtx) {
    lmqRV rv = LMQRV_OK;
    /* a lost context may report an error at every read: stop after as many
       reads as GL has error kinds, and more */
    for (int reads = 0; reads < LMQ_GL3_MAX_ERROR_READS; reads++) {
        GLenum error = gGetError();
        if (error == GL_NO_ERROR) break;
        (void)logGlError(pCtx->c.pLog, error);
        rv = LMQRV_INTERNAL_ERROR;
    }
    return rv;
}

// Returns 0 both when no shader object could be made and when the source does not compile; the
// compiler's message is kept and logged only in the second case. A non-zero result belongs to the
// caller, who deletes it.
GLuint lmqVideo_GL3_compileShader(lmqVideoGL3* pCtx, GLenum type, const char* pStr) {
    GLuint shader = lmqGL_glCreateShader(type);
    if (shader == 0) return 0;
    // The null length array tells GL that the text ends at its zero byte.
    lmqGL_glShaderSource(shader, 1, &pStr, nullptr);
    lmqGL_glCompileShader(shader);
    GLint compiled = GL_FALSE;
    lmqGL_glGetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (compiled == GL_TRUE) return shader;
    // The message belongs to the shader object, so it is fetched before the deletion.
    logCompilerMessage(pCtx, shader);
    lmqGL_glDeleteShader(shader);
    return 0;
}

lmqRV lmqVideo_GL3_glcreateProgram(GLuint* pProg, lmqVideoGL3* pCtx, const char* pVShader, const char* pFShader) {
    lmqLog* pLog = pCtx->c.pLog;
    *pProg = 0;
    // The two stages are compiled separately so that the return code tells which one failed.
    GLuint vertex = lmqVideo_GL3_compileShader(pCtx, GL_VERTEX_SHADER, pVShader);
    LMQ_ASSERT_LOG(pLog, vertex != 0, LMQRV_VERTEX_SHADER_ERROR);
    GLuint fragment = lmqVideo_GL3_compileShader(pCtx, GL_FRAGMENT_SHADER, pFShader);
    if (fragment == 0) {
        // linkProgram is not reached on this path, so the finished vertex shader has to be
        // released here.
        deleteShaders(vertex, 0);
        LMQ_ASSERT_LOG(pLog, false, LMQRV_FRAGMENT_SHADER_ERROR);
    }
    lmqRV rv = linkProgram(pProg, pCtx, vertex, fragment);
    // Runs after a good and a failed link alike: a linked program keeps its own executable and no
    // longer needs the shader objects.
    deleteShaders(vertex, fragment);
    return rv;
}

// Resetting the names lets this run again in releaseSurfaces after loadShaders has already cleaned
// up. The stored uniform locations are stale from then on, until buildPrograms looks them up anew.
void lmqVideo_GL3_deletePrograms(lmqVideoGL3* pCtx) {
    if (pCtx->sprProgram) lmqGL_glDeleteProgram(pCtx->sprProgram);
    if (pCtx->bbProgram) lmqGL_glDeleteProgram(pCtx->bbProgram);
    pCtx->sprProgram = 0;
    pCtx->bbProgram = 0;
}

// Ends with both programs or with neither, so no caller meets half a pair.
lmqRV lmqVideo_GL3_loadShaders(lmqVideoGL3* pCtx) {
    lmqRV rv = buildPrograms(pCtx);
    if (rv != LMQRV_OK) lmqVideo_GL3_deletePrograms(pCtx);
    return rv;
}

// A failure takes back everything already made, which leaves bbFbo at 0 and so makes the drawing
// operations report a missing backbuffer.
lmqRV lmqVideo_GL3_createBackbuffer(lmqVideoGL3* pCtx, int width, int height) {
    lmqRV rv = buildBackbuffer(pCtx, width, height);
    if (rv != LMQRV_OK) lmqVideo_GL3_deleteBackbuffer(pCtx);
    return rv;
}

// Objects that refer to others go first: arrays before their buffers and the framebuffer before
// its texture, so nothing keeps a deleted object's storage in use. bbufWidth and bbufHeight keep
// their values, so they do not tell whether a backbuffer exists; bbFbo does.
void lmqVideo_GL3_deleteBackbuffer(lmqVideoGL3* pCtx) {
    deleteVertexArray(&pCtx->meshVao);
    deleteBuffer(&pCtx->meshIbo);
    deleteBuffer(&pCtx->meshVbo);
    if (pCtx->bbFbo) lmqGL_glDeleteFramebuffers(1, &pCtx->bbFbo);
    pCtx->bbFbo = 0;
    deleteTexture(&pCtx->bbTex);
    // The sprite shader reads the instance data through a buffer texture, so this goes before
    // instanceBuf at the end.
    deleteTexture(&pCtx->instanceTex);
    deleteVertexArray(&pCtx->bbVao);
    deleteBuffer(&pCtx->bbIbo);
    deleteBuffer(&pCtx->bbVbo);
    deleteBuffer(&pCtx->instanceBuf);
}

// The handle is checked first and without a log line, since the log is reached through it. The
// outputs are written only when all the checks pass.
LMQ_API lmqRV lmqVideo_GL3_getDrawInfo(int* pBatched, int* pNum, lmqVideo* pVideo) {
    if (!pVideo) return LMQRV_ARGUMENTS_BAD;
    lmqVideoGL3* pCtx = gl3(pVideo);
    lmqLog* pLog = pCtx->c.pLog;
    LMQ_ASSERT_LOG(pLog, pNum != nullptr, LMQRV_ARGUMENTS_BAD);
    LMQ_ASSERT_LOG(pLog, pBatched != nullptr, LMQRV_ARGUMENTS_BAD);
    LMQ_ASSERT_LOG(pLog, pCtx->bbFbo != 0, LMQRV_BACKBUFFER_NOT_INITIALIZED);
    *pBatched = pCtx->lastBatchCount;
    *pNum = pCtx->c.lastNumObjects;
    return LMQRV_OK;
}

// Most of these functions are local to this translation unit, so the table is the way to reach
// them from outside. It needs no video object and comes before the first init, which is itself
// called through the table.
LMQ_API lmqRV lmqVideo_GL3_loadFunctions(lmqVideoFuncs* pCtx) {
    if (!pCtx) return LMQRV_ARGUMENTS_BAD;
    pCtx->lmqVideo_init = lmqVideo_GL3_init;
    pCtx->lmqVideo_free = lmqVideo_GL3_free;
    pCtx->lmqVideo_countResolutions = lmqVideo_GL3_countResolutions;
    pCtx->lmqVideo_getResolution = lmqVideo_GL3_getResolution;
    pCtx->lmqVideo_initWindow = lmqVideo_GL3_initWindow;
    pCtx->lmqVideo_initWindowFullscreen = lmqVideo_GL3_initWindowFullscreen;
    pCtx->lmqVideo_setDimensions = lmqVideo_GL3_setDimensions;
    pCtx->lmqVideo_getDimensions = lmqVideo_GL3_getDimensions;
    pCtx->lmqVideo_setFullscreen = lmqVideo_GL3_setFullscreen;
    pCtx->lmqVideo_setWindowed = lmqVideo_GL3_setWindowed;
    pCtx->lmqVideo_setResolution = lmqVideo_GL3_setResolution;
    pCtx->lmqVideo_getBackbufferDimensions = lmqVideo_GL3_getBackbufferDimensions;
    pCtx->lmqVideo_windowToBackbuffer = lmqVideo_GL3_windowToBackbuffer;
    pCtx->lmqVideo_setBackgroundColor = lmqVideo_GL3_setBackgroundColor;
    pCtx->lmqVideo_drawBegin = lmqVideo_GL3_drawBegin;
    pCtx->lmqVideo_drawTile = lmqVideo_GL3_drawTile;
    pCtx->lmqVideo_drawRectangle = lmqVideo_GL3_drawRectangle;
    pCtx->lmqVideo_drawFillRectangle = lmqVideo_GL3_drawFillRectangle;
    pCtx->lmqVideo_getBackbufferData = lmqVideo_GL3_getBackbufferData;
    pCtx->lmqVideo_drawEnd = lmqVideo_GL3_drawEnd;
    pCtx->lmqVideo_getDrawInfo = lmqVideo_GL3_getDrawInfo;
    pCtx->lmqVideo_loadTexture = lmqVideo_GL3_loadTexture;
    pCtx->lmqVideo_getTexture = lmqVideo_GL3_getTexture;
    pCtx->lmqVideo_getTextureDimensions = lmqVideo_GL3_getTextureDimensions;
    return LMQRV_OK;
}

void lmqVideo_GL3_setSwapIntervalSetter(lmqVideoGL3_swapIntervalSetter setter) {
    gSetSwapInterval = setter ? setter : SDL_GL_SetSwapInterval;
}

void lmqVideo_GL3_setErrorReader(lmqVideoGL3_errorReader reader) {
    gGetError = reader ? reader : glGetError;
}

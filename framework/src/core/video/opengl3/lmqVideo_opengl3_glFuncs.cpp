/*
 * lmqVideo_opengl3_glFuncs: the exported entry-point variables of the OpenGL 3
 * backend and their loader (see the header). The lookup goes through SDL, so
 * the library needs no GL loader of its own; only the OpenGL 1.1 functions
 * are linked from the platform's GL library.
 *
 * Depends on: SDL2 (SDL_GL_GetProcAddress).
 */
#include "lmqVideo_opengl3_glFuncs.h"

#include <SDL.h>

// Keeps the backend's OpenGL entry points as process-wide function pointers that start out null
// and are filled by name at run time. lmqVideo_GL3_glLoadFunctions sends each name through
// loadOne, which asks the current gLookup and stores the answer in the matching variable. The rest
// of the backend calls straight through these variables, so a successful load has to come before
// the first such call. A replacement lookup has to be set before the load it is meant to affect.
LMQ_EXTERN_C_BEGIN

LMQ_API PFNGLUSEPROGRAMPROC lmqGL_glUseProgram = nullptr;
LMQ_API PFNGLUNIFORM2FPROC lmqGL_glUniform2f = nullptr;
LMQ_API PFNGLDELETEFRAMEBUFFERSPROC lmqGL_glDeleteFramebuffers = nullptr;
LMQ_API PFNGLDELETEBUFFERSPROC lmqGL_glDeleteBuffers = nullptr;
LMQ_API PFNGLBINDFRAMEBUFFERPROC lmqGL_glBindFramebuffer = nullptr;
LMQ_API PFNGLBINDVERTEXARRAYPROC lmqGL_glBindVertexArray = nullptr;
LMQ_API PFNGLACTIVETEXTUREPROC lmqGL_glActiveTexture = nullptr;
LMQ_API PFNGLDELETEPROGRAMPROC lmqGL_glDeleteProgram = nullptr;
LMQ_API PFNGLBINDBUFFERPROC lmqGL_glBindBuffer = nullptr;
LMQ_API PFNGLUNIFORM1IPROC lmqGL_glUniform1i = nullptr;
LMQ_API PFNGLENABLEVERTEXATTRIBARRAYPROC lmqGL_glEnableVertexAttribArray = nullptr;
LMQ_API PFNGLVERTEXATTRIBPOINTERPROC lmqGL_glVertexAttribPointer = nullptr;
LMQ_API PFNGLGENBUFFERSPROC lmqGL_glGenBuffers = nullptr;
LMQ_API PFNGLBUFFERDATAPROC lmqGL_glBufferData = nullptr;
LMQ_API PFNGLGENVERTEXARRAYSPROC lmqGL_glGenVertexArrays = nullptr;
LMQ_API PFNGLDELETEVERTEXARRAYSPROC lmqGL_glDeleteVertexArrays = nullptr;
LMQ_API PFNGLGENFRAMEBUFFERSPROC lmqGL_glGenFramebuffers = nullptr;
LMQ_API PFNGLFRAMEBUFFERTEXTURE2DPROC lmqGL_glFramebufferTexture2D = nullptr;
LMQ_API PFNGLCHECKFRAMEBUFFERSTATUSPROC lmqGL_glCheckFramebufferStatus = nullptr;
LMQ_API PFNGLUNIFORMMATRIX4FVPROC lmqGL_glUniformMatrix4fv = nullptr;
LMQ_API PFNGLGETUNIFORMLOCATIONPROC lmqGL_glGetUniformLocation = nullptr;
LMQ_API PFNGLCREATEPROGRAMPROC lmqGL_glCreateProgram = nullptr;
LMQ_API PFNGLATTACHSHADERPROC lmqGL_glAttachShader = nullptr;
LMQ_API PFNGLLINKPROGRAMPROC lmqGL_glLinkProgram = nullptr;
LMQ_API PFNGLGETPROGRAMIVPROC lmqGL_glGetProgramiv = nullptr;
LMQ_API PFNGLDETACHSHADERPROC lmqGL_glDetachShader = nullptr;
LMQ_API PFNGLDELETESHADERPROC lmqGL_glDeleteShader = nullptr;
LMQ_API PFNGLCREATESHADERPROC lmqGL_glCreateShader = nullptr;
LMQ_API PFNGLSHADERSOURCEPROC lmqGL_glShaderSource = nullptr;
LMQ_API PFNGLCOMPILESHADERPROC lmqGL_glCompileShader = nullptr;
LMQ_API PFNGLGETSHADERIVPROC lmqGL_glGetShaderiv = nullptr;
LMQ_API PFNGLGETSHADERINFOLOGPROC lmqGL_glGetShaderInfoLog = nullptr;
LMQ_API PFNGLDRAWELEMENTSINSTANCEDPROC lmqGL_glDrawElementsInstanced = nullptr;
LMQ_API PFNGLTEXBUFFERPROC lmqGL_glTexBuffer = nullptr;
LMQ_API PFNGLMAPBUFFERRANGEPROC lmqGL_glMapBufferRange = nullptr;
LMQ_API PFNGLUNMAPBUFFERPROC lmqGL_glUnmapBuffer = nullptr;

// The loader has no line for these four, so they are still null after it returns LMQRV_OK.
LMQ_API PFNGLGETPROGRAMINFOLOGPROC lmqGL_glGetProgramInfoLog = nullptr;
LMQ_API PFNGLUNIFORM1FPROC lmqGL_glUniform1f = nullptr;
LMQ_API PFNGLUNIFORM3FPROC lmqGL_glUniform3f = nullptr;
LMQ_API PFNGLVALIDATEPROGRAMPROC lmqGL_glValidateProgram = nullptr;

LMQ_EXTERN_C_END

namespace {

// Gives SDL's lookup the exact signature of lmqVideoGL3_procLookup, so that it can be stored in
// gLookup.
void* lookUpWithSdl(const char* pName) {
    return SDL_GL_GetProcAddress(pName);
}

// Shared by every load and not guarded by a lock. It is never null, which is why loadOne calls it
// untested.
lmqVideoGL3_procLookup gLookup = lookUpWithSdl;

/* One entry point into its variable; false when the driver lacks it. */
template <typename Fn>
bool loadOne(Fn* pSlot, const char* pName) {
    void* pProc = gLookup(pName);
    // Leaves before the store, so a failed lookup keeps the slot's earlier value: null on a first
    // load, the old pointer on a repeated one.
    if (!pProc) return false;
    *pSlot = reinterpret_cast<Fn>(pProc);
    return true;
}

}  // namespace

// LMQ_GL3_LOAD(glUseProgram) becomes loadOne(&lmqGL_glUseProgram, "glUseProgram"). The hidden
// return leaves the calling function, which must therefore return lmqRV.
#define LMQ_GL3_LOAD(name) \
    if (!loadOne(&lmqGL_##name, #name)) return LMQRV_INTERNAL_ERROR

// If glGenBuffers, the 13th name, is not found, the 12 before it are set and the other 24
// variables are left untouched. Calling again looks up every name afresh, which matters on
// platforms such as Windows, where the pointers can depend on the GL context.
LMQ_API lmqRV lmqVideo_GL3_glLoadFunctions(void) {
    LMQ_GL3_LOAD(glUseProgram);
    LMQ_GL3_LOAD(glUniform2f);
    LMQ_GL3_LOAD(glDeleteFramebuffers);
    LMQ_GL3_LOAD(glDeleteBuffers);
    LMQ_GL3_LOAD(glBindFramebuffer);
    LMQ_GL3_LOAD(glBindVertexArray);
    LMQ_GL3_LOAD(glActiveTexture);
    LMQ_GL3_LOAD(glDeleteProgram);
    LMQ_GL3_LOAD(glBindBuffer);
    LMQ_GL3_LOAD(glUniform1i);
    LMQ_GL3_LOAD(glEnableVertexAttribArray);
    LMQ_GL3_LOAD(glVertexAttribPointer);
    LMQ_GL3_LOAD(glGenBuffers);
    LMQ_GL3_LOAD(glBufferData);
    LMQ_GL3_LOAD(glGenVertexArrays);
    LMQ_GL3_LOAD(glDeleteVertexArrays);
    LMQ_GL3_LOAD(glGenFramebuffers);
    LMQ_GL3_LOAD(glFramebufferTexture2D);
    LMQ_GL3_LOAD(glCheckFramebufferStatus);
    LMQ_GL3_LOAD(glUniformMatrix4fv);
    LMQ_GL3_LOAD(glGetUniformLocation);
    LMQ_GL3_LOAD(glCreateProgram);
    LMQ_GL3_LOAD(glAttachShader);
    LMQ_GL3_LOAD(glLinkProgram);
    LMQ_GL3_LOAD(glGetProgramiv);
    LMQ_GL3_LOAD(glDetachShader);
    LMQ_GL3_LOAD(glDeleteShader);
    LMQ_GL3_LOAD(glCreateShader);
    LMQ_GL3_LOAD(glShaderSource);
    LMQ_GL3_LOAD(glCompileShader);
    LMQ_GL3_LOAD(glGetShaderiv);
    LMQ_GL3_LOAD(glGetShaderInfoLog);
    // The tile batching calls this and the next three without a null test, so a failed load has to
    // stop the backend before its first frame.
    LMQ_GL3_LOAD(glDrawElementsInstanced);
    LMQ_GL3_LOAD(glTexBuffer);
    LMQ_GL3_LOAD(glMapBufferRange);
    LMQ_GL3_LOAD(glUnmapBuffer);
    return LMQRV_OK;
}

// Changes later loads only; variables already filled keep their pointers.
void lmqVideo_GL3_setProcLookup(lmqVideoGL3_procLookup lookup) {
    gLookup = lookup ? lookup : lookUpWithSdl;
}

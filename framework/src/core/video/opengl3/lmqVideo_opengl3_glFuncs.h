/*
 * lmqVideo_opengl3_glFuncs: the OpenGL entry points beyond 1.1 that the
 * OpenGL 3 backend calls. Each is a function-pointer variable exported by the
 * library and loaded by name once a GL context is current. The variables
 * carry the library's prefix in front of the GL name, so they never collide
 * with the functions a GL library exports into the same process.
 *
 * Depends on: the system GL headers (types only), SDL2 (entry-point lookup).
 */
#ifndef LMQ_VIDEO_OPENGL3_GLFUNCS_H
#define LMQ_VIDEO_OPENGL3_GLFUNCS_H

#include <GL/gl.h>
#include <GL/glext.h>

#include <Lumaq/lmqError.h>
#include <Lumaq/lmqTypes.h>

LMQ_EXTERN_C_BEGIN

/* loaded by lmqVideo_GL3_glLoadFunctions, in this order */
extern LMQ_API PFNGLUSEPROGRAMPROC lmqGL_glUseProgram;
extern LMQ_API PFNGLUNIFORM2FPROC lmqGL_glUniform2f;
extern LMQ_API PFNGLDELETEFRAMEBUFFERSPROC lmqGL_glDeleteFramebuffers;
extern LMQ_API PFNGLDELETEBUFFERSPROC lmqGL_glDeleteBuffers;
extern LMQ_API PFNGLBINDFRAMEBUFFERPROC lmqGL_glBindFramebuffer;
extern LMQ_API PFNGLBINDVERTEXARRAYPROC lmqGL_glBindVertexArray;
extern LMQ_API PFNGLACTIVETEXTUREPROC lmqGL_glActiveTexture;
extern LMQ_API PFNGLDELETEPROGRAMPROC lmqGL_glDeleteProgram;
extern LMQ_API PFNGLBINDBUFFERPROC lmqGL_glBindBuffer;
extern LMQ_API PFNGLUNIFORM1IPROC lmqGL_glUniform1i;
extern LMQ_API PFNGLENABLEVERTEXATTRIBARRAYPROC lmqGL_glEnableVertexAttribArray;
extern LMQ_API PFNGLVERTEXATTRIBPOINTERPROC lmqGL_glVertexAttribPointer;
extern LMQ_API PFNGLGENBUFFERSPROC lmqGL_glGenBuffers;
extern LMQ_API PFNGLBUFFERDATAPROC lmqGL_glBufferData;
extern LMQ_API PFNGLGENVERTEXARRAYSPROC lmqGL_glGenVertexArrays;
extern LMQ_API PFNGLDELETEVERTEXARRAYSPROC lmqGL_glDeleteVertexArrays;
extern LMQ_API PFNGLGENFRAMEBUFFERSPROC lmqGL_glGenFramebuffers;
extern LMQ_API PFNGLFRAMEBUFFERTEXTURE2DPROC lmqGL_glFramebufferTexture2D;
extern LMQ_API PFNGLCHECKFRAMEBUFFERSTATUSPROC lmqGL_glCheckFramebufferStatus;
extern LMQ_API PFNGLUNIFORMMATRIX4FVPROC lmqGL_glUniformMatrix4fv;
extern LMQ_API PFNGLGETUNIFORMLOCATIONPROC lmqGL_glGetUniformLocation;
extern LMQ_API PFNGLCREATEPROGRAMPROC lmqGL_glCreateProgram;
extern LMQ_API PFNGLATTACHSHADERPROC lmqGL_glAttachShader;
extern LMQ_API PFNGLLINKPROGRAMPROC lmqGL_glLinkProgram;
extern LMQ_API PFNGLGETPROGRAMIVPROC lmqGL_glGetProgramiv;
extern LMQ_API PFNGLDETACHSHADERPROC lmqGL_glDetachShader;
extern LMQ_API PFNGLDELETESHADERPROC lmqGL_glDeleteShader;
extern LMQ_API PFNGLCREATESHADERPROC lmqGL_glCreateShader;
extern LMQ_API PFNGLSHADERSOURCEPROC lmqGL_glShaderSource;
extern LMQ_API PFNGLCOMPILESHADERPROC lmqGL_glCompileShader;
extern LMQ_API PFNGLGETSHADERIVPROC lmqGL_glGetShaderiv;
extern LMQ_API PFNGLGETSHADERINFOLOGPROC lmqGL_glGetShaderInfoLog;
extern LMQ_API PFNGLDRAWELEMENTSINSTANCEDPROC lmqGL_glDrawElementsInstanced;
extern LMQ_API PFNGLTEXBUFFERPROC lmqGL_glTexBuffer;
extern LMQ_API PFNGLMAPBUFFERRANGEPROC lmqGL_glMapBufferRange;
extern LMQ_API PFNGLUNMAPBUFFERPROC lmqGL_glUnmapBuffer;

/* declared for completeness of the program interface; never loaded */
extern LMQ_API PFNGLGETPROGRAMINFOLOGPROC lmqGL_glGetProgramInfoLog;
extern LMQ_API PFNGLUNIFORM1FPROC lmqGL_glUniform1f;
extern LMQ_API PFNGLUNIFORM3FPROC lmqGL_glUniform3f;
extern LMQ_API PFNGLVALIDATEPROGRAMPROC lmqGL_glValidateProgram;

/* Looks up the 36 loaded entry points with the window's GL context current.
   The first one missing ends the load with LMQRV_INTERNAL_ERROR; those found
   before it stay set. Logs nothing. */
LMQ_API lmqRV lmqVideo_GL3_glLoadFunctions(void);

LMQ_EXTERN_C_END

/* Where entry points are looked up (SDL_GL_GetProcAddress unless replaced);
   a test can hide a function to see a driver without it. NULL restores SDL. */
typedef void* (*lmqVideoGL3_procLookup)(const char* pName);
void lmqVideo_GL3_setProcLookup(lmqVideoGL3_procLookup lookup);

#endif

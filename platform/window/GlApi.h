/*
 * Declares the GL functions as pointers inside platform::gl, all generated from one macro list, so
 * that renderers can call them by their usual names after a using directive. Prototypes are
 * switched off before gl3.h is included, which leaves that header to supply the types, the
 * constants and the pointer types the list refers to. A context must be made current first, then
 * Load fills the pointers, and after that BuildProgram and the renderers can use them. The window
 * code follows this order when it opens, passing Load a lookup function for its platform.
 */
#pragma once
// The GL entry points the renderers use, loaded at run time from the current context. Only
// GLES 3.0 functions are listed, so what runs on the desktop also runs under WebGL2.
#define GL_GLES_PROTOTYPES 0
#include <GLES3/gl3.h>
#include <string>

// The single list of GL functions, written as a macro that applies X to rows of pointer type and
// name. Whoever expands it decides what X produces, so a declaration and any other use of the list
// cannot drift apart. To call a function that is not listed, such as glUniform1f, add a row with
// its matching PFN type; a type belonging to another function would make calls use the wrong
// signature. Every row but the last needs its trailing backslash, or the macro ends early. Row
// order does not affect the declarations. New rows must be GLES 3.0 core functions to keep WebGL2
// working.
#define BONEPIT_GL_FUNCTIONS(X)                                                                    \
    X(PFNGLACTIVETEXTUREPROC, glActiveTexture)                                                     \
    X(PFNGLATTACHSHADERPROC, glAttachShader)                                                       \
    X(PFNGLBINDBUFFERPROC, glBindBuffer)                                                           \
    X(PFNGLBINDTEXTUREPROC, glBindTexture)                                                         \
    X(PFNGLBINDVERTEXARRAYPROC, glBindVertexArray)                                                 \
    X(PFNGLBLENDFUNCPROC, glBlendFunc)                                                             \
    X(PFNGLBUFFERDATAPROC, glBufferData)                                                           \
    X(PFNGLBUFFERSUBDATAPROC, glBufferSubData)                                                     \
    X(PFNGLCLEARPROC, glClear)                                                                     \
    X(PFNGLCLIENTWAITSYNCPROC, glClientWaitSync)                                                   \
    X(PFNGLCLEARCOLORPROC, glClearColor)                                                           \
    X(PFNGLCOMPILESHADERPROC, glCompileShader)                                                     \
    X(PFNGLCREATEPROGRAMPROC, glCreateProgram)                                                     \
    X(PFNGLCREATESHADERPROC, glCreateShader)                                                       \
    X(PFNGLCULLFACEPROC, glCullFace)                                                               \
    X(PFNGLDELETEBUFFERSPROC, glDeleteBuffers)                                                     \
    X(PFNGLDELETEPROGRAMPROC, glDeleteProgram)                                                     \
    X(PFNGLDELETESHADERPROC, glDeleteShader)                                                       \
    X(PFNGLDELETESYNCPROC, glDeleteSync)                                                           \
    X(PFNGLDELETETEXTURESPROC, glDeleteTextures)                                                   \
    X(PFNGLDELETEVERTEXARRAYSPROC, glDeleteVertexArrays)                                           \
    X(PFNGLDEPTHFUNCPROC, glDepthFunc)                                                             \
    X(PFNGLDEPTHMASKPROC, glDepthMask)                                                             \
    X(PFNGLDISABLEPROC, glDisable)                                                                 \
    X(PFNGLDRAWARRAYSPROC, glDrawArrays)                                                           \
    X(PFNGLDRAWELEMENTSINSTANCEDPROC, glDrawElementsInstanced)                                     \
    X(PFNGLENABLEPROC, glEnable)                                                                   \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, glEnableVertexAttribArray)                                 \
    X(PFNGLFENCESYNCPROC, glFenceSync)                                                             \
    X(PFNGLFINISHPROC, glFinish)                                                                   \
    X(PFNGLFRONTFACEPROC, glFrontFace)                                                             \
    X(PFNGLGENBUFFERSPROC, glGenBuffers)                                                           \
    X(PFNGLGENTEXTURESPROC, glGenTextures)                                                         \
    X(PFNGLGENVERTEXARRAYSPROC, glGenVertexArrays)                                                 \
    X(PFNGLGETERRORPROC, glGetError)                                                               \
    X(PFNGLGETPROGRAMINFOLOGPROC, glGetProgramInfoLog)                                             \
    X(PFNGLGETPROGRAMIVPROC, glGetProgramiv)                                                       \
    X(PFNGLGETSHADERINFOLOGPROC, glGetShaderInfoLog)                                               \
    X(PFNGLGETSHADERIVPROC, glGetShaderiv)                                                         \
    X(PFNGLGETSTRINGPROC, glGetString)                                                             \
    X(PFNGLGETUNIFORMLOCATIONPROC, glGetUniformLocation)                                           \
    X(PFNGLLINKPROGRAMPROC, glLinkProgram)                                                         \
    X(PFNGLPIXELSTOREIPROC, glPixelStorei)                                                         \
    X(PFNGLREADPIXELSPROC, glReadPixels)                                                           \
    X(PFNGLSHADERSOURCEPROC, glShaderSource)                                                       \
    X(PFNGLTEXIMAGE2DPROC, glTexImage2D)                                                           \
    X(PFNGLTEXPARAMETERIPROC, glTexParameteri)                                                     \
    X(PFNGLUNIFORM1IPROC, glUniform1i)                                                             \
    X(PFNGLUNIFORM2FPROC, glUniform2f)                                                             \
    X(PFNGLUNIFORM3FPROC, glUniform3f)                                                             \
    X(PFNGLUNIFORM4FPROC, glUniform4f)                                                             \
    X(PFNGLUNIFORMMATRIX4FVPROC, glUniformMatrix4fv)                                               \
    X(PFNGLUSEPROGRAMPROC, glUseProgram)                                                           \
    X(PFNGLVERTEXATTRIBDIVISORPROC, glVertexAttribDivisor)                                         \
    X(PFNGLVERTEXATTRIBPOINTERPROC, glVertexAttribPointer)                                         \
    X(PFNGLVIEWPORTPROC, glViewport)

namespace platform::gl {

// Turns one row into one declaration: X(PFNGLCLEARPROC, glClear) becomes "extern PFNGLCLEARPROC
// glClear;". Being extern, it reserves no storage, so many source files can include this header,
// while exactly one must define the variables. A call such as glClear(mask) looks like a plain
// function call but goes through the pointer, so it must not be made before Load has succeeded.
#define BONEPIT_GL_DECLARE(type, name) extern type name;
// Expands the list inside platform::gl, which is what puts the pointers in that namespace, since
// macros themselves ignore namespaces. No semicolon follows because the helper macro already ends
// each declaration with one. The helper is undefined straight afterwards, but the list itself
// stays defined so that a source file can expand it again with its own X. The program has one set
// of these pointers, not one per context, so loading again replaces them for all users.
BONEPIT_GL_FUNCTIONS(BONEPIT_GL_DECLARE)
#undef BONEPIT_GL_DECLARE

// Loads every entry point through getProc; false (naming the first missing one) on failure.
bool Load(void* (*getProc)(const char*), const char** missing);

// Compiles and links one program from GLSL ES 3.00 sources. A desktop core context that
// refuses "#version 300 es" gets the same source with its version line swapped.
unsigned BuildProgram(const char* vertex, const char* fragment, std::string* error);

} // namespace platform::gl

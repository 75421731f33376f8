/*
 * Keeps one list of OpenGL functions and generates from it both the pointer members of a struct
 * and the code that fills them. The list macro takes another macro as its argument and applies it
 * to each pair of pointer type and name. The struct expands it here to declare its members, and
 * Load expands it again in GlFunctions.cpp to look up the same names, so declaration and loading
 * cannot drift apart. A context must be current before Load runs, and Load must run before a
 * member is called. Code then calls OpenGL through the members, for example gl.Clear(mask) on an
 * instance named gl.
 */
#pragma once
// The OpenGL 3.3 core entry points the backend calls, loaded through SDL from the
// context's driver. Internal to the layer.

#include <GL/glcorearb.h>

namespace plat::gfx {

// Each entry gives the pointer type from glcorearb.h and the function name without its gl prefix.
// The name serves twice: as the member name, and as text that Load joins to the prefix, so
// GetError is looked up as glGetError. A misspelt name therefore still compiles and shows up only
// when Load fails to find it. The type is not checked against the name either, because Load casts
// the address with reinterpret_cast; a wrong pairing compiles and then calls the driver with the
// wrong signature.
#define ZV_GL_FUNCTIONS(X)                                                                                          \
    X(PFNGLGETERRORPROC, GetError)                                                                                 \
    X(PFNGLGETINTEGERVPROC, GetIntegerv)                                                                           \
    X(PFNGLVIEWPORTPROC, Viewport)                                                                                 \
    X(PFNGLSCISSORPROC, Scissor)                                                                                   \
    X(PFNGLCLEARCOLORPROC, ClearColor)                                                                             \
    X(PFNGLCLEARPROC, Clear)                                                                                       \
    X(PFNGLENABLEPROC, Enable)                                                                                     \
    X(PFNGLDISABLEPROC, Disable)                                                                                   \
    X(PFNGLBLENDFUNCPROC, BlendFunc)                                                                               \
    X(PFNGLBLENDEQUATIONPROC, BlendEquation)                                                                       \
    X(PFNGLCULLFACEPROC, CullFace)                                                                                 \
    X(PFNGLFRONTFACEPROC, FrontFace)                                                                               \
    X(PFNGLPOLYGONMODEPROC, PolygonMode)                                                                           \
    X(PFNGLCOLORMASKPROC, ColorMask)                                                                               \
    X(PFNGLPIXELSTOREIPROC, PixelStorei)                                                                           \
    X(PFNGLREADPIXELSPROC, ReadPixels)                                                                             \
    X(PFNGLFINISHPROC, Finish)                                                                                     \
    X(PFNGLGENTEXTURESPROC, GenTextures)                                                                           \
    X(PFNGLDELETETEXTURESPROC, DeleteTextures)                                                                     \
    X(PFNGLBINDTEXTUREPROC, BindTexture)                                                                           \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D)                                                                             \
    X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D)                                                                       \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri)                                                                       \
    X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                                                                       \
    X(PFNGLGENBUFFERSPROC, GenBuffers)                                                                             \
    X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                                                                       \
    X(PFNGLBINDBUFFERPROC, BindBuffer)                                                                             \
    X(PFNGLBUFFERDATAPROC, BufferData)                                                                             \
    X(PFNGLBUFFERSUBDATAPROC, BufferSubData)                                                                       \
    X(PFNGLMAPBUFFERRANGEPROC, MapBufferRange)                                                                     \
    X(PFNGLUNMAPBUFFERPROC, UnmapBuffer)                                                                           \
    X(PFNGLFENCESYNCPROC, FenceSync)                                                                               \
    X(PFNGLCLIENTWAITSYNCPROC, ClientWaitSync)                                                                     \
    X(PFNGLDELETESYNCPROC, DeleteSync)                                                                             \
    X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                                                                   \
    X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)                                                             \
    X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                                                                   \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)                                                   \
    X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, DisableVertexAttribArray)                                                 \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                                                           \
    X(PFNGLVERTEXATTRIB4FPROC, VertexAttrib4f)                                                                     \
    X(PFNGLDRAWELEMENTSBASEVERTEXPROC, DrawElementsBaseVertex)                                                     \
    X(PFNGLCREATESHADERPROC, CreateShader)                                                                         \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                                                                         \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                                                                       \
    X(PFNGLGETSHADERIVPROC, GetShaderiv)                                                                           \
    X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                                                                 \
    X(PFNGLDELETESHADERPROC, DeleteShader)                                                                         \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                                                                       \
    X(PFNGLATTACHSHADERPROC, AttachShader)                                                                         \
    X(PFNGLBINDATTRIBLOCATIONPROC, BindAttribLocation)                                                             \
    X(PFNGLBINDFRAGDATALOCATIONPROC, BindFragDataLocation)                                                         \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                                                                           \
    X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                                                                         \
    X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                                                               \
    X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                                                                       \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                                                                             \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                                                             \
    X(PFNGLUNIFORM1IPROC, Uniform1i)                                                                               \
    X(PFNGLUNIFORM1FPROC, Uniform1f)                                                                               \
    X(PFNGLUNIFORM2FPROC, Uniform2f)                                                                               \
    X(PFNGLUNIFORM1IVPROC, Uniform1iv)                                                                             \
    X(PFNGLGETSTRINGPROC, GetString)                                                                               \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                                                                   \
    X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)                                                             \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                                                                   \
    X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)                                                         \
    X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)                                                     \
    X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer)                                                                   \
    X(PFNGLGENSAMPLERSPROC, GenSamplers)                                                                           \
    X(PFNGLDELETESAMPLERSPROC, DeleteSamplers)                                                                     \
    X(PFNGLBINDSAMPLERPROC, BindSampler)                                                                           \
    X(PFNGLSAMPLERPARAMETERIPROC, SamplerParameteri)                                                               \
    X(PFNGLSAMPLERPARAMETERFPROC, SamplerParameterf)

// Plain table of function pointers that owns no OpenGL object and needs no cleanup; copying it
// copies the addresses. Members start as null, so calling one before Load is a call through a null
// pointer. When Load returns false, the entries that were found are still set and the others are
// null, so a false result means the table is incomplete, not empty. The addresses come from the
// context current during Load, and on Windows they are tied to that context, so a different
// context needs its own Load.
struct GlFunctions {
// Turns one list entry into one member: X(PFNGLGETERRORPROC, GetError) becomes PFNGLGETERRORPROC
// GetError = nullptr. The initialiser gives an instance a known state before loading. The
// parameter names must match how the list passes its pairs, type first and name second, which is
// also the order the loading macro in Load expects.
#define ZV_GL_MEMBER(type, name) type name = nullptr;
    // Members are declared in list order, so inserting or moving an entry changes the struct's
    // layout and all code using this header must be rebuilt. A new entry needs no other edit to be
    // declared and loaded, but it also becomes mandatory: Load returns false on a driver that does
    // not supply it. The helper macro is undefined right after use, while ZV_GL_FUNCTIONS must
    // stay defined because Load expands it later.
    ZV_GL_FUNCTIONS(ZV_GL_MEMBER)
#undef ZV_GL_MEMBER

    // Loads every entry point from the current context; false when one is missing.
    bool Load();
};

} // namespace plat::gfx

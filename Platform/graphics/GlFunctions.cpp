/*
 * Resolves each listed OpenGL function by name through SDL into the struct's pointers, and reports
 * whether all were found.
 */
#include "Platform/graphics/GlFunctions.h"

#include <SDL.h>

namespace plat::gfx {

bool GlFunctions::Load()
{
    bool complete = true;
#define ZV_GL_LOAD(type, name)                                                                                      \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name));                                              \
    complete = complete && name != nullptr;
    // Each pointer is assigned before the result is combined, so a missing entry does not stop
    // later lookups.
    ZV_GL_FUNCTIONS(ZV_GL_LOAD)
#undef ZV_GL_LOAD
    return complete;
}

} // namespace plat::gfx

/*
 * Makes a hidden OpenGL window; the 3.3 core profile attributes are set first because SDL applies
 * them when it creates the window and its context.
 */
#include "Platform/graphics/GraphicsConfig.h"

#include <SDL.h>

namespace plat {

SDL_Window* CreateTestSdlWindow(int width, int height)
{
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    return SDL_CreateWindow("graphics test", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, width, height,
                            SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
}

} // namespace plat

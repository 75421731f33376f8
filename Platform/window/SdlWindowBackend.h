#pragma once
// Real windows on SDL2: one SDL window (OpenGL-capable, for the graphics layer's
// 3.3 core context) per Windows window, SDL's events read into the layer's queue.

#include <memory>

#include "Platform/window/WindowBackend.h"

namespace plat {

std::unique_ptr<WindowBackend> MakeSdlWindowBackend();

} // namespace plat

#pragma once
// The catalogue handles that the in-level HUD, its goals panel and the spark trails draw and
// play, filled with small bitmaps of the generated set's sizes and named sounds, for the HUD
// tests and benchmark.

#include "Engine/runtime/resources/Bitmap.h"

#include <memory>
#include <vector>

class ResourceManager;

namespace uitest {

void FillHudCatalog(ResourceManager& resources, std::vector<std::unique_ptr<Bitmap>>& owned);

} // namespace uitest

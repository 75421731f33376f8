#pragma once
// The catalogue handles that the controls and the front-end screens draw and play, filled with
// small bitmaps and named sounds, for the interface tests and benchmark. The font is the
// caller's.

#include "Engine/runtime/resources/Bitmap.h"

#include <memory>
#include <vector>

class ResourceManager;

namespace uitest {

// A bitmap of that size named like a resource; the caller keeps it.
Bitmap* MakeOwnedImage(std::vector<std::unique_ptr<Bitmap>>& owned, const char* name, int width, int height);
// The controls' and dialogs' pictures, the main menu's, the loading screen's, and every sound
// and the music they play.
void FillUiCatalog(ResourceManager& resources, std::vector<std::unique_ptr<Bitmap>>& owned);

} // namespace uitest

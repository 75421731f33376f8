// The level's ground pictures: the ground, its waterfall piece and the companion that gives it
// an alpha channel.

#include "Game/level/LevelScreen.h"

#include "Engine/foundation/Log.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Engine/runtime/resources/Image.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/app/LevelsDescription.h"
#include "Game/app/MyGameApp.h"
#include "Game/effects/Thunderstorm.h"
#include "Game/level/ImageCombine.h"
#include "Game/level/LevelEntity.h"

#include <utility>

namespace {

constexpr const char* BackgroundGroup = "LVL_BACKGROUND";

ResourceManager* Resources()
{
    return MyGameApp::Instance ? MyGameApp::Instance->GetResourceManager() : nullptr;
}

Bitmap* Optional(ResourceManager* resources, const String& name)
{
    return resources ? resources->GetBitmapInGroup(name, BackgroundGroup, true) : nullptr;
}

} // namespace

void LevelScreen::SetBackgroundImage(const String& name)
{
    backgroundImageName = name;
    ResourceManager* resources = Resources();
    groundImage = Optional(resources, name);
    waterfallImage = Optional(resources, name + "_waterfall");
    Bitmap* splay = Optional(resources, name + "_splay");
    splayFound = splay != nullptr;
    KeepSplashMask(splay);
    // The menu's live level takes its alpha from the "_" picture and keeps its water.
    if (groundImage && splayFound && MyGameApp::Instance &&
        MyGameApp::Instance->GetCurrentLevelDescription().name.Equals("menu"))
        splayFound = false;
    if (!groundImage)
        return;
    if (groundImage->HasAlpha())
        waterfallFlag = true;
    else
        groundImage = MergeBackgroundAlpha(groundImage, name);
}

void LevelScreen::KeepSplashMask(Bitmap* splay)
{
    splashMask = Image();
    if (!splay)
        return;
    Image copy;
    splay->CopyImage(copy);
    if (copy.pixelFormat == PixelFormatA8R8G8B8 || copy.pixelFormat == PixelFormatX8R8G8B8) {
        splashMask = std::move(copy);
        return;
    }
    // The mask reads 4 bytes a pixel: a grey or colour picture is widened, its first byte kept.
    if (!CombineImageWithAlpha(copy, copy, splashMask)) {
        splashMask = Image();
        Log("warning: '%s': Cannot serve as the rain's splash mask (format %i); rain splashes everywhere.\n",
            splay->GetName().CStr(), copy.pixelFormat);
    }
}

SplashMask LevelScreen::GetSplashMask() const
{
    SplashMask mask;
    if (splashMask.pixels.IsEmpty())
        return mask;
    mask.pixels = splashMask.pixels.GetData();
    mask.size = static_cast<size_t>(splashMask.pixels.GetCount());
    mask.width = splashMask.width;
    return mask;
}

Bitmap* LevelScreen::MergeBackgroundAlpha(Bitmap* ground, const String& name)
{
    ResourceManager* resources = Resources();
    Bitmap* alpha = Optional(resources, splayFound ? name + "_splay" : name + "_");
    if (!alpha)
        return ground;
    // Logs both names when the sizes differ; the companion goes either way.
    Bitmap* merged = CombineImageWithAlpha(ground, alpha);
    resources->Remove(alpha);
    if (!merged)
        return ground;
    resources->Remove(ground);
    resources->AddToGroup(merged, BackgroundGroup);
    waterfallFlag = true;
    return merged;
}

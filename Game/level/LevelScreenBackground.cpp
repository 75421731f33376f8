// The level's ground pictures: the ground, its waterfall piece and the companion that gives it
// an alpha channel.

#include "Game/level/LevelScreen.h"

#include "Engine/runtime/resources/Bitmap.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/app/LevelsDescription.h"
#include "Game/app/MyGameApp.h"
#include "Game/level/ImageCombine.h"
#include "Game/level/LevelEntity.h"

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
    splayFound = Optional(resources, name + "_splay") != nullptr;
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

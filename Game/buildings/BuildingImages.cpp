// Which images a building shows: its type's season array, its upgrade level, stage and frame;
// the size, hit rectangle and anchor they give it; and where arrows and icons attach.

#include "Game/buildings/Building.h"

#include "Engine/runtime/resources/Bitmap.h"
#include "Engine/runtime/resources/Image.h"
#include "Game/app/Balance.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/buildings/BuildingButtons.h"
#include "Game/buildings/BuildingTypes.h"
#include "Game/level/GridCell.h"
#include "Game/level/LevelScreen.h"

#include <algorithm>
#include <cmath>

namespace {

// Gives null for an invalid type, so callers test the pointer before reading the table.
const BuildingTypeInfo* InfoOf(int visualType)
{
    return IsInvalidBuildingType(visualType) ? nullptr : &BuildingTypeInfos[visualType];
}

Bitmap* At(const Array<Bitmap*>& set, int index)
{
    return index >= 0 && index < set.GetCount() ? set[index] : nullptr;
}

}  // namespace

// The set is null until ChooseImageSet has found a valid type; such a building simply gets no
// image.
Bitmap* Building::ImageAt(const Array<Bitmap*>* set, int index) const
{
    return set ? At(*set, index) : nullptr;
}

// Must run before UpdateImages, which reads the chosen set, and again when the level or footprint
// changes. Without a level the plain frames are used and seasonKnown stays false. A season without
// art of its own also falls back to the plain frames.
void Building::ChooseImageSet()
{
    const BuildingTypeInfo* info = InfoOf(visualType);
    if (!info)
        return;
    seasonKnown = level != nullptr;
    const int season = level ? level->decorSetting : 1;
    if (season == 2 && !info->winterFrames.IsEmpty())
        imageSet = &info->winterFrames;
    else if (season == 0 && !info->fallFrames.IsEmpty())
        imageSet = &info->fallFrames;
    else
        imageSet = &info->frames;
    const InGameResources& r = ResInGame;
    const int w = footprintWidth, h = footprintHeight;
    if (w == 1 && h == 1)
        pitImage = r.pit1x1;
    else if (w == 2 && h == 2)
        pitImage = r.pit2x2;
    else if (w == 3 && h == 2)
        pitImage = r.pit3x2;
    else if (w == 3 && h == 3)
        pitImage = r.pit3x3;
    // These types override the pit chosen by size: 28 to 31 share the first construction frame of
    // entry 29, and 37 uses its own.
    if (visualType >= 28 && visualType <= 31)
        pitImage = At(BuildingTypeInfos[29].constructionFrames, 0);
    else if (visualType == 37)
        pitImage = At(info->constructionFrames, 0);
    if (w == 2 && h == 2)
        fenceImage = r.fence2x2;
    else if (w == 3 && h == 2)
        fenceImage = r.fence3x2;
    else if (w == 3 && h == 3)
        fenceImage = r.fence3x3;
}

// Later choices override earlier ones: the upgrade level's image, then the stage's, then the first
// construction frame if the site is kept. The size, anchor, hit rectangle and hit mask are then
// derived from the result, so call it after any change to those inputs.
void Building::UpdateImages()
{
    image = nullptr;
    if (visualType == 43)
        return;
    const BuildingTypeInfo* info = InfoOf(visualType);
    if (Bitmap* levelImage = ImageAt(imageSet, upgradeLevel))
        image = levelImage;
    // A stage without an image leaves the upgrade level's image in place.
    if (stage > 0)
        if (Bitmap* stageImage = ImageAt(imageSet, stage))
            image = stageImage;
    if (upgradeLevel + 1 < 4)
        if (Bitmap* next = ImageAt(imageSet, upgradeLevel + 1))
            nextImage = next;
    if (info && !info->animationFrames.IsEmpty()) {
        // The animation serves as the body when no image was found, otherwise as an overlay on it.
        const Array<Bitmap*>& frames = info->animationFrames;
        // A frame index out of range takes no frame.
        if (!image) {
            image = At(frames, frameIndex);
            // The last two frames have no successor: with 6 frames, only indices 0 to 3 set a next
            // image.
            if (visualType == 20 && frameIndex < frames.GetCount() - 2)
                nextImage = At(frames, frameIndex + 1);
        } else {
            overlayImage = At(frames, frameIndex);
        }
    }
    if (info && keepsSiteOnCancel && !info->constructionFrames.IsEmpty())
        image = info->constructionFrames[0];
    if (info) {
        burnOutImage = info->burnOut;
        toBuildImage = info->toBuild;
        toBuildGrayImage = info->toBuildGray;
        pitSignImage = info->pitSign ? info->pitSign : ResInGame.pitSign;
        pitSignGrayImage = info->pitSignGray ? info->pitSignGray : ResInGame.pitSignGray;
    }
    // The last resort is the first image of the set, for a level or stage without art.
    if (!image)
        image = ImageAt(imageSet, 0);

    float width = 0, height = 0;
    if (image) {
        width = static_cast<float>(image->GetWidth());
        height = static_cast<float>(image->GetHeight());
    } else if (level) {
        // No art at all: the box of the footprint on screen, which DrawBody outlines.
        const Vector2 a = level->GridToScreen(0, 0);
        const Vector2 b = level->GridToScreen(static_cast<float>(footprintWidth), 0);
        const Vector2 c = level->GridToScreen(static_cast<float>(footprintWidth), static_cast<float>(footprintHeight));
        const Vector2 d = level->GridToScreen(0, static_cast<float>(footprintHeight));
        width = std::max({a.x, b.x, c.x, d.x}) - std::min({a.x, b.x, c.x, d.x});
        height = std::max({a.y, b.y, c.y, d.y}) - std::min({a.y, b.y, c.y, d.y});
    }
    SetSize(width, height);
    hitRect = Rect(0, 0, width, height);

    const BuildingUpgradeSettings* row = Row(upgradeLevel);
    // An origin of (0, 0) in the row counts as not set, and the anchor then goes to the middle of
    // the image.
    if (row && (row->origin.x != 0 || row->origin.y != 0))
        SetAnchorOffset(static_cast<float>(row->origin.x), static_cast<float>(row->origin.y));
    else
        SetAnchorOffset(static_cast<float>(static_cast<int>(width) / 2), static_cast<float>(static_cast<int>(height) / 2));

    // A zero width means the row has no rectangle of its own, so the whole image stays clickable.
    if (row && row->interfaceRect.width != 0) {
        hitRect = row->interfaceRect;
        if (IsWaitingSite() && Balance::NotConstructedBuildingSelectMode == 2) {
            const float W = width, H = height;
            const int fw = footprintWidth, fh = footprintHeight;
            if (toBuildImage) {
                // Waiting sites get a smaller target around the drawn site. For a 2 by 2 site with
                // an image of 100 by 80 it starts at about (34.8, 13) and measures about 30.3 by
                // 40.
                if (fw == 1 && fh == 1)
                    hitRect = Rect(29, 5, 27, 38);
                else if ((fw == 2 && fh == 2) || (fw == 3 && fh == 2))
                    hitRect = Rect(W / 2 - W / 6.6f, H / 2 - H / 4 - 7, W / 3.3f, H / 2);
                else if (fw == 3 && fh == 3)
                    hitRect = Rect(W / 2 - W / 7 + 12, H / 2 - H / 4 - 15, W / 3.5f, H / 2);
            } else if (level && originCell) {
                const Vector2 p = level->GridToScreen(originCell->x + fw / 2.0f, originCell->y + fh / 2.0f);
                hitRect = Rect(p.x - rect.x - 16, p.y - rect.y - 44, 38, 53);
            }
        }
    }

    // A type's own mask takes precedence over the picture shown.
    Bitmap* maskSource = info && info->mask ? info->mask : image;
    // The building owns its mask and replaces it on every call. It stays null if there is neither
    // mask nor image.
    delete hitMask;
    hitMask = nullptr;
    if (maskSource) {
        hitMask = new Image();
        maskSource->CopyImage(*hitMask);
    }
}

// Gives a point on the ellipse inside the hit rectangle, in the same coordinates as rect. The
// angle is in degrees: 0 is the top, 90 the left and 180 the bottom, as y grows downwards.
Vector2 Building::GetAnchorPoint(float angle)
{
    const float cx = hitRect.x + hitRect.width / 2 + rect.x;
    const float cy = hitRect.y + hitRect.height / 2 + rect.y;
    const float radians = (angle + 90.0f) * 3.14159265f / 180.0f;
    Vector2 e(cx + std::cos(radians) * hitRect.width * 0.5f, cy - std::sin(radians) * hitRect.height * 0.5f);
    // Only the top point is moved. An icon or an open button lifts it by 35 pixels and takes
    // precedence over the waiting site, whose point lies 40 above the footprint's centre.
    if (angle == 0 && (activityIcon != 0 || (actionButton && actionButton->popupPhase > 0)))
        e.y -= 35;
    else if (angle == 0 && IsWaitingSite() && level && originCell) {
        e = level->GridToScreen(originCell->x + footprintWidth / 2.0f, originCell->y + footprintHeight / 2.0f);
        e.y -= 40;
    }
    return e;
}

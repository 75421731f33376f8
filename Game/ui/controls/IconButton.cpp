/*
 * A check box built on a push button. A click flips the inherited down flag, and drawing turns
 * that flag and the hover state into one of four pictures, faded by alpha and scaled about a pivot
 * when the scale is not 1.
 */
#include "Game/ui/controls/IconButton.h"

#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Game/app/ResourceCatalog.h"

ZV_IMPLEMENT_CLASS(IconButton, PushButton)

namespace {

constexpr float BoxWidth = 42;
constexpr float BoxHeight = 45;
const Rect BoxHitRect(6, 6, 35, 35);

// The index adds 1 for ticked and 2 for hovered, so the array order matters: ticked and hovered
// gives 3, the last picture.
Bitmap* BoxImage(bool ticked, bool hovered)
{
    Bitmap* const images[4] = {ImgCheckBoxNormal, ImgCheckBoxChecked, ImgCheckBoxNormalOver, ImgCheckBoxCheckedOver};
    return images[(ticked ? 1 : 0) + (hovered ? 2 : 0)];
}

} // namespace

IconButton::IconButton(int buttonId, ButtonListener* buttonListener) : PushButton(buttonId, buttonListener)
{
    SetSize(BoxWidth, BoxHeight);
    hasHitRect = true;
    hitRect = BoxHitRect;
}

void IconButton::Click()
{
    // The flip comes before the base call, so a listener told of the click already reads the new
    // state.
    down = !down;
    PushButton::Click();
}

void IconButton::OnDraw(Canvas& canvas)
{
    const bool scaled = scale != 1.0f;
    if (scaled) {
        canvas.PushState();
        canvas.ScaleAbout(scale, scale, scalePivot.x, scalePivot.y);
    }
    canvas.DrawImageColored(BoxImage(down, hovered), 0, 0, Color32(255, 255, 255, static_cast<int>(alpha * 255)));
    if (scaled)
        canvas.PopState();
}

/*
 * Draws a clickable button in one of four looks and answers the mouse with sounds and a cursor
 * change. The SetImage family fills two arrays indexed by visual state, one of images and one of
 * source rectangles; OnDraw asks GetVisualState for the index and draws that entry with the
 * caption on top. Click handling stays in ButtonBase, which the overrides here call and extend.
 * Sounds and cursor go through the application object and are skipped while there is none.
 */
#include "Game/ui/controls/PushButton.h"

#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/gui/Font.h"
#include "Engine/runtime/gui/Label.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Game/app/MyGameApp.h"
#include "Game/app/ResourceCatalog.h"

ZV_IMPLEMENT_CLASS(PushButton, ButtonBase)

namespace {

constexpr int LeftButton = 1;
constexpr float DefaultWidth = 100;
constexpr float DefaultHeight = 25;
constexpr int CursorStandard = 1;
constexpr int CursorOver = 3;

void Play(Sound* sound)
{
    if (MyGameApp* app = MyGameApp::Instance)
        app->PlaySound(sound);
}

void ShowCursorKind(int kind)
{
    if (MyGameApp* app = MyGameApp::Instance)
        app->SetCursor(kind);
}

// Truncates rather than rounds: alpha 0.5 of 255 gives 127. Nothing is clamped here, so alpha is
// expected to lie within 0 to 1.
int AlphaByte(float alpha, int full)
{
    return static_cast<int>(alpha * static_cast<float>(full));
}

} // namespace

PushButton::PushButton(int buttonId, ButtonListener* buttonListener) : ButtonBase(buttonId, buttonListener)
{
    for (Color32& color : textColors)
        color = Color32(255, 255, 255, 255);
    SetImage(nullptr, false);
}

void PushButton::SetImage(Bitmap* image, bool fourFrameStrip)
{
    float width = DefaultWidth;
    float height = DefaultHeight;
    if (image) {
        width = static_cast<float>(image->GetWidth());
        height = static_cast<float>(image->GetHeight());
    }
    const bool strip = fourFrameStrip && image;
    // Integer division: an image 130 high gives frames of 32 with tops at 0, 32, 64 and 96, and
    // the last two rows stay unused.
    if (strip)
        height = static_cast<float>(image->GetHeight() / 4);
    for (int state = 0; state < ButtonStateCount; ++state) {
        images[state] = image;
        const float top = strip ? height * static_cast<float>(state) : 0.0f;
        sourceRects[state] = Rect(0, top, width, height);
    }
    SetSize(width, height);
}

// Only the normal slot holds the image; OnDraw falls back to it for the other states, so the
// source rectangles alone make the looks differ. With a first frame at y 0 and 40 high, pressed is
// cut at 40, disabled at 80 and hover at 120, or at 80 with threeFrames.
void PushButton::SetImageStrip(Bitmap* image, const Rect& firstFrame, bool threeFrames)
{
    images[0] = image;
    for (int state = 1; state < ButtonStateCount; ++state)
        images[state] = nullptr;
    const int hoverFrame = threeFrames ? ButtonStateDisabled : ButtonStateHover;
    const int frames[ButtonStateCount] = {0, 1, 2, hoverFrame};
    for (int state = 0; state < ButtonStateCount; ++state) {
        sourceRects[state] = firstFrame;
        sourceRects[state].y += firstFrame.height * static_cast<float>(frames[state]);
    }
    if (image)
        SetSize(firstFrame.width, firstFrame.height);
}

void PushButton::SetImages(Bitmap* const stateImages[ButtonStateCount], const Rect& source)
{
    for (int state = 0; state < ButtonStateCount; ++state) {
        images[state] = stateImages[state];
        sourceRects[state] = source;
    }
    if (images[0])
        SetSize(source.width, source.height);
}

void PushButton::SetImagesFullSize(Bitmap* const stateImages[ButtonStateCount])
{
    Rect source;
    // Without a normal image the source keeps its default value, and SetImages then leaves the
    // button's size alone.
    if (Bitmap* first = stateImages[0])
        source = Rect(0, 0, static_cast<float>(first->GetWidth()), static_cast<float>(first->GetHeight()));
    SetImages(stateImages, source);
}

void PushButton::SetCaption(const WString& text, Font* font)
{
    caption = text;
    captionFont = font;
}

void PushButton::SetTextColor(Color32 color)
{
    for (Color32& entry : textColors)
        entry = color;
}

// The pivot is in the button's own coordinates, since OnDraw scales a picture that starts at 0, 0.
// HitTest ignores the scale.
void PushButton::SetScale(float newScale, const Vector2& pivot)
{
    scale = newScale;
    scalePivot = pivot;
}

void PushButton::SetDown(bool isDown)
{
    if (down == isDown)
        return;
    down = isDown;
    receivesMouse = !isDown;
    // receivesMouse is already off here, so the manager looks for the hovered widget with this
    // button out of the running.
    if (!receivesMouse && hovered && manager)
        manager->UpdateHover();
}

void PushButton::SetSize(float width, float height)
{
    ButtonBase::SetSize(width, height);
    // A hit rectangle that has a width is kept, so later size changes do not move or stretch it.
    if (hitRect.width <= 0)
        hitRect = Rect(0, 0, width, height);
}

bool PushButton::HitTest(float x, float y)
{
    if (hasHitRect)
        return hitRect.Contains(x, y);
    return ButtonBase::HitTest(x, y);
}

int PushButton::GetVisualState() const
{
    if (disabled)
        return ButtonStateDisabled;
    // Disabled was tested first and wins over a held or flashing button. A press dragged off the
    // button loses the pressed look until the pointer is back over it.
    if (down || pressFlash || (pressed && hovered))
        return ButtonStatePressed;
    if (hovered)
        return ButtonStateHover;
    return ButtonStateNormal;
}

void PushButton::Click()
{
    ButtonBase::Click();
    // Runs after the base click, so the button must still exist when ButtonBase::Click returns.
    OnHoverChanged(false);
}

void PushButton::OnMouseDown(float x, float y, int button)
{
    if (button == LeftButton) {
        if (!muted)
            Play(disabled ? SndClickDisabled : SndClick);
        pressFlash = true;
    }
    ButtonBase::OnMouseDown(x, y, button);
}

void PushButton::OnMouseEnter()
{
    if (!disabled && visible) {
        if (!muted)
            Play(SndMouseEnter);
        ShowCursorKind(CursorOver);
    }
    // Subclasses hear of the pointer even when the button is disabled or hidden; only the sound
    // and the cursor depend on that.
    OnHoverChanged(true);
}

void PushButton::OnMouseLeave()
{
    ButtonBase::OnMouseLeave();
    ShowCursorKind(CursorStandard);
    OnHoverChanged(false);
}

void PushButton::OnDraw(Canvas& canvas)
{
    const int state = GetVisualState();
    // Cleared after the state is read; the other way round a quick press would not show.
    pressFlash = false;
    const bool scaled = scale != 1.0f;
    if (scaled) {
        canvas.PushState();
        canvas.ScaleAbout(scale, scale, scalePivot.x, scalePivot.y);
    }
    Bitmap* image = images[state] ? images[state] : images[0];
    if (image)
        canvas.DrawImageRectColored(image, sourceRects[state], Rect(0, 0, rect.width, rect.height),
                                    Color32(255, 255, 255, AlphaByte(alpha, 255)));
    if (!caption.IsEmpty() && captionFont) {
        Rect area = Rect(0, 0, rect.width, rect.height);
        // The caption area is textRect if it has a width, else hitRect if that is in use, else the
        // whole button.
        if (textRect.width != 0)
            area = textRect;
        else if (hasHitRect)
            area = hitRect;
        captionFont->DrawTextInRect(&canvas, caption, area, Color32(textColors[state], AlphaByte(alpha, 255)),
                                    AlignCenter, 0);
    }
    if (scaled)
        canvas.PopState();
}

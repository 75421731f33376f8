/*
 * Draws a coloured veil whose opacity follows a clock, and tells a listener how far it has come.
 * FadeIn and FadeOut both go through Start, which resets the clock and attaches the widget if it
 * has no parent. OnUpdate then moves the clock, while OnDraw and DrawSideBorders take their colour
 * from GetVeilColor, so picture and borders stay in step.
 */
#include "Game/effects/ScreenFade.h"

#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Game/app/MyGameApp.h"

ZV_IMPLEMENT_CLASS(ScreenFade, Widget)

namespace {

constexpr float kDefaultWidth = 1024;
constexpr float kDefaultHeight = 768;

void Fill(Canvas& canvas, const Rect& area, Color32 veil)
{
    // Borders without width or height, as on a screen the picture fills, cost no draw call.
    if (area.width > 0 && area.height > 0)
        canvas.DrawImageRectColored(nullptr, Rect(), area, veil);
}

} // namespace

ScreenFade::ScreenFade(FadeListener* fadeListener) : listener(fadeListener)
{
    // Widgets have no size until they are given one; the veil covers the virtual screen.
    if (MyGameApp* app = MyGameApp::Instance)
        SetSize(static_cast<float>(app->GetVirtualWidth()), static_cast<float>(app->GetVirtualHeight()));
    else
        SetSize(kDefaultWidth, kDefaultHeight);
}

ScreenFade::~ScreenFade()
{
    if (parent)
        parent->RemoveChild(this);
    if (MyGameApp::Instance)
        MyGameApp::Instance->RemoveSideBorderPainter(this);
}

void ScreenFade::FadeIn(Color32 veil, float seconds, int value, bool removeAtEnd)
{
    Start(FadeModeIn, veil, seconds, value, removeAtEnd);
}

void ScreenFade::FadeOut(Color32 veil, float seconds, int value, bool removeAtEnd)
{
    Start(FadeModeOut, veil, seconds, value, removeAtEnd);
}

void ScreenFade::Start(int newMode, Color32 veil, float seconds, int value, bool removeAtEnd)
{
    mode = newMode;
    color = veil;
    duration = seconds;
    userValue = value;
    removeWhenDone = removeAtEnd;
    elapsed = 0;
    holdOneFrame = true;
    // A fade restarted while attached keeps its parent and its place among the siblings.
    if (parent)
        return;
    if (MyGameApp::Instance) {
        if (WidgetManager* root = MyGameApp::Instance->GetWidgetManager())
            root->AddChild(this);
    }
}

float ScreenFade::GetFraction() const
{
    return duration > 0 ? elapsed / duration : 1.0f;
}

Color32 ScreenFade::GetVeilColor() const
{
    // A veil with alpha 200, 0.5 s into a 2 s fade, has fraction 0.25: alpha 150 when fading in,
    // 50 when fading out.
    const float strength = mode == FadeModeIn ? 1.0f - GetFraction() : GetFraction();
    return Color32(color, static_cast<int>(static_cast<float>(color.a) * strength));
}

void ScreenFade::OnUpdate(float dt)
{
    elapsed += dt;
    if (elapsed > duration)
        elapsed = duration;
    if (listener)
        listener->OnFadeProgress(mode, userValue, dt, GetFraction());
    if (elapsed < duration)
        return;
    // The first update at full time only clears the flag and the next one finishes, so even a zero
    // duration takes two updates.
    if (holdOneFrame) {
        holdOneFrame = false;
        return;
    }
    // Detaching comes before the callback: a listener that starts the next fade from
    // OnFadeFinished would otherwise have it removed here.
    if (parent && removeWhenDone)
        parent->RemoveChild(this);
    if (listener)
        listener->OnFadeFinished(mode, userValue);
}

void ScreenFade::OnDraw(Canvas& canvas)
{
    if (!manager)
        return;
    Fill(canvas, Rect(0, 0, manager->rect.width, manager->rect.height), GetVeilColor());
}

void ScreenFade::OnAttached()
{
    if (MyGameApp::Instance)
        MyGameApp::Instance->AddSideBorderPainter(this);
}

void ScreenFade::OnDetached()
{
    if (MyGameApp::Instance)
        MyGameApp::Instance->RemoveSideBorderPainter(this);
}

void ScreenFade::DrawSideBorders(Canvas& canvas, const IntRect& left, const IntRect& right)
{
    const Color32 veil = GetVeilColor();
    Fill(canvas, Rect(left), veil);
    Fill(canvas, Rect(right), veil);
}

/*
 * Animates and draws the button of one goal in the goals panel. Apart from the blink, each
 * animation advances only while the panel is in the state that belongs to it, so the panel decides
 * when widgets appear, move, complete or reopen, and a widget without a panel stands still.
 * Updating only moves timers and phases; drawing turns them into alphas, scales and colour
 * effects. The two meet in shared thresholds, such as 1, 2.4 and 3 for the appearance, which must
 * be changed together.
 */
#include "Game/ui/hud/GoalWidget.h"

#include "Engine/foundation/MathUtils.h"
#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/graphics/GraphicsInterface.h"
#include "Engine/runtime/gui/Font.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Game/app/Formatting.h"
#include "Game/app/MyGameApp.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/effects/ParticleEmitter.h"
#include "Game/goals/Goal.h"
#include "Game/level/LevelScreen.h"
#include "Game/ui/hud/GoalsPanel.h"

#include <algorithm>
#include <cmath>

ZV_IMPLEMENT_CLASS(GoalWidget, Widget)

namespace {

constexpr float Pi = 3.14159265f;
// Widgets that pop in this early in a level stay silent.
constexpr float QuietAppearTime = 5;
constexpr int ProgressEmitterKind = 15;
constexpr int CompletionEmitterKind = 8;

uint8_t Byte(float value)
{
    return static_cast<uint8_t>(std::clamp(static_cast<int>(value), 0, 255));
}

// Without a goal or its level the age is 0, which counts as early, so UpdateAppear plays no sound.
float LevelAge(const Goal* goal)
{
    return goal && goal->level ? goal->level->secondClock : 0.0f;
}

bool TouchMode(const Widget& widget)
{
    return widget.GetManager() && widget.GetManager()->IsTouchMode();
}

ParticleEmitter* MakeEmitter(GoalWidget& widget, int kind)
{
    ParticleEmitter* emitter = new ParticleEmitter(kind, nullptr);
    emitter->SetPosition(GoalWidget::Width / 2, GoalWidget::Height / 2 - 5);
    widget.AddChild(emitter);
    return emitter;
}

} // namespace

GoalWidget::GoalWidget(Goal* goal) : goal(goal)
{
    SetSize(Width, Height);
    progressEmitter = MakeEmitter(*this, ProgressEmitterKind);
    completionEmitter = MakeEmitter(*this, CompletionEmitterKind);
}

GoalWidget::~GoalWidget()
{
    // The widget owns both emitters. Each is taken out of the children before it is deleted, so
    // the child list is not left with a dead pointer.
    for (ParticleEmitter* emitter : {progressEmitter, completionEmitter}) {
        RemoveChild(emitter);
        delete emitter;
    }
}

bool GoalWidget::PanelIs(int state) const
{
    return panel && panel->state == state;
}

void GoalWidget::MoveToSlot()
{
    SetPosition(SlotSpacing * static_cast<float>(slot), 0);
}

void GoalWidget::OnUpdate(float dt)
{
    if (bounceTimer > 0 && PanelIs(GoalsPanelCompleting))
        bounceTimer = std::max(0.0f, bounceTimer - 2 * dt);
    if (blinkTimer > 0)
        blinkTimer = std::max(0.0f, blinkTimer - dt);
    // The tick waits until the bouncing is over, then fades in over two thirds of a second; a goal
    // that is open again fades it out at the same rate.
    if (completed && completedFade < 1 && bounceTimer <= 0 && PanelIs(GoalsPanelCompleting))
        completedFade = std::min(1.0f, completedFade + 1.5f * dt);
    else if (!completed && completedFade > 0 && PanelIs(GoalsPanelReopening))
        completedFade = std::max(0.0f, completedFade - 1.5f * dt);
    // The widget fades out in its old slot for half a second, jumps only once it is invisible, and
    // fades in at the new place from the next update on.
    if (targetSlot != slot && PanelIs(GoalsPanelMoving)) {
        moveAlpha -= 2 * dt;
        if (moveAlpha <= 0) {
            moveAlpha = 0;
            slot = targetSlot;
            MoveToSlot();
        }
    } else if (moveAlpha < 1 && targetSlot == slot && PanelIs(GoalsPanelMoving)) {
        moveAlpha = std::min(1.0f, moveAlpha + 2 * dt);
    }
    if (placed && PanelIs(GoalsPanelAppearing))
        UpdateAppear(dt);
    // Hovering has the last word here: a value set by the mouse handlers lasts until the next
    // update.
    if (goal)
        goal->widgetPressed = hovered;
}

// Three stages share one number: up to 1 the background fades in, up to 2.4 the icon pops, up to 3
// the texts fade in. The middle stage works on the phase less 1, with the same turning point of
// 1.2 as OnDraw. At 3 no branch applies and the widget is at rest.
void GoalWidget::UpdateAppear(float dt)
{
    if (appearPhase < 1) {
        appearPhase += 2 * dt;
    } else if (appearPhase < 2.4f) {
        float p = appearPhase - 1;
        AdvancePopupPhase(p, 1.2f, true, 2 * dt);
        appearPhase = p + 1;
    } else if (appearPhase < 3) {
        appearPhase += 1.5f * dt;
        // The flag is set even for an invisible goal that makes no sound, so the question is
        // settled once the level is old enough.
        if (!newSoundPlayed && LevelAge(goal) > QuietAppearTime) {
            if (goal && !goal->invisible && MyGameApp::Instance)
                MyGameApp::Instance->PlaySound(SndGoalNew);
            newSoundPlayed = true;
        }
        appearPhase = std::min(appearPhase, 3.0f);
    }
}

void GoalWidget::OnMouseEnter()
{
    if (MyGameApp::Instance)
        MyGameApp::Instance->PlaySound(SndMouseEnter);
}

void GoalWidget::OnMouseDown(float /*x*/, float /*y*/, int /*button*/)
{
    if (!TouchMode(*this))
        return;
    pressed = true;
    if (goal)
        goal->widgetPressed = true;
}

void GoalWidget::OnMouseUp(float /*x*/, float /*y*/, int /*button*/)
{
    if (!TouchMode(*this))
        return;
    pressed = false;
    if (goal)
        goal->widgetPressed = false;
}

// Leaving counts as a release, so a touch that slides off the widget does not stay pressed.
void GoalWidget::OnMouseLeave()
{
    OnMouseUp(0, 0, 1);
}

void GoalWidget::Blink()
{
    if (GetManager() && !completed)
        blinkTimer = 2;
}

// A move overrides the stages of the appearance. In the icon stage, phase 2.2 gives the largest
// pop of 1.2 and 2.3 gives 1.1, settling at 1. In the text stage 1.666 stretches the last 0.6 to
// full alpha: phase 2.7 gives about 127.
void GoalWidget::OnDraw(Canvas& canvas)
{
    int background = 255;
    int iconAlpha = 255;
    int textAlpha = 255;
    float pop = 1;
    if (moveAlpha < 1) {
        background = iconAlpha = textAlpha = static_cast<int>(moveAlpha * 255);
    } else if (appearPhase < 1) {
        background = static_cast<int>(appearPhase * 255);
        iconAlpha = textAlpha = 0;
    } else if (appearPhase < 2.4f) {
        const float p = appearPhase - 1;
        iconAlpha = static_cast<int>(std::min(p, 1.0f) * 255);
        textAlpha = 0;
        pop = p <= 1.2f ? p : 2.4f - p;
    } else if (appearPhase < 3) {
        textAlpha = static_cast<int>((appearPhase - 2.4f) * 1.666f * 255);
    }
    canvas.PushState();
    // Each whole unit of the timer is one swell to 1.1 and back. The sine is 0 at both ends, so
    // successive swells join without a jump.
    if (bounceTimer > 0) {
        const float s = 1 + 0.1f * std::sin((bounceTimer - std::trunc(bounceTimer)) * Pi);
        canvas.ScaleAbout(s, s, Width / 2, Height / 2);
    }
    // Only one effect applies at a time: the dimming of a completed goal wins over hovering, and
    // hovering over the blink.
    if (completedFade > 0) {
        const uint8_t g = Byte(255 - 100 * completedFade);
        canvas.SetColorEffect(COLOR_EFFECT_MULTIPLY);
        canvas.SetEffectColor(Color32(g, g, g, 255));
    } else if (hovered) {
        canvas.SetColorEffect(COLOR_EFFECT_ADD);
        canvas.SetEffectColor(Color32(50, 50, 50, 255));
    } else if (blinkTimer > 0) {
        float s = 0;
        float c = 0;
        // One flash per second, dark at both ends: with 2 left the cosine is 1 and adds 0, with
        // 1.5 left it is -1 and adds 50.
        SinCosDeg(static_cast<int>(blinkTimer * 360), s, c);
        const uint8_t e = Byte((1 - (c + 1) / 2) * 50);
        canvas.SetColorEffect(COLOR_EFFECT_ADD);
        canvas.SetEffectColor(Color32(e, e, e, 255));
    }
    canvas.DrawImageColored(ResHud.goalButton, -1, -4, Color32(255, 255, 255, Byte(static_cast<float>(background))));
    DrawIcon(canvas, iconAlpha, pop);
    DrawDecorations(canvas, textAlpha);
    DrawTexts(canvas, textAlpha);
    // The tick keeps its own colours.
    canvas.SetColorEffect(COLOR_EFFECT_NONE);
    DrawTick(canvas, textAlpha);
    canvas.PopState();
}

// One factor serves both axes, so the icon keeps its proportions; it only ever shrinks to fit, and
// the pop multiplies on top.
void GoalWidget::DrawIcon(Canvas& canvas, int alpha, float pop) const
{
    if (!icon || icon->GetWidth() <= 0 || icon->GetHeight() <= 0)
        return;
    const float w = static_cast<float>(icon->GetWidth());
    const float h = static_cast<float>(icon->GetHeight());
    float fit = 1;
    if (w > Width - 6)
        fit = (Width - 6) / w;
    if (h > Height - 26)
        fit = std::min(fit, (Height - 26) / h);
    const float cx = std::trunc(Width / 2);
    const float cy = std::trunc((Height - 20) / 2);
    canvas.PushState();
    canvas.ScaleAbout(fit * pop, fit * pop, cx, cy);
    canvas.DrawImageColored(icon, cx - w / 2, cy - h / 2, Color32(255, 255, 255, Byte(static_cast<float>(alpha))));
    canvas.PopState();
}

void GoalWidget::DrawDecorations(Canvas& canvas, int textAlpha) const
{
    const Color32 tint(255, 255, 255, Byte(static_cast<float>(textAlpha)));
    if (actionIconColumn >= 0 && ImgActionIcons) {
        canvas.PushState();
        // Column 2 of row 1 is read from (120, 120). Scaling by 0.7 about (12, 5) brings the 60 px
        // cell down to 42 px, with its corner near (-7, -13).
        canvas.ScaleAbout(0.7f, 0.7f, 12, 5);
        canvas.DrawImageRectColored(ImgActionIcons,
                                    Rect(60.0f * static_cast<float>(actionIconColumn),
                                         120.0f * static_cast<float>(actionIconRow), 60, 60),
                                    Rect(-15, -21, 60, 60), tint);
        canvas.PopState();
    }
    for (int i = 0; i < stars; ++i)
        canvas.DrawImageColored(ResHud.goalStar, 71 + 11.0f * static_cast<float>(i), -11, tint);
    if (badge > 0) {
        Bitmap* sign = badge == 1 ? ResInGame.happinessSign1 : ResInGame.happinessSign2;
        if (sign) {
            canvas.PushState();
            canvas.ScaleAbout(0.7f, 0.7f, 101, 20);
            canvas.DrawImageColored(sign, 101 - sign->GetWidth() / 2.0f, 20 - sign->GetHeight() / 2.0f, tint);
            canvas.PopState();
        }
    }
}

void GoalWidget::DrawTexts(Canvas& canvas, int textAlpha) const
{
    if (!FontGoal)
        return;
    const Color32 colour = completed ? Color32(109, 203, 26, Byte(static_cast<float>(textAlpha)))
                                     : Color32(255, 255, 255, Byte(static_cast<float>(textAlpha)));
    // Goal texts come from translators: drawn as they stand, cut to their place on the widget.
    const auto draw = [&](FittedText& cache, const WString& shown, const Rect& rect, int flags) {
        if (shown.IsEmpty())
            return;
        // Fitting measures the text again and again, so the result is kept until the text or the
        // font changes. The rectangle is not compared, so a cache must stay with one size.
        if (cache.font != FontGoal || !(cache.source == shown)) {
            cache.source = shown;
            cache.font = FontGoal;
            cache.fitted = FitTextToRect(*FontGoal, shown, rect);
        }
        FontGoal->DrawTextInRect(&canvas, cache.fitted, rect, colour, flags, 0);
    };
    // Both places of the text are the same size, so one fitting serves either.
    if (description.IsEmpty()) {
        draw(fittedText, text, Rect(3, 57, 104, 26), 11);
        return;
    }
    draw(fittedText, text, Rect(3, 46, 104, 26), 11);
    draw(fittedDescription, description, Rect(3, 68, 104, 13), 15);
}

// The first line is kept however low the rectangle is. With a line height of 12 and a spacing of
// 1, a height of 26 takes two lines, as 13 + 12 fits and 26 + 12 does not. A kept line that is
// still too wide, such as one long word, loses characters from its end.
WString FitTextToRect(const Font& font, const WString& text, const Rect& rect)
{
    const int maxWidth = static_cast<int>(rect.width);
    Array<TextLine> lines;
    const int count = font.WrapText(text.CStr(), maxWidth, lines);
    const int step = font.GetLineHeight() + font.GetVSpacing();
    int kept = 1;
    while (kept < count && step > 0 && kept * step + font.GetLineHeight() <= rect.height)
        ++kept;
    bool cut = kept < count;
    WString fitted;
    for (int i = 0; i < std::min(kept, count); ++i) {
        int length = lines[i].length;
        while (length > 0 && font.MeasureText(lines[i].start, length) > maxWidth)
            --length;
        cut = cut || length < lines[i].length;
        if (i > 0)
            fitted += u'\n';
        fitted += WString(lines[i].start, static_cast<size_t>(length));
    }
    // An uncut text goes back as it came, with the separators that the wrapped lines leave out; an
    // empty one takes this way too.
    return cut ? fitted : text;
}

// The tick lands from four times its size: at a fade of 0.5 it is drawn at 2.5 and half opaque, at
// 1 in its own size.
void GoalWidget::DrawTick(Canvas& canvas, int textAlpha) const
{
    Bitmap* tick = ResInGame.packCheckMark;
    if (completedFade <= 0 || !tick)
        return;
    const float cx = std::trunc(Width / 2);
    const float cy = std::trunc(Height / 2);
    canvas.PushState();
    if (completedFade < 1) {
        const float s = 4 - 3 * completedFade;
        canvas.ScaleAbout(s, s, cx, cy);
    }
    canvas.DrawImageColored(tick, cx - tick->GetWidth() / 2.0f, cy - tick->GetHeight() / 2.0f,
                            Color32(255, 255, 255, Byte(static_cast<float>(textAlpha) * completedFade)));
    canvas.PopState();
}

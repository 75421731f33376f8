#pragma once
// One goal's button in the goals panel: its picture, short text and remaining count, popping in
// when the goal starts, turning green, bouncing and greying out under a tick when it is met,
// and gliding between slots. Hovering it makes the goal highlight its targets.

#include "Engine/foundation/WString.h"
#include "Engine/runtime/gui/Widget.h"

class Bitmap;
class Font;
class Goal;
class GoalsPanel;
class ParticleEmitter;

class GoalWidget : public Widget {
    ZV_DECLARE_CLASS(GoalWidget)

public:
    static constexpr float Width = 110;
    static constexpr float Height = 104;
    static constexpr float SlotSpacing = 120;
    // The stars a goal may show: a building is upgraded three times at most (a tower's four
    // rows), and three stars are what the widget's width holds beside its icon.
    static constexpr int MaxStars = 3;

    explicit GoalWidget(Goal* goal);
    // Removes and deletes both emitters.
    ~GoalWidget() override;

    void OnUpdate(float dt) override;
    void OnDraw(Canvas& canvas) override;
    void OnMouseEnter() override;
    // Touch screens only: a held widget shows its tooltip.
    void OnMouseDown(float x, float y, int button) override;
    void OnMouseUp(float x, float y, int button) override;
    void OnMouseLeave() override;
    // Two seconds of blinking, while shown and not completed.
    void Blink();
    // To (120 x slot, 0) in the panel.
    void MoveToSlot();

    bool completed = false;
    Bitmap* icon = nullptr;
    int actionIconColumn = -1;
    int actionIconRow = 0;
    int stars = 0;
    int badge = 0;
    WString text;
    WString description;
    Goal* goal;
    GoalsPanel* panel = nullptr;
    int slot = 0;
    int targetSlot = 0;
    ParticleEmitter* progressEmitter = nullptr;
    bool pressed = false;
    bool placed = false;
    float appearPhase = 0;
    float completedFade = 0;
    float moveAlpha = 1;
    float bounceTimer = 0;
    float blinkTimer = 0;
    bool newSoundPlayed = false;
    ParticleEmitter* completionEmitter = nullptr;

private:
    // A text as last fitted to its place, fitted again only when the text or the font changes.
    struct FittedText {
        WString source;
        const Font* font = nullptr;
        WString fitted;
    };

    bool PanelIs(int state) const;
    void UpdateAppear(float dt);
    void DrawIcon(Canvas& canvas, int alpha, float pop) const;
    void DrawDecorations(Canvas& canvas, int textAlpha) const;
    void DrawTexts(Canvas& canvas, int textAlpha) const;
    void DrawTick(Canvas& canvas, int textAlpha) const;

    mutable FittedText fittedText;
    mutable FittedText fittedDescription;
};

// The text as it fits the rectangle in the font: the wrapped lines the rectangle's height holds
// (at least the first), each cut to its width; the text itself when all of it fits. Long
// translations thus stay on their widget.
WString FitTextToRect(const Font& font, const WString& text, const Rect& rect);

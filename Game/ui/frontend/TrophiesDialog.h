#pragma once
// The global map's window of the player's twelve trophies in a 4 x 3 grid, each an outline (not
// earned), silver or gold, and the tooltip that points at one: its description and the count
// the next level needs. The map's panel makes both once and opens the dialog from its Trophy
// button; the dialog's OK button closes it.

#include "Engine/foundation/Rect.h"
#include "Engine/foundation/WString.h"
#include "Engine/runtime/gui/ButtonListener.h"
#include "Engine/runtime/gui/Widget.h"

class AnimationSequence;
class PushButton;

class TrophyTooltip : public Widget, public ButtonListener {
public:
    TrophyTooltip();

    // Trophies 0..11 only; the text follows the player's level of the trophy.
    void Show(int trophy);
    void Hide() { showing = false; }

    void OnAttached() override;
    void OnUpdate(float dt) override;
    void OnDraw(Canvas& canvas) override;

    WString title;
    WString text;
    Rect titleRect;
    Rect textRect;
    Rect panelRect;
    bool showing = false;
    float alpha = 0;
    int trophy = -1;
};

class TrophiesDialog : public Widget, public ButtonListener {
public:
    static constexpr int Columns = 4;
    static constexpr int Rows = 3;

    TrophiesDialog();
    ~TrophiesDialog() override;

    void Show();
    // The map takes the mouse again.
    void Hide();
    // The trophy whose cell holds the point (dialog coordinates) and that cell; -1 for none.
    static int HitTrophy(float x, float y, Rect& cell);

    // Scaled by the pop-up phase about the screen's centre.
    void Draw(Canvas& canvas) override;
    void OnUpdate(float dt) override;
    void OnDraw(Canvas& canvas) override;
    void OnAttached() override;
    void OnDetached() override;
    // Only the dialog's picture takes the mouse: the Trophy button that closes it stays in reach.
    bool HitTest(float x, float y) override;
    void OnMouseMove(float x, float y) override;
    void OnMouseDown(float x, float y, int button) override;
    void OnMouseUp(float x, float y, int button) override;
    void OnMouseLeave() override;
    using ButtonListener::OnClick;
    void OnClick(int id) override;

    bool showing = false;
    PushButton* okButton;  // owned
    TrophyTooltip* tooltip;  // owned
    float phase = 0.2f;
    int hovered = -1;
    Rect hoveredCell;
    AnimationSequence* outline = nullptr;
    AnimationSequence* goldNormal = nullptr;
    AnimationSequence* goldOver = nullptr;
    AnimationSequence* silverNormal = nullptr;
    AnimationSequence* silverOver = nullptr;

private:
    // The pointer is over the trophy (or none): the tooltip follows it.
    void Point(float x, float y, bool touch);
    void HideTooltip();
    Rect PictureRect() const;
    bool TouchScreen() const;
};

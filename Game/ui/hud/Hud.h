#pragma once
// The in-level HUD above the level: resource counters, day dial, expert bar and star, the goals
// panel, the menu button, five tooltip areas and, with developer keys, the game-speed and
// debug buttons. It is a child of the GUI root, so it updates and draws while the level is
// paused, with the unscaled frame time; it slides its strips away while a script pauses the
// level, launches the spark trails that carry goal progress to the panel and paints its wide
// pieces into the side borders.

#include "Engine/foundation/Array.h"
#include "Engine/foundation/Rect.h"
#include "Engine/foundation/Vector2.h"
#include "Engine/foundation/WString.h"
#include "Engine/runtime/gui/ButtonListener.h"
#include "Engine/runtime/gui/Widget.h"
#include "Game/app/SideBorderPainter.h"

class Bitmap;
class Goal;
class GoalsPanel;
class LevelScreen;
class PushButton;
class SparkTrail;

class Hud : public Widget, public ButtonListener, public SideBorderPainter {
    ZV_DECLARE_CLASS(Hud)

public:
    static constexpr int TipCount = 5;
    static constexpr int SpeedButtonCount = 4;
    // Button ids: 0..4 the tip areas, then these.
    enum ButtonId { MenuButtonId = 5, FirstSpeedButtonId = 6, DebugButtonId = 10 };
    // Where the flying icons land: the panel's slots seen from the HUD. The step is wider than
    // the widgets' own spacing of 120, so icons for later slots land a little to the right.
    static constexpr float IconTargetX = 722;
    static constexpr float IconTargetStep = 127;
    static constexpr float IconTargetY = 713;

    explicit Hud(LevelScreen* level);
    // The buttons, the panel and trails that never flew: a flying trail deletes itself.
    ~Hud() override;

    void OnAttached() override;
    // Detaches the children and leaves the painter list; trails still in flight are handed to
    // deferred deletion, since without the level's tick nobody would end them.
    void OnDetached() override;
    void OnUpdate(float dt) override;
    void OnDraw(Canvas& canvas) override;
    void DrawSideBorders(Canvas& canvas, const IntRect& left, const IntRect& right) override;

    using ButtonListener::OnButtonDown;
    using ButtonListener::OnButtonUp;
    using ButtonListener::OnClick;
    void OnClick(ButtonBase* button) override;
    void OnButtonDown(int id) override;
    void OnButtonUp(int id) override;

    // The speed button of that index (0..3) as if clicked; other indices do nothing.
    void ClickButton(int index);
    // A spark trail from the first point to the second, tagged with the goal.
    void FlyGoalIcon(float x0, float y0, float x1, float y1, Goal* goal);
    // Whether a goal icon is flying to the goals panel: the goal's, or any for null.
    bool IsGoalIconFlying(const Goal* goal) const;
    // What tooltip 0..4 says: the area's text, with the daily production for the counters.
    WString TipText(int index) const;
    // A landed trail drops its first entry from the list.
    void ForgetFlight(SparkTrail* trail);

    // Wood and food, in drawing order; every HUD rebuilds it.
    static Array<int> counterTypes;

    LevelScreen* level;
    GoalsPanel* goalsPanel = nullptr;
    Array<SparkTrail*> flyingIcons;
    PushButton* debugButton = nullptr;
    PushButton* speedButtons[SpeedButtonCount] = {};
    PushButton* menuButton = nullptr;
    Array<bool> counterShown;
    Rect tipAreas[TipCount];
    PushButton* tipButtons[TipCount] = {};
    float tipAlpha[TipCount] = {};
    // The tooltip is wanted: the mouse is over its area, or the area is held.
    bool tipShown[TipCount] = {};
    // 0..1: how far the black borders have slid in.
    float barsAmount = 0;
    // 0 the strips in place, 1 pushed off; the HUD slides in as the level starts.
    float slide = 1;
    float starClock = 0;
    float sparkleTimer = 10;
    Vector2 sparklePoint;
    float glowTimer = 10;

private:
    // The script's pause or the developers' hide flag.
    bool StripsAway() const;
    void UpdateTips(float dt);
    void LayOut();
    void SetGameSpeed(int id);
    void DrawBorders(Canvas& canvas) const;
    void DrawTopStrip(Canvas& canvas);
    void DrawGoldCounter(Canvas& canvas) const;
    void DrawCounters(Canvas& canvas);
    void DrawDayDial(Canvas& canvas) const;
    void DrawExpertBar(Canvas& canvas) const;
    void DrawExpertStar(Canvas& canvas) const;
    void DrawInfoBubbles(Canvas& canvas) const;
    void DrawTooltips(Canvas& canvas) const;
    void DrawResourceCounter(Canvas& canvas, float x, float y, Bitmap* icon, int amount, float scale) const;
    // The "+N" under a counter, right-aligned to x.
    static void DrawChange(Canvas& canvas, float right, float y, int change, float timer);
};

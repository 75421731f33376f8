/*
 * Draws the display laid over a level and routes its buttons. OnUpdate advances the timers, the
 * tooltip fades and a slide amount between 0 and 1; LayOut and the drawing methods both read that
 * amount, so the buttons and the painted strips leave the screen together. Amounts, flashes and
 * times are read from the level at each draw. The buttons and the goals panel are made in the
 * constructor, enter the widget tree in OnAttached, leave it in OnDetached and are deleted in the
 * destructor. The goals panel consults the list of flying icons here before it lets a goal
 * complete.
 */
#include "Game/ui/hud/Hud.h"

#include "Engine/foundation/LocalizedText.h"
#include "Engine/foundation/MathUtils.h"
#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/graphics/GraphicsInterface.h"
#include "Engine/runtime/gui/Font.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Game/app/Balance.h"
#include "Game/app/Formatting.h"
#include "Game/app/MyGameApp.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/app/UiTextTable.h"
#include "Game/effects/SparkTrail.h"
#include "Game/goals/ResourceTypes.h"
#include "Game/level/LevelEntity.h"
#include "Game/level/LevelScreen.h"
#include "Game/ui/controls/DialogPopup.h"
#include "Game/ui/controls/PushButton.h"
#include "Game/ui/globalmap/GlobalMapHudPanel.h"
#include "Game/ui/globalmap/GlobalMapScreen.h"
#include "Game/ui/hud/GoalsPanel.h"

#include <algorithm>
#include <cmath>

ZV_IMPLEMENT_CLASS(Hud, Widget)

Array<int> Hud::counterTypes;

namespace {

constexpr float TipFadeSpeed = 6;
constexpr float TopSlide = 150;
// The bottom strip rests at y 607, so this distance takes it to 777, just past the end of a screen
// 768 high.
constexpr float BottomSlide = 170;
// These numbers index the level's counters, flash timers and last changes as well as the panel
// icons.
constexpr int GoldType = 1;
constexpr int WoodType = 2;
constexpr int FoodType = 0;
const Color32 White(255, 255, 255, 255);

// Entries of the common UI texts.
constexpr int TextPerDay = 43;
constexpr int TextTipGold = 55;
constexpr int TextTipWood = 56;
constexpr int TextTipFood = 57;
constexpr int TextTipExpertTime = 58;
constexpr int TextTipExpertStar = 59;

// In the order gold, wood, food, expert bar, expert star. TipLooks, the tip button ids and the
// types in OnClick follow the same order, so they have to change together.
const Rect TipAreaRects[Hud::TipCount] = {
    {452, 0, 158, 47}, {692, 0, 126, 39}, {832, 0, 126, 39}, {0, 90, 32, 266}, {0, 0, 84, 85}};

MyGameApp* App()
{
    return MyGameApp::Instance;
}

bool CheatsEnabled()
{
    return App() && App()->productSettings.cheatsEnabled;
}

int Trunc(float value)
{
    return static_cast<int>(value);
}

uint8_t Byte(float value)
{
    return static_cast<uint8_t>(std::clamp(Trunc(value), 0, 255));
}

float SinDeg(int degrees)
{
    float s = 0;
    float c = 0;
    SinCosDeg(degrees, s, c);
    return s;
}

int ImageWidth(const Bitmap* image)
{
    return image ? image->GetWidth() : 0;
}

int ImageHeight(const Bitmap* image)
{
    return image ? image->GetHeight() : 0;
}

// The alpha of a gain's "+N": in over 0.3 s, held 1 s, out over 0.3 s; 0 when none shows.
float ChangeAlpha(float timer)
{
    // The timer is read as running down from 1.6. At 1.45 t is 0.15 and the alpha 127.5 on the way
    // in; at 0.15 t is 1.45 and the alpha is 127.5 again on the way out.
    const float t = 1.6f - timer;
    if (t <= 0)
        return 0;
    if (t < 0.3f)
        return t / 0.3f * 255;
    if (t < 1.3f)
        return 255;
    return std::max(0.0f, (1 - (t - 1.3f) / 0.3f) * 255);
}

// The flash drawn by adding grey, nothing at scale 1.
void SetFlash(Canvas& canvas, float scale)
{
    // A scale of 1.5 adds a grey of 100, and Byte holds anything below 1 at 0. The effect stays
    // set on the canvas, so callers wrap the call in PushState and PopState.
    const uint8_t c = Byte((scale - 1) * 200);
    canvas.SetColorEffect(COLOR_EFFECT_ADD);
    canvas.SetEffectColor(Color32(c, c, c, 255));
}

void DrawRightAligned(Canvas& canvas, Font* font, float right, float y, const WString& text, Color32 color)
{
    if (font)
        font->DrawText(&canvas, right - static_cast<float>(font->MeasureText(text)), y, text, color);
}

int LineHeight(const Font* font)
{
    return font ? font->GetLineHeight() : 0;
}

} // namespace

Hud::Hud(LevelScreen* level) : level(level)
{
    receivesMouse = false;
    if (App())
        SetSize(static_cast<float>(App()->GetVirtualWidth()), static_cast<float>(App()->GetVirtualHeight()));
    else
        SetSize(1024, 768);
    goalsPanel = new GoalsPanel(this);
    debugButton = new PushButton(DebugButtonId, this);
    debugButton->SetRect(505, 735, 40, 20);
    for (int i = 0; i < SpeedButtonCount; ++i) {
        speedButtons[i] = new PushButton(FirstSpeedButtonId + i, this);
        speedButtons[i]->SetRect(325 + 40.0f * static_cast<float>(i), 735 + BottomSlide, 40, 20);
    }
    menuButton = new PushButton(MenuButtonId, this);
    // The list is static and shared by all instances, so it is emptied first; otherwise each new
    // HUD would add the same types again.
    counterTypes.Clear();
    counterTypes.Add(WoodType);
    counterTypes.Add(FoodType);
    for (int i = 0; i < counterTypes.GetCount(); ++i)
        counterShown.Add(true);
    // A tip button's id is its tip index, which OnButtonDown and OnButtonUp rely on. The areas are
    // copied because OnAttached may blank some of them for this level.
    for (int i = 0; i < TipCount; ++i) {
        tipAreas[i] = TipAreaRects[i];
        PushButton* button = new PushButton(i, this);
        button->muted = true;
        button->SetRect(tipAreas[i].x, tipAreas[i].y, tipAreas[i].width, tipAreas[i].height);
        button->hasHitRect = true;
        // The hit rectangle is relative to the button, hence the origin at 0, 0.
        button->hitRect = Rect(0, 0, tipAreas[i].width, tipAreas[i].height);
        tipButtons[i] = button;
    }
}

Hud::~Hud()
{
    // The children are taken out undeleted, because each is deleted below through its own member.
    RemoveAllChildren(false, false);
    // Trails launched while the HUD was out of the tree never ticked, so they never ended.
    for (SparkTrail* trail : flyingIcons)
        delete trail;
    for (PushButton*& button : speedButtons)
        delete button;
    delete debugButton;
    delete menuButton;
    delete goalsPanel;
    for (PushButton*& button : tipButtons)
        delete button;
}

void Hud::OnAttached()
{
    if (App())
        App()->AddSideBorderPainter(this);
    WidgetManager* root = GetManager();
    const bool touch = root && root->IsTouchMode();
    // The overlay button is offered only on touch screens with cheats on.
    if (CheatsEnabled() && touch) {
        debugButton->ignoresInputFilter = true;
        debugButton->SetImageStrip(ResHud.gameSpeedButtons, Rect(0, 0, 40, 20), false);
        debugButton->SetRect(505, 735, 40, 20);
        AddChild(debugButton);
    }
    // Without an app the second speed button's setting stands in. A setting that SpeedOfSetting
    // does not know leaves the buttons and the level's speed as they are.
    const int setting = App() ? App()->gameSpeedIndex : 2;
    float speed = 1;
    const bool known = LevelScreen::SpeedOfSetting(setting, speed);
    for (int i = 0; i < SpeedButtonCount; ++i) {
        PushButton* button = speedButtons[i];
        button->ignoresInputFilter = true;
        button->SetImageStrip(ResHud.gameSpeedButtons, Rect(40.0f * static_cast<float>(i), 0, 40, 20), false);
        button->SetSize(40, 20);
        // Settings count from 1 while the buttons count from FirstSpeedButtonId, so the first
        // button stands for setting 1.
        if (known)
            button->SetDown(button->id == FirstSpeedButtonId - 1 + setting);
        if (CheatsEnabled())
            AddChild(button);
    }
    if (known && level)
        level->gameSpeed = speed;
    // A level without an expert time draws neither bar nor star, so their mouse areas shrink to
    // nothing off the screen.
    if (level && level->expertTime <= 0) {
        tipAreas[3] = Rect(-1, -1, 0, 0);
        tipAreas[4] = Rect(-1, -1, 0, 0);
    }
    // Looked up here rather than with the level, which may be made before the texts are read.
    menuButton->SetCaption(LocalizedText::Get("Hud.Button.Menu"), FontTrebuchetMSBold10);
    menuButton->SetImage(ResHud.menuButton, true);
    menuButton->hasHitRect = true;
    menuButton->hitRect = Rect(10, 4, 130, 38);
    menuButton->SetPosition(6, 713);
    AddChild(menuButton);
    for (PushButton* button : tipButtons)
        AddChild(button);
    AddChild(goalsPanel);
    goalsPanel->SetPosition(667, 670);
}

void Hud::OnDetached()
{
    RemoveAllChildren(false, false);
    // A trail lives on the level's tick, which it has just left: it would never land and
    // nobody else holds it.
    WidgetManager* root = App() ? App()->GetWidgetManager() : nullptr;
    for (SparkTrail* trail : flyingIcons) {
        if (root)
            root->DeleteLater(trail);
        else
            delete trail;
    }
    // Emptying the list also releases the completions that the goals panel holds back while an
    // icon flies.
    flyingIcons.Clear();
    if (App())
        App()->RemoveSideBorderPainter(this);
}

// While this is true, OnUpdate drives the strips out over one second; when it turns false they
// take a second to return.
bool Hud::StripsAway() const
{
    return (level && level->IsScriptPaused()) || (App() && App()->debugFlags.hudPanelsShown);
}

void Hud::OnUpdate(float dt)
{
    sparkleTimer += dt;
    // Negative time is the wait and 0 to 2 the show, so a two second sparkle comes every 12 to 17
    // seconds, each at a new point within 20 pixels of the star's centre on either axis.
    if (sparkleTimer > 2) {
        sparkleTimer = RandomFloat(-15, -10);
        sparklePoint = Vector2(26 + RandomFloat(-20, 20), 29 + RandomFloat(-20, 20));
    }
    // Works like the sparkle timer: two seconds of glow after a wait of 8 to 10.
    glowTimer += dt;
    if (glowTimer > 2)
        glowTimer = RandomFloat(-10, -8);
    starClock += dt;
    const bool away = StripsAway();
    barsAmount = away ? std::min(1.0f, barsAmount + dt) : std::max(0.0f, barsAmount - dt);
    slide = away ? std::min(1.0f, slide + dt) : std::max(0.0f, slide - dt);
    UpdateTips(dt);
    LayOut();
}

void Hud::UpdateTips(float dt)
{
    WidgetManager* root = GetManager();
    // With a mouse the flags are set anew on each update. On touch screens they keep what
    // OnButtonDown and OnButtonUp last wrote.
    if (root && !root->IsTouchMode()) {
        const IntPoint mouse = root->GetMousePosition();
        for (int i = 0; i < TipCount; ++i)
            tipShown[i] = tipAreas[i].Contains(mouse);
    }
    const bool paused = level && (level->IsPaused() || level->IsScriptPaused());
    for (int i = 0; i < TipCount; ++i) {
        if (tipShown[i] && tipAlpha[i] < 1 && !paused) {
            tipAlpha[i] = std::min(1.0f, tipAlpha[i] + TipFadeSpeed * dt);
        } else if (!tipShown[i] || paused) {
            // A pause fades the tips too and clears the flag at the end. A tip under the mouse
            // then comes back by itself after the pause, while on a touch screen it takes a new
            // press.
            tipAlpha[i] -= TipFadeSpeed * dt;
            if (tipAlpha[i] <= 0) {
                tipAlpha[i] = 0;
                tipShown[i] = false;
            }
        }
    }
}

// The resting places equal those set in OnAttached. At slide 1 the menu button goes from y 713 to
// 883 and the goals panel from 670 to 840.
void Hud::LayOut()
{
    for (int i = 0; i < SpeedButtonCount; ++i)
        speedButtons[i]->SetPosition(325 + 40.0f * static_cast<float>(i), 735 + BottomSlide * slide);
    menuButton->SetPosition(6, 713 + BottomSlide * slide);
    goalsPanel->SetPosition(667, 670 + BottomSlide * slide);
}

void Hud::OnClick(ButtonBase* button)
{
    if (!button)
        return;
    const int id = button->id;
    // The first three tip buttons double as cheats that add 500 of their resource; without cheats
    // a click on them does nothing here.
    if (id >= 0 && id <= 2) {
        if (CheatsEnabled() && level) {
            static const int types[3] = {GoldType, WoodType, FoodType};
            level->ChangeResources(ResourceSet(types[id], 500), nullptr, false);
        }
    } else if (id == MenuButtonId) {
        if (level)
            level->OpenGameMenu();
    } else if (id >= FirstSpeedButtonId && id < FirstSpeedButtonId + SpeedButtonCount) {
        SetGameSpeed(id);
    } else if (id == DebugButtonId) {
        if (App())
            App()->debugFlags.debugOverlay = !App()->debugFlags.debugOverlay;
    }
}

void Hud::SetGameSpeed(int id)
{
    // Turns the id back into a setting counted from 1. An unknown one returns before the level,
    // the app or the buttons change.
    const int setting = id - (FirstSpeedButtonId - 1);
    float speed = 1;
    if (!LevelScreen::SpeedOfSetting(setting, speed))
        return;
    if (level)
        level->gameSpeed = speed;
    // Kept in the app so that the next OnAttached, also that of a later HUD, picks up the same
    // speed.
    if (App())
        App()->gameSpeedIndex = setting;
    for (PushButton* button : speedButtons)
        button->SetDown(button->id == id);
}

void Hud::OnButtonDown(int id)
{
    // Other buttons report here too, so ids outside the tips are passed over.
    if (id >= 0 && id < TipCount)
        tipShown[id] = true;
}

void Hud::OnButtonUp(int id)
{
    if (id >= 0 && id < TipCount)
        tipShown[id] = false;
}

// Goes through OnClick like a real press, so it works even when the speed buttons are not in the
// tree.
void Hud::ClickButton(int index)
{
    if (index >= 0 && index < SpeedButtonCount)
        OnClick(speedButtons[index]);
}

void Hud::FlyGoalIcon(float x0, float y0, float x1, float y1, Goal* goal)
{
    SparkTrail* trail = new SparkTrail();
    // The flight takes whole pixels; fractions of the given points are cut off.
    trail->SetFlight(Trunc(x0), Trunc(y0), Trunc(x1), Trunc(y1));
    trail->Start();
    trail->goal = goal;
    AddChild(trail);
    // From here until ForgetFlight or OnDetached drops the entry, IsGoalIconFlying reports it and
    // no goal widget completes.
    flyingIcons.Add(trail);
}

bool Hud::IsGoalIconFlying(const Goal* goal) const
{
    // Null asks about any goal at all, which is how the goals panel calls it.
    if (!goal)
        return flyingIcons.GetCount() > 0;
    for (const SparkTrail* trail : flyingIcons) {
        if (trail->goal == goal)
            return true;
    }
    return false;
}

void Hud::ForgetFlight(SparkTrail* trail)
{
    // Drops the pointer without deleting the trail. A trail that is not in the list changes
    // nothing, and the loop stops at the removal because the later entries have shifted.
    for (int i = 0; i < flyingIcons.GetCount(); ++i) {
        if (flyingIcons[i] == trail) {
            flyingIcons.RemoveAt(i);
            return;
        }
    }
}

// --- Drawing ---------------------------------------------------------------------------------

void Hud::OnDraw(Canvas& canvas)
{
    // Painted from back to front: the black bars lie under the strips, and the tooltips come last
    // so that nothing drawn here covers them.
    DrawBorders(canvas);
    DrawTopStrip(canvas);
    DrawExpertBar(canvas);
    DrawExpertStar(canvas);
    canvas.PushState();
    canvas.Translate(0, BottomSlide * slide);
    canvas.DrawImageRect(ResHud.hud, Rect(0, 63, 1024, 162), Rect(0, 607, 1024, 162));
    canvas.PopState();
    DrawInfoBubbles(canvas);
    DrawTooltips(canvas);
}

void Hud::DrawBorders(Canvas& canvas) const
{
    // The amount also grows when only the debug flag sends the strips away; the test of
    // scriptPauseFlag keeps the bars out of that case.
    if (barsAmount <= 0 || !level || level->scriptPauseFlag == 0)
        return;
    const float h = Balance::DialogBlackBorderHeight;
    // The bars come in from outside the screen: at an amount of 0.25 a quarter of each shows, the
    // upper one starting at -0.75 of its height.
    FillBlack(canvas, Rect(0, -(1 - barsAmount) * h, rect.width, h), 255);
    FillBlack(canvas, Rect(0, rect.height - h * barsAmount, rect.width, h), 255);
}

void Hud::DrawTopStrip(Canvas& canvas)
{
    canvas.PushState();
    canvas.Translate(0, -TopSlide * slide);
    canvas.DrawImageRect(ResHud.hud, Rect(0, 0, 1024, 62), Rect(0, -1, 1024, 62));
    DrawGoldCounter(canvas);
    DrawCounters(canvas);
    DrawDayDial(canvas);
    canvas.PopState();
}

void Hud::DrawGoldCounter(Canvas& canvas) const
{
    if (!level)
        return;
    Bitmap* icon = ResInGame.panelIcons[GoldType];
    // The flash timer serves as the extra size, so the icon and the number shrink back to 1 as it
    // runs out.
    const float s = 1 + level->flashTimers[GoldType];
    canvas.PushState();
    SetFlash(canvas, s);
    canvas.ScaleAbout(s, s, 454 + ImageWidth(icon) / 2.0f, -3 + ImageHeight(icon) / 2.0f);
    canvas.DrawImage(icon, 454, -3);
    canvas.PopState();
    const WString amount(FormatGroupedInt(level->counters[GoldType].amount, true));
    const float width = FontResource ? static_cast<float>(FontResource->MeasureText(amount)) : 0;
    canvas.PushState();
    // Text is anchored at its right edge, so its middle is found from the measured width; scaling
    // about the edge would make the number swell to the left only.
    canvas.ScaleAbout(s, s, 589 - width / 2, 5 + LineHeight(FontResource) / 2.0f);
    DrawRightAligned(canvas, FontResource, 589, 5, amount, White);
    canvas.PopState();
    DrawChange(canvas, 589, 39, level->lastChanges[GoldType], level->changeTextTimers[GoldType]);
}

void Hud::DrawCounters(Canvas& canvas)
{
    if (!level)
        return;
    float x = 560;
    const float y = -7;
    for (int i = 0; i < counterTypes.GetCount(); ++i) {
        const int type = counterTypes[i];
        // Skipped only if amount and production are both 0 and the counter is not marked as shown.
        // The constructor marks them all, and drawing marks again, so a counter does not vanish
        // when its stock runs out. A skipped one leaves no gap, as x advances only for those
        // drawn: 700, then 840.
        if (level->counters[type].amount == 0 && level->productionTotals.GetAmount(type) == 0 && !counterShown[i])
            continue;
        counterShown[i] = true;
        x += 140;
        DrawResourceCounter(canvas, x, y, ResInGame.panelIcons[type], level->counters[type].amount,
                            1 + level->flashTimers[type]);
        DrawChange(canvas, x + 100, y + 42, level->lastChanges[type], level->changeTextTimers[type]);
    }
}

void Hud::DrawResourceCounter(Canvas& canvas, float x, float y, Bitmap* icon, int amount, float scale) const
{
    const WString text(FormatGroupedInt(amount, true));
    // Unlike the gold counter, these swell only if Balance::scaleResources allows it.
    const bool swell = scale > 1 && Balance::scaleResources;
    // Halved as whole numbers, so an icon of odd size still starts on a whole pixel offset.
    const float left = x + 19 - static_cast<float>(ImageWidth(icon) / 2);
    const float top = y + 24 - static_cast<float>(ImageHeight(icon) / 2);
    canvas.PushState();
    if (swell) {
        SetFlash(canvas, scale);
        canvas.ScaleAbout(scale, scale, x + 24, y + 24);
    }
    canvas.DrawImage(icon, left, top);
    canvas.PopState();
    canvas.PushState();
    if (swell) {
        const float width = FontResource ? static_cast<float>(FontResource->MeasureText(text)) : 0;
        canvas.ScaleAbout(scale, scale, x + 83 - width / 2, y + 12 + LineHeight(FontResource) / 2.0f);
    }
    DrawRightAligned(canvas, FontResource, x + 102, y + 10, text, White);
    canvas.PopState();
}

void Hud::DrawChange(Canvas& canvas, float right, float y, int change, float timer)
{
    const float alpha = ChangeAlpha(timer);
    if (alpha <= 0 || !FontGoal)
        return;
    char16_t buffer[32];
    if (FormatWideString(buffer, 32, u"+%i", change) < 0)
        return;
    DrawRightAligned(canvas, FontGoal, right, y, WString(buffer), Color32(255, 255, 255, Byte(alpha)));
}

void Hud::DrawDayDial(Canvas& canvas) const
{
    canvas.DrawImage(ResHud.expertBarEmptyTop, 0, 0);
    const float fraction = level ? level->dayFraction : 0;
    canvas.PushState();
    // The angle runs from -125 at a fraction of 0 through -42.5 at the half to 40 at 1.
    canvas.RotateAbout(40 - 165 * (1 - fraction), 27, 29);
    // Places the image's point 53, 53 on the pivot, so the ring turns in place.
    canvas.DrawImage(ResHud.dayProgressBarFull, 27 - 53, 29 - 53);
    canvas.PopState();
}

void Hud::DrawExpertBar(Canvas& canvas) const
{
    if (!level || level->expertTime <= 0)
        return;
    const float clock = level->elapsedPlayTime;
    const float expert = level->expertTime;
    canvas.PushState();
    // Once the expert time is over the bar also leaves to the left at 20 pixels a second, reaching
    // its full 55 after 2.75 seconds.
    canvas.Translate(-120 * slide - std::clamp((clock - expert) * 20, 0.0f, 55.0f), 0);
    Bitmap* full = ResHud.expertBarFull;
    const float w = static_cast<float>(ImageWidth(full));
    const float h = static_cast<float>(ImageHeight(full));
    // The share of time used up, capped at 1. The early return has ruled out an expert time of 0,
    // so the division holds.
    const float f = std::min(clock / expert, 1.0f);
    const float filled = f * h;
    const float left = (1 - f) * h;
    canvas.DrawImage(ResHud.expertBarEmptyBottom, 0, 87);
    if (left > 0) {
        // Source and target start lower by the same amount, so the picture stands still while it
        // empties from the top. At 30 of 120 seconds its upper quarter is gone.
        canvas.DrawImageRect(full, Rect(0, filled, w, left), Rect(3, filled + 104, w, left));
        if (filled < 212)
            canvas.DrawImage(ResHud.expertBarFullHead, 3, filled + 100);
    }
    canvas.PopState();
}

void Hud::DrawExpertStar(Canvas& canvas) const
{
    if (!level || level->expertTime <= 0)
        return;
    const float clock = level->elapsedPlayTime;
    const float expert = level->expertTime;
    const float over = clock - expert;
    const float blink = Balance::ExpertStarBlinkTime;
    float s = 1;
    int a = 255;
    // Only the last part of the expert time pulses. With a blink share of 0.2 and an expert time
    // of 100 that starts at second 80. The size swings between 0.95 and 1.05, one full swing
    // taking 1.8 seconds.
    if (over < 0 && clock > (1 - blink) * expert) {
        s = 1 + 0.05f * SinDeg(Trunc((clock - (1 - blink) * expert) * 200));
    } else if (over > 0) {
        // After the deadline the star grows and fades: one second over gives double size and an
        // alpha of 127, and at two seconds it is gone.
        s = 1 + over;
        a = std::clamp(Trunc((1 - over / 2) * 255), 0, 255);
    }
    canvas.PushState();
    canvas.Translate(0, -TopSlide * slide);
    if (a > 0) {
        canvas.PushState();
        if (glowTimer > 0) {
            // The two seconds map to 0 to 180 degrees, so the glow rises and falls once, with its
            // peak of 80 after one second. Squaring softens both ends.
            const float g = SinDeg(Trunc(glowTimer * 90));
            const uint8_t c = Byte(g * g * 80);
            canvas.SetColorEffect(COLOR_EFFECT_ADD);
            canvas.SetEffectColor(Color32(c, c, c, 255));
        }
        canvas.ScaleAbout(s, s, 26, 29);
        canvas.DrawImageRotatedCentered(ResHud.expertStar, 26, 29, 16 * std::sin(0.3f * starClock),
                                        Color32(255, 255, 255, a));
        canvas.PopState();
    }
    if (sparkleTimer > 0 && ImgItemStars) {
        // The same curve as the glow, here for a size that peaks at 0.75 after one second.
        const float v = SinDeg(Trunc(sparkleTimer * 90));
        const float scale = v * v * 0.75f;
        // The sheet holds four frames side by side, and only the first is used.
        const float frameWidth = static_cast<float>(ImgItemStars->GetWidth() / 4);
        const float frameHeight = static_cast<float>(ImgItemStars->GetHeight());
        canvas.PushState();
        canvas.SetBlendMode(BLEND_ADDITIVE);
        canvas.ScaleAbout(scale, scale, sparklePoint.x, sparklePoint.y);
        canvas.DrawImageRectRotatedColored(ImgItemStars, Rect(0, 0, frameWidth, frameHeight),
                                           Rect(-frameWidth / 2, -frameHeight / 2, frameWidth, frameHeight),
                                           sparklePoint.x, sparklePoint.y, 45 * sparkleTimer, White);
        canvas.PopState();
    }
    canvas.PopState();
}

void Hud::DrawInfoBubbles(Canvas& canvas) const
{
    if (!level || level->zoomFactor > 0)
        return;
    for (LevelEntity* entity : level->entities) {
        if (!entity->visible)
            continue;
        canvas.PushState();
        // Moves the origin to the entity, so that DrawHudInfo can draw relative to it.
        canvas.Translate(entity->rect.x, entity->rect.y);
        entity->DrawHudInfo(canvas);
        canvas.PopState();
    }
}

namespace {

struct TipLook {
    // The address of the image pointer, not its value: the table is built at program start, and
    // DrawTooltips reads the image as it stands at the time of drawing.
    Bitmap** background;
    float x, y;
    int type;  // -1: the text alone
    int text;
};

const TipLook TipLooks[Hud::TipCount] = {
    {&ImgConstructionTipMedium, 416, 40, GoldType, TextTipGold},
    {&ImgConstructionTipMedium, 646, 34, WoodType, TextTipWood},
    {&ImgConstructionTipMedium, 786, 34, FoodType, TextTipFood},
    {&ImgConstructionTipSmall, 31, 180, -1, TextTipExpertTime},
    {&ImgConstructionTipMedium, 81, 0, -1, TextTipExpertStar},
};

} // namespace

WString Hud::TipText(int index) const
{
    if (index < 0 || index >= TipCount)
        return WString();
    const TipLook& look = TipLooks[index];
    const WString& text = UiTextTable::Get(look.text);
    // Localized texts are only ever arguments of these patterns, never formats themselves;
    // the buffer cuts what does not fit.
    constexpr int BufferSize = 512;
    // Zeroed, so it begins as a terminated empty string.
    char16_t buffer[BufferSize] = {};
    if (look.type >= 0) {
        const int production = level ? level->productionTotals.GetAmount(look.type) : 0;
        const WString& perDay = UiTextTable::Get(TextPerDay);
        // The plus is written only for a positive rate. A rate of 5 gives the text, +5 and the
        // per-day wording; 0 appears without a sign.
        FormatWideString(buffer, BufferSize, production > 0 ? u"%ls +%i %ls" : u"%ls %i %ls", text.CStr(), production,
                         perDay.CStr());
    } else {
        FormatWideString(buffer, BufferSize, u"%ls", text.CStr());
    }
    return WString(buffer);
}

void Hud::DrawTooltips(Canvas& canvas) const
{
    for (int i = 0; i < TipCount; ++i) {
        const int a = Trunc(tipAlpha[i] * 255);
        if (a <= 0)
            continue;
        const TipLook& look = TipLooks[i];
        Bitmap* background = *look.background;
        canvas.DrawImageColored(background, look.x, look.y, Color32(255, 255, 255, a));
        if (FontTrebuchetMSBold10) {
            // The text box is inset by 11 pixels on both sides, hence the 22 off the width.
            const Rect box(look.x + 11, look.y + 14, static_cast<float>(ImageWidth(background) - 22), 47);
            FontTrebuchetMSBold10->DrawTextInRect(&canvas, TipText(i), box, Color32(97, 63, 15, a), 15, 0);
        }
    }
}

void Hud::DrawSideBorders(Canvas& canvas, const IntRect& left, const IntRect& right)
{
    // Over the global map they fade in with its zoom into a level.
    int a = 255;
    const GlobalMapScreen* map = App() ? App()->globalMapScreen : nullptr;
    // Only the upper half of the zoom shows them: at 0.5 the alpha is 0, at 0.75 it is 128 and at
    // 1 it is 255.
    if (map && map->hudPanel && map->hudPanel->GetManager())
        a = 255 - Clamp(static_cast<int>((1 - map->hudPanel->zoom) * 510), 0, 255);
    // Overrides the fade from the map, so nothing shows beside a hidden object screen.
    if (App() && App()->hiddenObjectScreen)
        a = 0;
    const auto fx = [](int value) { return static_cast<float>(value); };
    // The same condition and movement as in DrawBorders, so the bars run on across the side areas
    // without a step.
    if (barsAmount > 0 && level && level->scriptPauseFlag != 0) {
        const float h = Balance::DialogBlackBorderHeight;
        for (const IntRect* r : {&left, &right}) {
            FillBlack(canvas, Rect(fx(r->x), fx(r->y) - (1 - barsAmount) * h, fx(r->width), h), a);
            FillBlack(canvas, Rect(fx(r->x), fx(r->y + r->height) - h * barsAmount, fx(r->width), h), a);
        }
    }
    const Color32 tint(255, 255, 255, a);
    canvas.PushState();
    canvas.Translate(0, -TopSlide * slide);
    Bitmap* top = ResHud.expertBarEmptyTopWide;
    // Set against the inner edge of the left area, where it meets the top strip; a picture wider
    // than the area runs past its outer edge.
    canvas.DrawImageColored(top, fx(left.x + left.width - ImageWidth(top)), 0, tint);
    canvas.PopState();
    canvas.PushState();
    // Uses the same shift as the bottom strip in OnDraw, so the side pieces travel with it.
    canvas.Translate(0, BottomSlide * slide);
    Bitmap* bottomLeft = ResHud.hudBottomWideLeft;
    Bitmap* bottomRight = ResHud.hudBottomWideRight;
    canvas.DrawImageColored(bottomLeft, fx(left.x + left.width - ImageWidth(bottomLeft)),
                            fx(left.y + left.height - ImageHeight(bottomLeft)), tint);
    canvas.DrawImageColored(bottomRight, fx(right.x), fx(right.y + right.height - ImageHeight(bottomRight)), tint);
    canvas.PopState();
}

/*
 * Shows one award at a time in a dialog over the dimmed screen: a trophy, a new rank or a new
 * item. Each show call pauses the running level and scene, fills in texts, pictures and
 * rectangles, and ends in FinishShow, which resets the clocks and attaches the widget. OnUpdate
 * then fades the dialog in, lets the icon pulse and fly to its place, starts the particles and
 * counts the hang time down. Hide resumes what was paused at once, while OnUpdate still fades the
 * dialog out and detaches it.
 */
#include "Game/ui/frontend/AwardPopup.h"

#include "Engine/foundation/Log.h"
#include "Engine/foundation/LocalizedText.h"
#include "Engine/foundation/MathUtils.h"
#include "Engine/foundation/String.h"
#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/graphics/GraphicsInterface.h"
#include "Engine/runtime/gui/Font.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Engine/runtime/resources/Animation.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Game/app/Balance.h"
#include "Game/app/Formatting.h"
#include "Game/app/MyGameApp.h"
#include "Game/app/PlayerProfile.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/app/UiTextTable.h"
#include "Game/effects/DialogSparkles.h"
#include "Game/goals/ResourceTypes.h"
#include "Game/hiddenobjects/HiddenObjectScreen.h"
#include "Game/level/LevelScreen.h"
#include "Platform/system/WinTimer.h"

#include <cmath>
#include <numbers>

ZV_IMPLEMENT_CLASS(AwardPopup, Widget)

namespace {

constexpr float ScreenWidth = 1024;
constexpr float ScreenHeight = 768;
constexpr int DimAlpha = 100;
// Alpha per second: a full fade takes a third of a second.
constexpr float FadeSpeed = 3;
constexpr int UiTextClickToContinue = 33;
const Color32 BodyColor(156, 255, 0, 255);

// Trophy and rank dialogs sit mid-screen, the new-item dialog lower down.
const Rect TrophyDialogRect(337, 320, 349, 161);
const Rect NewItemDialogRect(337, 547, 349, 161);

// The same index picks the key here, the frame in the trophy sheet and the threshold, so the three
// orders must agree.
constexpr const char* TrophyKeys[AwardPopup::TrophyCount] = {
    "Trophies.Bar",   "Trophies.Bath",  "Trophies.Theatre", "Trophies.Dino",   "Trophies.Axe",   "Trophies.Tovan",
    "Trophies.Enemy", "Trophies.Decor", "Trophies.Food",    "Trophies.Bucket", "Trophies.Chest", "Trophies.Expert",
};

// The action-icon cell of each item 8..29; x < 0 for none.
struct IconCell {
    float x, y;
};
// Indexed by item type minus FirstItemType, so item 10 takes the third cell, {360, 0}. An entry
// left out at the end would become cell 0, 0 and not "none", because C++ fills the rest with
// zeros.
constexpr IconCell ItemIconCells[LastItemType - FirstItemType + 1] = {
    {-1, 0},   {840, 0}, {360, 0}, {-1, 0},   {660, 0}, {840, 0}, {120, 120}, {180, 120},
    {-1, 0},   {480, 0}, {840, 0}, {-1, 0},   {-1, 0},  {660, 0}, {900, 0},   {-1, 0},
    {540, 120}, {-1, 0}, {-1, 0},  {300, 0},  {600, 0}, {-1, 0},
};

MyGameApp* App()
{
    return MyGameApp::Instance;
}

LevelScreen* RunningLevel()
{
    return App() ? App()->currentLevel : nullptr;
}

HiddenObjectScreen* RunningScene()
{
    return App() ? App()->hiddenObjectScreen : nullptr;
}

void Play(Sound* sound)
{
    if (App())
        App()->PlaySound(sound);
}

void FillBlack(Canvas& canvas, const Rect& area, int alpha)
{
    if (area.width > 0 && area.height > 0)
        canvas.DrawImageRectColored(nullptr, Rect(), area, Color32(0, 0, 0, alpha));
}

// A localized text with one number in place of its placeholder.
WString TextWithNumber(const String& key, int value)
{
    const WString number = FormatGroupedInt(value, true);
    return FillPlaceholder(LocalizedText::Get(key), number, key.CStr());
}

// The size of what the icon shows: its picture, or the trophy's frame.
bool IconSize(Bitmap* image, const AnimationFrame* frame, float& w, float& h)
{
    // The picture wins over the frame, so a show that wants the frame must clear iconImage.
    // DrawIcon relies on a true result when it reads the frame's texture unchecked.
    if (image) {
        w = static_cast<float>(image->GetWidth());
        h = static_cast<float>(image->GetHeight());
        return true;
    }
    if (frame && frame->texture) {
        w = static_cast<float>(frame->rectangle.width);
        h = static_cast<float>(frame->rectangle.height);
        return true;
    }
    return false;
}

}  // namespace

AwardPopup::AwardPopup() : sparkles(std::make_unique<DialogSparkles>())
{
    SetSize(ScreenWidth, ScreenHeight);
    receivesMouse = false;
    sparkles->Init(0, 0, 0, 0, 4, 1.0f, 5.0f);
}

AwardPopup::~AwardPopup()
{
    // The widget tree and the app's side-border painters both refer to this pop-up, so it must
    // leave both before it dies.
    if (parent)
        parent->RemoveChild(this);
    if (App())
        App()->RemoveSideBorderPainter(this);
}

float AwardPopup::PulseTime()
{
    return Balance::PulseFoundObjectTime;
}

float AwardPopup::FlightTime()
{
    return Balance::FlyingFoundObjectTime;
}

float AwardPopup::MaxHangTime()
{
    return Balance::DialogNewItemMaxHangTime;
}

float AwardPopup::MinHangTime()
{
    return Balance::DialogNewItemMinHangTime;
}

const char* AwardPopup::TrophyTextKey(int trophyIndex)
{
    return trophyIndex >= 0 && trophyIndex < TrophyCount ? TrophyKeys[trophyIndex] : "Trophies.UNKNOWN";
}

Rect AwardPopup::ActionIconCell(int itemType)
{
    if (!IsItemType(itemType))
        return Rect();
    const IconCell& cell = ItemIconCells[itemType - FirstItemType];
    return cell.x < 0 ? Rect() : Rect(cell.x, cell.y, 60, 60);
}

bool AwardPopup::FlightOver() const
{
    // One clock covers the pulse and then the flight. With a pulse of 0.5 s and a flight of 1 s,
    // 0.8 is in flight and 1.6 is over.
    return flightTime > PulseTime() + FlightTime();
}

bool AwardPopup::InFlight() const
{
    return flightTime > PulseTime() && flightTime < PulseTime() + FlightTime();
}

void AwardPopup::PauseWhatRuns()
{
    // A show that replaces a shown award keeps the one pause the first show took.
    if (showing)
        return;
    // The pointers are kept so that the same level and scene get resumed. This has to run before
    // FinishShow sets showing, or the early return would skip the pause.
    if ((pausedLevel = RunningLevel()) != nullptr)
        pausedLevel->Pause();
    if ((pausedScene = RunningScene()) != nullptr)
        pausedScene->Pause();
}

void AwardPopup::ResumeWhatWasPaused()
{
    // Only what is still running: a level or scene that has gone since took its pause along.
    if (pausedLevel && pausedLevel == RunningLevel())
        pausedLevel->Resume();
    // A remembered pointer is compared with the running one before it is used, as the object
    // behind it may be gone.
    if (pausedScene && pausedScene == RunningScene())
        pausedScene->Resume();
    pausedLevel = nullptr;
    pausedScene = nullptr;
}

void AwardPopup::ShowTrophy(int trophyIndex, bool gold)
{
    Animation* sheet = ResGlobalMapScreen.trophies;
    // Without a sheet the call returns before it has paused or changed anything.
    if (!sheet || sheet->IsEmpty())
        return;
    PauseWhatRuns();
    Play(SndFoundBonusObject);
    trophy = true;
    iconImage = nullptr;
    item = 0;
    trophyFrame = nullptr;
    // The frame pointer leads into the sheet, so the sheet must outlive the show. With no sequence
    // or an index out of range it stays null, and the dialog appears without an icon.
    if (const AnimationSequence* sequence = sheet->FindSequence(gold ? "Gold/Normal" : "Silver/Normal", true)) {
        if (trophyIndex >= 0 && trophyIndex < sequence->frames.GetCount())
            trophyFrame = &sequence->frames[trophyIndex];
    }
    dialogImage = ImgTrophyReceiveDialog;
    dialogRect = TrophyDialogRect;
    const float x = dialogRect.x, y = dialogRect.y;
    captionRect = Rect(x + 147, y + 36, 192, 55);
    bodyRect = Rect(x + 147, y + 87, 192, 50);
    actionIconRect = Rect();
    caption = LocalizedText::Get("Trophies.Caption");
    body = TextWithNumber(TrophyTextKey(trophyIndex), Balance::GetTrophyThreshold(trophyIndex, gold ? 1 : 0));
    center = Vector2(x + 81, y + 82);
    // No flight: the icon rests in place at once and the hang time begins to run on the next
    // update.
    FinishShow(center, false);
}

void AwardPopup::ShowRankChange(const WString& rankName)
{
    PauseWhatRuns();
    if (LevelScreen* level = RunningLevel())
        level->ApplyItemBonuses();
    Play(SndFoundBonusObject);
    trophy = false;
    trophyFrame = nullptr;
    item = 0;
    iconImage = ResGlobalMapScreen.rankPortret;
    dialogImage = ImgTrophyReceiveDialog;
    dialogRect = TrophyDialogRect;
    const float x = dialogRect.x, y = dialogRect.y;
    captionRect = Rect(x + 147, y + 47, 192, 55);
    bodyRect = Rect(x + 147, y + 87, 192, 50);
    actionIconRect = Rect();
    caption = LocalizedText::Get("PlayerRank.Changed");
    body = rankName;
    center = Vector2(x + 81, y + 82);
    FinishShow(center, false);
}

void AwardPopup::ShowNewItem(int itemType, Vector2 from)
{
    if (!IsItemType(itemType)) {
        Log("error: the award pop-up was asked to show item %i, which is no item; nothing is shown.\n", itemType);
        return;
    }
    item = itemType;
    Play(SndFoundBonusObject);
    trophy = false;
    trophyFrame = nullptr;
    dialogRect = NewItemDialogRect;
    const float x = dialogRect.x, y = dialogRect.y;
    captionRect = Rect(x + 147, y + 47, 192, 55);
    bodyRect = Rect(x + 147, y + 106, 192, 50);
    iconImage = ImgItemPictures[itemType - FirstItemType];
    dialogImage = ImgNewItemDialog;
    if (App() && App()->currentProfile)
        App()->currentProfile->SetItemAcquired(itemType, true);
    const String key = GetResourceTypeKey(itemType);
    caption = LocalizedText::Get(String("ItemsInfo.ReceiveNewItem.") + key);
    // The value is shown times 100 without its fraction: 0.25 reads as 25.
    body = TextWithNumber(String("ItemsInfo.Info.") + key,
                          static_cast<int>(Balance::GetItemValue(itemType) * 100));
    actionIconRect = ActionIconCell(itemType);
    PauseWhatRuns();
    if (LevelScreen* level = RunningLevel())
        level->ApplyItemBonuses();
    center = Vector2(x + 81, y + 82);
    // An x of 0 means that the caller has no starting point. The icon then begins at the centre,
    // the distance is 0 and there is no flight.
    const Vector2 start = from.x != 0 ? from : center;
    const float dx = start.x - center.x, dy = start.y - center.y;
    FinishShow(start, std::sqrt(dx * dx + dy * dy) > 0);
}

void AwardPopup::FinishShow(Vector2 start, bool flies)
{
    active = true;
    // A show during the fade-out finds the pop-up still attached; setting showing again turns the
    // fade round from its present alpha.
    if (!parent && App() && App()->GetWidgetManager())
        App()->GetWidgetManager()->AddChild(this);
    const float x = dialogRect.x, y = dialogRect.y;
    center = Vector2(x + 81, y + 82);
    iconPos = start;
    flightStart = start;
    showing = true;
    trail.Clear();
    receivesMouse = true;
    flightSoundPlayed = false;
    hangTime = MaxHangTime();
    // One second past the end of the flight makes FlightOver true from the first update, which
    // skips pulse, flight and flight sound.
    flightTime = flies ? 0 : PulseTime() + FlightTime() + 1;
    const Bitmap* plate = ImgNewItemCaption;
    const int w = plate ? plate->GetWidth() : 0, h = plate ? plate->GetHeight() : 0;
    // Keeps the sparkles 10 pixels inside the caption plate, which DrawDialog puts at y + 12. A
    // plate 200 wide spans x + 146 to x + 346, its sparkles x + 156 to x + 336.
    sparkles->SetArea(x + 246 - static_cast<float>(w / 2) + 10, y + 22, static_cast<float>(w - 20),
                      static_cast<float>(h - 20));
    PrepareParticles();
}

void AwardPopup::PrepareParticles()
{
    glow.count = 10;
    glow.duration = 1;
    glow.particleLife = 1;
    // With speed and swirl at 0 the rays stay on the centre and just turn, grow and brighten.
    glow.speed = 0;
    glow.speedRandom = 0;
    glow.endSpeed = 0;
    glow.swirl = 0;
    glow.rotationSpeed = 5;
    glow.startScale = 0.5f;
    glow.startScaleRandom = 0;
    glow.endScale = 0.7f;
    glow.startAlpha = 0;
    glow.endAlpha = 255;
    glow.color = Color32::White(255);
    glow.image = ImgNewItemGlow2;
    // The rays wait a little each, so that they come one after another.
    glow.Prepare(center, -0.1f);

    stars.count = 50;
    stars.duration = 2;
    stars.particleLife = 2;
    // The speed falls evenly to 0 over 2 s, so a star at 50 averages 25 and gets about 50 pixels
    // out, not counting the swirl.
    stars.speed = 50;
    stars.speedRandom = 15;
    stars.endSpeed = 0;
    stars.swirl = 30;
    stars.rotationSpeed = 5;
    stars.startScale = 0.4f;
    stars.startScaleRandom = 0.2f;
    stars.endScale = 0.1f;
    stars.startAlpha = 255;
    stars.endAlpha = 0;
    stars.color = Color32::White(255);
    stars.image = ImgHumanStarHappy;
    stars.Prepare(center, 0);
}

void AwardPopup::Hide()
{
    showing = false;
    ResumeWhatWasPaused();
}

void AwardPopup::OnMouseDown(float /*x*/, float /*y*/, int button)
{
    if (button != 1 || !FlightOver())
        return;
    // Hang time counts down from its maximum, so a click counts once the minimum has passed: with
    // 10 and 2 s, from 8 downwards. Setting it to 0 lets the next update call Hide, and the test
    // for more than 0 ignores a second click.
    if (hangTime > 0 && hangTime <= MaxHangTime() - MinHangTime()) {
        hangTime = 0;
        Play(SndClick);
    }
}

void AwardPopup::OnAttached()
{
    showing = true;
    alpha = 0;
    if (App())
        App()->AddSideBorderPainter(this);
    receivesMouse = true;
    RequestFocus();
}

void AwardPopup::OnDetached()
{
    RemoveAllChildren(false, false);
    if (App())
        App()->RemoveSideBorderPainter(this);
    // Taken away while still up (its level left the screen): what it paused runs again.
    if (showing) {
        showing = false;
        active = false;
        ResumeWhatWasPaused();
    }
}

void AwardPopup::OnUpdate(float dt)
{
    sparkles->Update(dt);
    const uint32_t clock = timeGetTime();
    glow.Update(dt, AwardParticleSet::Look::Glow, clock);
    stars.Update(dt, AwardParticleSet::Look::Stars, clock);

    // Adds one star per update, scattered up to 15 pixels around the place the icon had after the
    // last update.
    if (InFlight()) {
        AwardTrailPoint point;
        point.x = iconPos.x + RandomFloat(-15, 15);
        point.y = iconPos.y + RandomFloat(-15, 15);
        point.angle = RandomInt(360);
        trail.Add(point);
    }
    // Goes backwards so that a removal does not shift points still to be visited. Ages grow by 1.5
    // a second, so one unit lasts two thirds of a second.
    for (int i = trail.GetCount() - 1; i >= 0; --i) {
        trail[i].age += 1.5f * dt;
        if (trail[i].age > 1)
            trail.RemoveAt(i);
    }

    if (showing && alpha < 1) {
        alpha += FadeSpeed * dt;
        if (alpha >= 1) {
            alpha = 1;
            Play(SndDialogAppear);
        }
    } else if (!showing) {
        alpha -= FadeSpeed * dt;
        if (alpha <= 0) {
            alpha = 0;
            active = false;
            if (parent)
                parent->RemoveChild(this);
            return;
        }
    }

    const float p = PulseTime(), f = FlightTime();
    if (flightTime < p + f) {
        flightTime += dt;
        if (flightTime > p && !flightSoundPlayed) {
            flightSoundPlayed = true;
            Play(SndHOFlyingStars);
        }
    }

    if (InFlight()) {
        const float t = (flightTime - p) / f;
        const Vector2 s = flightStart, e = center;
        // The control point of a quadratic curve from s to e. From (800, 200) to (418, 629) it is
        // (532.6, 200), and half-way the icon is at about (571, 307), well above the straight
        // line's (609, 414.5).
        Vector2 c((s.x - e.x) * 0.3f + e.x, e.y < s.y ? (s.y - e.y) * 0.85f + e.y : s.y);
        // A nearly level path would look flat, so it is bent by 100 pixels towards the middle of
        // the screen: up in the lower half, down in the upper.
        if (std::fabs(s.y - e.y) < 50)
            c.y += s.y >= ScreenHeight / 2 ? -100 : 100;
        if (s.x < 150)
            c.x += 300;
        iconPos = Vector2(t * t * e.x + 2 * t * (1 - t) * c.x + (1 - t) * (1 - t) * s.x,
                          t * t * e.y + 2 * t * (1 - t) * c.y + (1 - t) * (1 - t) * s.y);
    }

    if (FlightOver()) {
        // The flight's last frame stops short of the end of the curve: the icon rests in place.
        iconPos = center;
        hangTime -= dt;
        // The countdown goes on during the fade-out; testing showing keeps Hide from being called
        // again.
        if (hangTime <= 0 && showing)
            Hide();
        glow.Start(center);
        stars.Start(center);
    }
}

void AwardPopup::DrawSideBorders(Canvas& canvas, const IntRect& left, const IntRect& right)
{
    // The same shade as the screen gets in OnDraw, so that the dimming runs on evenly into the
    // borders.
    const int shade = static_cast<int>(alpha * DimAlpha);
    FillBlack(canvas, Rect(left), shade);
    FillBlack(canvas, Rect(right), shade);
}

void AwardPopup::DrawDialog(Canvas& canvas, Color32 tint) const
{
    const float x = dialogRect.x, y = dialogRect.y;
    const Vector2 middle = dialogRect.GetCenter();
    // Blended by its alpha, unlike the rays: it fades in and out with the dialog.
    if (Bitmap* halo = ImgNewItemGlow) {
        canvas.PushState();
        canvas.ScaleAbout(4, 4, middle.x, middle.y);
        canvas.DrawImageColored(halo, middle.x - static_cast<float>(halo->GetWidth()) / 2,
                                middle.y - static_cast<float>(halo->GetHeight()) / 2, tint);
        canvas.PopState();
    }
    if (dialogImage)
        canvas.DrawImageColored(dialogImage, x - 25, y - 35, tint);
    if (Bitmap* plate = ImgNewItemCaption)
        canvas.DrawImageColored(plate, x + 246 - static_cast<float>(plate->GetWidth() / 2), y + 12, tint);
    sparkles->Draw(&canvas, tint.a);
    if (Font* font = FontTrebuchetMSBold10) {
        font->DrawTextInRect(&canvas, caption, captionRect, tint, 15, 0);
        font->DrawTextInRect(&canvas, body, bodyRect, Color32(BodyColor, tint.a), 15, 0);
    }
    if (actionIconRect.width > 0 && ImgActionIcons) {
        canvas.PushState();
        canvas.ScaleAbout(0.8f, 0.8f, x + 26, y + 29);
        canvas.DrawImageRectColored(ImgActionIcons, actionIconRect, Rect(x - 2, y + 1, 60, 60), tint);
        canvas.PopState();
    }
}

void AwardPopup::DrawClickToContinue(Canvas& canvas) const
{
    const float window = MaxHangTime() - MinHangTime();
    Font* font = FontTrebuchetMSBold10;
    // The hint shows while a click would count, by the same limit as in OnMouseDown. During pulse
    // and flight the hang time is still at its maximum, which keeps the hint hidden.
    if (!font || hangTime <= 0 || hangTime >= window)
        return;
    const WString& text = UiTextTable::Get(UiTextClickToContinue);
    // The hint fades in over its first half second.
    const float shown = window - hangTime;
    // With a window of 8 and 7.75 left, 0.25 s have passed and the alpha is 127.
    const int a = shown < 0.5f ? static_cast<int>(shown * 255 / 0.5f) : 255;
    const float width = static_cast<float>(font->MeasureText(text));
    const float x0 = std::trunc(dialogRect.x + dialogRect.width / 2 - width / 2);
    const float y0 = std::trunc(dialogRect.y + dialogRect.height + 15);
    const float pulse = 1 + 0.1f * std::sin(5 * hangTime);
    canvas.PushState();
    canvas.ScaleAbout(pulse, pulse, x0 + width / 2, y0 + static_cast<float>(font->GetLineHeight()) / 2);
    font->DrawText(&canvas, x0, y0, text, Color32(0, 0, 0, a / 2));
    font->DrawText(&canvas, x0 - 1, y0 - 1, text, Color32::White(a));
    canvas.PopState();
}

void AwardPopup::DrawTrail(Canvas& canvas) const
{
    Bitmap* star = ImgHumanStarHappy;
    if (!star)
        return;
    for (const AwardTrailPoint& point : trail) {
        // Grows to 1 by age 0.3 and falls to 0 at age 1; age 0.65 gives 0.5. It sets both the size
        // and the brightness.
        const float g = point.age < 0.3f ? point.age / 0.3f : 1 - (point.age - 0.3f) / 0.7f;
        canvas.PushState();
        canvas.SetBlendMode(BLEND_ADDITIVE);
        canvas.ScaleAbout(0.25f * g, 0.25f * g, point.x, point.y);
        canvas.DrawImageRotatedCentered(star, point.x, point.y, 50 * point.age,
                                        Color32(static_cast<int>(250 * g), static_cast<int>(236 * g),
                                                static_cast<int>(45 * g), 255));
        canvas.PopState();
    }
}

void AwardPopup::DrawIcon(Canvas& canvas, Color32 tint) const
{
    float w = 0, h = 0;
    if (!IconSize(iconImage, trophyFrame, w, h))
        return;
    Material* image = iconImage ? iconImage : trophyFrame->texture;
    const Rect source = iconImage ? Rect(0, 0, w, h) : Rect(trophyFrame->rectangle);
    const float p = PulseTime(), f = FlightTime(), m = Balance::MaxScaleFoundObjectTime;
    const bool over = FlightOver();
    float s = 1;
    // Until it lands, the icon ignores the dialog's fade and starts from full opacity; once at
    // rest it follows the tint.
    int iconAlpha = over ? tint.a : 255;
    if (flightTime < p) {
        // With m at 1.5 the scale goes 1, 1.5, 1, 1.5 from third to third of the pulse. It ends at
        // m, where the flight's cosine takes over and brings it down to 1.
        s = (m - 1) * (1 - (std::cos(3 * std::numbers::pi_v<float> * flightTime / p) + 1) / 2) + 1;
    } else if (!over) {
        const float t = MinFloat((flightTime - p) / f, 1);
        s = 1 + (m - 1) * std::cos(t * std::numbers::pi_v<float> / 2);
        // The icon vanishes over the last twentieth of the flight: t = 0.975 leaves about half. It
        // comes back with the tint's alpha once it rests.
        if (t > 0.95f)
            iconAlpha = static_cast<int>((1 - (t - 0.95f) / 0.05f) * 255);
    }
    canvas.PushState();
    if (!over)
        canvas.ScaleAbout(s, s, iconPos.x, iconPos.y);
    if (trophy)
        canvas.ScaleAbout(0.9f, 0.9f, iconPos.x, iconPos.y);
    // The shadow lies 5 pixels off at scale 1 and 11 at 1.5, as if the icon rose above the dialog.
    const float d = (s - 1) * 12 + 5;
    // The black multiply effect turns the picture into a silhouette; the inner push and pop keep
    // it off the real icon drawn next.
    canvas.PushState();
    canvas.SetEffectColor(Color32::Black(255));
    canvas.SetColorEffect(COLOR_EFFECT_MULTIPLY);
    canvas.DrawImageRectColored(image, source,
                                Rect(std::trunc(iconPos.x - w / 2 + d), std::trunc(iconPos.y - h / 2 + d), w, h),
                                Color32::White(Clamp(static_cast<int>(static_cast<float>(iconAlpha) * 0.5f), 0, 255)));
    canvas.PopState();
    canvas.DrawImageRectColored(image, source, Rect(std::trunc(iconPos.x - w / 2), std::trunc(iconPos.y - h / 2), w, h),
                                Color32::White(Clamp(iconAlpha, 0, 255)));
    canvas.PopState();
}

void AwardPopup::OnDraw(Canvas& canvas)
{
    const int opacity = static_cast<int>(alpha * 255);
    const Color32 tint = Color32::White(opacity);
    FillBlack(canvas, Rect(0, 0, ScreenWidth, ScreenHeight), static_cast<int>(alpha * DimAlpha));
    const Vector2 middle = dialogRect.GetCenter();
    const float zoom = alpha * 0.8f + 0.2f;
    canvas.PushState();
    canvas.ScaleAbout(zoom, zoom, middle.x, middle.y);
    DrawDialog(canvas, tint);
    DrawClickToContinue(canvas);
    // While the icon still moves, it and its stars are drawn outside the zoom.
    const bool over = FlightOver();
    // Exactly one of the two PopState calls runs, as both test the same saved value, so the push
    // is matched. Once at rest, icon and particles scale with the dialog.
    if (!over)
        canvas.PopState();
    glow.Draw(canvas, AwardParticleSet::Look::Glow, alpha);
    stars.Draw(canvas, AwardParticleSet::Look::Stars, alpha);
    DrawTrail(canvas);
    DrawIcon(canvas, tint);
    if (over)
        canvas.PopState();
}

/*
 * Runs a slide show from one clock: an update advances time, then derives the picture with its
 * black cover, the pan, the subtitle and the zoom from it, and OnDraw only reads the results.
 * Because these tracks all follow the clock, a click can jump ahead just by moving time. The end
 * takes two steps: ending is set and a fade-out started, and the fade's callback then calls
 * Finish. Play has to come first, since it fills the tables the updates search.
 */
#include "Game/ui/cutscenes/ComicsScreen.h"

#include "Engine/foundation/LocalizedText.h"
#include "Engine/foundation/MathUtils.h"
#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/gui/Font.h"
#include "Engine/runtime/gui/Label.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/app/MyGameApp.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/effects/ScreenFade.h"
#include "Game/ui/controls/PushButton.h"
#include "Game/ui/cutscenes/VideoPlayerScreen.h"
#include "Platform/window/VirtualKeys.h"

ZV_IMPLEMENT_CLASS(ComicsScreen, Widget)

namespace {

constexpr float ScreenWidth = 1024;
constexpr float ScreenHeight = 768;
constexpr float FadeSeconds = 0.5f;
constexpr float EdgeShare = 0.1f;
// Without the dialog bar's picture the subtitles keep the bar's place.
constexpr float DefaultBarHeight = 72;
const char* const ComicsGroup = "COMICS";

struct Still {
    float time;
    const char* picture;
};
// Times must ascend for FindSegment. A picture lasts until the next entry's time; the last one
// stays until the story ends.
const Still StillTable[] = {
    {0, "Video/Scene1-1.jpg"}, {4, "Video/Scene1-2.jpg"}, {12, "Video/Scene1.5.jpg"},
    {19, "Video/Scene2-1.jpg"}, {25, "Video/Scene2-2.jpg"}, {30, "Video/Scene3.jpg"},
    {33, "Video/Scene4.jpg"}, {37, "Video/Scene5.jpg"}, {45, "Video/Scene6.jpg"},
};

struct Subtitle {
    float time;
    const char16_t* key;
};
// Timed independently of the pictures: the last picture, from 45 on, carries the five lines that
// start between 58 and 78.
const Subtitle SubtitleTable[] = {
    {0, u""}, {4, u"VideoScene.01.HiCorlen"}, {12, u"VideoScene.01.5.UnforgettableAdventure"},
    {19, u"VideoScene.02.GrowingLight"}, {25, u"VideoScene.02.BlindingFlash"}, {30, u""}, {33, u""},
    {37, u"VideoScene.05.WhereIAm"}, {45, u""}, {58, u"VideoScene.06.WhatHappened"},
    {63, u"VideoScene.06.LegendSays"}, {68, u"VideoScene.06.WhatLegend"}, {72, u"VideoScene.06.GreatShaman"},
    {78, u"VideoScene.06.MonsoonSeason"}, {90, u""},
};

struct Zoom {
    float time;
    float from;
    float to;
};
// A row runs until the next row's time and need not start where the previous one stopped: the row
// at 25 ends at 1.3 and the one at 30 starts at 1.66. The rows from 49 on divide up the last
// picture, holding the zoom at 1 while it pans.
const Zoom ZoomTable[] = {
    {0, 1.44f, 1.1f}, {4, 1.1f, 1.0f}, {12, 1.0f, 1.0f}, {19, 1.0f, 1.18f}, {25, 1.0f, 1.3f}, {30, 1.66f, 1.0f},
    {33, 1.1f, 1.0f}, {37, 1.1f, 1.0f}, {45, 1.16f, 1.0f}, {49, 1.0f, 1.0f}, {55, 1.0f, 1.1f}, {58, 1.1f, 1.1f},
};
constexpr float LastZoom = 1.1f;

// The last entry whose time lies strictly below now (-1 for none) and the progress through it
// (1 in the last entry).
int FindSegment(const Array<float>& times, float now, float& progress)
{
    int k = -1;
    for (int i = 0; i < times.GetCount(); ++i)
        if (times[i] < now)
            k = i;
    if (k < 0)
        return k;
    // With ascending times, times[k] < now <= times[k + 1], so the divisor below is positive. For
    // the times 4 and 12, now = 8 gives 0.5. When nothing is found, progress is left unwritten.
    if (k + 1 >= times.GetCount())
        progress = 1;
    else
        progress = MinFloat(1, (now - times[k]) / (times[k + 1] - times[k]));
    return k;
}

} // namespace

ComicsScreen::ComicsScreen() : fade(new ScreenFade(this)), skipButton(new PushButton(0, this))
{
    SetSize(ScreenWidth, ScreenHeight);
}

ComicsScreen::~ComicsScreen()
{
    // Leaves the parent while the fade and the button, both owned here, are still alive.
    if (parent)
        parent->RemoveChild(this);
    delete fade;
    delete skipButton;
}

void ComicsScreen::FillTables()
{
    stills.Clear();
    stillTimes.Clear();
    subtitleKeys.Clear();
    subtitleTimes.Clear();
    zoomTimes.Clear();
    zoomRanges.Clear();
    ResourceManager* resources = MyGameApp::Instance ? MyGameApp::Instance->GetResourceManager() : nullptr;
    for (const Still& still : StillTable) {
        // A null entry still takes its place, so that stills and stillTimes keep the same indices;
        // OnDraw skips it.
        stills.Add(resources ? resources->GetBitmapInGroup(still.picture, ComicsGroup, true) : nullptr);
        stillTimes.Add(still.time);
    }
    dialogImage = resources ? resources->GetBitmapInGroup("Images/Interface/Video_Dialog.png", ComicsGroup, true) : nullptr;
    for (const Subtitle& subtitle : SubtitleTable) {
        subtitleKeys.Add(WString(subtitle.key));
        subtitleTimes.Add(subtitle.time);
    }
    for (const Zoom& key : ZoomTable) {
        zoomTimes.Add(key.time);
        zoomRanges.Add(Vector2(key.from, key.to));
    }
}

void ComicsScreen::Play()
{
    // At time 0 FindSegment finds no entry, so these values hold until the first update; the full
    // cover keeps the screen black until then.
    time = 0;
    ending = false;
    quitAtEnd = false;
    stillProgress = 0;
    stillIndex = 0;
    panX = 0;
    subtitleProgress = 0;
    subtitleAlpha = 0;
    subtitleKey = WString();
    zoomProgress = 1;
    zoom = 1;
    cover = 1;
    MyGameApp* app = MyGameApp::Instance;
    if (!parent && app && app->GetWidgetManager())
        app->GetWidgetManager()->AddChild(this);
    FillTables();
    if (app)
        app->PlayMusic(MusicTracks[1]);
}

void ComicsScreen::PlayBeforeQuit()
{
    Play();
    // Set after Play, which resets it to false.
    quitAtEnd = true;
}

void ComicsScreen::Finish()
{
    if (parent)
        parent->RemoveChild(this);
    // The bitmap pointers are dropped before their group is unloaded; Play fetches them again.
    stills.Clear();
    dialogImage = nullptr;
    MyGameApp* app = MyGameApp::Instance;
    if (!app)
        return;
    app->GetResourceManager()->UnloadGroup(ComicsGroup);
    if (quitAtEnd)
        app->QuitWithCode(0);
    else
        StartFirstCareerLevel();
}

void ComicsScreen::UpdateStills()
{
    float p = 0;
    const int k = FindSegment(stillTimes, time, p);
    if (k < 0)
        return;
    stillIndex = k;
    stillProgress = p;
    // The last picture has no following entry to dip towards, so it stays uncovered. For the
    // others, progress 0.05 gives a cover of 0.5, and so does 0.95.
    if (k + 1 >= stillTimes.GetCount())
        cover = 0;
    else if (p < EdgeShare)
        cover = 1 - p / EdgeShare;
    else if (p > 1 - EdgeShare)
        cover = (p - (1 - EdgeShare)) / EdgeShare;
    else
        cover = 0;
}

void ComicsScreen::UpdatePan()
{
    // Only the last picture pans: it rests at 330, sweeps 630 to the left in six seconds and then
    // stays at -300. At time 52 it is at 3 / 6 * -630 + 330 = 15.
    if (time > 45 && time <= 49)
        panX = 330;
    else if (time > 49 && time < 55)
        panX = static_cast<int>((time - 49) / 6 * -630 + 330);
    else if (time > 55)
        panX = -300;
    else
        panX = 0;
}

void ComicsScreen::UpdateSubtitles()
{
    float p = 0;
    const int k = FindSegment(subtitleTimes, time, p);
    if (k < 0)
        return;
    subtitleKey = subtitleKeys[k];
    subtitleProgress = p;
    // The reverse of the picture's cover: the text's opacity rises over the first tenth and falls
    // over the last.
    if (k + 1 >= subtitleTimes.GetCount())
        subtitleAlpha = 1;
    else if (p < EdgeShare)
        subtitleAlpha = p / EdgeShare;
    else if (p > 1 - EdgeShare)
        subtitleAlpha = 1 - (p - (1 - EdgeShare)) / EdgeShare;
    else
        subtitleAlpha = 1;
}

void ComicsScreen::UpdateZoom()
{
    float p = 0;
    const int k = FindSegment(zoomTimes, time, p);
    if (k < 0)
        return;
    zoomProgress = p;
    // At time 2 the first row gives 1.44 + 0.5 * (1.1 - 1.44) = 1.27.
    if (k + 1 >= zoomTimes.GetCount())
        zoom = LastZoom;
    else
        zoom = zoomRanges[k].x + p * (zoomRanges[k].y - zoomRanges[k].x);
}

void ComicsScreen::OnUpdate(float dt)
{
    time += dt;
    UpdateStills();
    UpdatePan();
    UpdateSubtitles();
    UpdateZoom();
    if (time > StorySeconds)
        ending = true;
    // An attached fade counts as one in progress, so the fade-out is not started again on every
    // update.
    if (fade->GetParent())
        return;
    if (ending)
        fade->FadeOut(Color32(0, 0, 0, 255), FadeSeconds, 0, true);
}

void ComicsScreen::StartFadeOut()
{
    // If another fade is still attached, setting ending is enough: OnUpdate starts the fade-out
    // once it has gone.
    if (!fade->GetParent())
        fade->FadeOut(Color32(0, 0, 0, 255), FadeSeconds, 0, true);
    ending = true;
}

void ComicsScreen::OnMouseDown(float /*x*/, float /*y*/, int /*button*/)
{
    float p = 0;
    const int k = FindSegment(stillTimes, time, p);
    if (k < 0)
        return;
    // A click at time 5 sets the clock to 12. The search is strict, so the third picture appears
    // with the next update, and a second click before that changes nothing.
    if (k + 1 >= stillTimes.GetCount())
        StartFadeOut();
    else
        time = stillTimes[k + 1];
}

void ComicsScreen::Skip()
{
    StartFadeOut();
}

void ComicsScreen::OnClick(int /*id*/)
{
    Skip();
}

void ComicsScreen::OnKeyDown(int virtualKey)
{
    if (virtualKey == VK_ESCAPE)
        Skip();
}

void ComicsScreen::OnFadeFinished(int mode, int /*userValue*/)
{
    if (mode == FadeModeOut && ending)
        Finish();
}

void ComicsScreen::OnAttached()
{
    // The focus brings Escape to OnKeyDown. The button is placed at each attach, before it becomes
    // a child.
    RequestFocus();
    PlaceSkipButton(*skipButton);
    AddChild(skipButton);
}

void ComicsScreen::OnDetached()
{
    RemoveChild(skipButton);
}

void ComicsScreen::OnDraw(Canvas& canvas)
{
    const float w = ScreenWidth;
    const float h = ScreenHeight;
    // Before Play and after Finish the list is empty while stillIndex may still hold a value.
    if (stillIndex < stills.GetCount() && stills[stillIndex]) {
        Bitmap* still = stills[stillIndex];
        canvas.PushState();
        // The picture is centred 37 above the screen's middle and enlarged by 1.3 about that
        // point, while the zoom works about the screen's middle. The pan is applied inside both
        // scales, so 330 moves the picture 429 on the screen at zoom 1.
        canvas.ScaleAbout(1.3f, 1.3f, w / 2, h / 2 - 37);
        canvas.ScaleAbout(zoom, zoom, w / 2, h / 2);
        const float x = w / 2 - static_cast<float>(still->GetWidth() / 2) + static_cast<float>(panX);
        const float y = h / 2 - 37 - static_cast<float>(still->GetHeight() / 2);
        canvas.DrawImage(still, x, y);
        canvas.PopState();
    }
    const float barHeight = dialogImage ? static_cast<float>(dialogImage->GetHeight()) : DefaultBarHeight;
    canvas.DrawImage(dialogImage, 0, h - barHeight);
    if (FontVideo && !subtitleKey.IsEmpty()) {
        // The localized text is drawn as it is, never used as a pattern.
        FontVideo->DrawTextInRect(&canvas, LocalizedText::Get(subtitleKey), Rect(0, h - barHeight, w, barHeight),
                                  Color32(0, 0, 0, static_cast<int>(subtitleAlpha * 255)), AlignCenter, 0);
    }
    DrawSkipLabel(canvas, skipButton->hovered);
    // Drawn last, so the dip to black also hides the bar, the subtitle and the skip label.
    canvas.DrawImageRectColored(nullptr, Rect(), Rect(0, 0, w, h), Color32(0, 0, 0, static_cast<int>(cover * 255)));
}

/*
 * Drives a scene as a list of timed events whose first entry is the clip. BuildTimeline creates
 * and loads the events and fades in; OnUpdate starts, updates and stops them by the clock and
 * begins a fade-out once the clip has stopped; the fade's callback calls EndScene, which deletes
 * them and builds the next scene or leaves the screen. Skipping takes the same way out, with the
 * scene number moved to the last one. The helpers for the skip label and the first career level
 * are free functions, which the comics screen uses too.
 */
#include "Game/ui/cutscenes/VideoPlayerScreen.h"

#include "Engine/foundation/OsServices.h"
#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/gui/Font.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Game/app/MyGameApp.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/app/UiTextTable.h"
#include "Game/effects/ScreenFade.h"
#include "Game/ui/controls/PushButton.h"
#include "Game/ui/cutscenes/VideoClipEvent.h"
#include "Game/ui/cutscenes/VideoSceneEvent.h"
#include "Platform/window/VirtualKeys.h"

ZV_IMPLEMENT_CLASS(VideoPlayerScreen, Widget)

namespace {

constexpr float ScreenWidth = 1024;
constexpr float ScreenHeight = 768;
constexpr float FadeSeconds = 0.5f;
constexpr int StoryScenes = 7;
constexpr int UiTextClickToSkip = 32;

} // namespace

void StartFirstCareerLevel()
{
    MyGameApp* app = MyGameApp::Instance;
    if (!app)
        return;
    // Without a saved game, whether the path is empty or the file is absent, the level starts
    // afresh.
    const String save = app->GetSaveFilePath(false, 0, false);
    if (!save.IsEmpty() && FileExists(save))
        app->StartLevelFromSave(0, true, false);
    else
        app->StartLevel(0, true, false, false);
}

void PlaceSkipButton(PushButton& button)
{
    Font* font = FontTrebuchetMSBold10;
    // The extra 30 leaves 15 on each side of the label, matching DrawSkipLabel: a label 90 wide
    // gets a button from 904 to 1024 and its text at 919. Without a font a small button of 30 by
    // 10 remains, with no label drawn.
    const float width = font ? static_cast<float>(font->MeasureText(UiTextTable::Get(UiTextClickToSkip)) + 30) : 30;
    const float height = font ? static_cast<float>(font->GetLineHeight() + 10) : 10;
    button.SetSize(width, height);
    button.SetPosition(ScreenWidth - width, 0);
}

void DrawSkipLabel(Canvas& canvas, bool hovered)
{
    Font* font = FontTrebuchetMSBold10;
    if (!font)
        return;
    const WString& label = UiTextTable::Get(UiTextClickToSkip);
    const float x = ScreenWidth - static_cast<float>(font->MeasureText(label)) - 15;
    const Color32 shadow(0, 0, 0, 150);
    // While hovered, shadows lie at (x, 3) and (x + 1, 4) and the white text at (x - 1, 2);
    // otherwise there is one shadow at (x + 1, 4) and the text at (x, 3).
    if (hovered)
        font->DrawText(&canvas, x, 3, label, shadow);
    font->DrawText(&canvas, x + 1, 4, label, shadow);
    const float lift = hovered ? 1.0f : 0.0f;
    font->DrawText(&canvas, x - lift, 3 - lift, label, Color32(255, 255, 255, 255));
}

VideoPlayerScreen::VideoPlayerScreen() : fade(new ScreenFade(this)), skipButton(new PushButton(0, this))
{
    SetSize(ScreenWidth, ScreenHeight);
}

VideoPlayerScreen::~VideoPlayerScreen()
{
    // Detaches first, while the events, the fade and the button still exist.
    if (parent)
        parent->RemoveChild(this);
    DeleteEvents();
    delete fade;
    delete skipButton;
}

void VideoPlayerScreen::AddSceneEvents(int sceneNumber)
{
    // The clip must be added first in every scene: OnUpdate ends the scene by events[0] and OnDraw
    // treats the first visual event as the picture. An end of -1 means open-ended, so such a clip
    // lasts until its decoder runs out.
    auto add = [this](VideoSceneEvent* event) { events.Add(event); };
    auto named = [](const char* name, float start, float end) { return new SoundLoopEvent(name, start, end); };
    switch (sceneNumber) {
    case 0:
        // The only clip with a fixed end: the scene begins to close at 12.8 seconds.
        add(new VideoClipEvent("Data/Video/Scene1.ogv", 0, 12.8f));
        add(new MusicEvent(MusicTracks[0], 0, -1));
        add(new SubtitleEvent(3.5f, 12.5f, "VideoScene.01.HiCorlen"));
        add(named("Sounds/scenes/park", 0, -1));
        break;
    case 1:
        add(new VideoClipEvent("Data/Video/Scene1.5.ogv", 0, -1));
        add(new SubtitleEvent(0.5f, 8, "VideoScene.01.5.UnforgettableAdventure"));
        add(named("Sounds/scenes/wagonroll", 5, -1));
        add(named("Sounds/scenes/park", 0, -1));
        break;
    case 2:
        add(new VideoClipEvent("Data/Video/Scene2.ogv", 0, -1));
        add(new SubtitleEvent(0.5f, 6, "VideoScene.02.GrowingLight"));
        add(new SubtitleEvent(6, 10, "VideoScene.02.BlindingFlash"));
        add(new SoundEvent(SndHOShowBuilding, 7.5f));
        add(named("Sounds/scenes/wagonroll", 0, 9));
        break;
    case 3:
        add(new VideoClipEvent("Data/Video/Scene3.ogv", 0, -1));
        add(new SoundEvent("Sounds/scenes/fall_scream", 4.5f));
        add(new SoundEvent("Sounds/scenes/fall_boom", 7.5f));
        add(named("Sounds/scenes/fall_waterfall", 0, -1));
        break;
    case 4:
        add(new VideoClipEvent("Data/Video/Scene4.ogv", 0, -1));
        add(new SoundEvent("Sounds/scenes/bush_leaves", 0.3f));
        add(new SoundEvent("Sounds/scenes/bush_leaves", 1.5f));
        add(new SoundEvent("Sounds/scenes/bush_wonder", 3));
        add(new SoundLoopEvent(SndBackgroundForest, 0, -1));
        break;
    case 5:
        add(new VideoClipEvent("Data/Video/Scene5.ogv", 0, -1));
        add(new SubtitleEvent(0.5f, 7, "VideoScene.05.WhereIAm"));
        add(named("Sounds/scenes/fall_waterfall", 0, -1));
        break;
    case 6: {
        add(new VideoClipEvent("Data/Video/Scene6.ogv", 0, -1));
        add(new SubtitleEvent(13, 18, "VideoScene.06.WhatHappened"));
        add(new SubtitleEvent(18, 23, "VideoScene.06.LegendSays"));
        add(new SubtitleEvent(23, 28, "VideoScene.06.WhatLegend"));
        add(new SubtitleEvent(28, 33, "VideoScene.06.GreatShaman"));
        add(new SubtitleEvent(33, 41, "VideoScene.06.MonsoonSeason"));
        add(new SoundLoopEvent(SndBackgroundSea, 0, -1));
        SoundLoopEvent* talks = named("Sounds/scenes/talks1", 0, 13.3f);
        // Set before the event joins the list, and so before BuildTimeline loads it.
        talks->fadeOut = 2;
        add(talks);
        break;
    }
    case TrailerScene: {
        const String trailer = MyGameApp::Instance ? MyGameApp::Instance->productSettings.demoTrailerPath : String();
        // The event keeps the path in a String of its own, so the local one may go at the end of
        // this block.
        add(new VideoClipEvent(trailer.CStr(), 0, -1));
        break;
    }
    default: break;
    }
}

void VideoPlayerScreen::BuildTimeline(int newScene)
{
    if (!parent && MyGameApp::Instance && MyGameApp::Instance->GetWidgetManager())
        MyGameApp::Instance->GetWidgetManager()->AddChild(this);
    scene = newScene;
    time = 0;
    ending = false;
    // Appends to the list, so the events of an earlier scene must be gone by now; EndScene deletes
    // them before it calls here.
    AddSceneEvents(scene);
    for (VideoSceneEvent* event : events) {
        if (event->IsVisual())
            visualEvents.Add(event);
        // Everything is loaded before the fade-in starts. A clip that fails here is already
        // stopped, so the scene fades in and then straight out.
        event->Load();
    }
    // A number without a case, such as 7, adds no events; the scene ends at once with no fade.
    if (events.IsEmpty()) {
        EndScene();
        return;
    }
    fade->FadeIn(Color32(0, 0, 0, 255), FadeSeconds, 0, true);
}

void VideoPlayerScreen::DeleteEvents()
{
    for (VideoSceneEvent* event : events)
        delete event;
    // Both lists held the same pointers, so the visual one is only cleared.
    events.Clear();
    visualEvents.Clear();
}

void VideoPlayerScreen::EndScene()
{
    DeleteEvents();
    MyGameApp* app = MyGameApp::Instance;
    if (scene == TrailerScene) {
        if (parent)
            parent->RemoveChild(this);
        if (app)
            app->QuitWithCode(0);
        return;
    }
    // Read after a possible Skip, which leaves 6 here: next is then 7 and the story is over.
    const int next = scene + 1;
    if (next < StoryScenes) {
        BuildTimeline(next);
        return;
    }
    // The screen is detached before the level starts.
    if (parent)
        parent->RemoveChild(this);
    StartFirstCareerLevel();
}

void VideoPlayerScreen::OnUpdate(float dt)
{
    time += dt;
    for (int i = 0; i < events.GetCount(); ++i) {
        VideoSceneEvent& event = *events[i];
        // Start is tested before Stop, so an event whose whole span falls within one long update
        // still gets both calls, in that order. The test for end > 0 leaves open-ended events
        // running.
        if (!event.started && event.start <= time)
            event.Start();
        if (!event.stopped && event.end <= time && event.end > 0)
            event.Stop();
        // The clip keeps playing through the final fade.
        if (event.started && (!event.stopped || i == 0))
            event.Update(dt, time);
    }
    // Entered once per scene, as ending then stays set until the next BuildTimeline. The half
    // second given to the loops equals FadeSeconds.
    if ((events.IsEmpty() || events[0]->stopped) && !ending) {
        ending = true;
        // Open-ended loops fade out with the picture.
        for (VideoSceneEvent* event : events)
            if (event->end <= 0)
                event->end = time + 0.5f;
    }
    // Waits for an attached fade, such as the fade-in of a scene whose clip stopped early, before
    // starting the fade-out.
    if (fade->GetParent())
        return;
    if (ending)
        fade->FadeOut(Color32(0, 0, 0, 255), FadeSeconds, 0, true);
}

void VideoPlayerScreen::Skip()
{
    if (!fade->GetParent())
        fade->FadeOut(Color32(0, 0, 0, 255), FadeSeconds, 0, true);
    // Set even when a fade is already attached; OnUpdate then starts the fade-out after it. Only
    // the number changes below: the current events play on until EndScene deletes them.
    ending = true;
    // A skip ends the whole story after this scene; the trailer stays the trailer.
    if (scene < StoryScenes)
        scene = StoryScenes - 1;
}

void VideoPlayerScreen::OnClick(int /*id*/)
{
    Skip();
}

void VideoPlayerScreen::OnKeyDown(int virtualKey)
{
    if (virtualKey == VK_ESCAPE)
        Skip();
}

void VideoPlayerScreen::OnMouseDown(float /*x*/, float /*y*/, int /*button*/) {}

void VideoPlayerScreen::OnFadeFinished(int mode, int /*userValue*/)
{
    // The end of a fade-in also arrives here and needs no action.
    if (mode == FadeModeOut)
        EndScene();
}

void VideoPlayerScreen::OnAttached()
{
    // The focus is needed for Escape. The button's size is measured again at each attach.
    RequestFocus();
    PlaceSkipButton(*skipButton);
    AddChild(skipButton);
}

void VideoPlayerScreen::OnDetached()
{
    // Only detached, not deleted: OnAttached adds the same button again and the destructor frees
    // it.
    RemoveChild(skipButton);
}

void VideoPlayerScreen::OnDraw(Canvas& canvas)
{
    // Black fills whatever the clip leaves free, such as the strip below a picture 576 high.
    canvas.DrawImageRectColored(nullptr, Rect(), Rect(0, 0, ScreenWidth, ScreenHeight), Color32(0, 0, 0, 255));
    for (int i = 0; i < visualEvents.GetCount(); ++i) {
        VideoSceneEvent* event = visualEvents[i];
        // The clip is drawn even after it has stopped, so its picture stays up during the
        // fade-out, while subtitles show only between their start and stop. The cast holds because
        // BuildTimeline adds only events whose IsVisual is true.
        if (i == 0 || (event->started && !event->stopped))
            static_cast<VisualSceneEvent*>(event)->Draw(canvas);
    }
    DrawSkipLabel(canvas, skipButton->hovered);
}

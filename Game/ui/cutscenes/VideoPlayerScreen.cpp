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
    const String save = app->GetSaveFilePath(false, 0, false);
    if (!save.IsEmpty() && FileExists(save))
        app->StartLevelFromSave(0, true, false);
    else
        app->StartLevel(0, true, false, false);
}

void PlaceSkipButton(PushButton& button)
{
    Font* font = FontTrebuchetMSBold10;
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
    if (parent)
        parent->RemoveChild(this);
    delete fade;
    delete skipButton;
}

void VideoPlayerScreen::BuildTimeline(int newScene)
{
    if (!parent && MyGameApp::Instance && MyGameApp::Instance->GetWidgetManager())
        MyGameApp::Instance->GetWidgetManager()->AddChild(this);
    scene = newScene;
    time = 0;
    ending = false;
    // No scene has events yet: each ends at once.
    EndScene();
}

void VideoPlayerScreen::EndScene()
{
    MyGameApp* app = MyGameApp::Instance;
    if (scene == TrailerScene) {
        if (parent)
            parent->RemoveChild(this);
        if (app)
            app->QuitWithCode(0);
        return;
    }
    const int next = scene + 1;
    if (next < StoryScenes) {
        BuildTimeline(next);
        return;
    }
    if (parent)
        parent->RemoveChild(this);
    StartFirstCareerLevel();
}

void VideoPlayerScreen::OnUpdate(float dt)
{
    time += dt;
    // Without events the scene is over as soon as it runs.
    ending = true;
    if (fade->GetParent())
        return;
    if (ending)
        fade->FadeOut(Color32(0, 0, 0, 255), FadeSeconds, 0, true);
}

void VideoPlayerScreen::Skip()
{
    if (!fade->GetParent())
        fade->FadeOut(Color32(0, 0, 0, 255), FadeSeconds, 0, true);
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
    if (mode == FadeModeOut)
        EndScene();
}

void VideoPlayerScreen::OnAttached()
{
    RequestFocus();
    PlaceSkipButton(*skipButton);
    AddChild(skipButton);
}

void VideoPlayerScreen::OnDetached()
{
    RemoveChild(skipButton);
}

void VideoPlayerScreen::OnDraw(Canvas& canvas)
{
    canvas.DrawImageRectColored(nullptr, Rect(), Rect(0, 0, ScreenWidth, ScreenHeight), Color32(0, 0, 0, 255));
    DrawSkipLabel(canvas, skipButton->hovered);
}

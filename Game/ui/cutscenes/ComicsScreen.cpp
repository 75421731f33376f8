#include "Game/ui/cutscenes/ComicsScreen.h"

#include "Engine/runtime/gui/WidgetManager.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/app/MyGameApp.h"
#include "Game/effects/ScreenFade.h"
#include "Game/ui/controls/PushButton.h"
#include "Game/ui/cutscenes/VideoPlayerScreen.h"
#include "Platform/window/VirtualKeys.h"

ZV_IMPLEMENT_CLASS(ComicsScreen, Widget)

namespace {

constexpr float ScreenWidth = 1024;
constexpr float ScreenHeight = 768;
constexpr float FadeSeconds = 0.5f;
constexpr float StorySeconds = 90;
const char* const ComicsGroup = "COMICS";

} // namespace

ComicsScreen::ComicsScreen() : fade(new ScreenFade(this)), skipButton(new PushButton(0, this))
{
    SetSize(ScreenWidth, ScreenHeight);
}

ComicsScreen::~ComicsScreen()
{
    if (parent)
        parent->RemoveChild(this);
    delete fade;
    delete skipButton;
}

void ComicsScreen::Play()
{
    time = 0;
    ending = false;
    if (!parent && MyGameApp::Instance && MyGameApp::Instance->GetWidgetManager())
        MyGameApp::Instance->GetWidgetManager()->AddChild(this);
    // No pictures yet: the story is over at once.
    Finish();
}

void ComicsScreen::Finish()
{
    if (parent)
        parent->RemoveChild(this);
    MyGameApp* app = MyGameApp::Instance;
    if (!app)
        return;
    app->GetResourceManager()->UnloadGroup(ComicsGroup);
    StartFirstCareerLevel();
}

void ComicsScreen::OnUpdate(float dt)
{
    time += dt;
    if (time > StorySeconds)
        ending = true;
    if (fade->GetParent())
        return;
    if (ending)
        fade->FadeOut(Color32(0, 0, 0, 255), FadeSeconds, 0, true);
}

void ComicsScreen::Skip()
{
    if (!fade->GetParent())
        fade->FadeOut(Color32(0, 0, 0, 255), FadeSeconds, 0, true);
    ending = true;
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
    RequestFocus();
    PlaceSkipButton(*skipButton);
    AddChild(skipButton);
}

void ComicsScreen::OnDetached()
{
    RemoveChild(skipButton);
}

/*
 * Hands the player from loading to the first cut-scene through a chain of callbacks. OnUpdate
 * waits for loadingDone and starts the fade, the finished fade calls OnFadeFinished, and that
 * detaches the screen and starts the comics if that screen exists, else the video timeline. OnDraw
 * only reads the counts that the bar is built from.
 */
#include "Game/ui/frontend/LoadingScreen.h"

#include "Engine/foundation/FormatString.h"
#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/gui/Font.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/app/MyGameApp.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/effects/ScreenFade.h"
#include "Game/ui/cutscenes/ComicsScreen.h"
#include "Game/ui/cutscenes/VideoPlayerScreen.h"
#include "Game/ui/frontend/SplashScreen.h"

ZV_IMPLEMENT_CLASS(LoadingScreen, Widget)

namespace {

constexpr float FadeSeconds = 0.5f;

} // namespace

LoadingScreen::LoadingScreen() : fade(new ScreenFade(this))
{
    SetSize(1024, 768);
    // The count taken here is the bar's zero point, so the moment of construction decides where
    // progress begins.
    if (MyGameApp::Instance)
        progressBase = MyGameApp::Instance->GetResourceManager()->GetCreatedCount();
}

LoadingScreen::~LoadingScreen()
{
    if (parent)
        parent->RemoveChild(this);
    delete fade;
}

void LoadingScreen::OnUpdate(float dt)
{
    time += dt;
    // The fade's parent doubles as a running flag: without this test each update after loadingDone
    // would start the fade again.
    if (loadingDone && !fade->GetParent())
        fade->FadeOut(Color32(0, 0, 0, 255), FadeSeconds, 0, true);
}

void LoadingScreen::OnFadeFinished(int mode, int /*userValue*/)
{
    if (mode != FadeModeOut)
        return;
    if (parent)
        parent->RemoveChild(this);
    MyGameApp* app = MyGameApp::Instance;
    if (!app)
        return;
    // The application made the one cut-scene screen its product uses.
    if (app->comicsScreen)
        app->comicsScreen->Play();
    else if (app->videoPlayerScreen)
        app->videoPlayerScreen->BuildTimeline(0);
}

void LoadingScreen::OnDraw(Canvas& canvas)
{
    MyGameApp* app = MyGameApp::Instance;
    Font* font = FontTrebuchetMSBold10;
    if (!app || !font)
        return;
    const float p = LoadingProgressFraction(app->GetResourceManager()->GetCreatedCount(), progressBase,
                                            app->productSettings.numTotalResources);
    DrawLoadingProgress(canvas, ResLoadingScreen.loadingLogo, ImgLoadingProgressBar, *font, p);
    if (app->productSettings.cheatsEnabled)
        font->DrawText(&canvas, 475, 15, FormatWString(u"Time: %0.1f", static_cast<double>(time)),
                       Color32(255, 255, 255, 255));
}

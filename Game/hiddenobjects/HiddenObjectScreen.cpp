/*
 * Keeps the clock, the pause count and the statistics record of one showing. OnAttached resets
 * them, appends a fresh record and makes the application point here; OnDetached takes that pointer
 * back and releases memory. The statistics list must be set before the screen is attached, or the
 * showing gets no record of its own.
 */
#include "Game/hiddenobjects/HiddenObjectScreen.h"

#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/app/MyGameApp.h"

ZV_IMPLEMENT_CLASS(HiddenObjectScreen, Widget)

namespace {

constexpr float kScreenWidth = 1024;
constexpr float kScreenHeight = 768;

} // namespace

HiddenObjectScreen::HiddenObjectScreen(const String& /*scenePath*/, HiddenObjectSite* owner) : site(owner)
{
    SetSize(kScreenWidth, kScreenHeight);
}

HiddenObjectScreen::~HiddenObjectScreen()
{
    // Neither the tree nor the application may keep pointing to a screen that is gone.
    if (parent)
        parent->RemoveChild(this);
    if (MyGameApp::Instance && MyGameApp::Instance->hiddenObjectScreen == this)
        MyGameApp::Instance->hiddenObjectScreen = nullptr;
}

void HiddenObjectScreen::Pause()
{
    ++pauseCount;
}

void HiddenObjectScreen::Resume()
{
    // A surplus Resume is dropped, so it cannot cancel a later Pause: from 0, Resume and then
    // Pause gives 1, which is paused.
    if (pauseCount > 0)
        --pauseCount;
}

HiddenObjectStats* HiddenObjectScreen::CurrentStats() const
{
    // The last record belongs to this showing because OnAttached appended it. The pointer leads
    // into the list, so use it at once and do not keep it.
    if (!statistics || statistics->IsEmpty())
        return nullptr;
    return &(*statistics)[statistics->GetCount() - 1];
}

void HiddenObjectScreen::RecordQuitExit()
{
    if (done)
        return;
    if (HiddenObjectStats* stats = CurrentStats()) {
        stats->exitReason = u"QUITGAME";
        stats->playTime = sceneTime;
    }
}

void HiddenObjectScreen::OnUpdate(float dt)
{
    if (IsPaused())
        return;
    sceneTime += dt;
}

void HiddenObjectScreen::OnAttached()
{
    // The same screen can be attached again, so whatever the previous showing left is cleared,
    // including a Pause that was never resumed.
    pauseCount = 0;
    done = false;
    finished = false;
    sceneTime = 0;
    if (statistics)
        statistics->Add(HiddenObjectStats());
    if (MyGameApp::Instance)
        MyGameApp::Instance->hiddenObjectScreen = this;
}

void HiddenObjectScreen::OnDetached()
{
    MyGameApp* app = MyGameApp::Instance;
    if (app && app->hiddenObjectScreen == this)
        app->hiddenObjectScreen = nullptr;
    ReleaseSceneMemory();
    RemoveAllChildren(false, false);
}

void HiddenObjectScreen::ReleaseSceneMemory()
{
    MyGameApp* app = MyGameApp::Instance;
    if (!app)
        return;
    if (!app->productSettings.memoryEfficientLoading) {
        app->PurgeDeviceMemory();
    } else if (ResourceManager* resources = app->GetResourceManager()) {
        resources->UnloadGroup("HIDDENOBJECT");
    }
}

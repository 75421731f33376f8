#pragma once
// Covers the wait when a new player presses Play before the in-game resources have finished
// loading: the loading logo and a bar measured against all of the product's resources. Once the
// application reports the end of loading it fades to black and starts the first cut-scene.

#include "Engine/runtime/gui/Widget.h"
#include "Game/effects/FadeListener.h"

class ScreenFade;

class LoadingScreen : public Widget, public FadeListener {
    ZV_DECLARE_CLASS(LoadingScreen)

public:
    // The bar starts from the resources loaded by now.
    LoadingScreen();
    ~LoadingScreen() override;

    void OnUpdate(float dt) override;
    void OnDraw(Canvas& canvas) override;
    void OnFadeFinished(int mode, int userValue) override;

    // The loading thread has finished.
    void OnLoadingFinished() { loadingDone = true; }

    int GetProgressBase() const { return progressBase; }
    const ScreenFade* GetFade() const { return fade; }

private:
    bool loadingDone = false;
    float time = 0;
    ScreenFade* fade;
    int progressBase = 0;
};

#pragma once
// The first screen: the product's splash images one after another (each fades in and holds,
// a key or click cuts the hold), then, while the common resources are still loading, the logo
// with a progress bar and rotating hints, and finally a fade to black into the main menu.
//
// Also the pieces of the loading display that the loading screen and the application's
// level-loading progress share: the bar, the percentage text and the text's x.

#include "Engine/foundation/Color.h"
#include "Engine/foundation/WString.h"
#include "Engine/runtime/gui/Widget.h"
#include "Game/app/SideBorderPainter.h"
#include "Game/effects/FadeListener.h"

#include <cstdint>

class Bitmap;
class Font;
class ScreenFade;

// The x of the percentage text of every loading display; -1 until it is first computed.
extern int LoadingProgressTextX;
// Places the text by its width at 100 %, so that it does not move while the number counts.
void UpdateLoadingProgressTextX(Font* font);
// (loaded - base) / (total - base) within 0..1; complete when total is not above base.
float LoadingProgressFraction(int loaded, int base, int total);
// "Loading NN %" for the fraction.
WString LoadingProgressText(float fraction);
// The frame at y and the unfilled part of the bar over it: 463 pixels fill from the left.
void DrawLoadingProgressBar(Canvas& canvas, Bitmap* bar, float fraction, float y,
                            Color32 tint = Color32(255, 255, 255, 255));
// The logo in the middle of the screen, the bar and the percentage below it.
void DrawLoadingProgress(Canvas& canvas, Bitmap* logo, Bitmap* bar, Font& font, float fraction);

class SplashScreen : public Widget, public FadeListener, public SideBorderPainter {
    ZV_DECLARE_CLASS(SplashScreen)

public:
    SplashScreen();
    ~SplashScreen() override;

    void OnUpdate(float dt) override;
    void OnDraw(Canvas& canvas) override;
    // Loads the splash images and takes the keyboard.
    void OnAttached() override;
    // Releases the splash images.
    void OnDetached() override;
    // Any key or press cuts the hold of a fully shown image.
    void OnKeyDown(int virtualKey) override;
    void OnMouseDown(float x, float y, int button) override;
    // The fade to black has ended: the main menu (or a developer's level) follows.
    void OnFadeFinished(int mode, int userValue) override;
    void DrawSideBorders(Canvas& canvas, const IntRect& left, const IntRect& right) override;

    // The application has built the menu screens.
    void SetMenuReady() { menuReady = true; }
    // The logo, the font and the bar of the loading display are loaded.
    static bool IsLoadingUiReady();

    int GetImageIndex() const { return image; }
    float GetImageAlpha() const { return imageAlpha; }
    bool AreImagesDone() const { return imagesDone; }
    int GetHint() const { return messageOrder[message]; }
    const ScreenFade* GetFade() const { return fade; }

private:
    // What the loading display draws. The loader may still be filling the catalogue's handles,
    // so they are looked up in the resource manager, which shows a resource only once loaded.
    struct LoadingUi {
        Bitmap* logo = nullptr;
        Font* font = nullptr;
        Bitmap* progressBar = nullptr;
    };
    static bool FindLoadingUi(LoadingUi& ui);

    int SplashCount() const;
    Bitmap* SplashImage(int index) const;
    bool FadeRunning() const;
    void StartFadeOut();
    void UpdateImages(float dt);
    void DrawImages(Canvas& canvas);
    void DrawLoadingDisplay(Canvas& canvas);

    float time = 0;
    ScreenFade* fade;
    float hold = 0;
    bool skip = false;
    // The shown splash image; -1 for the loading display alone.
    int image = -1;
    float imageAlpha = 0;
    bool lastImage = false;
    bool imagesDone = false;
    bool menuReady = false;
    bool fadingOut = false;
    int progressBase = 0;
    bool firstFrame = true;
    int messageOrder[5] = {0, 1, 2, 3, 4};
    int message = 0;
    float messageTime = 0;
};

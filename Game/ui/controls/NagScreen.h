#pragma once
// The thank-you screen of products with showNagScreen: a large panel with a thank-you line,
// four screenshots, the game's features and one OK button that ends the program. The main
// menu makes it when it is first needed; once shown it stays until the program ends.

#include "Engine/foundation/Rect.h"
#include "Engine/foundation/WString.h"
#include "Engine/runtime/gui/ButtonListener.h"
#include "Game/ui/controls/DialogPopup.h"

class Bitmap;
class PushButton;

class NagScreen : public DialogPopup, public ButtonListener {
    ZV_DECLARE_CLASS(NagScreen)

public:
    static constexpr int OkId = 0;
    static constexpr int ScreenshotCount = 4;

    NagScreen();
    ~NagScreen() override;

    // There is no hide: the only way out is quitting.
    void Show();

    void OnAttached() override;
    // Releases the screenshots' group, so that a later show loads them anew.
    void OnDetached() override;
    void OnUpdate(float dt) override;
    void Draw(Canvas& canvas) override;
    void OnDraw(Canvas& canvas) override;
    // Enter and Escape click OK, during the opening too.
    void OnKeyDown(int virtualKey) override;
    using ButtonListener::OnClick;
    void OnClick(int id) override;

    PushButton* GetOkButton() const { return okButton; }
    Bitmap* GetScreenshot(int i) const { return screenshots[i]; }
    const Rect& GetPanelRect() const { return panelRect; }

private:
    void SetControlsTakeMouse(bool on) override;

    PushButton* okButton;
    Bitmap* screenshots[ScreenshotCount] = {};
    WString thankYouText;
    WString featuresTitle;
    WString featuresText;
    Rect panelRect;
};

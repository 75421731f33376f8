#pragma once
// The title screen: an illustrated foreground (the panel, the dino and the hero with blinking
// eyes and moving paws and hands, the swaying palm, the game's name), a welcome line with the
// current player's name, and the buttons Play, Options, Change player, Exit and an optional
// product button. A first start without any player asks for the player's name at once; Exit
// asks whether to quit.
//
// While the menu is attached the village level "menu" runs behind it. Play fades out into the
// first level (its save, the loading screen or the opening cut-scene) for a new player, else
// into the global map. Options opens the settings; Change player and the welcome line open the
// players' list, and choosing another player restarts the village behind the menu for them.

#include "Engine/foundation/WString.h"
#include "Engine/runtime/gui/ButtonListener.h"
#include "Engine/runtime/gui/Widget.h"
#include "Game/effects/FadeListener.h"
#include "Game/ui/controls/ProfilesDialog.h"

class Font;
class MessageDialog;
class NagScreen;
class OptionsDialog;
class PushButton;
class ScreenFade;
class TextInputDialog;

// The fade kinds of StartFade: 3 fades in, any other kind out.
constexpr int MainMenuFadeIn = 3;
constexpr int MainMenuFadePlay = 1;

// The welcome line's width limit, and the line cut to it: the longest start of the text that
// fits with "..." after it. Measured in one pass, so that a name of any length costs no more
// than its own width.
constexpr int WelcomeTextMaxWidth = 280;
WString FitWelcomeText(const Font& font, const WString& text, int maxWidth);

class MainMenuScreen : public Widget, public ButtonListener, public FadeListener, public ProfileSwitchListener {
    ZV_DECLARE_CLASS(MainMenuScreen)

public:
    enum ButtonId {
        PlayId = 1,
        OptionsId = 2,
        ChangePlayerId = 3,
        WelcomeId = 4,
        ExitId = 5,
        QuitYesId = 8,
        QuitNoId = 9,
        PurchaseId = 10,
        DinoId = 11,
        HeroId = 12,
        NameOkId = 13,
    };

    MainMenuScreen();
    ~MainMenuScreen() override;

    // The closing screen of showNagScreen (a confirmed quit, or the end of the last career
    // level): made on first use, then shown.
    void CreateNagScreen();

    void OnUpdate(float dt) override;
    void OnDraw(Canvas& canvas) override;
    // Lays out the buttons with the menu's current pictures.
    void OnAttached() override;
    void OnDetached() override;
    using ButtonListener::OnClick;
    void OnClick(int id) override;
    void OnFadeFinished(int mode, int userValue) override;

    // 0.7 s from black (MainMenuFadeIn) or to black (any other kind, passed back as the fade's
    // value).
    void StartFade(int kind);
    // "Welcome, <name>" of the current profile, cut to fit; empty without a profile.
    void UpdateWelcomeText();
    // True saves and closes the village behind the menu; false starts it again and brings the
    // menu to the front (around a change of player).
    void SuspendBackgroundLevel(bool suspend);
    // Around a change of player in the profiles dialog.
    void OnProfileSwitching() override;
    void OnProfileSwitched() override;

    const WString& GetWelcomeText() const { return welcomeText; }
    TextInputDialog* GetNameDialog() const { return nameDialog; }
    MessageDialog* GetQuitDialog() const { return quitDialog; }
    OptionsDialog* GetOptionsDialog() const { return optionsDialog; }
    ProfilesDialog* GetProfilesDialog() const { return profilesDialog; }
    NagScreen* GetNagScreen() const { return nagScreen; }
    PushButton* GetButton(int id) const;
    const ScreenFade* GetFade() const { return fade; }

private:
    void LayOutButtons();
    // The product's button, with its art fetched again at every attach: in memory-efficient mode
    // the menu's group is unloaded whenever the menu is hidden.
    void AttachPurchaseButton();
    void OnDinoClicked();
    void OnHeroClicked();
    void OnNameConfirmed();
    // The end of Play's fade: the first level for a new player, else the global map.
    void FinishPlay();
    void OnExitClicked();
    void OnQuitConfirmed();
    void AnimateCharacters(float dt);
    void AskFirstPlayerName();
    void DrawHead(Canvas& canvas);
    void DrawEyes(Canvas& canvas);
    void DrawPawsAndHands(Canvas& canvas);
    void DrawPalm(Canvas& canvas);

    PushButton* playButton;
    PushButton* optionsButton;
    PushButton* changePlayerButton;
    PushButton* exitButton;
    PushButton* purchaseButton = nullptr;  // made on the first attach that shows it
    PushButton* welcomeButton;
    PushButton* dinoHotspot;
    PushButton* heroHotspot;
    TextInputDialog* nameDialog;
    OptionsDialog* optionsDialog;
    ProfilesDialog* profilesDialog;
    MessageDialog* quitDialog = nullptr;  // made on the first Exit
    ScreenFade* fade;
    NagScreen* nagScreen = nullptr;  // made when first needed
    float time = 0;
    WString welcomeText;
    float heroBlink = -1;
    float dinoBlink = 3;
    float heroWave = -1;
    float paw1 = -1;
    float paw2 = -1;
    float heroWaveAmplitude = 0;
    float dinoHead = -1;
    float dinoExcited = 0;
    float heroExcited = 0;
    int dinoEyes = 0;
};

// Attaches the main menu to the GUI root (loading its pictures first in memory-efficient mode)
// and fades it in.
void ShowMainMenu();
// Detaches it; in memory-efficient mode its pictures are unloaded.
void HideMainMenu();

/*
 * Runs the main menu over a background level: it lays out the buttons, animates the figures and
 * the palm, and picks the screen that follows Play. ShowMainMenu attaches the screen, which starts
 * the level and places the buttons, and then fades in; HideMainMenu detaches it again. Clicks from
 * the buttons and dialogs arrive in OnClick, and Play passes through a fade whose end calls
 * FinishPlay. The figures' movements live in countdown timers that OnUpdate runs down and the draw
 * methods turn into angles.
 */
#include "Game/ui/frontend/MainMenuScreen.h"

#include "Engine/foundation/FormatString.h"
#include "Engine/foundation/LocalizedText.h"
#include "Engine/foundation/MathUtils.h"
#include "Engine/foundation/OsServices.h"
#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/gui/Font.h"
#include "Engine/runtime/gui/Label.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/app/MyGameApp.h"
#include "Game/app/PlayerProfile.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/app/WebAddress.h"
#include "Game/effects/ScreenFade.h"
#include "Game/level/LevelScreen.h"
#include "Game/ui/controls/MessageDialog.h"
#include "Game/ui/controls/NagScreen.h"
#include "Game/ui/controls/OptionsDialog.h"
#include "Game/ui/controls/PushButton.h"
#include "Game/ui/controls/TextInputDialog.h"
#include "Game/ui/cutscenes/ComicsScreen.h"
#include "Game/ui/cutscenes/VideoPlayerScreen.h"
#include "Game/ui/frontend/LoadingScreen.h"
#include "Game/ui/globalmap/GlobalMapScreen.h"

#include <cmath>

ZV_IMPLEMENT_CLASS(MainMenuScreen, Widget)

namespace {

constexpr float ScreenWidth = 1024;
constexpr float ScreenHeight = 768;
constexpr float FadeSeconds = 0.7f;
constexpr float Pi = 3.14159265f;
// The characters' picture.
constexpr float Bx = 58;
constexpr float By = 347;

// The position is a point on the 1024 x 768 screen, while hitRect is counted from the button's own
// corner, so moving a button needs only a new position.
struct ButtonPlace {
    Rect hitRect;
    Vector2 position;
};
const ButtonPlace PlayPlace{Rect(12, 19, 165, 84), Vector2(816, 498)};
const ButtonPlace OptionsPlace{Rect(9, 9, 184, 54), Vector2(781, 608)};
const ButtonPlace ChangePlayerPlace{Rect(11, 10, 153, 51), Vector2(739, 671)};
const ButtonPlace WelcomePlace{Rect(11, 10, 153, 51), Vector2(462, 706)};
const ButtonPlace ExitPlace{Rect(8, 7, 70, 37), Vector2(927, 712)};
// The two hotspots are given in screen coordinates, not as offsets from Bx and By, so they have to
// be moved by hand whenever the characters' picture moves.
const ButtonPlace DinoPlace{Rect(0, 0, 81, 103), Vector2(278, 445)};
const ButtonPlace HeroPlace{Rect(0, 0, 81, 153), Vector2(178, 370)};

// A leaf turns about its pivot by amplitude * sin(time * speed + phase) degrees. Both points are
// screen points, so shifting a leaf means changing both. At time 0 the first leaf stands at 1.0 *
// sin(0.2), about 0.2 degrees; the differing speeds and phases keep the leaves from moving as one.
struct PalmLeaf {
    Vector2 position;
    Vector2 pivot;
    float speed;
    float phase;
    float amplitude;
};
const PalmLeaf PalmLeaves[9] = {
    {{126, 215}, {156, 219}, 0.8f, 0.2f, 1.0f}, {{22, 180}, {122, 209}, 0.9f, 0.4f, 1.2f},
    {{41, 198}, {136, 218}, 1.1f, 0.6f, 1.0f},  {{160, 194}, {162, 197}, 0.7f, 0.8f, 1.6f},
    {{83, 203}, {153, 213}, 1.2f, 1.0f, 1.2f},  {{160, 153}, {163, 199}, 1.3f, 1.2f, 1.4f},
    {{141, 123}, {147, 193}, 1.1f, 1.4f, 1.0f}, {{14, 128}, {128, 196}, 1.0f, 1.6f, 1.3f},
    {{118, 180}, {121, 194}, 0.9f, 1.8f, 1.0f},
};

void Place(PushButton& button, const ButtonPlace& place)
{
    button.hasHitRect = true;
    button.hitRect = place.hitRect;
    button.SetPosition(place.position.x, place.position.y);
}

void SetButtonImages(PushButton& button, const MainMenuButtonImages& set)
{
    // The array is indexed by button state, so this order has to match the suffixes in
    // AttachPurchaseButton.
    Bitmap* const images[ButtonStateCount] = {set.normal, set.pressed, set.disabled, set.over};
    button.SetImagesFullSize(images);
}

// 1 - (cos x + 1) / 2: 0 at 0, 1 at pi, 0 again at 2 pi.
float Swing(float x)
{
    return 1 - (std::cos(x) + 1) / 2;
}

// Runs draw with the canvas turned about (px, py). The push and pop keep the turn from leaking
// into later drawing and let calls nest, as they do in DrawPalm.
template <class Draw>
void Rotated(Canvas& canvas, float degrees, float px, float py, Draw draw)
{
    canvas.PushState();
    canvas.RotateAbout(degrees, px, py);
    draw();
    canvas.PopState();
}

// The width Font::MeasureText gives a run whose last character is followed by next (0: none).
int Term(const Font& font, char16_t ch, char16_t next)
{
    const int width = next ? font.GetCharAdvance(ch, next) : font.GetCharWidth(ch);
    // A character without width adds no spacing either, so it leaves the sum unchanged.
    return width > 0 ? width + font.GetSpacing() : 0;
}

} // namespace

// Returns the text untouched when it fits, else its longest fitting start plus three dots. If not
// even one character fits, the result is the dots alone, even when they are wider than maxWidth.
WString FitWelcomeText(const Font& font, const WString& text, int maxWidth)
{
    if (font.MeasureText(text) <= maxWidth)
        return text;
    // Each cut of "text..." drops one more character of the text, so the answer is the longest
    // start that fits with the dots; the starts' widths add up as the font measures them.
    const int length = text.GetLength();
    const int dots = Term(font, '.', '.') * 2 + Term(font, '.', 0);
    int best = 0;
    int startSum = 0;  // the first k - 1 characters, each followed by the next
    for (int k = 1; k <= length; ++k) {
        // The last kept character is measured against a dot, not against its old neighbour. With
        // advances of 8, spacing 1 and maxWidth 60, k = 3 gives 18 + 9 + 27 = 54, or 53 without
        // the trailing spacing, and fits; k = 4 gives 62 and does not, so three characters stay.
        const int total = startSum + Term(font, text[k - 1], '.') + dots;
        // The loop does not stop at the first start that is too wide, so a longer one that kerning
        // makes narrow enough still counts.
        if ((total > 0 ? total - font.GetSpacing() : total) <= maxWidth)
            best = k;
        if (k < length)
            startSum += Term(font, text[k - 1], text[k]);
    }
    WString fitted(text.CStr(), static_cast<size_t>(best));
    fitted += u"...";
    return fitted;
}

MainMenuScreen::MainMenuScreen()
    : playButton(new PushButton(PlayId, this)), optionsButton(new PushButton(OptionsId, this)),
      changePlayerButton(new PushButton(ChangePlayerId, this)), exitButton(new PushButton(ExitId, this)),
      welcomeButton(new PushButton(WelcomeId, this)), dinoHotspot(new PushButton(DinoId, this)),
      heroHotspot(new PushButton(HeroId, this)), nameDialog(new TextInputDialog(NameOkId, this)),
      optionsDialog(new OptionsDialog(MyGameApp::Instance)), profilesDialog(new ProfilesDialog(this)),
      fade(new ScreenFade(this))
{
    SetSize(ScreenWidth, ScreenHeight);
    nameDialog->lettersAndDigitsOnly = true;
    if (MyGameApp::Instance)
        nameDialog->latinLettersOnly = MyGameApp::Instance->productSettings.latinLettersOnlyInProfileName;
    // The hotspots are muted as buttons; the dinosaur's sound is played by OnDinoClicked.
    dinoHotspot->muted = true;
    heroHotspot->muted = true;
}

// The screen leaves its parent first, while its buttons and dialogs still exist. They are raw
// pointers owned here; the ones made on demand may still be null, which delete accepts.
MainMenuScreen::~MainMenuScreen()
{
    if (parent)
        parent->RemoveChild(this);
    for (PushButton* button : {playButton, optionsButton, changePlayerButton, exitButton, purchaseButton,
                               welcomeButton, dinoHotspot, heroHotspot})
        delete button;
    delete nameDialog;
    delete optionsDialog;
    delete profilesDialog;
    delete quitDialog;
    delete fade;
    delete nagScreen;
}

// The purchase button exists only after AttachPurchaseButton has made it, hence the null test. An
// id that none of the buttons carries gives null.
PushButton* MainMenuScreen::GetButton(int id) const
{
    for (PushButton* button : {playButton, optionsButton, changePlayerButton, welcomeButton, exitButton,
                               purchaseButton, dinoHotspot, heroHotspot}) {
        if (button && button->id == id)
            return button;
    }
    return nullptr;
}

// The kind travels through the fade as its user value and comes back in OnFadeFinished, which
// tells by it what to do next.
void MainMenuScreen::StartFade(int kind)
{
    const Color32 black(0, 0, 0, 255);
    if (kind == MainMenuFadeIn)
        fade->FadeIn(black, FadeSeconds, kind, true);
    else
        fade->FadeOut(black, FadeSeconds, kind, true);
}

// The fitted text is stored, not rebuilt per frame, so this has to run again after every change of
// profile. Without a profile the text is empty and OnDraw skips it.
void MainMenuScreen::UpdateWelcomeText()
{
    MyGameApp* app = MyGameApp::Instance;
    if (!app || !app->currentProfile) {
        welcomeText = WString();
        return;
    }
    welcomeText = FormatWString(u"%ls %ls", LocalizedText::Get("MainMenu.Welcome").CStr(),
                                app->currentProfile->name.CStr());
    if (FontTrebuchetMSBold10)
        welcomeText = FitWelcomeText(*FontTrebuchetMSBold10, welcomeText, WelcomeTextMaxWidth);
}

// The level is started before the menu is brought to the front; the other way round, whatever the
// start attaches could end up covering the menu.
void MainMenuScreen::OnAttached()
{
    if (MyGameApp* app = MyGameApp::Instance)
        app->StartLevelFromSave(-1, false, true);
    if (parent)
        parent->BringToFront(this);
    UpdateWelcomeText();
    LayOutButtons();
}

// Runs on every attach, because OnDetached takes the children off. The images are also set afresh
// each time, since with memoryEfficientLoading the menu's art is unloaded and loaded again between
// two showings.
void MainMenuScreen::LayOutButtons()
{
    SetButtonImages(*playButton, ResMainMenuScreen.buttonPlay);
    SetButtonImages(*optionsButton, ResMainMenuScreen.buttonOptions);
    SetButtonImages(*changePlayerButton, ResMainMenuScreen.buttonChangePlayer);
    SetButtonImages(*exitButton, ResMainMenuScreen.buttonExit);
    Place(*playButton, PlayPlace);
    Place(*optionsButton, OptionsPlace);
    Place(*changePlayerButton, ChangePlayerPlace);
    Place(*welcomeButton, WelcomePlace);
    Place(*exitButton, ExitPlace);
    Place(*dinoHotspot, DinoPlace);
    Place(*heroHotspot, HeroPlace);
    MyGameApp* app = MyGameApp::Instance;
    if (app && app->productSettings.purchaseButton.show)
        AttachPurchaseButton();
    AddChild(optionsButton);
    AddChild(changePlayerButton);
    AddChild(welcomeButton);
    if (!app || app->productSettings.showExitButton)
        AddChild(exitButton);
    AddChild(playButton);
    AddChild(dinoHotspot);
    AddChild(heroHotspot);
}

// The application is used here without a null test, so the caller must have checked it. The button
// is made once and reused on later attaches.
void MainMenuScreen::AttachPurchaseButton()
{
    MyGameApp* app = MyGameApp::Instance;
    const PurchaseButtonSettings& settings = app->productSettings.purchaseButton;
    if (!purchaseButton)
        purchaseButton = new PushButton(PurchaseId, this);
    ResourceManager& resources = *app->GetResourceManager();
    // One image under the plain path is taken as a strip holding the states. Failing that, four
    // separate images are looked up: a path ending in "buy" leads to "buy_normal", "buy_pressed",
    // "buy_disabled" and "buy_over".
    if (Bitmap* strip = resources.GetBitmapInGroup(settings.imagePath, MainMenuScreenGroup, true)) {
        purchaseButton->SetImage(strip, true);
    } else {
        Bitmap* images[ButtonStateCount] = {};
        const char* const suffixes[ButtonStateCount] = {"_normal", "_pressed", "_disabled", "_over"};
        for (int state = 0; state < ButtonStateCount; ++state)
            images[state] = resources.GetBitmapInGroup(settings.imagePath + suffixes[state], MainMenuScreenGroup, true);
        purchaseButton->SetImagesFullSize(images);
    }
    purchaseButton->SetPosition(settings.location.x, settings.location.y);
    AddChild(purchaseButton);
}

void MainMenuScreen::OnDetached()
{
    // The children are only taken off, not deleted: the members still point to them, and
    // LayOutButtons adds them again.
    RemoveAllChildren(false, false);
    // The village goes with the menu.
    MyGameApp* app = MyGameApp::Instance;
    if (app && app->currentLevel && app->currentLevel->GetParent())
        app->SaveAll();
}

// With true it saves, if there is a level, and starts nothing; with false it starts the level and
// puts the menu back in front. The two profile callbacks use it as a pair, so the save comes
// before the switch and the new start after it.
void MainMenuScreen::SuspendBackgroundLevel(bool suspend)
{
    MyGameApp* app = MyGameApp::Instance;
    if (!app)
        return;
    if (suspend) {
        if (app->currentLevel)
            app->SaveAll();
        return;
    }
    app->StartLevelFromSave(-1, false, true);
    if (parent)
        parent->BringToFront(this);
}

void MainMenuScreen::OnProfileSwitching()
{
    SuspendBackgroundLevel(true);
}

void MainMenuScreen::OnProfileSwitched()
{
    UpdateWelcomeText();
    SuspendBackgroundLevel(false);
}

// The buttons and the dialogs report to this one method, so their ids share one number space and
// must differ. Play only starts a fade here; the menu is left when that fade ends.
void MainMenuScreen::OnClick(int id)
{
    MyGameApp* app = MyGameApp::Instance;
    switch (id) {
    case PlayId:
        StartFade(MainMenuFadePlay);
        break;
    case OptionsId:
        optionsDialog->Show();
        break;
    case ChangePlayerId:
    case WelcomeId:
        profilesDialog->Show();
        break;
    case ExitId:
        OnExitClicked();
        break;
    case QuitYesId:
        OnQuitConfirmed();
        break;
    case QuitNoId:
        if (quitDialog)
            quitDialog->Hide();
        break;
    case PurchaseId:
        if (app)
            OpenWebAddress(app->productSettings.purchaseButton.shellCommand, "purchaseButton shellCommand");
        break;
    case DinoId:
        OnDinoClicked();
        break;
    case HeroId:
        OnHeroClicked();
        break;
    case NameOkId:
        OnNameConfirmed();
        break;
    default:
        break;
    }
}

void MainMenuScreen::OnExitClicked()
{
    // The dialog is made on the first request and kept, so its text is looked up just once.
    if (!quitDialog) {
        quitDialog = new MessageDialog(this, QuitYesId, QuitNoId);
        quitDialog->SetText(LocalizedText::Get("QuitConfirm.Text"));
    }
    quitDialog->Show();
}

// Quitting ends the application at once unless the product shows a nag screen. In that case the
// nag screen opens first and only the dialog is hidden.
void MainMenuScreen::OnQuitConfirmed()
{
    MyGameApp* app = MyGameApp::Instance;
    if (!app)
        return;
    if (!app->productSettings.showNagScreen) {
        app->QuitWithCode(0);
        return;
    }
    CreateNagScreen();
    if (quitDialog)
        quitDialog->Hide();
}

// Each timer is set to the value at which its movement begins, so blink, paws and nod start
// together. Further clicks are ignored until dinoExcited has run below zero, two seconds later.
void MainMenuScreen::OnDinoClicked()
{
    if (dinoExcited >= 0)
        return;
    dinoBlink = 0.4f;
    paw1 = 2;
    paw2 = 2.3f;
    dinoHead = 3;
    if (MyGameApp::Instance)
        MyGameApp::Instance->PlaySound(SndDinoScream);
    dinoExcited = 2;
}

// A click counts only while the hand rests, that is with heroWave above 3.5; otherwise the wave
// would jump back to its beginning.
void MainMenuScreen::OnHeroClicked()
{
    if (heroExcited >= 0 || heroWave <= 3.5f)
        return;
    heroWave = 3.5f;
    heroBlink = 0.2f;
    heroExcited = 2;
}

// The profile is made current before the dialog hides; with none set, AskFirstPlayerName would
// open the dialog again.
void MainMenuScreen::OnNameConfirmed()
{
    MyGameApp* app = MyGameApp::Instance;
    if (!app)
        return;
    PlayerProfile* profile = app->FindOrAddProfile(nameDialog->GetText(), nullptr);
    app->SetCurrentProfile(profile);
    UpdateWelcomeText();
    nameDialog->Hide();
}

// The end of the fade-in also arrives here and needs no action.
void MainMenuScreen::OnFadeFinished(int mode, int userValue)
{
    if (mode == FadeModeOut && userValue == MainMenuFadePlay)
        FinishPlay();
}

// The menu is hidden first, then the first matching case wins: the global map once a career level
// is completed, the saved level if its file exists, the loading screen while resources are still
// loading, and otherwise the first cut-scene. The loading screen later starts that same cut-scene
// itself.
void MainMenuScreen::FinishPlay()
{
    MyGameApp* app = MyGameApp::Instance;
    HideMainMenu();
    if (!app)
        return;
    if (app->currentProfile && app->currentProfile->numCareerLevelsCompleted > 0) {
        ShowGlobalMap(false, false);
        return;
    }
    const String save = app->GetSaveFilePath(false, 0, false);
    if (!save.IsEmpty() && FileExists(save)) {
        app->StartLevelFromSave(0, true, false);
    } else if (!app->IsLoadingDone()) {
        if (!app->loadingScreen)
            app->loadingScreen = new LoadingScreen();
        if (!app->loadingScreen->GetParent() && app->GetWidgetManager())
            app->GetWidgetManager()->AddChild(app->loadingScreen);
    } else if (app->comicsScreen) {
        app->comicsScreen->Play();
    } else if (app->videoPlayerScreen) {
        app->videoPlayerScreen->BuildTimeline(0);
    }
}

void MainMenuScreen::OnUpdate(float dt)
{
    time += dt;
    AnimateCharacters(dt);
    AskFirstPlayerName();
}

// Each timer counts down and gets a new random value once it drops below zero. The draw methods
// move a part only while its timer is under a threshold, so the rest of the count is a pause: paw1
// set to 8 rests for 6 seconds and moves during the last 2.
void MainMenuScreen::AnimateCharacters(float dt)
{
    heroBlink -= dt;
    if (heroBlink < 0)
        heroBlink = RandomFloat(3, 4);
    dinoBlink -= dt;
    if (dinoBlink < 0) {
        dinoBlink = RandomFloat(3, 4);
        const float r = Random();
        if (r < 0.33f) {
            dinoEyes = 0;
        } else if (r < 0.66f) {
            dinoEyes = 1;
        } else {
            dinoEyes = 2;
            // The look that follows the pointer is held two seconds longer, 5 to 6 instead of 3 to
            // 4.
            dinoBlink += 2;
        }
        if (dinoExcited > 0)
            dinoEyes = 2;
    }
    dinoExcited -= dt;
    heroExcited -= dt;
    // Excitement speeds the count up by half. A wave started by a click uses up 3.0 of its 3.5 in
    // the two excited seconds and the last 0.5 at normal speed, about 2.5 seconds in all.
    heroWave -= dt * (heroExcited > 0 ? 1.5f : 1.0f);
    if (heroWave < 0) {
        heroWave = RandomFloat(7, 10);
        heroWaveAmplitude = RandomFloat(6, 12);
    }
    const float pawSpeed = dinoExcited > 0 ? 1.5f : 1.0f;
    paw1 -= dt * pawSpeed;
    paw2 -= dt * pawSpeed;
    if (paw1 < 0)
        paw1 = RandomFloat(7, 10);
    if (paw2 < 0)
        paw2 = RandomFloat(7, 10);
    dinoHead -= dt * (dinoExcited > 0 ? 3.0f : 1.0f);
    if (dinoHead < 0)
        dinoHead = RandomFloat(6, 8);
}

// Runs on every update, so the dialog returns if it is closed while there is still no current
// profile.
void MainMenuScreen::AskFirstPlayerName()
{
    MyGameApp* app = MyGameApp::Instance;
    if (!app || nameDialog->IsShown() || app->currentProfile)
        return;
    nameDialog->SetText(LocalizedText::Lookup(String("EnterName.DefaultName"), WString(u"Player")));
    nameDialog->SelectAllText();
    nameDialog->Show();
}

void MainMenuScreen::OnDraw(Canvas& canvas)
{
    const MainMenuScreenResources& art = ResMainMenuScreen;
    // The panel stands on the bottom edge whatever its height: one 200 high is drawn at y = 568.
    // The null test is needed because the height is read here.
    if (art.panel)
        canvas.DrawImage(art.panel, 0, ScreenHeight - static_cast<float>(art.panel->GetHeight()));
    canvas.DrawImage(art.characters, Bx, By);
    if (FontTrebuchetMSBold10 && !welcomeText.IsEmpty()) {
        // LayOutButtons gives the welcome button no images, so this text is its visible face and
        // brightens under the pointer.
        const Color32 color = welcomeButton->hovered ? Color32(255, 255, 255, 255) : Color32(235, 235, 235, 255);
        FontTrebuchetMSBold10->DrawTextInRect(&canvas, welcomeText, Rect(404, 727, 285, 25), color, AlignCenter, 0);
    }
    // The nod fills the last 3 units of the count. Swing is 0 at both ends and 1 at 1.5, where the
    // head stands at -4 degrees, so the movement starts and ends without a jump.
    if (dinoHead < 3) {
        const float degrees = -4 * Swing(2 * Pi * dinoHead / 3);
        Rotated(canvas, degrees, Bx + 251, By + 143, [&] { DrawHead(canvas); });
    } else {
        DrawHead(canvas);
    }
    DrawPawsAndHands(canvas);
    DrawPalm(canvas);
    canvas.DrawImage(art.gameName, 349, 3);
}

// Painted from back to front: the ground of the eyes, the pupils, then the head over both, so the
// pupils show only where the head's picture leaves them open.
void MainMenuScreen::DrawHead(Canvas& canvas)
{
    const MainMenuScreenResources& art = ResMainMenuScreen;
    canvas.DrawImage(art.dinoEyesSubstrate, Bx + 228, By + 107);
    DrawEyes(canvas);
    canvas.DrawImage(art.dinoHead, Bx + 220, By + 82);
    // The lid shows during the last part of the count, 0.2 normally and 0.4 while excited, which
    // is why OnDinoClicked sets the timer to 0.4.
    if (dinoBlink < (dinoExcited > 0 ? 0.4f : 0.2f))
        canvas.DrawImage(art.dinoEyelid, Bx + 227, By + 103);
}

void MainMenuScreen::DrawEyes(Canvas& canvas)
{
    const MainMenuScreenResources& art = ResMainMenuScreen;
    if (dinoEyes == 0) {
        canvas.DrawImage(art.dinoEye1, Bx + 237, By + 121);
        canvas.DrawImage(art.dinoEye2, Bx + 266, By + 109);
        return;
    }
    if (dinoEyes == 1) {
        canvas.DrawImage(art.dinoEye1, Bx + 232, By + 119);
        canvas.DrawImage(art.dinoEye2, Bx + 263, By + 105);
        return;
    }
    // Both eyes look at the pointer.
    const IntPoint mouse = manager ? manager->GetMousePosition() : IntPoint();
    const struct {
        Bitmap* image;
        Vector2 centre;
        Vector2 reach;
    } eyes[2] = {{art.dinoEye1, {Bx + 235, By + 120}, {4, 4}}, {art.dinoEye2, {Bx + 265, By + 108}, {1.5f, 2.5f}}};
    for (const auto& eye : eyes) {
        // The differences run from pointer to eye, so the half turn added below points the angle
        // back at the pointer. For a pointer straight to the right dx is negative and dy 0: the
        // angle becomes pi, then 2 pi, and the cosine of 1 moves the pupil right by reach.x. The
        // sine is subtracted because y grows downwards.
        const float dx = eye.centre.x - static_cast<float>(mouse.x);
        const float dy = eye.centre.y - static_cast<float>(mouse.y);
        float a;
        if (dx != 0) {
            a = -std::atan(dy / dx);
            if (dx < 0)
                a += Pi;
        } else {
            a = dy > 0 ? -Pi / 2 : Pi / 2;
        }
        a += Pi;
        if (a < 0)
            a += 2 * Pi;
        if (std::fabs(a - Pi / 2) < 0.2f)
            a = Pi / 2;
        canvas.DrawImage(eye.image, eye.centre.x + eye.reach.x * std::cos(a), eye.centre.y - eye.reach.y * std::sin(a));
    }
}

void MainMenuScreen::DrawPawsAndHands(Canvas& canvas)
{
    const MainMenuScreenResources& art = ResMainMenuScreen;
    const auto paw = [&canvas](Bitmap* image, float x, float y, bool moving, float degrees, float px, float py) {
        if (moving)
            Rotated(canvas, degrees, px, py, [&] { canvas.DrawImage(image, x, y); });
        else
            canvas.DrawImage(image, x, y);
    };
    // The phase runs from 0 to 2 pi as the timer falls to zero. At paw1 = 1 it is pi and the paw
    // stands at its full -15 degrees; the other paw turns the opposite way over 2.3 units.
    paw(art.dinoPaw1, Bx + 201, By + 208, paw1 < 2, -15 * Swing(2 * Pi * (1 - paw1 / 2)), Bx + 207, By + 212);
    paw(art.dinoPaw2, Bx + 267, By + 199, paw2 < 2.3f, 15 * Swing(2 * Pi * (1 - paw2 / 2.3f)), Bx + 276, By + 204);
    if (heroBlink < 0.2f)
        canvas.DrawImage(art.heroEyelid, Bx + 157, By + 46);
    float wave = 0;
    if (heroWave <= 3.5f) {
        // Here m grows from 0 to 5 pi while the amplitude shrinks to zero. The three pieces meet
        // at 1 for m = pi and at -1 for m = 4 pi, so the hand never jumps. With heroWaveAmplitude
        // 10 and heroWave 2.8, m is pi, the amplitude 8 and the hand at 8 degrees.
        const float m = 5 * Pi * (1 - heroWave / 3.5f);
        const float amplitude = heroWave / 3.5f * heroWaveAmplitude;
        const float w = m < Pi ? Swing(m) : m < 4 * Pi ? std::cos(m - Pi) : -Swing(m - 3 * Pi);
        wave = w * amplitude;
    }
    paw(art.heroHand1, Bx + 110, By, heroWave <= 3.5f, wave, Bx + 121, By + 72);
    canvas.DrawImage(art.heroHand2, Bx + 193, By + 105);
}

void MainMenuScreen::DrawPalm(Canvas& canvas)
{
    const MainMenuScreenResources& art = ResMainMenuScreen;
    // The leaves are drawn inside the palm's own turn, so each adds its swing to the sway of the
    // whole crown.
    Rotated(canvas, 0.5f * std::sin(time), 36, 534, [&] {
        canvas.DrawImage(art.palmTop, 2, 113);
        for (int i = 0; i < 9; ++i) {
            const PalmLeaf& leaf = PalmLeaves[i];
            const float degrees = leaf.amplitude * std::sin(time * leaf.speed + leaf.phase);
            Rotated(canvas, degrees, leaf.pivot.x, leaf.pivot.y,
                    [&] { canvas.DrawImage(art.palmLeaves[i], leaf.position.x, leaf.position.y); });
        }
    });
}

void MainMenuScreen::CreateNagScreen()
{
    if (!nagScreen)
        nagScreen = new NagScreen();
    nagScreen->Show();
}

// The art is loaded before the screen is attached, because attaching hands the images to the
// buttons. If the menu is already attached, only the fade-in starts again.
void ShowMainMenu()
{
    MyGameApp* app = MyGameApp::Instance;
    if (!app || !app->mainMenuScreen)
        return;
    if (app->productSettings.memoryEfficientLoading)
        app->LoadMainMenuResources();
    MainMenuScreen* menu = app->mainMenuScreen;
    if (!menu->GetParent() && app->GetWidgetManager())
        app->GetWidgetManager()->AddChild(menu);
    menu->StartFade(MainMenuFadeIn);
}

// Mirrors ShowMainMenu: the screen is detached before its art is unloaded, so it is no longer
// drawn with images that are gone.
void HideMainMenu()
{
    MyGameApp* app = MyGameApp::Instance;
    if (!app || !app->mainMenuScreen)
        return;
    MainMenuScreen* menu = app->mainMenuScreen;
    if (menu->GetParent())
        menu->GetParent()->RemoveChild(menu);
    if (app->productSettings.memoryEfficientLoading)
        app->UnloadMainMenuResources();
}

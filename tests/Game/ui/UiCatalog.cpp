/*
 * Points the global picture, sound and music handles at small bitmaps and at sounds asked of the
 * resource manager. Each bitmap goes through MakeOwnedImage, which stores it in the caller's
 * vector and returns the raw pointer that the handle keeps, so the vector has to outlive every use
 * of the handles. The resource manager serves the sounds and the music alone. The bitmaps carry
 * resource names, which lets a test find their quads by texture name.
 */
#include "tests/Game/ui/UiCatalog.h"

#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/app/ResourceCatalog.h"
#include "tests/Engine/runtime/graphics/CanvasTestSupport.h"

#include <string>

namespace uitest {

namespace {

// The three states share one size and differ only in the suffix: Play gives
// Local/english/Images/Interface/MainMenu/ButtonPlay_normal, _pressed and _over.
void FillButton(std::vector<std::unique_ptr<Bitmap>>& owned, MainMenuButtonImages& set, const std::string& name,
                int width, int height)
{
    const std::string base = "Local/english/Images/Interface/MainMenu/Button" + name;
    set.normal = MakeOwnedImage(owned, (base + "_normal").c_str(), width, height);
    set.pressed = MakeOwnedImage(owned, (base + "_pressed").c_str(), width, height);
    set.over = MakeOwnedImage(owned, (base + "_over").c_str(), width, height);
}

} // namespace

// The pointer stays valid while the vector grows, because a reallocation moves the unique_ptrs and
// not the bitmaps. It dies with its vector entry, so the caller must not delete it.
Bitmap* MakeOwnedImage(std::vector<std::unique_ptr<Bitmap>>& owned, const char* name, int width, int height)
{
    owned.push_back(graphicstest::MakeBitmap(name, width, height));
    return owned.back().get();
}

void FillUiCatalog(ResourceManager& resources, std::vector<std::unique_ptr<Bitmap>>& owned)
{
    const auto image = [&owned](const char* name, int width, int height) {
        return MakeOwnedImage(owned, name, width, height);
    };
    ImgOptionIlluminateButton = image("Images/Interface/OptionDialog/IlluminateButton", 134, 244);
    ImgQuestionDialog = image("Images/Interface/QuestionDialog", 458, 227);
    ImgTextBox = image("Images/Interface/TextBox", 340, 40);
    ImgTextBoxCursor = image("Images/Interface/TextBoxCursor", 4, 20);
    ImgLoadingProgressBar = image("Images/Interface/LoadingScreen/ProgressBar", 512, 128);
    ResLoadingScreen.loadingLogo = image("Images/Interface/LoadingScreen/LoadingLogo", 400, 300);

    MainMenuScreenResources& menu = ResMainMenuScreen;
    // The odd width makes the dialog's rounding visible: half of 301 is 150 as an integer, and the
    // name dialog's test expects the caption at that offset.
    menu.enterNameCaption = image("Local/english/Images/Interface/EnterNameCaption", 301, 30);
    FillButton(owned, menu.buttonPlay, "Play", 190, 110);
    FillButton(owned, menu.buttonOptions, "Options", 200, 70);
    FillButton(owned, menu.buttonChangePlayer, "ChangePlayer", 170, 65);
    FillButton(owned, menu.buttonExit, "Exit", 90, 50);
    menu.panel = image("Images/Interface/MainMenu/Panel", 1024, 270);
    menu.palmTop = image("Images/Interface/MainMenu/PalmTop", 200, 420);
    // The names count from 1, PalmLeave_01 to PalmLeave_09; the fixed 0 before the digit fits as
    // long as there are at most nine.
    for (int i = 0; i < 9; ++i)
        menu.palmLeaves[i] = image(("Images/Interface/MainMenu/PalmLeave_0" + std::to_string(i + 1)).c_str(), 120, 60);
    menu.gameName = image("Local/english/Images/Interface/MainMenu/GameName", 330, 160);
    menu.characters = image("Images/Interface/MainMenu/Characters", 400, 420);
    menu.dinoEye1 = image("Images/Interface/MainMenu/DinoEye1", 8, 8);
    menu.dinoEye2 = image("Images/Interface/MainMenu/DinoEye2", 6, 6);
    menu.dinoEyelid = image("Images/Interface/MainMenu/DinoEyelid", 60, 30);
    menu.dinoEyesSubstrate = image("Images/Interface/MainMenu/DinoEyesSubstrate", 60, 30);
    menu.dinoHead = image("Images/Interface/MainMenu/DinoHead", 110, 100);
    menu.dinoPaw1 = image("Images/Interface/MainMenu/DinoPaw1", 30, 40);
    menu.dinoPaw2 = image("Images/Interface/MainMenu/DinoPaw2", 30, 40);
    menu.heroEyelid = image("Images/Interface/MainMenu/HeroEyelid", 20, 10);
    menu.heroHand1 = image("Images/Interface/MainMenu/HeroHand1", 40, 80);
    menu.heroHand2 = image("Images/Interface/MainMenu/HeroHand2", 40, 60);

    const auto sound = [&resources](const char* name) { return resources.GetSound(name, 5, 1.0f); };
    SndClick = sound("Sounds/Click");
    SndClickDisabled = sound("Sounds/ClickDisabled");
    SndMouseEnter = sound("Sounds/MouseEnter");
    SndDialogAppear = sound("Sounds/dialogAppear");
    SndDinoScream = sound("Sounds/DinoScream");
    MusicMainMenu = resources.GetMusic("Sounds/MusicMainMenu");
}

} // namespace uitest

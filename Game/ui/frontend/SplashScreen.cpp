/*
 * Takes the game from its first frame to the main menu: splash images, then a progress display,
 * then a fade to black. OnUpdate moves it on. While image is 0 or more, UpdateImages does the
 * step; at -1 the loading display waits for SetMenuReady. OnDraw picks its picture from the same
 * fields and changes none of them. StartFadeOut leads to OnFadeFinished, which takes the screen
 * off its parent and starts a level or shows the menu. The free functions need no SplashScreen and
 * share LoadingProgressTextX.
 */
#include "Game/ui/frontend/SplashScreen.h"

#include "Engine/foundation/FormatString.h"
#include "Engine/foundation/LocalizedText.h"
#include "Engine/foundation/MathUtils.h"
#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/gui/Font.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/app/MyGameApp.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/app/UiTextTable.h"
#include "Game/effects/ScreenFade.h"
#include "Game/ui/frontend/MainMenuScreen.h"

ZV_IMPLEMENT_CLASS(SplashScreen, Widget)

int LoadingProgressTextX = -1;

namespace {

constexpr float ScreenWidth = 1024;
constexpr float ScreenHeight = 768;
constexpr float FadeSeconds = 0.7f;
// Alpha per second: at 2 an image needs half a second to appear, and HoldSeconds counts after
// that.
constexpr float ImageFadeSpeed = 2;
constexpr float HoldSeconds = 2;
constexpr float HintSeconds = 5;
constexpr int HintCount = 5;
constexpr float ProgressBarY = 620;
constexpr float ProgressTextY = 656;
constexpr float HintY = 706;
constexpr int UiTextLoading = 28;
const char* const SplashGroup = "SPLASH";
const char* const LoadingLogoName = "Images/Interface/LoadingScreen/LoadingLogo";
const char* const ProgressBarName = "Images/Interface/LoadingScreen/ProgressBar";
const char* const LoadingFontName = "Fonts/TrebuchetMSBold10";

void FillBlack(Canvas& canvas, int alpha)
{
    canvas.DrawImageRectColored(nullptr, Rect(), Rect(0, 0, ScreenWidth, ScreenHeight), Color32(0, 0, 0, alpha));
}

int AlphaByte(float alpha)
{
    return static_cast<int>(alpha * 255);
}

} // namespace

// Without a font the shared x keeps its old value, so a later call can still set it. A text 200
// wide gives 512 - 100 = 412.
void UpdateLoadingProgressTextX(Font* font)
{
    if (!font)
        return;
    const float width = static_cast<float>(font->MeasureText(LoadingProgressText(1)));
    LoadingProgressTextX = static_cast<int>(ScreenWidth / 2 - width / 2);
}

float LoadingProgressFraction(int loaded, int base, int total)
{
    // Keeps the division below away from a zero or negative span. With base 100, total 300 and 150
    // loaded the result is 50 / 200 = 0.25.
    if (total <= base)
        return 1;
    return ClampFloat(static_cast<float>(loaded - base) / static_cast<float>(total - base), 0, 1);
}

WString LoadingProgressText(float fraction)
{
    // The cast drops the decimals, so 0.999 still reads 99.
    return FormatWString(u"%ls %i%%", UiTextTable::Get(UiTextLoading).CStr(), static_cast<int>(100 * fraction));
}

void DrawLoadingProgressBar(Canvas& canvas, Bitmap* bar, float fraction, float y, Color32 tint)
{
    if (!bar)
        return;
    // Cut to a whole pixel: a bitmap 512 wide lands at 512 - 256 + 2 = 258.
    const float x = static_cast<float>(static_cast<int>(ScreenWidth / 2 - static_cast<float>(bar->GetWidth()) / 2 + 2));
    canvas.DrawImageRectColored(bar, Rect(0, 0, 512, 92), Rect(x, y, 512, 92), tint);
    // The top 92 rows of the bitmap show the bar full, and the strip below them holds its empty
    // look. At fraction 0.5 the strip covers the right 231.5 pixels, from x + 253.5 on; at 1
    // nothing is left to cover.
    const float filled = 463 * fraction;
    const float rest = 463 * (1 - fraction);
    if (rest > 0)
        canvas.DrawImageRectColored(bar, Rect(22 + filled, 92, rest, 36), Rect(x + 22 + filled, y + 33, rest, 36), tint);
}

void DrawLoadingProgress(Canvas& canvas, Bitmap* logo, Bitmap* bar, Font& font, float fraction)
{
    if (logo)
        canvas.DrawImage(logo, static_cast<float>(static_cast<int>(ScreenWidth) / 2 - logo->GetWidth() / 2),
                         static_cast<float>(static_cast<int>(ScreenHeight) / 2 - logo->GetHeight() / 2));
    DrawLoadingProgressBar(canvas, bar, fraction, ProgressBarY);
    if (LoadingProgressTextX < 0)
        UpdateLoadingProgressTextX(&font);
    font.DrawText(&canvas, static_cast<float>(LoadingProgressTextX), ProgressTextY, LoadingProgressText(fraction),
                  Color32(255, 255, 255, 255));
}

SplashScreen::SplashScreen() : fade(new ScreenFade(this))
{
    SetSize(ScreenWidth, ScreenHeight);
    // Each swap puts a hint of the first three places in one of the last two.
    for (int i = 0; i < 10; ++i) {
        // Swaps keep the array a permutation of 0..4, so no hint comes twice.
        const int first = RandomInt(3);
        const int second = 3 + RandomInt(2);
        const int kept = messageOrder[first];
        messageOrder[first] = messageOrder[second];
        messageOrder[second] = kept;
    }
}

SplashScreen::~SplashScreen()
{
    if (parent)
        parent->RemoveChild(this);
    // The fade is made in the constructor and owned here, so it goes after the screen has left its
    // parent.
    delete fade;
}

// Fills in whatever is found even when the result is false; DrawLoadingDisplay relies on that when
// it tests the logo alone. True also means that MyGameApp::Instance exists.
bool SplashScreen::FindLoadingUi(LoadingUi& ui)
{
    ResourceManager* resources = MyGameApp::Instance ? MyGameApp::Instance->GetResourceManager() : nullptr;
    if (!resources)
        return false;
    ui.logo = static_cast<Bitmap*>(resources->Find(&Bitmap::ClassRecord, LoadingLogoName, LoadingScreenGroup, false));
    ui.font = static_cast<Font*>(resources->Find(&Font::ClassRecord, LoadingFontName, "", false));
    ui.progressBar = static_cast<Bitmap*>(resources->Find(&Bitmap::ClassRecord, ProgressBarName, "", false));
    return ui.logo && ui.font && ui.progressBar;
}

bool SplashScreen::IsLoadingUiReady()
{
    LoadingUi ui;
    return FindLoadingUi(ui);
}

int SplashScreen::SplashCount() const
{
    return MyGameApp::Instance ? MyGameApp::Instance->productSettings.splashImages.GetCount() : 0;
}

Bitmap* SplashScreen::SplashImage(int index) const
{
    if (index < 0 || index >= SplashCount())
        return nullptr;
    return MyGameApp::Instance->productSettings.splashImages[index].bitmap;
}

bool SplashScreen::FadeRunning() const
{
    return fade->GetParent() != nullptr;
}

void SplashScreen::StartFadeOut()
{
    // Keeps UpdateImages from starting the fade a second time; with image at -1, FadeRunning does
    // that job.
    fadingOut = true;
    fade->FadeOut(Color32(0, 0, 0, 255), FadeSeconds, 0, true);
}

void SplashScreen::OnAttached()
{
    MyGameApp* app = MyGameApp::Instance;
    if (!app)
        return;
    app->AddSideBorderPainter(this);
    for (VersionSplashImage& splash : app->productSettings.splashImages)
        splash.bitmap = app->GetResourceManager()->GetBitmapInGroup(splash.image, SplashGroup, false);
    // With no splash images image stays -1, and the screen begins with the loading display.
    if (SplashCount() > 0) {
        image = 0;
        lastImage = SplashCount() == 1;
    }
    RequestFocus();
}

void SplashScreen::OnDetached()
{
    MyGameApp* app = MyGameApp::Instance;
    if (!app)
        return;
    // Sets the shared x once more on the way out, for the loading displays that follow this
    // screen.
    LoadingUi ui;
    if (FindLoadingUi(ui))
        UpdateLoadingProgressTextX(ui.font);
    for (VersionSplashImage& splash : app->productSettings.splashImages) {
        // The placeholder of a missing file is no resource of the manager's; Remove skips it.
        if (splash.bitmap)
            app->GetResourceManager()->Remove(splash.bitmap);
        splash.bitmap = nullptr;
    }
    app->RemoveSideBorderPainter(this);
}

// A key during the fade-in is remembered: the image still becomes full, then its hold ends at
// once.
void SplashScreen::OnKeyDown(int /*virtualKey*/)
{
    skip = true;
}

void SplashScreen::OnMouseDown(float /*x*/, float /*y*/, int /*button*/)
{
    skip = true;
}

void SplashScreen::OnUpdate(float dt)
{
    time += dt;
    // Hints change while the loading display stands alone, and the last one stays instead of
    // starting over.
    if (image < 0) {
        messageTime += dt;
        if (messageTime > HintSeconds && message < HintCount - 1) {
            ++message;
            messageTime = 0;
        }
    }
    if (firstFrame) {
        // Begun at the first update rather than on attaching; until then OnDraw shows plain black.
        fade->FadeIn(Color32(0, 0, 0, 255), FadeSeconds, 0, true);
        progressBase = MyGameApp::Instance ? MyGameApp::Instance->GetResourceManager()->GetCreatedCount() : 0;
        firstFrame = false;
    }
    if (image < 0) {
        // Waits for the opening fade-in as well, since both directions use the same fade object.
        if (menuReady && !FadeRunning())
            StartFadeOut();
        return;
    }
    UpdateImages(dt);
}

// Runs in stages, one per update: fade in, hold, next image; after the last image, fade it out
// over the loading display. The early returns keep a single large dt from passing several stages.
void SplashScreen::UpdateImages(float dt)
{
    if (!imagesDone) {
        if (imageAlpha < 0.999f) {
            // An image the manager could not give (while quitting) has nothing to fade in.
            imageAlpha = SplashImage(image) ? MinFloat(imageAlpha + ImageFadeSpeed * dt, 1) : 1;
            return;
        }
        if (!skip && hold < HoldSeconds) {
            hold += dt;
            return;
        }
        if (!lastImage) {
            ++image;
            imageAlpha = hold = 0;
            // Cleared so that one key press cuts one hold and not those of the images after it.
            skip = false;
            lastImage = image >= SplashCount() - 1;
            return;
        }
        imagesDone = true;
        // Counted anew, so the bar starts at zero when it comes into view and leaves out what was
        // loaded during the images.
        progressBase = MyGameApp::Instance ? MyGameApp::Instance->GetResourceManager()->GetCreatedCount() : 0;
        if (menuReady)
            StartFadeOut();
        return;
    }
    if (fadingOut)
        return;
    // The last image stays opaque until the display beneath it can be drawn, so no empty screen
    // shows through. At -1 OnUpdate takes over the wait for the menu.
    if (IsLoadingUiReady()) {
        imageAlpha -= ImageFadeSpeed * dt;
        if (imageAlpha <= 0) {
            imageAlpha = 0;
            image = -1;
        }
    } else if (menuReady) {
        // Without the loading display there is nothing to wait for once the menu is there.
        StartFadeOut();
    }
}

void SplashScreen::OnDraw(Canvas& canvas)
{
    if (firstFrame) {
        FillBlack(canvas, 255);
        return;
    }
    if (image >= 0 && !imagesDone) {
        DrawImages(canvas);
        return;
    }
    DrawLoadingDisplay(canvas);
    if (image >= 0)
        canvas.DrawImageColored(SplashImage(image), 0, 0, Color32(255, 255, 255, AlphaByte(imageAlpha)));
}

// The first image appears out of black, a later one over its predecessor, which stays opaque
// beneath it. At full alpha nothing is drawn underneath.
void SplashScreen::DrawImages(Canvas& canvas)
{
    if (image == 0) {
        if (imageAlpha < 1)
            FillBlack(canvas, 255);
    } else if (imageAlpha < 1) {
        canvas.DrawImage(SplashImage(image - 1), 0, 0);
    }
    canvas.DrawImageColored(SplashImage(image), 0, 0, Color32(255, 255, 255, AlphaByte(imageAlpha)));
}

void SplashScreen::DrawLoadingDisplay(Canvas& canvas)
{
    LoadingUi ui;
    const bool ready = FindLoadingUi(ui);
    // Black is needed just where nothing else covers the screen: with splash images, the last one
    // still lies on top until the display is ready.
    if (SplashCount() == 0 && !ui.logo)
        FillBlack(canvas, 255);
    if (!ready)
        return;
    MyGameApp* app = MyGameApp::Instance;
    const float p = LoadingProgressFraction(app->GetResourceManager()->GetCreatedCount(), progressBase,
                                            app->productSettings.numCommonResoures);
    DrawLoadingProgress(canvas, ui.logo, ui.progressBar, *ui.font, p);
    const Color32 white(255, 255, 255, 255);
    if (p < 1) {
        // The text keys count from 1, the order from 0: an entry of 3 fetches LoadMessage.4.
        const WString hint = LocalizedText::Get(FormatString("LoadMessage.%i", messageOrder[message] + 1));
        const float x = ScreenWidth / 2 - static_cast<float>(ui.font->MeasureText(hint) / 2);
        ui.font->DrawText(&canvas, x, HintY, hint, white);
    }
    if (app->productSettings.cheatsEnabled)
        ui.font->DrawText(&canvas, 475, 15, FormatWString(u"Time: %0.1f", static_cast<double>(time)), white);
}

void SplashScreen::OnFadeFinished(int mode, int /*userValue*/)
{
    // The opening fade-in reports here too and must not end the screen.
    if (mode != FadeModeOut)
        return;
    if (parent)
        parent->RemoveChild(this);
    MyGameApp* app = MyGameApp::Instance;
    if (!app)
        return;
    const int level = app->ApplyCommandLineLevel();
    if (level >= 0) {
        // A level started from the command line skips the menu, so a profile is made current here
        // if there is none. Level 0 counts as a level; a negative number leads to the menu.
        if (!app->currentProfile)
            app->SetCurrentProfile(app->FindOrAddProfile(u"Default", nullptr));
        app->StartLevel(level, true, false, false);
        return;
    }
    app->PlayMusic(MusicMainMenu);
    ShowMainMenu();
}

void SplashScreen::DrawSideBorders(Canvas& canvas, const IntRect& left, const IntRect& right)
{
    for (const IntRect& border : {left, right}) {
        if (border.width > 0 && border.height > 0)
            canvas.DrawImageRectColored(nullptr, Rect(), Rect(border), Color32(0, 0, 0, 255));
    }
}

/*
 * Shows a closing panel with texts, four screenshots and one button that quits the program.
 * Attaching prepares the button, loads the screenshots and sets the texts; detaching drops the
 * pictures and unloads their group. Draw darkens the screen and scales everything inside it, while
 * OnDraw paints the panel contents. A mouse click and the keys both end in OnClick, because the
 * screen is the listener of its own button.
 */
#include "Game/ui/controls/NagScreen.h"

#include "Engine/foundation/LocalizedText.h"
#include "Engine/foundation/MathUtils.h"
#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Engine/runtime/gui/Font.h"
#include "Engine/runtime/gui/Label.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/app/Formatting.h"
#include "Game/app/MyGameApp.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/ui/controls/DialogPopup.h"
#include "Game/ui/controls/PushButton.h"
#include "Platform/window/VirtualKeys.h"

#include <cstdio>

ZV_IMPLEMENT_CLASS(NagScreen, DialogPopup)

namespace {

constexpr int DimAlpha = 127;
const char* const ScreenshotGroup = "NAG_SCREEN";
const Rect PanelRect(258, 84, 508, 596);
const Rect ButtonHitRect(8, 20, 126, 41);
const Color32 TitleColor(255, 198, 0, 255);

int Scaled(float fraction, int full)
{
    return static_cast<int>(fraction * static_cast<float>(full));
}

} // namespace

NagScreen::NagScreen() : okButton(new PushButton(OkId, this)), panelRect(PanelRect)
{
    MyGameApp* app = MyGameApp::Instance;
    // Covers the application's virtual screen, or 1024 x 768 when there is no application object.
    SetSize(app ? static_cast<float>(app->GetVirtualWidth()) : 1024, app ? static_cast<float>(app->GetVirtualHeight()) : 768);
}

NagScreen::~NagScreen()
{
    // The screen leaves its parent before the button is deleted, so the widget tree cannot reach a
    // dead child.
    if (parent)
        parent->RemoveChild(this);
    delete okButton;
}

void NagScreen::Show()
{
    ShowPopup(MyGameApp::Instance ? MyGameApp::Instance->GetWidgetManager() : nullptr);
}

void NagScreen::SetControlsTakeMouse(bool on)
{
    okButton->receivesMouse = on;
}

// The setup belongs here and not in the constructor because OnDetached gives the screenshots up; a
// later attach has to fetch them again.
void NagScreen::OnAttached()
{
    okButton->SetImage(ImgOptionIlluminateButton, true);
    okButton->hasHitRect = true;
    okButton->hitRect = ButtonHitRect;
    okButton->SetCaption(LocalizedText::Get("Dialog.Ok"), FontTrebuchetMSBold10);
    // Centres a width of 144 in the panel: 258 + (508 - 144) / 2 is x 440, and 84 + 596 - 78 is y
    // 602.
    okButton->SetPosition(Round(panelRect.x + (panelRect.width - 144) / 2), Round(panelRect.y + panelRect.height - 78));
    if (MyGameApp* app = MyGameApp::Instance) {
        for (int i = 0; i < ScreenshotCount; ++i) {
            char name[64];
            // The picture names count from 1, so index 0 asks for Screenshot1 and index 3 for
            // Screenshot4.
            std::snprintf(name, sizeof name, "Images/Interface/NagScreen/Screenshot%d", i + 1);
            screenshots[i] = app->GetResourceManager()->GetBitmapInGroup(name, ScreenshotGroup, false);
        }
    }
    thankYouText = u"Thank you for playing Ombrevia\nPlease take a moment to fill out the survey!";
    featuresTitle = u"Game Features:";
    featuresText = u"-  Incredible journey to the Stone Age\n-  Rule a primitive tribe\n"
                   u"-  Challenging Hidden Object mini-games\n-  Various non-player characters";
    AddChild(okButton);
}

void NagScreen::OnDetached()
{
    // The pointers are cleared before their group is unloaded, so none is left pointing at a
    // released bitmap.
    for (Bitmap*& screenshot : screenshots)
        screenshot = nullptr;
    if (MyGameApp::Instance)
        MyGameApp::Instance->GetResourceManager()->UnloadGroup(ScreenshotGroup);
    RemoveAllChildren(false, false);
}

void NagScreen::OnUpdate(float dt)
{
    // The thank-you screen stays until the program ends: it never closes.
    if (shown)
        UpdatePopup(dt, MyGameApp::Instance);
    // Runs outside the test above, so the button's alpha follows the phase even while the screen
    // is not shown.
    okButton->alpha = MinFloat(phase, 1);
}

// Wrapping Widget::Draw puts the button under the same transform as the panel. That is why
// OnUpdate hands the button an alpha but no scale; giving it one as well would scale it twice.
void NagScreen::Draw(Canvas& canvas)
{
    const float alpha = MinFloat(phase, 1);
    const float scale = PopupScale(phase);
    // The darkening lies outside the pushed state, so it fills the whole screen at any scale.
    canvas.DrawImageRectColored(nullptr, Rect(), Rect(0, 0, rect.width, rect.height), Color32(0, 0, 0, Scaled(alpha, DimAlpha)));
    const Vector2 centre = panelRect.GetCenter();
    canvas.PushState();
    canvas.ScaleAbout(scale, scale, centre.x, centre.y);
    Widget::Draw(canvas);
    canvas.PopState();
}

void NagScreen::OnDraw(Canvas& canvas)
{
    const int opacity = Scaled(MinFloat(phase, 1), 255);
    const Color32 white(255, 255, 255, opacity);
    const float x = panelRect.x;
    const float y = panelRect.y;
    canvas.DrawImageColored(ImgCreditsDialog, x - 40, y - 40, white);
    // A grid of two by two: x 300 and 534, y 170 and 462 for the panel at 258, 84. The feature
    // list starts at y 322, between the two rows.
    const Vector2 places[ScreenshotCount] = {{x + 42, y + 86}, {x + 276, y + 86}, {x + 42, y + 378}, {x + 276, y + 378}};
    for (int i = 0; i < ScreenshotCount; ++i)
        canvas.DrawImageColored(screenshots[i], places[i].x, places[i].y, white);
    Font* font = FontTrebuchetMSBold10;
    // Without the font the panel and the screenshots still appear, just without their texts.
    if (!font)
        return;
    const Color32 title(TitleColor, opacity);
    font->DrawTextInRect(&canvas, thankYouText, Rect(x, y, panelRect.width, 87), title, AlignCenter, 0);
    font->DrawText(&canvas, x + 55, y + 238, featuresTitle, title);
    font->DrawTextInRect(&canvas, featuresText, Rect(x + 55, y + 263, panelRect.width, 100), white, 1, 0);
}

// Unlike in MessageDialog, receivesMouse is not asked, so the keys work even while the button
// refuses the mouse.
void NagScreen::OnKeyDown(int virtualKey)
{
    if (shown && (virtualKey == VK_RETURN || virtualKey == VK_ESCAPE) && !okButton->disabled)
        okButton->Click();
}

// The exit code is 0, and a click that arrives while the screen is not shown is ignored.
void NagScreen::OnClick(int id)
{
    if (shown && id == OkId && MyGameApp::Instance)
        MyGameApp::Instance->QuitWithCode(0);
}

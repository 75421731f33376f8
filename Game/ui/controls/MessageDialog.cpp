/*
 * Runs a modal text box with one or two buttons on top of the popup behaviour of DialogPopup. The
 * constructors build the buttons, attaching lays them out and adds them as children, and OnUpdate
 * passes the fade and scale of the current phase on to them. OnDraw and DrawSideBorders work from
 * the same phase, so the panel, the buttons and the darkening move together. The buttons belong to
 * the dialog through repeated attaching and detaching and are deleted in its destructor.
 */
#include "Game/ui/controls/DialogPopup.h"
#include "Game/ui/controls/MessageDialog.h"

#include "Engine/foundation/LocalizedText.h"
#include "Engine/foundation/MathUtils.h"
#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/gui/Font.h"
#include "Engine/runtime/gui/Label.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Game/app/Formatting.h"
#include "Game/app/MyGameApp.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/ui/controls/PushButton.h"
#include "Platform/window/VirtualKeys.h"

ZV_IMPLEMENT_CLASS(MessageDialog, DialogPopup)

namespace {

constexpr float ScreenWidth = 1024;
constexpr float ScreenHeight = 768;
constexpr int DimAlpha = 127;
const Rect ButtonHitRect(8, 20, 126, 41);
const Color32 TextColor(246, 255, 183, 255);

// The cast drops the fraction: 0.5 of 127 is 63.5 and gives 63.
int Scaled(float fraction, int full)
{
    return static_cast<int>(fraction * static_cast<float>(full));
}

} // namespace


// secondButton stays null here, which is why the methods that touch it test it first.
MessageDialog::MessageDialog(ButtonListener* listener, int okId) : hasTwoButtons(false)
{
    firstButton = MakeButton(listener, okId, "Dialog.Ok");
    Init();
}

MessageDialog::MessageDialog(ButtonListener* listener, int yesId, int noId) : hasTwoButtons(true)
{
    firstButton = MakeButton(listener, yesId, "Dialog.Yes");
    secondButton = MakeButton(listener, noId, "Dialog.No");
    Init();
}

MessageDialog::~MessageDialog()
{
    // Leaving the parent and the painter list comes first, while both buttons still exist; nothing
    // may call into the dialog once they are deleted.
    Detach();
    delete firstButton;
    delete secondButton;
}

void MessageDialog::Init()
{
    ignoresInputFilter = true;
    SetSize(ScreenWidth, ScreenHeight);
}

PushButton* MessageDialog::MakeButton(ButtonListener* listener, int id, const char* captionKey)
{
    auto* button = new PushButton(id, listener);
    button->SetImage(ImgOptionIlluminateButton, true);
    button->hasHitRect = true;
    button->hitRect = ButtonHitRect;
    button->SetCaption(LocalizedText::Get(captionKey), FontTrebuchetMSBold10);
    button->ignoresInputFilter = true;
    return button;
}

void MessageDialog::Detach()
{
    if (parent)
        parent->RemoveChild(this);
    if (MyGameApp::Instance)
        MyGameApp::Instance->RemoveSideBorderPainter(this);
}

void MessageDialog::SetButtonIds(int firstId, int secondId)
{
    firstButton->id = firstId;
    if (secondButton)
        secondButton->id = secondId;
}

void MessageDialog::SetControlsTakeMouse(bool on)
{
    firstButton->receivesMouse = on;
    if (secondButton)
        secondButton->receivesMouse = on;
}

void MessageDialog::Show()
{
    ShowPopup(MyGameApp::Instance ? MyGameApp::Instance->GetWidgetManager() : nullptr);
}

void MessageDialog::Hide()
{
    HidePopup();
}

// Keys follow the same rules as the mouse: a button that refuses the mouse or is disabled ignores
// them too. In the OK dialog Escape finds a null second button and does nothing.
void MessageDialog::OnKeyDown(int virtualKey)
{
    if (!shown)
        return;
    PushButton* target = nullptr;
    if (virtualKey == VK_RETURN)
        target = firstButton;
    else if (virtualKey == VK_ESCAPE)
        target = secondButton;
    if (target && target->receivesMouse && !target->disabled)
        target->Click();
}

// Must run before the buttons are used, since their places and the scaling centre both come from
// panelRect.
void MessageDialog::LayOut()
{
    panelRect = Rect(311, 287, 404, 153);
    textRect = Rect(panelRect.x, panelRect.y + 2, panelRect.width, 87);
    if (MyGameApp::Instance)
        MyGameApp::Instance->AddSideBorderPainter(this);
    PlaceButtons();
}

void MessageDialog::PlaceButtons()
{
    // With the panel at 311, 287 the buttons sit at y 358: a pair at x 355 and 523, a single one
    // at x 440.
    const float top = panelRect.y + 71;
    if (secondButton) {
        firstButton->SetPosition(panelRect.x + 44, top);
        secondButton->SetPosition(panelRect.x + 212, top);
    } else {
        firstButton->SetPosition(panelRect.x + 129, top);
    }
}

void MessageDialog::OnAttached()
{
    LayOut();
    AddChild(firstButton);
    if (secondButton)
        AddChild(secondButton);
}

void MessageDialog::OnDetached()
{
    // The buttons are taken out but must stay alive, because the next OnAttached adds the same
    // objects again.
    RemoveAllChildren(false, false);
    if (MyGameApp::Instance)
        MyGameApp::Instance->RemoveSideBorderPainter(this);
}

void MessageDialog::ApplyPhaseToButtons(float alpha, float scale)
{
    const Vector2 centre = panelRect.GetCenter();
    for (PushButton* button : {firstButton, secondButton}) {
        if (!button)
            continue;
        button->alpha = alpha;
        // The pivot is the panel's centre in the button's own coordinates. For a panel centre at x
        // 513 and a button at x 355 it is 158, so both buttons shrink towards the same point as
        // the panel.
        button->SetScale(scale, Vector2(centre.x - button->rect.x, centre.y - button->rect.y));
    }
}

void MessageDialog::OnUpdate(float dt)
{
    if (!UpdatePopup(dt, MyGameApp::Instance))
        return;
    ApplyPhaseToButtons(MinFloat(phase, 1), PopupScale(phase));
}

void MessageDialog::OnDraw(Canvas& canvas)
{
    // Capping at 1 keeps the opacity within 255 should the phase go higher; the scale takes the
    // uncapped phase.
    const float alpha = MinFloat(phase, 1);
    const float scale = PopupScale(phase);
    // Filled before the scaling starts, so the darkness covers the whole screen even while the
    // panel is small.
    FillBlack(canvas, Rect(0, 0, ScreenWidth, ScreenHeight), Scaled(alpha, DimAlpha));
    const Vector2 centre = panelRect.GetCenter();
    canvas.PushState();
    canvas.ScaleAbout(scale, scale, centre.x, centre.y);
    const int opacity = Scaled(alpha, 255);
    canvas.DrawImageColored(ImgQuestionDialog, panelRect.x - 27, panelRect.y - 37, Color32(255, 255, 255, opacity));
    if (FontTrebuchetMSBold10)
        FontTrebuchetMSBold10->DrawTextInRect(&canvas, text, textRect, Color32(TextColor, opacity), AlignCenter, 0);
    // The scaling ends with the panel and its text; the buttons carry their own scale from
    // ApplyPhaseToButtons and would otherwise be scaled twice.
    canvas.PopState();
}

void MessageDialog::DrawSideBorders(Canvas& canvas, const IntRect& left, const IntRect& right)
{
    // The same formula as the main darkening in OnDraw, so that borders and screen fade in step.
    const int alpha = Scaled(MinFloat(phase, 1), DimAlpha);
    FillBlack(canvas, Rect(left), alpha);
    FillBlack(canvas, Rect(right), alpha);
}

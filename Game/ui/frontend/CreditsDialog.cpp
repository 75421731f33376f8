/*
 * Runs a dialog through a timed zoom. Show attaches it and stores the wait, OnUpdate steps the
 * phase that Draw and OnDraw turn into scale and opacity, and Hide lets the same stepping shrink
 * the dialog until it detaches itself. OK, Enter and Escape all end in OnClick, which starts the
 * level's fade and then closes the dialog. The text is split and measured when the dialog is
 * attached without lines and is kept after that, so drawing just places finished lines.
 */
#include "Game/ui/frontend/CreditsDialog.h"

#include "Engine/foundation/LocalizedText.h"
#include "Engine/foundation/MathUtils.h"
#include "Engine/foundation/StringUtils.h"
#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/gui/Font.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Game/app/Formatting.h"
#include "Game/app/MyGameApp.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/effects/DialogSparkles.h"
#include "Game/level/LevelScreen.h"
#include "Game/ui/controls/MessageDialog.h"
#include "Game/ui/controls/PushButton.h"
#include "Platform/window/VirtualKeys.h"

#include <cmath>

ZV_IMPLEMENT_CLASS(CreditsDialog, Widget)

namespace {

const Color32 HeadingColor(255, 255, 0, 255);
const Color32 LineColor(255, 255, 255, 255);

int WidthOf(const Bitmap* image)
{
    return image ? image->GetWidth() : 0;
}

int HeightOf(const Bitmap* image)
{
    return image ? image->GetHeight() : 0;
}

} // namespace

CreditsDialog::CreditsDialog()
{
    SetSize(1024, 768);
    receivesMouse = false;
    okButton = new PushButton(0, this);
    okButton->receivesMouse = false;
    const Rect& r = dialogRect;
    // The plate is the options dialog's caption size; the credits caption only centres it.
    const Bitmap* plate = ImgOptionDialogCaption;
    sparkles = std::make_unique<DialogSparkles>();
    sparkles->Init(r.x + r.width / 2 - static_cast<float>(WidthOf(ImgCreditsCaption) / 2) + 10, r.y + 20,
                   static_cast<float>(WidthOf(plate) - 20), static_cast<float>(HeightOf(plate) - 20), 4, 1.0f,
                   5.0f);
}

CreditsDialog::~CreditsDialog()
{
    if (parent)
        parent->RemoveChild(this);
    // The dialog owns the button even while it is a child, so detaching must leave it alive for
    // the next Show.
    delete okButton;
}

void CreditsDialog::Show(float wait)
{
    showing = true;
    delay = wait;
    if (!parent && MyGameApp::Instance && MyGameApp::Instance->GetWidgetManager())
        MyGameApp::Instance->GetWidgetManager()->AddChild(this);
    receivesMouse = true;
    appeared = false;
    // A dialog that is already fully open gets its button back at once; otherwise OnUpdate enables
    // it on the Appeared step.
    if (phase >= 1) {
        appeared = true;
        okButton->receivesMouse = true;
    }
    // A step of zero time matches the button's alpha to the current phase before anything is
    // drawn.
    OnUpdate(0);
    RequestFocus();
}

void CreditsDialog::Hide()
{
    showing = false;
    receivesMouse = false;
    okButton->receivesMouse = false;
}

void CreditsDialog::OnClick(int id)
{
    // Hide clears showing, so a second click while the dialog shrinks cannot start the fade again.
    if (id != 0 || !showing)
        return;
    if (LevelScreen* level = MyGameApp::Instance ? MyGameApp::Instance->currentLevel : nullptr)
        level->StartFade(LevelScreen::FadeToGlobalMap, nullptr);
    Hide();
}

void CreditsDialog::OnKeyDown(int virtualKey)
{
    if (!showing || (virtualKey != VK_RETURN && virtualKey != VK_ESCAPE))
        return;
    if (!okButton->disabled)
        okButton->Click();
}

// With a font line height of 20 a line takes 18 and a paragraph gap 10. "A", "b", blank, blank,
// "C" gives a yellow A (18), a white b (18 + 10) and a yellow C (18), so textHeight is 64. The
// second blank finds paragraphStart already set and adds nothing, as does a blank before the first
// line.
void CreditsDialog::BuildLines()
{
    lines.Clear();
    textHeight = 0;
    Font* font = FontGoal;
    const int lineHeight = font ? font->GetLineHeight() : 0;
    Array<WString> pieces;
    SplitWString(LocalizedText::Get("Credits.Text"), u"\n", pieces);
    bool paragraphStart = true;
    for (const WString& piece : pieces) {
        if (piece.IsEmpty()) {
            if (!paragraphStart && lines.GetCount() > 0) {
                paragraphStart = true;
                lines[lines.GetCount() - 1].height += lineHeight / 2;
                textHeight += lineHeight / 2;
            }
            continue;
        }
        CreditsLine line;
        line.text = piece;
        line.font = font;
        line.color = paragraphStart ? HeadingColor : LineColor;
        line.halfWidth = font ? font->MeasureText(piece) / 2 : 0;
        line.height = static_cast<int>(0.9f * static_cast<float>(lineHeight));
        textHeight += line.height;
        lines.Add(line);
        paragraphStart = false;
    }
}

void CreditsDialog::OnAttached()
{
    if (lines.IsEmpty())
        BuildLines();
    const Rect& r = dialogRect;
    okButton->SetImage(ImgOptionIlluminateButton, true);
    okButton->hitRect = Rect(8, 20, 126, 41);
    okButton->hasHitRect = true;
    okButton->SetPosition(Round((r.width - 144) / 2 + r.x), Round(r.y + r.height - 78));
    okButton->SetCaption(LocalizedText::Get("Dialog.Ok"), FontTrebuchetMSBold10);
    AddChild(okButton);
}

void CreditsDialog::OnDetached()
{
    RemoveAllChildren(false, false);
}

void CreditsDialog::OnUpdate(float dt)
{
    time += dt;
    sparkles->Update(dt);
    // The wait runs down before the step, so the frame that uses it up already moves the opening
    // by its whole dt: a wait of 0.1 and a dt of 0.2 pass 0.2 on.
    if (delay > 0)
        delay -= dt;
    // The opening waits for its delay; the closing does not.
    const PopupStep step = StepDialogPopup(phase, showing, appeared, showing && delay > 0 ? 0 : dt);
    if (step == PopupStep::Appeared) {
        okButton->receivesMouse = true;
        if (MyGameApp::Instance)
            MyGameApp::Instance->PlaySound(SndDialogAppear);
    } else if (step == PopupStep::Gone && parent) {
        parent->RemoveChild(this);
        return;
    }
    okButton->alpha = MinFloat(phase, 1);
}

void CreditsDialog::Draw(Canvas& canvas)
{
    const float scale = PopupScale(phase);
    const Vector2 centre = dialogRect.GetCenter();
    canvas.PushState();
    canvas.ScaleAbout(scale, scale, centre.x, centre.y);
    Widget::Draw(canvas);
    canvas.PopState();
}

void CreditsDialog::OnDraw(Canvas& canvas)
{
    // Without the cap a phase above 1 would give an opacity beyond 255.
    const int alpha = static_cast<int>(MinFloat(phase, 1) * 255);
    const Color32 white(255, 255, 255, alpha);
    const Rect& r = dialogRect;
    canvas.DrawImageColored(ImgCreditsDialog, r.x - 40, r.y - 40, white);
    if (Bitmap* caption = ImgCreditsCaption)
        canvas.DrawImageColored(caption, r.x + r.width / 2 - static_cast<float>(caption->GetWidth()) / 2, r.y + 10,
                                white);
    // Centres the text in a band 98 shorter than the dialog that starts 41 below its top. With the
    // height of 596, a top of 84 and a textHeight of 298 this is 200 / 2 + 84 + 41 = 225. Longer
    // text grows equally up and down.
    float top = std::trunc(Round((r.height - 98 - static_cast<float>(textHeight)) * 0.5f + r.y + 41));
    const float centreX = std::trunc(Round(r.x + r.width * 0.5f));
    for (const CreditsLine& line : lines) {
        if (line.font)
            line.font->DrawText(&canvas, centreX - static_cast<float>(line.halfWidth), top, line.text,
                                Color32(line.color, alpha));
        top += static_cast<float>(line.height);
    }
    sparkles->Draw(&canvas, alpha);
}

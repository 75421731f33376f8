/*
 * Runs a name prompt on top of MessageDialog, with an edit box that reports back to the dialog as
 * its listener. Typed characters pass OnCharFilter and preset text passes SetText, both relying on
 * Admits; text changes then decide whether the first button is enabled. Each update fades and
 * scales the box with the popup and glides the panel towards targetRect, and SetPanelRect carries
 * the box and buttons along.
 */
#include "Game/ui/controls/TextInputDialog.h"

#include "Engine/foundation/CRuntime.h"
#include "Engine/foundation/MathUtils.h"
#include "Engine/foundation/XmlName.h"
#include "Engine/runtime/app/GameAppBase.h"
#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/ui/controls/NameEditBox.h"
#include "Game/ui/controls/PushButton.h"

ZV_IMPLEMENT_CLASS(TextInputDialog, MessageDialog)

namespace {

constexpr int EditBoxId = -1;
constexpr float GlideSpeed = 5;

} // namespace

bool IsLatinLetter(char16_t ch)
{
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z');
}

TextInputDialog::TextInputDialog(int yesId, int noId, ButtonListener* listener) : MessageDialog(listener, yesId, noId)
{
    Init();
}

TextInputDialog::TextInputDialog(int okId, ButtonListener* listener) : MessageDialog(listener, okId)
{
    Init();
}

TextInputDialog::~TextInputDialog()
{
    // The dialog owns the box, so it detaches while the box still exists and deletes it
    // afterwards.
    Detach();
    delete editBox;
}

void TextInputDialog::Init()
{
    editBox = new NameEditBox(EditBoxId, this);
}

bool TextInputDialog::Admits(char16_t character) const
{
    // Names go into the profiles and the statistics: none holds a character XML forbids.
    if (!IsXmlChar(character))
        return false;
    if (lettersAndDigitsOnly && !crt::iswalnum(character))
        return false;
    // Refuses only letters outside A to Z and a to z; digits and spaces pass this test, and
    // lettersAndDigitsOnly is what shuts out spaces.
    if (latinLettersOnly && crt::iswalpha(character) && !IsLatinLetter(character))
        return false;
    return true;
}

void TextInputDialog::SetText(const WString& newText)
{
    // Refused characters are dropped, not replaced: with lettersAndDigitsOnly, "a-b" becomes "ab".
    WString kept;
    for (int i = 0; i < newText.GetLength(); ++i) {
        if (Admits(newText[i]))
            kept.Std().push_back(newText[i]);
    }
    editBox->SetText(kept);
}

WString TextInputDialog::GetText() const
{
    return editBox->GetText();
}

void TextInputDialog::SelectAllText()
{
    editBox->SelectAll();
}

void TextInputDialog::Show()
{
    MessageDialog::Show();
    editBox->RequestFocus();
}

void TextInputDialog::SetPanelRect(const Rect& r)
{
    panelRect = r;
    editBox->SetPosition(r.x + 40, r.y + 41);
    PlaceButtons();
}

void TextInputDialog::OnCharFilter(int /*boxId*/, char16_t character, bool& handled)
{
    // Setting handled swallows the character; otherwise the flag is left as it came. The space
    // rule looks at the caret, so it also applies when the caret is moved back to the front of an
    // existing name.
    if (!Admits(character) || (character == ' ' && editBox->caretPos == 0))
        handled = true;
}

void TextInputDialog::OnKeyDown(int /*boxId*/, int virtualKey)
{
    MessageDialog::OnKeyDown(virtualKey);
}

void TextInputDialog::OnTextChanged(int /*boxId*/)
{
    UpdateConfirmButton();
}

void TextInputDialog::UpdateConfirmButton()
{
    const WString& name = editBox->GetText();
    // Starts true so that an empty name counts as blank; the loop stops at the first character
    // that is not white space.
    bool blank = true;
    for (int i = 0; i < name.GetLength() && blank; ++i)
        blank = crt::iswspace(name[i]);
    firstButton->SetDisabled(blank);
}

void TextInputDialog::OnAttached()
{
    MessageDialog::OnAttached();
    // The panel's place at this point becomes the rest position. Target and panel start equal, so
    // nothing glides until a keyboard appears.
    targetRect = restRect = panelRect;
    textRect = Rect(panelRect.x, panelRect.y + 4, panelRect.width, 40);
    AddChild(editBox);
    SetPanelRect(panelRect);
    UpdateConfirmButton();
}

void TextInputDialog::UpdateTargetRect()
{
    targetRect = restRect;
    if (!manager || !manager->IsTouchMode())
        return;
    const IntRect obscured = GetObscuredScreenRect();
    // Splits the free height 80 to 20 above and below the panel: with a height of 600, 250
    // obscured and a panel of 150, 200 is free and y becomes 160.
    if (obscured.height > 0)
        targetRect.y = (manager->rect.height - static_cast<float>(obscured.height) - panelRect.height) * 0.8f;
}

void TextInputDialog::OnUpdate(float dt)
{
    MessageDialog::OnUpdate(dt);
    const float alpha = MinFloat(phase, 1);
    const float scale = PopupScale(phase);
    editBox->color.a = static_cast<uint8_t>(static_cast<int>(alpha * 255));
    const Vector2 centre = panelRect.GetCenter();
    // The pivot is the panel's centre made relative to the box, so box and panel grow about the
    // same point: centre (400, 300) and box at (240, 191) give (160, 109).
    editBox->SetScale(scale, Vector2(centre.x - editBox->rect.x, centre.y - editBox->rect.y));
    UpdateTargetRect();
    if (panelRect.y != targetRect.y) {
        Rect moved = panelRect;
        // Each step covers a share of the remaining distance, so the glide slows down: 100 away
        // with dt 0.02 moves 10, then 9.
        moved.y += (targetRect.y - panelRect.y) * GlideSpeed * dt;
        SetPanelRect(moved);
    }
}

void TextInputDialog::OnDraw(Canvas& canvas)
{
    MessageDialog::OnDraw(canvas);
    Bitmap* caption = ResMainMenuScreen.enterNameCaption;
    if (!caption)
        return;
    const float alpha = MinFloat(phase, 1);
    const float scale = PopupScale(phase);
    const Vector2 centre = panelRect.GetCenter();
    canvas.PushState();
    canvas.ScaleAbout(scale, scale, centre.x, centre.y);
    const float x = panelRect.x + panelRect.width / 2 - static_cast<float>(caption->GetWidth() / 2);
    canvas.DrawImageColored(caption, x, panelRect.y + 7, Color32(255, 255, 255, static_cast<int>(alpha * 255)));
    canvas.PopState();
}

/*
 * Adds a whole-text selection, a background picture and a drawing scale to the engine's edit box.
 * The selection is a single flag: the key and character handlers clear it, and the text with it
 * where the input replaces the text, before the base class sees the input.
 */
#include "Game/ui/controls/NameEditBox.h"

#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Game/app/ResourceCatalog.h"
#include "Platform/window/VirtualKeys.h"

ZV_IMPLEMENT_CLASS(NameEditBox, EditBox)

NameEditBox::NameEditBox(int boxId, EditBoxListener* boxListener) : EditBox(boxId, boxListener)
{
    SetSize(324, 32);
    maxWidth = 320;
    maxChars = 20;
}

// Takes effect at the next OnDraw; the pivot is in the box's own coordinates.
void NameEditBox::SetScale(float newScale, const Vector2& pivot)
{
    scale = newScale;
    scalePivot = pivot;
}

void NameEditBox::OnAttached()
{
    SetFont(FontTrebuchetMSBold10);
    color = Color32(247, 255, 182, 255);
}

// Backspace and Delete empty the text, the movement keys just drop the selection, and other keys
// leave it standing. The base class gets the key in each case, so Home still moves the caret.
void NameEditBox::OnKeyDown(int virtualKey)
{
    if (selectAll) {
        switch (virtualKey) {
        case VK_BACK:
        case VK_DELETE:
            selectAll = false;
            SetText(WString());
            break;
        case VK_END:
        case VK_HOME:
        case VK_LEFT:
        case VK_RIGHT:
            selectAll = false;
            break;
        default:
            break;
        }
    }
    EditBox::OnKeyDown(virtualKey);
}

void NameEditBox::OnChar(int character)
{
    // The selection goes before the filter runs: a refused character still empties the text.
    if (selectAll) {
        selectAll = false;
        SetText(WString());
    }
    EditBox::OnChar(character);
}

void NameEditBox::OnDraw(Canvas& canvas)
{
    const bool scaled = scale != 1.0f;
    if (scaled) {
        canvas.PushState();
        canvas.ScaleAbout(scale, scale, scalePivot.x, scalePivot.y);
    }
    // The picture, the selection and the caret take their opacity from the text colour's alpha, so
    // fading that colour fades them too.
    canvas.DrawImageColored(ImgTextBox, -8, 2, Color32(255, 255, 255, color.a));
    if (selectAll) {
        // Reaches 4 pixels beyond the text on both sides and starts 4 lower with the same bottom
        // edge: a text at 10, 0 of 100 x 24 gives 6, 4 and 108 x 20.
        const Rect selection(static_cast<float>(textRect.x - 4), static_cast<float>(textRect.y + 4),
                             static_cast<float>(textRect.width + 8), static_cast<float>(textRect.height - 4));
        if (selection.width > 0 && selection.height > 0)
            canvas.DrawImageRectColored(nullptr, Rect(), selection, Color32(178, 180, 191, color.a / 2));
    }
    // The text comes after the selection, so it stays readable on top of it.
    EditBox::OnDraw(canvas);
    if (scaled)
        canvas.PopState();
}

void NameEditBox::DrawCaret(Canvas& canvas, int x, int y)
{
    canvas.DrawImageColored(ImgTextBoxCursor, static_cast<float>(x - 2), static_cast<float>(y + 4),
                            Color32(255, 255, 255, color.a));
}

/*
 * Turns typed characters, keys, mouse releases and focus into edits of the label's text, and draws
 * that text with a caret. A typed character passes the checks in OnChar and then goes through
 * SetText, where the listener may still refuse the whole text; Backspace and Delete change the
 * text directly. caretPos is an index into the text that these paths share. The text can become
 * shorter than it, so ClampCaret runs before the index is used for deleting or drawing.
 */
#include "Engine/runtime/gui/EditBox.h"

#include "Engine/runtime/gui/WidgetManager.h"
#include "Platform/window/VirtualKeys.h"

namespace {

constexpr int LeftButton = 1;
constexpr float BlinkPeriod = 1.0f;
constexpr float CaretShownFor = 0.5f;

}  // namespace

EditBox::EditBox(int boxId, EditBoxListener* boxListener) : id(boxId), listener(boxListener) {}

void EditBox::ClampCaret()
{
    if (caretPos > text.GetLength())
        caretPos = text.GetLength();
}

void EditBox::TextChanged()
{
    if (listener)
        listener->OnTextChanged(id);
}

void EditBox::OnUpdate(float dt)
{
    blinkTimer += dt;
    if (blinkTimer > BlinkPeriod)
        blinkTimer = 0;
}

void EditBox::OnFocusGained()
{
    // Zero starts the shown half of the cycle, so the caret is visible at once; the edits and
    // caret moves below reset it for the same effect.
    blinkTimer = 0;
    caretPos = text.GetLength();
}

void EditBox::SetText(const WString& newText)
{
    if (listener) {
        bool handled = false;
        listener->OnTextFilter(id, newText, handled);
        if (handled)
            return;
    }
    Label::SetText(newText);
    blinkTimer = 0;
    ClampCaret();
    TextChanged();
}

void EditBox::OnChar(int character)
{
    const char16_t ch = static_cast<char16_t>(character);
    if (listener) {
        bool handled = false;
        listener->OnCharFilter(id, ch, handled);
        if (handled)
            return;
    }
    if (!font)
        return;
    // With maxChars 5, a text of 4 characters refuses the next one, since 4 >= 5 - 1.
    if (maxChars > 0 && text.GetLength() >= maxChars - 1)
        return;
    if (!font->FindGlyph(ch))
        return;
    // An exact fit is allowed: with maxWidth 100 and a text of 92 pixels, a character 8 wide goes
    // in and one 9 wide does not.
    if (maxWidth > 0 && font->MeasureText(text) + font->GetCharWidth(ch) > maxWidth)
        return;
    // A refused text may have left the caret beyond the end; the character goes in at the end then.
    const int at = caretPos < text.GetLength() ? caretPos : text.GetLength();
    // Moved before SetText, so that OnTextChanged, called from there, already finds the caret
    // behind the new character.
    ++caretPos;
    // The insertion is made in a copy because the listener may refuse the result, and then text
    // must stay as it was.
    WString typed = text;
    typed.Std().insert(static_cast<size_t>(at), 1, ch);
    SetText(typed);
}

void EditBox::OnKeyDown(int virtualKey)
{
    ClampCaret();
    const int length = text.GetLength();
    switch (virtualKey) {
    case VK_BACK:
        if (caretPos > 0) {
            // Stepping back first makes caretPos the index of the character to erase: from caret
            // 3, character 2 goes and the caret stays at 2.
            --caretPos;
            text.Std().erase(static_cast<size_t>(caretPos), 1);
            blinkTimer = 0;
            TextChanged();
        }
        break;
    case VK_DELETE:
        if (caretPos < length) {
            text.Std().erase(static_cast<size_t>(caretPos), 1);
            blinkTimer = 0;
            TextChanged();
        }
        break;
    case VK_LEFT:
        if (caretPos > 0) {
            --caretPos;
            blinkTimer = 0;
        }
        break;
    case VK_RIGHT:
        if (caretPos < length) {
            ++caretPos;
            blinkTimer = 0;
        }
        break;
    case VK_HOME:
        caretPos = 0;
        blinkTimer = 0;
        break;
    case VK_END:
        caretPos = length;
        blinkTimer = 0;
        break;
    default:
        break;
    }
    if (listener)
        listener->OnKeyDown(id, virtualKey);
}

void EditBox::OnMouseUp(float, float, int button)
{
    if (button == LeftButton && !disabled && manager)
        manager->SetFocus(this);
}

void EditBox::OnDraw(Canvas& canvas)
{
    // Must come first: it sets textRect, from which the caret takes its position, even when the
    // text is empty.
    DrawText(canvas);
    if (!font || !focused || blinkTimer >= CaretShownFor)
        return;
    ClampCaret();
    int caretX = textRect.x;
    for (int i = 0; i < caretPos; ++i)
        caretX += font->GetCharWidth(text[i]);
    DrawCaret(canvas, caretX, textRect.y);
}

void EditBox::DrawText(Canvas& canvas)
{
    if (!font)
        return;
    const int width = font->MeasureText(text);
    const int lineHeight = font->GetLineHeight();
    const float x = AlignedX(static_cast<float>(width));
    const float y = AlignedY(static_cast<float>(lineHeight));
    textRect = IntRect(static_cast<int>(x), static_cast<int>(y), width, lineHeight);
    if (!text.IsEmpty() && font->GetImage())
        font->DrawTextLayers(&canvas, static_cast<float>(textRect.x), static_cast<float>(textRect.y), text.CStr(),
                             text.GetLength(), color);
}

void EditBox::DrawCaret(Canvas& canvas, int x, int y)
{
    // font is used without a test here, so a caller has to check it first, as OnDraw does.
    font->DrawTextLayers(&canvas, static_cast<float>(x), static_cast<float>(y), caretChar.CStr(),
                         caretChar.GetLength(), color);
}

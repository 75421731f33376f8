/*
 * Wraps a text into lines and draws them aligned in the widget's rectangle. Relayout rebuilds the
 * lines from font, text and width whenever one of the three changes through its setter; the
 * measuring methods and OnDraw read that result. Style, colour and alignment are applied at draw
 * time, so changing them needs no new wrap.
 */
#include "Engine/runtime/gui/Label.h"

#include <cmath>

Label::Label()
{
    receivesMouse = false;
    focusable = false;
    // Room for the first lines before any growth.
    lines.SetCount(8);
    lines.Clear();
}

void Label::SetFont(Font* newFont)
{
    font = newFont;
    Relayout();
}

void Label::SetStyle(const WString& name)
{
    styleName = name;
}

void Label::SetText(const WString& newText)
{
    text = newText;
    Relayout();
}

void Label::SetSize(float width, float height)
{
    const float oldWidth = rect.width;
    Widget::SetSize(width, height);
    if (rect.width != oldWidth)
        Relayout();
}

void Label::Relayout()
{
    // Cleared even without font or text, so no line of an earlier text stays behind to be measured
    // or drawn.
    lines.Clear();
    if (font && !text.IsEmpty())
        font->WrapText(text.CStr(), static_cast<int>(std::floor(rect.width)), lines);
}

int Label::GetTextWidth() const
{
    if (!font)
        return 0;
    float widest = 0;
    for (const TextLine& line : lines) {
        if (line.width > widest)
            widest = line.width;
    }
    return static_cast<int>(widest);
}

int Label::GetTextHeight() const
{
    return font ? lines.GetCount() * font->GetLineHeight() : 0;
}

float Label::AlignedX(float lineWidth) const
{
    if (!(alignment & AlignRight))
        return 0;
    // A line of 60 in a width of 100 leaves 40: it starts at 40 with AlignRight alone, at 20 with
    // the half flag too. A line wider than the label gets a negative start.
    const float room = rect.width - lineWidth;
    return alignment & AlignHorizontalHalf ? room / 2 : room;
}

float Label::AlignedY(float blockHeight) const
{
    if (!(alignment & AlignBottom))
        return 0;
    const float room = rect.height - blockHeight;
    return alignment & AlignVerticalHalf ? room / 2 : room;
}

void Label::OnDraw(Canvas& canvas)
{
    if (!font)
        return;
    const float lineHeight = static_cast<float>(font->GetLineHeight());
    float y = AlignedY(static_cast<float>(lines.GetCount()) * lineHeight);
    for (const TextLine& line : lines) {
        const float drawX = std::trunc(AlignedX(line.width));
        const float drawY = std::trunc(y);
        if (styleName.IsEmpty())
            font->DrawTextLayers(&canvas, drawX, drawY, line.start, line.length, color);
        else
            font->DrawTextWithStyle(&canvas, drawX, drawY, line.start, line.length, styleName, color.a);
        y += lineHeight;
    }
}

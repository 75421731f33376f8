#pragma once
// A word-wrapped text in a font, aligned in the label's rectangle. A label does not take the
// mouse, so clicks pass through it to what lies below.

#include "Engine/foundation/Array.h"
#include "Engine/foundation/Color.h"
#include "Engine/foundation/WString.h"
#include "Engine/runtime/gui/Font.h"
#include "Engine/runtime/gui/Widget.h"

#include <cstdint>

// Alignment flags of labels and of Font::DrawTextInRect.
enum TextAlignment {
    AlignHorizontalHalf = 1,  // with AlignRight: centred
    AlignRight = 2,
    AlignVerticalHalf = 4,  // with AlignBottom: centred
    AlignBottom = 8,
    AlignCenter = 15,
};

class Label : public Widget {
public:
    Label();

    void OnDraw(Canvas& canvas) override;
    // A new width wraps the text again; a new height alone does not.
    void SetSize(float width, float height) override;
    virtual void SetFont(Font* newFont);
    // Draws the lines with that style of the font (no new layout).
    virtual void SetStyle(const WString& name);
    virtual void SetText(const WString& newText);

    const WString& GetText() const { return text; }
    Font* GetFont() const { return font; }
    const WString& GetStyle() const { return styleName; }
    const Array<TextLine>& GetLines() const { return lines; }
    // The widest line, whole pixels; 0 without font or lines.
    int GetTextWidth() const;
    // The lines times the font's line height; 0 without font or lines.
    int GetTextHeight() const;

    Color32 color{255, 255, 255, 255};
    int32_t alignment = AlignCenter;

protected:
    // Wraps the text to the width rounded down.
    void Relayout();
    // Where a line of that width starts, and a block of that height, under the alignment.
    float AlignedX(float lineWidth) const;
    float AlignedY(float blockHeight) const;

    Font* font = nullptr;
    WString text;
    WString styleName;
    Array<TextLine> lines{8};
};

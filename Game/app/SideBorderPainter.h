#pragma once
// A widget that paints over the side borders of a wide screen (dialogs darkening them, the
// screen fade, the splash screen's black bars) joins the application's painter list while it is
// shown; the application calls it after drawing the side fillers.

#include "Engine/foundation/Rect.h"

class Canvas;

class SideBorderPainter {
public:
    // The rectangles are the parts of the left and right borders that the filler images cover,
    // in virtual pixels of the whole back buffer.
    virtual void DrawSideBorders(Canvas& canvas, const IntRect& left, const IntRect& right) = 0;

protected:
    ~SideBorderPainter() = default;
};

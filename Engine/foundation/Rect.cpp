/*
 * Computes the overlap of two float rectangles from their edges.
 */
#include "Engine/foundation/Rect.h"

#include "Engine/foundation/MathUtils.h"

Rect Rect::Intersect(const Rect& other) const
{
    float left = MaxFloat(x, other.x);
    float top = MaxFloat(y, other.y);
    float right = MinFloat(x + width, other.x + other.width);
    float bottom = MinFloat(y + height, other.y + other.height);
    // Spans 0..10 and 20..25 give left 20 and right 10, so -10.
    if (right - left < 0 || bottom - top < 0)
        return Rect();
    return Rect(left, top, right - left, bottom - top);
}

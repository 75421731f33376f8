/*
 * Turns texts into numbers, colours, lists and resource sets, mostly by scanning them into
 * variables that already hold their defaults. A scan stops at the first field that does not match:
 * the fields before it take the values read, the rest stay as they were. The list and resource
 * converters first split at commas, so a bad piece does not affect its neighbours.
 */
#include "Game/app/ValueParsing.h"

#include "Engine/foundation/CRuntime.h"
#include "Engine/foundation/StringUtils.h"
#include "Game/goals/ResourceTypes.h"

namespace {

// The pattern must match T, %f for float and %i for int, because swscanf writes through the
// element's address without knowing its type.
template <class T>
Array<T> ValueToList(const WString& text, const char16_t* pattern)
{
    Array<WString> pieces;
    SplitWString(text, u",", pieces);
    Array<T> values;
    values.SetCount(pieces.GetCount());
    for (int i = 0; i < pieces.GetCount(); ++i)
        crt::swscanf(pieces[i].CStr(), pattern, &values[i]);
    return values;
}

}  // namespace

Rect ValueToRect(const WString& text)
{
    Rect rect;
    crt::swscanf(text.CStr(), u"%f %f %f %f", &rect.x, &rect.y, &rect.width, &rect.height);
    return rect;
}

Vector2 ValueToVector2(const WString& text)
{
    Vector2 point;
    crt::swscanf(text.CStr(), u"%f %f", &point.x, &point.y);
    return point;
}

FloatSize ValueToFloatSize(const WString& text)
{
    FloatSize size;
    crt::swscanf(text.CStr(), u"%f %f", &size.width, &size.height);
    return size;
}

IntSize ValueToIntSize(const WString& text)
{
    IntSize size;
    crt::swscanf(text.CStr(), u"%i %i", &size.width, &size.height);
    return size;
}

IntPoint ValueToIntPoint(const WString& text)
{
    IntPoint point;
    crt::swscanf(text.CStr(), u"%i %i", &point.x, &point.y);
    return point;
}

Color32 ValueToColor(const WString& text)
{
    // "255 128" sets red to 255 and green to 128 and leaves blue and alpha at 255, so a colour
    // given without alpha is opaque.
    int r = 255, g = 255, b = 255, a = 255;
    crt::swscanf(text.CStr(), u"%i %i %i %i", &r, &g, &b, &a);
    return Color32(r, g, b, a);
}

bool ValueToBool(const WString& text)
{
    // The whole text is compared, so "1" and " true" with a leading blank both give false.
    return crt::wcsicmp(text.CStr(), u"true") == 0;
}

Array<float> ValueToFloatList(const WString& text)
{
    return ValueToList<float>(text, u"%f");
}

Array<int> ValueToIntList(const WString& text)
{
    return ValueToList<int>(text, u"%i");
}

ResourceSet ValueToResourceSet(const WString& text)
{
    ResourceSet set;
    Array<WString> pieces;
    Array<WString> parts;
    SplitWString(text, u",", pieces);
    for (const WString& piece : pieces) {
        SplitWString(piece, u":", parts);
        if (parts.GetCount() < 2)
            continue;
        int type = ParseResourceType(parts[0]);
        // Stays 0 when the text after the colon is not a number, and the test below then drops the
        // pair. Negative counts pass it.
        int count = 0;
        crt::swscanf(parts[1].CStr(), u"%i", &count);
        if (count != 0 && type != ResourceNone)
            set.Add(type, count);
    }
    return set;
}

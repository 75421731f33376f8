#pragma once
// The converters from XML attribute and element texts to values that every data loader uses.
// They never fail: numbers that do not parse keep their defaults.

#include "Engine/foundation/Array.h"
#include "Engine/foundation/Color.h"
#include "Engine/foundation/Rect.h"
#include "Engine/foundation/Vector2.h"
#include "Engine/foundation/WString.h"
#include "Game/goals/ResourceSet.h"

struct FloatSize {
    float width = 0;
    float height = 0;
};

struct IntSize {
    int32_t width = 0;
    int32_t height = 0;
};

// "%f %f %f %f": x, y, width, height.
Rect ValueToRect(const WString& text);
// "%f %f".
Vector2 ValueToVector2(const WString& text);
FloatSize ValueToFloatSize(const WString& text);
// "%i %i" (decimal, 0x hexadecimal, leading-0 octal).
IntSize ValueToIntSize(const WString& text);
IntPoint ValueToIntPoint(const WString& text);
// "%i %i %i %i": red, green, blue, alpha, each clamped to 0..255; missing ones are 255.
Color32 ValueToColor(const WString& text);
// True only for "true" in any case.
bool ValueToBool(const WString& text);
// Comma-separated; every piece gives one element, 0 when it does not parse.
Array<float> ValueToFloatList(const WString& text);
Array<int> ValueToIntList(const WString& text);
// Comma-separated "type:count" pairs; pieces without a count, of an unknown type or of count 0
// are left out.
ResourceSet ValueToResourceSet(const WString& text);

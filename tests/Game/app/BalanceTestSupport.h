/*
 * Lets tests start from known balance values and compare the whole set as text. The reset and the
 * dump expand the same two macro lists, so an entry added to either list is covered by both
 * without an edit here. Values that the reset assigns by hand need their own line, and so does
 * bonusDropWay in the dump. The Print overloads build on one another: ranges, points and lists
 * print their parts through the scalar ones.
 */
#pragma once
// Puts every balance value back to its built-in default, and prints values for comparisons.

#include "Engine/foundation/FormatString.h"
#include "Game/app/Balance.h"

#include <initializer_list>
#include <map>
#include <string>

inline void ResetBalance()
{
// The kind is pasted onto the word Balance to name what builds the default, so an entry (K, speed,
// 5) becomes Balance::speed = BalanceK(5).
#define ZV_RESET(kind, key, ...) Balance::key = Balance##kind(__VA_ARGS__);
    ZV_BALANCE_SETTINGS(ZV_RESET)
    ZV_BALANCE_DEBUG_FLAGS(ZV_RESET)
#undef ZV_RESET
    Balance::bonusDropWay = BonusOnBuildingAndGrass;
    Balance::TrophyThresholds.Clear();
    Balance::DayCycleStages = 0;
    for (EnemySettings& enemy : Balance::EnemyTable)
        enemy = EnemySettings();
    for (float& value : Balance::ItemValues)
        value = 0;
    for (int type = 0; type < BuildingTypeCount; ++type)
        Balance::GetBuildingSettings(type) = BuildingSettings();
}

inline std::string Print(int value)
{
    return std::to_string(value);
}

inline std::string Print(float value)
{
    // %g keeps six significant digits and drops trailing zeros: 0.25f prints as 0.25 and 2.0f as
    // 2.
    return FormatString("%g", static_cast<double>(value)).CStr();
}

inline std::string Print(bool value)
{
    return value ? "true" : "false";
}

// Joins the texts with the separator between them and the brackets around them.
inline std::string Join(const char* open, std::initializer_list<std::string> parts, const char* separator,
                        const char* close)
{
    std::string text = open;
    for (const std::string& part : parts) {
        // With "(" as the opening text, the first part finds length 1 and gets no separator; the
        // second finds more.
        if (text.size() > std::char_traits<char>::length(open))
            text += separator;
        text += part;
    }
    text += close;
    return text;
}

inline std::string Print(const IntRange& range)
{
    return Join("", {Print(range.min), Print(range.max)}, "..", "");
}

inline std::string Print(const FloatRange& range)
{
    return Join("", {Print(range.min), Print(range.max)}, "..", "");
}

template <class T>
std::string Print(const Array<T>& list)
{
    std::string text = "[";
    for (const T& value : list) {
        // Length 1 is the bracket alone, so no comma leads, and an empty list prints as [].
        if (text.size() > 1)
            text += ',';
        text += Print(value);
    }
    text += ']';
    return text;
}

inline std::string Print(const ResourceSet& set)
{
    std::string text = "{";
    for (const ResourceAmount& entry : set) {
        if (text.size() > 1)
            text += ',';
        text += Join("", {Print(entry.type), Print(entry.amount)}, ":", "");
    }
    text += '}';
    return text;
}

inline std::string Print(const Vector2& point)
{
    return Join("(", {Print(point.x), Print(point.y)}, " ", ")");
}

inline std::string Print(const IntPoint& point)
{
    return Join("(", {Print(point.x), Print(point.y)}, " ", ")");
}

inline std::string Print(const FloatSize& size)
{
    return Join("(", {Print(size.width), Print(size.height)}, " ", ")");
}

// Every scalar setting and debug flag by key, printed.
inline std::map<std::string, std::string> PrintBalance()
{
    std::map<std::string, std::string> values;
// The key's own spelling becomes the map key, and the member's type picks the Print overload.
#define ZV_PRINT(kind, key, ...) values[#key] = Print(Balance::key);
    ZV_BALANCE_SETTINGS(ZV_PRINT)
    ZV_BALANCE_DEBUG_FLAGS(ZV_PRINT)
#undef ZV_PRINT
    values["bonusDropWay"] = Print(Balance::bonusDropWay);
    return values;
}

/*
 * Translates between resource type numbers and their names by searching one constant table from
 * the top. A search that finds nothing yields a fallback value, not an error. The type key and the
 * XML name are fixed words, while the HUD name is looked up in the localized texts.
 */
#include "Game/goals/ResourceTypes.h"

#include "Engine/foundation/CRuntime.h"
#include "Engine/foundation/LocalizedText.h"
#include "Engine/foundation/StringUtils.h"

namespace {

// A null name takes the row out of that one lookup. The key has no such case and must be set,
// since it is returned untested. Keys may repeat: types 3 and 11 share "Egg", but their XML names
// differ.
struct ResourceNames {
    int type;
    const char* key;
    const char16_t* xmlName;  // null: no XML name
    const char* hudKey;       // null: no HUD name
};

// In the order ParseResourceType compares them.
constexpr ResourceNames resourceNames[] = {
    {-1, "Unknown", u"None", "Hud.ItemName.None"},
    {0, "Food", u"Food", "Hud.ItemName.Food"},
    {1, "Gold", u"Gold", "Hud.ItemName.Gold"},
    {2, "Wood", u"Wood", "Hud.ItemName.Wood"},
    {3, "Egg", u"Egg", "Hud.ItemName.Egg"},
    {5, "Happiness", nullptr, nullptr},
    {6, "People", u"People", "Hud.ItemName.People"},
    {8, "Boots", u"ItemBoots", nullptr},
    {9, "RecipesBook", u"ItemRecipesBook", nullptr},
    {10, "Extinguisher", u"ItemExtinguisher", nullptr},
    {11, "Egg", u"ItemEgg", nullptr},
    {12, "Saw", u"ItemSaw", nullptr},
    {13, "KitchenSpoon", u"ItemKitchenSpoon", nullptr},
    {14, "WineBottle", u"ItemWineBottle", nullptr},
    {15, "RubberDuck", u"ItemRubberDuck", nullptr},
    {16, "Parfume", u"ItemParfume", nullptr},
    {17, "Calculator", u"ItemCalculator", nullptr},
    {18, "Thermos", u"ItemThermos", nullptr},
    {19, "Fireworks", u"ItemFireworks", nullptr},
    {20, "Whell", u"ItemWhell", nullptr},
    {21, "Drill", u"ItemDrill", nullptr},
    {22, "Mask", u"ItemMask", nullptr},
    {23, "Watch", u"ItemWatch", nullptr},
    {24, "Glove", u"ItemGlove", nullptr},
    {25, "Binoculars", u"ItemBinoculars", nullptr},
    {26, "Magnifier", u"ItemMagnifier", nullptr},
    {27, "Shovel", u"ItemShovel", nullptr},
    {28, "Axe", u"ItemAxe", nullptr},
    {29, "GoldStatuette", u"ItemGoldStatuette", nullptr},
};

// Types 4 and 7 have no row and give null, so callers must test the result.
const ResourceNames* FindNames(int type)
{
    for (const ResourceNames& names : resourceNames) {
        if (names.type == type)
            return &names;
    }
    return nullptr;
}

}  // namespace

String GetResourceTypeKey(int type)
{
    // The row for -1 also has the key "Unknown", so the result does not tell no resource from an
    // unlisted number.
    const ResourceNames* names = FindNames(type);
    return names ? names->key : "Unknown";
}

int ParseResourceType(const WString& name)
{
    WString text = TrimWString(name);
    for (const ResourceNames& names : resourceNames) {
        // The null test protects the comparison from the Happiness row. " itemsaw " gives 12, and
        // "egg" gives 3 while "ItemEgg" gives 11.
        if (names.xmlName && crt::wcsicmp(text.CStr(), names.xmlName) == 0)
            return names.type;
    }
    // The name "None" gives -1 too, so a caller cannot tell it from an unknown name.
    return ResourceNone;
}

WString GetResourceHudName(int type)
{
    const ResourceNames* names = FindNames(type);
    // Items from 8 up do have a row but no HUD key, so type 12 ends here as well.
    if (!names || !names->hudKey)
        return u"Unknown item";
    return LocalizedText::Get(names->hudKey);
}

/*
 * Places piles, chests and pile emitters on three maps by appending elements to the map being
 * built. The caller passes the function that turns a cell into a position text, so the code here
 * works in cells only. Each function needs the map element open and leaves it open.
 */
#include "tools/LevelMapsPiles.h"

#include "tools/XmlText.h"

namespace {

// The balance file's thresholds are 5, 10, 20 and 40: one amount below them and one at each.
constexpr int kSizeAmounts[] = {3, 5, 10, 20, 40};

} // namespace

void AddTest1Piles(XmlText& xml, CellPoint at)
{
    // The order sets the row on the map, and the loop bounds repeat the lengths of both arrays, so
    // a new kind or amount needs its bound raised too. Kind 1 with size 2 gives gold, count 10, at
    // cell (15, 20).
    const char* const kinds[] = {"food", "gold", "wood"};
    for (int kind = 0; kind < 3; ++kind)
        for (int size = 0; size < 5; ++size)
            xml.Empty("CollectableResources", {{"resourceType", kinds[kind]},
                                               {"count", std::to_string(kSizeAmounts[size])},
                                               {"position", at(13 + size, 19 + kind)}});
    xml.Empty("ItemsChest", {{"questItem", "ItemSaw"}, {"position", at(18, 13)}, {"id", "sawChest"}});
}

void AddTest2Piles(XmlText& xml, CellPoint at)
{
    // Row 22 is forbidden ground: nobody reaches it, and clicks on these are refused.
    xml.Empty("CollectableResources", {{"resourceType", "wood"}, {"count", "30"}, {"position", at(10, 22)},
                                       {"id", "strandedWood"}});
    xml.Empty("ItemsChest", {{"resourcesCount", "Gold:40"}, {"position", at(12, 22)}, {"id", "strandedChest"}});
    xml.Empty("ItemsChest", {{"resourcesCount", "Gold:50,Wood:20"}, {"questItem", "ItemAxe"},
                             {"position", at(13, 17)}, {"id", "axeChest"}});
    xml.Empty("ItemsChest", {{"resourcesCount", "Food:30"}, {"position", at(14, 18)}, {"id", "laterChest"},
                             {"needActivate", "true"}});
}

void AddTest3Piles(XmlText& xml, CellPoint at)
{
    xml.Empty("CollectableResourcesEmitter", {{"resourceType", "gold"}, {"count", "3 7"}, {"period", "10 20"},
                                              {"delay", "4"}, {"position", at(13, 16)}, {"id", "goldSpring"}});
    xml.Empty("CollectableResourcesEmitter", {{"resourceType", "wood"}, {"count", "10"}, {"delay", "2"},
                                              {"position", at(14, 17)}, {"id", "windfall"}});
    // The one emitter without a delay, so a reader has to cope with that attribute missing.
    xml.Empty("CollectableResourcesEmitter", {{"resourceType", "food"}, {"count", "5 15"}, {"period", "15 25"},
                                              {"position", at(12, 17)}, {"id", "berryBush"},
                                              {"needActivate", "true"}});
}

/*
 * Writes a level map as XML text sized to the grid it is given. The grid is only read, for its
 * width, its height and which cells are buildable; everything else follows from loop counters, so
 * equal grids give equal text. Things that stand on cells are written as cell numbers, while
 * decor, piles, chests, characters and emitters go through At, which turns a cell into a map
 * point.
 */
#include "bench/game-level/StressMap.h"

#include "Game/level/GridCell.h"
#include "Game/level/LevelScreen.h"

namespace {

// The map point at the centre of a grid cell, as the level's grid lays cells out.
std::string At(int x, int y)
{
    // The cast drops the fraction towards zero: cell 0 0 has its centre at 214.5, -225 and gives
    // "214 -225".
    const double cx = x + 0.5, cy = y + 0.5;
    return std::to_string(static_cast<int>(200 + cx * 54 - cy * 25)) + " " +
           std::to_string(static_cast<int>(-248 + cx * 15 + cy * 31));
}

} // namespace

std::string StressMap(LevelScreen& grid)
{
    std::string xml = "<?xml version=\"1.0\"?>\n<Map decorSetting=\"Forest\" initialResources=\"Gold:100\">\n";
    xml += "<Building type=\"MainBuilding\" square=\"10 10\"/>\n";
    const int w = grid.GetGridWidth(), h = grid.GetGridHeight();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The main building's square is 10 10, so the three by three cells from there get no
            // tree.
            const bool underMain = x >= 10 && x < 13 && y >= 10 && y < 13;
            if (grid.GetCell(x, y)->buildable && !underMain)
                xml += "<Building type=\"TreeForest1\" square=\"" + std::to_string(x) + " " + std::to_string(y) + "\"/>\n";
        }
    const char* const decors[] = {"Common.Props.Lantern.01", "Common.Effect.LightFly", "Common.Effect.Butterfly",
                                  "Common.Animals.Lizard", "Common.Animals.Seagull"};
    // The columns repeat after 15 and the rows after 17, so no two of the 100 share a cell.
    for (int i = 0; i < 100; ++i)
        xml += std::string("<Decor name=\"") + decors[i % 5] + "\" position=\"" + At(5 + i % 15, 6 + i % 17) + "\"/>\n";
    for (int i = 0; i < 50; ++i)
        xml += i % 2 ? "<CollectableResources resourceType=\"gold\" count=\"10\" position=\"" + At(5 + i % 14, 8 + i % 13) + "\"/>\n"
                     : "<ItemsChest resourcesCount=\"Food:5,Wood:5\" position=\"" + At(6 + i % 13, 7 + i % 15) + "\"/>\n";
    for (int i = 0; i < 10; ++i) {
        xml += "<Npc id=\"npc" + std::to_string(i) + "\" class=\"farmer\" position=\"" + At(8 + i, 9) +
               "\"><script>say Hello\nwait 2\nsay Bye</script></Npc>\n";
        xml += "<EnemyEmitter id=\"e" + std::to_string(i) + "\" class=\"Robber\" period=\"60 90\" position=\"" +
               At(8 + i, 20) + "\"/>\n";
    }
    // A third of the grid in each of the four lists.
    const char* const lists[] = {"Roads", "ForbiddenSquares", "NotForConstructionSquares", "BonusCornSquares"};
    // Rounded down, and used for both the count attribute and the loop, so the two agree. On a 40
    // by 40 grid it is 533, and the last cell written is 12 13.
    const int third = w * h / 3;
    for (const char* list : lists) {
        std::string cells;
        for (int i = 0; i < third; ++i)
            cells += std::to_string(i % w) + " " + std::to_string(i / w) + " ";
        xml += std::string("<") + list + " count=\"" + std::to_string(third) + "\">" + cells + "</" + list + ">\n";
    }
    xml += "<Goals>\n";
    for (int i = 0; i < 50; ++i)
        xml += "<CollectResources id=\"g" + std::to_string(i) + "\" count=\"Gold:" + std::to_string(10 + i) + "\"/>\n";
    xml += "</Goals>\n</Map>\n";
    return xml;
}

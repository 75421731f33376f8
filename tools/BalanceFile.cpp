/*
 * Builds the balance XML as one string. BalanceXml opens the root element, writes the single
 * settings, then hands the same XmlText to Constructions, Items and Enemies, which append their
 * tables in turn. The writer is the shared state: whatever a function opens it must also close
 * before it returns, or the next table would nest inside it. Constructions joins two sources by
 * type name, the made-up figures from EconomyOf and the levels, footprint and image geometry from
 * the building art, so table and pictures agree.
 */
#include "tools/BalanceFile.h"

#include <string>

#include "tools/BuildingArt.h"
#include "tools/XmlText.h"

namespace {

// Cost and happiness stay text because they go into the XML as they stand, and happiness may carry
// a fraction such as 2.5. Both point at string literals, so a returned copy owns nothing.
struct Economy
{
    const char* cost;
    int costTime, maxConstructors, maxWorkers, maxTenants, range, income, incomeTime;
    const char* happiness;
};

// A plausible economy by kind of building: homes house, producers earn,
// decoration pleases, nature holds a deposit.
Economy EconomyOf(const std::string& name)
{
    // Tests run from the top and the first match wins, so exact names that a later substring test
    // would also catch must come before it.
    if (name == "MainBuilding")
        return {"Gold:50,Wood:50", 30, 3, 0, 4, 3, 10, 10, "2"};
    // The forester's hut is a producer, not a home, for all its name.
    if (name == "Windmill" || name == "PigFarm" || name == "Mine" || name == "ForesterHut" || name == "Well")
        return {"Gold:40,Wood:40", 20, 2, 2, 0, 2, 8, 12, "0"};
    // Matches anywhere in the name: ModernHut, SavageHutEnemy and LeaderHouse land here as well as
    // Hut and House. A new type containing either word does too, unless an earlier test takes it.
    if (name.find("Hut") != std::string::npos || name.find("House") != std::string::npos)
        return {"Gold:20,Wood:30", 15, 2, 0, 2, 1, 5, 10, "1"};
    if (name == "Theatre" || name == "BathHouse" || name == "CocktailLounge" || name == "DragonNest")
        return {"Gold:80,Wood:60", 30, 3, 1, 0, 3, 0, 0, "3"};
    // A flower bed is planted at once.
    if (name == "Flowerbed")
        return {"Gold:15", 0, 0, 0, 0, 2, 0, 0, "2.5"};
    if (name == "Totem" || name == "Idol" || name == "Statue" || name == "Brand" ||
        name == "BrandDecor")
        return {"Gold:15", 8, 1, 0, 0, 2, 0, 0, "2.5"};
    // The prefix test covers TreeBase, TreePalm1 and the like; AppleTree has the word at its end,
    // so it needs naming.
    if (name.find("Tree") == 0 || name == "AppleTree" || name == "BerryBush" || name == "Bush")
        return {"", 0, 0, 1, 0, 0, 2, 8, "0"};
    if (name.find("Garbage") == 0)
        return {"Gold:5", 6, 2, 0, 0, 0, 0, 0, "0"};
    // Fallback for names no test above recognised, for example Cave or GoldField, so a new
    // building type still gets a usable row.
    return {"Gold:30,Wood:20", 15, 2, 1, 0, 1, 3, 10, "0"};
}

std::string Pair(int a, int b) { return std::to_string(a) + " " + std::to_string(b); }

// Writes one element per building type, in table order, with the type's name as the tag.
void Constructions(XmlText& xml)
{
    xml.Open("Constructions");
    for (const BuildingTypeArt& t : BuildingTypes()) {
        const std::string name = t.name;
        const Economy e = EconomyOf(name);
        // The origin is the footprint's centre in the image, so buildings stand on their cells.
        const BuildingGeometry g = BuildingImageGeometry(t);
        // For the 2 x 2 Hut the derived values are squaresOccupied "2 2", interfaceRect "0 0 166
        // 196" and origin "83 146".
        XmlAttributes row = {{"cost", e.cost},
                             {"costTime", std::to_string(e.costTime)},
                             {"maxConstructors", std::to_string(e.maxConstructors)},
                             {"maxWorkers", std::to_string(e.maxWorkers)},
                             {"maxTenants", std::to_string(e.maxTenants)},
                             {"range", std::to_string(e.range)},
                             {"income", std::to_string(e.income)},
                             {"incomeTime", std::to_string(e.incomeTime)},
                             {"happiness", e.happiness},
                             {"squaresOccupied", Pair(t.footprintW, t.footprintH)},
                             {"interfaceRect", "0 0 " + Pair(g.width, g.height)},
                             {"origin", Pair(g.originX, g.originY)}};
        // Unlike the prefix test in EconomyOf, this looks for the word anywhere, so AppleTree is
        // included without being named.
        if (name.find("Tree") != std::string::npos || name == "GoldField" || name == "GemVein" || name == "BerryBush")
            row.push_back({"resourceDeposit", "30"});
        // Types with one level or none have nothing to upgrade and become a single element without
        // children.
        if (t.levels <= 1) {
            xml.Empty(name, row);
            continue;
        }
        // The base row is level one, so three levels give two upgrades. Hut starts at 15 time, 2
        // tenants and 5 income; its upgrades are 25, 3, 8 and 35, 4, 11. A type without tenants
        // stays at 0 instead of gaining some through upgrades.
        xml.Open(name, row);
        // Each upgrade inherits the row above and changes what grows.
        for (int level = 1; level < t.levels; ++level)
            xml.Empty("Upgrade", {{"cost", "Gold:" + std::to_string(30 * level) + ",Wood:" + std::to_string(20 * level)},
                                  {"costTime", std::to_string(e.costTime + 10 * level)},
                                  {"maxTenants", std::to_string(e.maxTenants > 0 ? e.maxTenants + level : 0)},
                                  {"income", std::to_string(e.income + 3 * level)}});
        xml.Close();
    }
    xml.Close();
}

void Items(XmlText& xml)
{
    static const char* const kItems[] = {"ItemBoots", "ItemRecipesBook", "ItemExtinguisher", "ItemEgg", "ItemSaw",
                                         "ItemKitchenSpoon", "ItemWineBottle", "ItemRubberDuck", "ItemParfume",
                                         "ItemCalculator", "ItemThermos", "ItemFireworks", "ItemWhell", "ItemDrill",
                                         "ItemMask", "ItemWatch", "ItemGlove", "ItemBinoculars", "ItemMagnifier",
                                         "ItemShovel", "ItemAxe", "ItemGoldStatuette"};
    xml.Open("Items");
    int i = 0;
    // Values cycle through 1.00, 1.25, 1.50, 1.75 and 2.00. std::to_string prints six decimals, so
    // the first four characters keep two of them: "1.250000" becomes "1.25".
    for (const char* item : kItems)
        xml.Empty(item, {{"Value", std::to_string(1.0 + 0.25 * (i++ % 5)).substr(0, 4)}});
    xml.Close();
}

void Enemies(XmlText& xml)
{
    xml.Open("Enemies");
    struct E { const char* name; const char* stolen; int speed, health; };
    // Both flight speeds derive from the walking speed: a Savage at 45 runs at 90 and panics at
    // 135. The three radii are the same for each enemy.
    for (const E& e : {E{"Savage", "5 10", 45, 3}, E{"Ogre", "10 20", 30, 6}, E{"Zombie", "3 6", 25, 4},
                       E{"Fireraiser", "0 0", 50, 2}})
        xml.Empty(e.name, {{"StolenResourcesCount", e.stolen},
                           {"MovementSpeed", std::to_string(e.speed)},
                           {"Health", std::to_string(e.health)},
                           {"SpeedRunAway", std::to_string(e.speed * 2)},
                           {"SpeedRunAwayInPanic", std::to_string(e.speed * 3)},
                           {"DetectionRadius", "120"},
                           {"PanicRadius", "60"},
                           {"FireRadius", "80"}});
    xml.Close();
}

} // namespace

std::string BalanceXml()
{
    XmlText xml;
    xml.Open("BalanceSettings");
    xml.Empty("Debug", {{"scaleResources", "true"}, {"returnAfterInterrupt", "true"},
                        {"connectBuildingsToRoad", "true"}, {"bonusDropWay", "bonusOnBuildingAndGrass"},
                        {"maximumFillPigFarmOnStart", "true"}, {"maximumFillPigFarm", "true"},
                        {"buildingsDropBonus", "true"}});
    xml.Element("PayDayTime", "10");
    xml.Element("DropBonusTime", "20");
    xml.Element("DefaultExpertTime", "300");
    xml.Element("RoadCost", "Gold:1");
    xml.Element("BigWheatFieldConstructionCost", "Gold:20");
    xml.Element("HumanWishAppearDelay", "90 200");
    xml.Element("FireLightBlinkInterval", "0.05 0.2");
    xml.Element("ShowPitSignGray", "1");
    // Day stages: morning, noon, evening and night colours; each ends at a
    // share of the expert time and blends over its last seconds.
    xml.Element("DayColors", "255,236,210,255,255,255,255,190,150,150,160,220");
    // These are running end points, not lengths, so they must rise: out of an expert time of 300
    // the stages end at 75, 180, 255 and 300. Keep four entries here, four in the next list and
    // four colour triples above.
    xml.Element("DayTimesLength", "25,60,85,100");
    xml.Element("DayTimesChangeTime", "10,10,10,10");
    xml.Element("FoodIconQuantityRatio", "5,10,20,40");
    xml.Element("WoodIconQuantityRatio", "5,10,20,40");
    xml.Element("GoldIconQuantityRatio", "5,10,20,40");
    // A taken pile or opened chest stays this long, then fades out over the second time.
    xml.Element("ChestShowTime", "1.5");
    xml.Element("ChestHideTime", "1");
    xml.Element("GlobalMapScoreUpgradeValues", "1000,2000,4000,8000,16000,32000");
    xml.Element("NumSpawnedPigs", "2,1,1");
    xml.Element("NumSpawnedChickens", "2,1,1");
    xml.Element("HumanTalkPriority", "3,2,2,1");
    xml.Element("HumanWishPriority", "1,1,1,1,2");
    xml.Element("BuildingShiningBright", "60,60,30");
    // Silver, then gold threshold of each trophy.
    static const char* const kTrophies[][2] = {
        {"TrophyCocktailNeed", "10,30"}, {"TrophyBathNeed", "10,30"},  {"TrophyTheatreNeed", "10,30"},
        {"TrophyDinoNeed", "10,30"},     {"TrophAxeNeed", "50,150"},   {"TrophyTovanNeed", "20,60"},
        {"TrophyEnemyNeed", "10,40"},    {"TrophyDecorNeed", "20,60"}, {"TrophyFoodNeed", "500,2000"},
        {"TrophyBucketNeed", "10,40"},   {"TrophyChestNeed", "1,2"},  {"TrophyExpertNeed", "5,12"}};
    // Each row is an array of exactly two strings, which the binding splits into element name and
    // text.
    for (const auto& [key, value] : kTrophies)
        xml.Element(key, value);
    Constructions(xml);
    Items(xml);
    Enemies(xml);
    // Closes the root; the text is read only after this, once the document is complete.
    xml.Close();
    return xml.Text();
}

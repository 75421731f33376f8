/*
 * Appends goal elements to an XmlText that the caller is still building, with one function for
 * each of three maps. Each function writes elements that hold only attributes, so the caller must
 * have the enclosing element open beforehand and close it afterwards. Goals point at one another
 * by id through startsAfterGoalId; here such a link is plain text that nothing checks.
 */
#include "tools/LevelMapsGoals.h"

#include "tools/XmlText.h"

void WriteTest1BuildingAndEventGoals(XmlText& xml)
{
    // The chief's hut stands from the start; the clean-up waits for it and asks for nothing.
    xml.Empty("OwnBuilding", {{"id", "Chief"}, {"title", "Goals.Title.KeepChiefsHut"}, {"kind", "MainBuilding"},
                              {"triggerStyle", "true"}});
    // The link says "chief" while the id is "Chief", so it holds only for a reader that ignores
    // case. Renaming the goal means changing both places.
    xml.Empty("RemoveGarbage", {{"id", "Clean"}, {"title", "Goals.Title.KeepVillageClean"}, {"count", "0"},
                                {"startsAfterGoalId", "chief"}});
    // A count of 0 leaves nothing to wait for, and an invisible goal can do without a title.
    xml.Empty("MeetWishes", {{"id", "Content"}, {"count", "0"}, {"invisible", "true"}});
}

void WriteTest2BuildingAndEventGoals(XmlText& xml)
{
    xml.Empty("OwnBuilding", {{"id", "Huts"}, {"title", "Goals.Title.BuildHuts"}, {"kind", "Hut"}, {"count", "3"},
                              {"how", "construct"}, {"upgrades", "1"}, {"happinessLevel", "Happy"},
                              {"services", "Theatre,BathHouse"}});
    xml.Empty("PutOutFire", {{"id", "Fire"}, {"title", "Goals.Title.SaveTheWell"}, {"kind", "Well"},
                             {"triggerStyle", "true"}});
    // Second step of a chain: "FIRE" is the Fire goal just above, again in another case.
    xml.Empty("RepairBuilding", {{"id", "Rebuild"}, {"title", "Goals.Title.RebuildTheHouse"},
                                 {"kind", "House"}, {"buildingId", "house"}, {"startsAfterGoalId", "FIRE"}});
    xml.Empty("UpgradeBuilding", {{"id", "Better"}, {"title", "Goals.Title.BetterHuts"}, {"kind", "Hut"},
                                  {"upgrades", "3"}, {"count", "2"}, {"incomeBonus", "20"}});
    xml.Empty("SolvePuzzle", {{"id", "Search"}, {"title", "Goals.Title.SearchTheWreck"}, {"count", "1"},
                              {"invisible", "true"}});
    xml.Empty("RemoveGarbage", {{"id", "Tidy"}, {"title", "Goals.Title.TidyTheVillage"}, {"count", "2"}});
    xml.Empty("MeetWishes", {{"id", "Baths"}, {"title", "Goals.Title.BathWishes"}, {"wish", "Bath"},
                             {"count", "3"}});
    xml.Empty("KillEnemies", {{"id", "Raiders"}, {"title", "Goals.Title.DriveOffBears"}, {"enemyClass", "Robber"},
                              {"enemyType", "Bear"}, {"count", "2"}, {"triggerStyle", "true"}});
    xml.Empty("ExhaustSources", {{"id", "Mill"}, {"title", "Goals.Title.EmptyTheMill"}, {"sourcesId", "mill"}});
    // Hangs on the Tidy goal above through "tidy".
    xml.Empty("PickupItems", {{"id", "Gold"}, {"title", "Goals.Title.FindTheGold"}, {"itemsId", "hidden"},
                              {"startsAfterGoalId", "tidy"}});
    xml.Empty("KickAway", {{"id", "Savages"}, {"title", "Goals.Title.TakeTheSavageHut"}, {"kind", "SavageHutEnemy"},
                           {"count", "1"}});
}

void WriteTest3BuildingAndEventGoals(XmlText& xml)
{
    xml.Empty("OwnBuilding", {{"id", "Home"}, {"title", "Goals.Title.KeepChiefsHut"}, {"kind", "MainBuilding"},
                              {"noRemainsText", "true"}});
    // Count 0 again, so this goal cannot hold up a level that must be met from the start.
    xml.Empty("SolvePuzzle", {{"id", "Rest"}, {"count", "0"}, {"invisible", "true"}});
}

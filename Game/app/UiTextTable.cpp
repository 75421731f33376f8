/*
 * Fetches localized texts by key and keeps them in a static array, so that later reads are plain
 * indexing. Load walks the key list and stores each result under its key's index; Get hands out
 * references into that same array, so Load has to run before the first Get.
 */
#include "Game/app/UiTextTable.h"

#include "Engine/foundation/LocalizedText.h"

#include <iterator>

namespace {

// A key's position is its number for Get, so inserting or moving one shifts the texts after it:
// "Tooltip.Cancel" is 0, and "PlayerRank.Name0" to "PlayerRank.Name5" are 60 to 65.
constexpr const char* keys[] = {
    "Tooltip.Cancel",
    "Tooltip.FeedPeople",
    "Tooltip.CallHumansForTheatre",
    "Tooltip.CallHumansForBath",
    "Tooltip.CallHumansForDino",
    "Tooltip.CallHumansForCocktail",
    "Tooltip.CallHuman",
    "Tooltip.NoPlace",
    "Tooltip.NotEnoughSpace",
    "Tooltip.GatherBerries",
    "Tooltip.GatherBerriesEmpty",
    "Tooltip.GatherGold",
    "Tooltip.GatherGems",
    "Tooltip.GatherWood",
    "Tooltip.WheatFieldProgress",
    "Tooltip.GatherHarvest",
    "Tooltip.Restore",
    "Tooltip.PutOutFire",
    "Tooltip.Upgrade",
    "Tooltip.Construct",
    "Tooltip.Sleep",
    "Tooltip.Sow",
    "Tooltip.RemoveGarbage",
    "Tooltip.Buy",
    "Tooltip.KickAway",
    "Tooltip.Explore",
    "Tooltip.EnterHO",
    "Tooltip.DigUp",
    "LoadingScreen.Loading",
    "LoadingScreen.LoadingText",
    "Hud.HOTip.ClickToExit",
    "Hud.HOTip.BonusScore",
    "Video.ClickToSkip",
    "Dialog.ClickToContinue",
    "LevelEnd.AmountOfResources",
    "LevelEnd.Happiness",
    "LevelEnd.TimeBonus",
    "LevelEnd.HiddenObject",
    "LevelEnd.Construction",
    "LevelEnd.Total",
    "ConstructionTip.CannotPass",
    "ConstructionTip.FireHuman",
    "ConstructionTip.Income",
    "ConstructionTip.PerDay",
    "ConstructionTip.PerDayCut",
    "ConstructionTip.PerVillager",
    "ConstructionTip.NotEnought",
    "Hud.Tip.Paused",
    "Hud.Goal.Remain",
    "Hud.Goal.HumansNeeded",
    "Hud.Goal.EnemiesNeeded",
    "Hud.Goal.WishesNeeded",
    "MapHud.Tip.LevelNo",
    "MapHud.Tip.ClickToReplay",
    "MapHud.Tip.ClickToContinue",
    "Hud.Tip.ResourcesGold",
    "Hud.Tip.ResourcesWood",
    "Hud.Tip.ResourcesFood",
    "Hud.Tip.ExpertTime",
    "Hud.Tip.ExpertStar",
    "PlayerRank.Name0",
    "PlayerRank.Name1",
    "PlayerRank.Name2",
    "PlayerRank.Name3",
    "PlayerRank.Name4",
    "PlayerRank.Name5",
    "PlayerRank.CurrentRank",
    "PlayerRank.NextRank",
    "PlayerRank.MaximumRank",
    "PlayerRank.TotalScore",
};

// Load indexes the keys up to Count, so a shorter list would be read past its end. This checks the
// number of keys, not their order.
static_assert(std::size(keys) == UiTextTable::Count);

}  // namespace

WString UiTextTable::entries_[UiTextTable::Count];

void UiTextTable::Load()
{
    // A repeated call overwrites the entries in place, so references already taken from Get then
    // show the new text.
    for (int i = 0; i < Count; ++i)
        entries_[i] = LocalizedText::Get(keys[i]);
}

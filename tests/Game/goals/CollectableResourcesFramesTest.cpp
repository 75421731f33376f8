// Piles and chests drawn by a level on OpenGL (SDL's offscreen driver) with the generated data
// set, on the game's test application: a pile of each resource at each size, a chest closed on
// unreachable ground, opening, open and emptied, and a pile looked at with its amount
// (piles.png); each shows where it lies.

#include "tests/Engine/runtime/graphics/FrameImages.h"
#include "tests/Game/support/GroundFrames.h"

#include "Engine/runtime/gui/WidgetManager.h"
#include "Engine/runtime/resources/Image.h"
#include "Game/goals/CollectableResources.h"
#include "Game/goals/ResourceTypes.h"
#include "Game/level/GridCell.h"
#include "Game/level/LevelScreen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using rendertest::RgbAt;

namespace {

class CollectableResourcesFrames : public gametest::GroundFrames {
protected:
    CollectableResources* Put(int x, int y, const ResourceSet& contents, bool chest = false)
    {
        auto* pile = new CollectableResources(level->GetCell(x, y), nullptr);
        pile->AddResources(contents);
        if (chest)
            pile->MakeItemsChest();
        pile->SetMapPosition(level->GridToScreen(x + 0.5f, y + 0.5f));
        level->AddEntity(pile);
        return pile;
    }
    // Just above the anchor, where every heap and chest stands, differs from the ground drawn
    // without it.
    bool Shown(const Image& frame, const CollectableResources* pile) const
    {
        const int x = static_cast<int>(pile->rect.x + pile->anchorOffset.x);
        const int y = static_cast<int>(pile->rect.y + pile->anchorOffset.y - 4);
        return RgbAt(frame, x, y) != RgbAt(ground, x, y);
    }

    Image ground;
};

TEST_F(CollectableResourcesFrames, PilesOfEverySizeAndChestsInEveryState)
{
    Run(0.1f);
    ground = Draw("piles-ground.png");
    const int amounts[] = {3, 5, 10, 20, 40};
    std::vector<CollectableResources*> piles;
    for (int type = ResourceFood; type <= ResourceWood; ++type)
        for (int size = 0; size < 5; ++size)
            piles.push_back(Put(6 + 2 * size, 8 + 2 * type, ResourceSet(type, amounts[size])));
    // Closed (unreachable ground), opening, open and emptied.
    CollectableResources* closed = Put(6, 15, ResourceSet(ResourceGold, 30), true);
    level->GetCell(6, 15)->region = 3;
    CollectableResources* open = Put(10, 15, ResourceSet(ResourceGold, 30), true);
    CollectableResources* empty = Put(12, 15, ResourceSet(ResourceWood, 30), true);
    Run(3.0f);
    CollectableResources* opening = Put(8, 15, ResourceSet(ResourceFood, 30), true);
    Run(0.25f);
    empty->SetCollected();
    // Looked at: the amount over it.
    piles[9]->hovered = true;
    Run(0.1f);
    const Image frame = Draw("piles.png");

    for (size_t i = 0; i < piles.size(); ++i) {
        ASSERT_NE(piles[i]->GetImage(), nullptr) << i;
        EXPECT_TRUE(Shown(frame, piles[i])) << i;
        if (i % 5 != 0) {
            EXPECT_NE(piles[i]->GetImage(), piles[i - 1]->GetImage()) << "each size its own image";
        }
    }
    EXPECT_EQ(closed->chestState, CollectableResources::ChestClosed);
    EXPECT_EQ(opening->chestState, CollectableResources::ChestOpening);
    EXPECT_EQ(open->chestState, CollectableResources::ChestOpen);
    EXPECT_EQ(empty->chestState, CollectableResources::ChestEmpty);
    for (const CollectableResources* chest : {closed, opening, open, empty})
        EXPECT_TRUE(Shown(frame, chest));
}

}  // namespace

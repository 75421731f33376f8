// Piles and chests drawn by a level on OpenGL (SDL's offscreen driver) with the generated data
// set, on the game's test application: a pile of each resource at each size, a chest closed on
// unreachable ground, opening, open and emptied, and a pile looked at with its amount
// (piles.png); each shows where it lies.

#include "tests/Engine/runtime/graphics/FrameImages.h"
#include "tests/Game/support/GameGlWindow.h"

#include "Engine/runtime/graphics/GraphicsD3D8.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Engine/runtime/resources/Image.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/app/Balance.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/effects/ScreenFade.h"
#include "Game/goals/CollectableResources.h"
#include "Game/goals/ResourceTypes.h"
#include "Game/level/GridCell.h"
#include "Game/level/LevelScreen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using rendertest::RgbAt;

namespace {

class CollectableResourcesFrames : public testing::Test {
protected:
    void SetUp() override
    {
        gametest::GameGlWindow::Select();
        app = std::make_unique<gametest::GameTestApp>();
        app->GetWidgetManager()->rect = Rect(0, 0, 1024, 768);
        ASSERT_TRUE(gl.Open(*app, 1024, 768));
        ResourceManager& resources = *app->GetResourceManager();
        resources.SetBasePath((std::string(ZV_SAMPLE_DATA_DIR) + "/").c_str());
        Balance::Load((std::string(ZV_SAMPLE_DATA_DIR) + "/BalanceSettings.xml").c_str());
        LoadCommonResources(&resources);
        LoadInGame();
        level = std::make_unique<LevelScreen>();
        level->SetRect(0, 0, 1024, 768);
        level->waitingForFirstClick = false;
        level->doNotComplete = true;
        level->SetBackgroundImage("Levels/test1/Background");
        app->GetWidgetManager()->AddChild(level.get());
        app->GetWidgetManager()->RemoveChild(static_cast<Widget*>(level->fade));
    }
    void TearDown() override
    {
        if (level && level->GetParent())
            level->GetParent()->RemoveChild(level.get());
        level.reset();
        app->GetWidgetManager()->FlushDeferredDeletes();
        LoadCommonResources(nullptr);
        ResetResourceCatalog();
        gl.ReleaseDevice(*app);
        app.reset();
        gl.Close();
    }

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
    void Run(float seconds)
    {
        for (float t = 0; t < seconds; t += 0.05f)
            app->GetWidgetManager()->Update(0.05f);
    }
    Image Draw(const std::string& name) { return gl.DrawFrame(*app->GetWidgetManager(), ZV_TEST_SCRATCH, name); }
    // Just above the anchor, where every heap and chest stands, differs from the ground drawn
    // without it.
    bool Shown(const Image& frame, const CollectableResources* pile) const
    {
        const int x = static_cast<int>(pile->rect.x + pile->anchorOffset.x);
        const int y = static_cast<int>(pile->rect.y + pile->anchorOffset.y - 4);
        return RgbAt(frame, x, y) != RgbAt(ground, x, y);
    }

    std::unique_ptr<gametest::GameTestApp> app;
    gametest::GameGlWindow gl;
    std::unique_ptr<LevelScreen> level;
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

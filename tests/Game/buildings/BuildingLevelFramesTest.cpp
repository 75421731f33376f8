// The level drawing its buildings on OpenGL (SDL's offscreen driver) with the generated data set,
// on the game's test application: placement ghosts blocked over the main building and free
// beside it with the free one's road plan, and a field dragged over a rectangle
// (placement-ghost.png); and the region view, where a row of houses across the grid cuts a hut
// off the main building's region and tints it (regions-view.png beside regions-plain.png).

#include "tests/Engine/runtime/graphics/FrameImages.h"
#include "tests/Game/support/GameGlWindow.h"

#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/graphics/GraphicsD3D8.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Engine/runtime/resources/Image.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/app/Balance.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/buildings/Building.h"
#include "Game/buildings/BuildingFactory.h"
#include "Game/effects/ScreenFade.h"
#include "Game/level/GridCell.h"
#include "Game/level/LevelScreen.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using rendertest::RgbAt;

namespace {

class BuildingLevelFrames : public testing::Test {
protected:
    void SetUp() override
    {
        gametest::GameGlWindow::Select();
        app = std::make_unique<gametest::GameTestApp>();
        app->GetWidgetManager()->rect = Rect(0, 0, 1024, 768);
        ASSERT_TRUE(gl.Open(*app, 1024, 768));
        device = gl.device;
        ResourceManager& resources = *app->GetResourceManager();
        resources.SetBasePath((std::string(ZV_SAMPLE_DATA_DIR) + "/").c_str());
        Balance::Load((std::string(ZV_SAMPLE_DATA_DIR) + "/BalanceSettings.xml").c_str());
        LoadCommonResources(&resources);
        LoadInGame();
    }
    void TearDown() override
    {
        if (level && level->GetParent())
            level->GetParent()->RemoveChild(level.get());
        level.reset();
        app->GetWidgetManager()->FlushDeferredDeletes();
        UnloadBuildings();
        LoadCommonResources(nullptr);
        ResetResourceCatalog();
        gl.ReleaseDevice(*app);
        app.reset();
        gl.Close();
    }

    // A level on the first test ground, shown without its opening fade.
    void Open()
    {
        level = std::make_unique<LevelScreen>();
        level->SetRect(0, 0, 1024, 768);
        level->SetBackgroundImage("Levels/test1/Background");
        app->GetWidgetManager()->AddChild(level.get());
        app->GetWidgetManager()->RemoveChild(static_cast<Widget*>(level->fade));
    }
    Building* Put(int type, int x, int y, bool place = true)
    {
        LoadBuildingType(type, level->decorSetting);
        Building* b = CreateBuilding(type);
        level->AddEntity(b);
        b->SetSquare(x, y);
        if (place)
            b->PlaceOnMap();
        b->UpdateImages();
        return b;
    }
    Image DrawFrame(const std::string& name) { return gl.DrawFrame(*app->GetWidgetManager(), ZV_TEST_SCRATCH, name); }
    uint32_t At(const Image& frame, float gx, float gy) const
    {
        const Vector2 p = level->GridToScreen(gx, gy);
        return RgbAt(frame, static_cast<int>(p.x), static_cast<int>(p.y));
    }
    // Changed from the frame taken before the buildings came.
    bool Drawn(const Image& frame, float gx, float gy) const { return At(frame, gx, gy) != At(ground, gx, gy); }

    std::unique_ptr<gametest::GameTestApp> app;
    gametest::GameGlWindow gl;
    GraphicsD3D8* device = nullptr;  // gl's
    std::unique_ptr<LevelScreen> level;
    Image ground;
};

TEST_F(BuildingLevelFrames, ThePlacementGhostBlockedAndFreeWithItsRoadPlanAndAFieldDrag)
{
    const bool savedConnect = Balance::connectBuildingsToRoad;
    Balance::connectBuildingsToRoad = true;
    Open();
    level->roadsBitmap = app->GetResourceManager()->GetBitmapInGroup("Images/Grid/RoadsForest", "LVL_BACKGROUND", false);
    ASSERT_NE(level->roadsBitmap, nullptr);
    for (int x = 2; x <= 22; ++x)
        level->SetRoad(level->GetCell(x, 19), true);
    ground = DrawFrame("placement-ground.png");
    Building* main = Put(0, 4, 12);
    level->UpdateReachableArea();
    // Over the main building: blocked.
    Building* blocked = Put(3, 5, 13, false);
    EXPECT_TRUE(blocked->isPlacementBlocked);
    // Beside it: free, with its plan down to the road.
    Building* free = Put(3, 9, 14, false);
    EXPECT_FALSE(free->isPlacementBlocked);
    level->toolMode = LevelScreen::ToolPlaceBuilding;
    level->placementGhost = free;
    level->PlanRoadToBuilding(free, 1000);
    ASSERT_FALSE(level->roadPlan.IsEmpty());
    // A field dragged over three by two cells.
    Building* field = Put(19, 12, 5, false);
    field->SetAreaCorner(14, 6);
    const Image frame = DrawFrame("placement-ghost.png");

    EXPECT_TRUE(Drawn(frame, main->GetFootprintCentre().x, main->GetFootprintCentre().y));
    for (Building* ghost : {blocked, free}) {
        EXPECT_TRUE(ghost->isUnplaced);
        EXPECT_TRUE(Drawn(frame, ghost->GetFootprintCentre().x, ghost->GetFootprintCentre().y - 0.1f));
    }
    // The plan's first cell below the ghost shows the green preview.
    const GridCell* planned = level->roadPlan[0].cell;
    const uint32_t plan = At(frame, planned->x + 0.5f, planned->y + 0.5f);
    EXPECT_GT(rendertest::Channel(plan, 8), rendertest::Channel(plan, 16) + 30) << std::hex << plan;
    // Every cell of the dragged rectangle shows a field.
    for (int x = 12; x <= 14; ++x)
        for (int y = 5; y <= 6; ++y)
            EXPECT_TRUE(Drawn(frame, x + 0.5f, y + 0.5f)) << x << "," << y;
    EXPECT_FALSE(Drawn(frame, 16.5f, 9.5f)) << "beside the drag";
    level->placementGhost = nullptr;
    level->toolMode = LevelScreen::ToolNone;
    Balance::connectBuildingsToRoad = savedConnect;
}

TEST_F(BuildingLevelFrames, TheRegionViewTintsTheBuildingsARowOfBuildingsCutsOff)
{
    Open();
    Building* main = Put(0, 3, 8);
    // A wall of houses across the whole grid at x 10..11.
    for (int y = 0; y + 1 < level->GetGridHeight() + 1; y += 2)
        Put(3, 10, y);
    Building* inside = Put(1, 6, 14);
    Building* outside = Put(1, 15, 10);
    level->UpdateReachableArea();
    EXPECT_TRUE(main->BordersRegion(0));
    EXPECT_TRUE(inside->BordersRegion(0));
    EXPECT_FALSE(outside->BordersRegion(0)) << "cut off by the row";
    app->debugFlags.regionView = true;
    const Image tinted = DrawFrame("regions-view.png");
    app->debugFlags.regionView = false;
    const Image plain = DrawFrame("regions-plain.png");
    auto body = [&](const Image& frame, Building* b) {
        const Vector2 c = b->GetFootprintCentreOnScreen();
        return RgbAt(frame, static_cast<int>(c.x), static_cast<int>(c.y) - 30);
    };
    EXPECT_GT(rendertest::Channel(body(tinted, outside), 16), rendertest::Channel(body(plain, outside), 16) + 40)
        << "the cut-off hut turns red";
    EXPECT_EQ(body(tinted, inside), body(plain, inside)) << "the reachable hut keeps its colours";
}

}  // namespace

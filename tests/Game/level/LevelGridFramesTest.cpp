// The grid's pictures on OpenGL (SDL's offscreen driver) with the generated data set: road
// networks in each season's sheet after SetRoad and the straight-run variants, and the cell and
// region view with closed cells, an island and a found path drawn as a line, and the road tool's
// green and red preview and a placement ghost's road plan. Each frame is saved in the scratch
// folder as grid-*.png and tested at the cells' centres.

#include "GridTestSupport.h"
#include "tests/Engine/runtime/app/OffscreenFrameApp.h"

#include "tests/Engine/runtime/graphics/FrameImages.h"

#include "Engine/foundation/CRuntime.h"
#include "Engine/runtime/app/DeviceFactory.h"
#include "Engine/runtime/app/GameAppBase.h"
#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Engine/runtime/resources/Image.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/app/Balance.h"
#include "Game/goals/ResourceTypes.h"
#include "Platform/graphics/GraphicsConfig.h"
#include "Platform/window/WindowConfig.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

using gridtest::GridLevel;
using rendertest::Channel;
using rendertest::RgbAt;

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
const Color32 kWhite(255, 255, 255, 255);
constexpr uint32_t kGround = 0x3C783C;

// Draws what the test gives it over a plain ground.
class Painter : public Widget {
public:
    void OnDraw(Canvas& canvas) override
    {
        const Vector2 corners[4] = {{0, 0}, {0, kHeight}, {kWidth, kHeight}, {kWidth, 0}};
        const Vector2 texels[4];
        canvas.AddQuad(nullptr, corners, ground, texels);
        if (paint)
            paint(canvas);
    }
    std::function<void(Canvas&)> paint;
    Color32 ground{0x3C, 0x78, 0x3C, 255};
};

class GridFrames : public testing::Test {
protected:
    void SetUp() override
    {
        setenv("XDG_DATA_HOME", (std::filesystem::path(ZV_TEST_SCRATCH) / "user").c_str(), 1);
        OffscreenFrameApp::UseOffscreenGl();
        app = std::make_unique<OffscreenFrameApp>(u"Grid frames", std::string(ZV_SAMPLE_DATA_DIR) + "/");
        app->Initialize();
        ASSERT_NE(app->GetGraphics(), nullptr);
        painter = std::make_unique<Painter>();
        painter->SetRect(0, 0, kWidth, kHeight);
        app->GetWidgetManager()->AddChild(painter.get());
    }
    void TearDown() override
    {
        app->GetWidgetManager()->RemoveChild(painter.get());
        app->Uninitialize();
        app.reset();
        painter.reset();
        plat::ResetWindowLayer();
        plat::ResetGraphicsConfig();
        unsetenv("XDG_DATA_HOME");
    }

    Image Capture(const std::string& file)
    {
        Image frame;
        app->CaptureScreen(IntRect(0, 0, kWidth, kHeight), IntPoint(kWidth, kHeight), frame);
        app->Present();
        rendertest::SaveFrame(frame, ZV_TEST_SCRATCH, file);
        return frame;
    }

    static bool IsGround(uint32_t rgb) { return rendertest::NearRgb(rgb, kGround, 12); }

    std::unique_ptr<OffscreenFrameApp> app;
    std::unique_ptr<Painter> painter;
};

// Every road cell drawn as the level draws it: at its box corner, in cell order.
void DrawRoads(GridLevel& level, Canvas& canvas)
{
    for (int y = 0; y < level.GetGridHeight(); ++y)
        for (int x = 0; x < level.GetGridWidth(); ++x) {
            const GridCell* cell = level.GetCell(x, y);
            level.DrawRoadTile(canvas, cell->boxX, cell->boxY, cell->roadBits, kWhite, cell->roadTileVariant);
        }
}

// Crossings, T-junctions, corners and straight runs of 2, 3 and 5 on both axes.
void LayRoads(GridLevel& level)
{
    auto row = [&](int x0, int x1, int y) {
        for (int x = x0; x <= x1; ++x)
            level.Road(x, y);
    };
    auto column = [&](int x, int y0, int y1) {
        for (int y = y0; y <= y1; ++y)
            level.Road(x, y);
    };
    row(4, 20, 14);     // the main street, crossed twice
    column(8, 9, 19);   // a crossing
    column(15, 8, 14);  // a T-junction from above
    row(15, 18, 8);     // a corner at (15, 8)
    column(18, 8, 11);  // a corner at (18, 8) and a run of 2
    row(4, 8, 19);      // corners at both ends of a run of 3
    column(4, 19, 25);  // a vertical run of 5
    row(10, 14, 22);    // a run of 3 between two ends
    column(12, 17, 20); // a T-junction into nothing: a run of 2 down to (12, 20)
    row(8, 14, 11);     // a horizontal run of 5 beside the crossing
}

TEST_F(GridFrames, RoadsInEverySeasonsSheet)
{
    for (const char* season : {"RoadsForest", "RoadsRock", "RoadsSnow", "RoadsDesert"}) {
        SCOPED_TRACE(season);
        GridLevel level;
        level.roadsBitmap = app->GetResourceManager()->GetBitmapInGroup(
            (std::string("Images/Grid/") + season).c_str(), "LVL_BACKGROUND", false);
        ASSERT_NE(level.roadsBitmap, nullptr);
        ASSERT_EQ(level.roadsBitmap->GetWidth(), 6 * 79);
        ASSERT_EQ(level.roadsBitmap->GetHeight(), 4 * 46);
        LayRoads(level);
        crt::srand(11);
        level.PickRoadTileVariants();
        painter->paint = [&](Canvas& canvas) { DrawRoads(level, canvas); };
        const Image frame = Capture(std::string("grid-") + season + ".png");

        int variants = 0;
        for (int y = 0; y < level.GetGridHeight(); ++y)
            for (int x = 0; x < level.GetGridWidth(); ++x) {
                const GridCell* cell = level.GetCell(x, y);
                if (!cell->inView || cell->boxX < 0 || cell->boxY < 0 || cell->boxX + 79 > kWidth ||
                    cell->boxY + 46 > kHeight)
                    continue;
                // On a variant the number sits on the centre; its run passes a quarter along.
                const int v = cell->roadTileVariant;
                variants += v >= 0;
                const float px = v < 0 ? 39.5f : v < 4 ? 26 : 46;
                const float py = v < 0 ? 23 : v < 4 ? 19 : 15;
                const uint32_t seen =
                    RgbAt(frame, static_cast<int>(cell->boxX + px), static_cast<int>(cell->boxY + py));
                EXPECT_EQ(IsGround(seen), !cell->IsRoad()) << x << "," << y << " 0x" << std::hex << seen;
            }
        EXPECT_GT(variants, 6);
    }
}

TEST_F(GridFrames, LinkBitsBeyondTheNeighboursAndVariantsOutOfRangeDrawTheLinkTile)
{
    GridLevel level;
    level.roadsBitmap = app->GetResourceManager()->GetBitmapInGroup("Images/Grid/RoadsRock", "LVL_BACKGROUND", false);
    ASSERT_NE(level.roadsBitmap, nullptr);
    struct Draw {
        int bits, variant;
    };
    // Road with links right and down, then the same with stray high bits, and with variants
    // that name no tile.
    const Draw draws[] = {{1 | 2 | 0x10, -1}, {1 | 2 | 0x10 | 0x20 | 0x400, -1}, {1 | 2 | 0x10, 8},
                          {1 | 2 | 0x10, -7}, {1 | 2 | 0x10, 1000}, {2 | 0x10, 3}};
    painter->paint = [&](Canvas& canvas) {
        for (int i = 0; i < 6; ++i)
            level.DrawRoadTile(canvas, 100.0f + i * 120, 300, draws[i].bits, kWhite, draws[i].variant);
    };
    const Image frame = Capture("grid-tile-rules.png");
    for (int i = 1; i < 5; ++i)
        for (int y = 0; y < 46; ++y)
            for (int x = 0; x < 79; ++x)
                ASSERT_EQ(RgbAt(frame, 100 + i * 120 + x, 300 + y), RgbAt(frame, 100 + x, 300 + y))
                    << "draw " << i << " at " << x << "," << y;
    // A cell without the road bit draws nothing, variant or not.
    for (int y = 0; y < 46; ++y)
        for (int x = 0; x < 79; ++x)
            ASSERT_TRUE(IsGround(RgbAt(frame, 700 + x, 300 + y)));
    EXPECT_FALSE(IsGround(RgbAt(frame, 140, 323)));
}

TEST_F(GridFrames, CellsRegionsAndAPath)
{
    GridLevel level;
    ResourceManager& resources = *app->GetResourceManager();
    Bitmap* red = resources.GetBitmapInGroup("Images/Grid/DebugGridRed", "INGAME", false);
    Bitmap* green = resources.GetBitmapInGroup("Images/Grid/DebugGridGreen", "INGAME", false);
    Bitmap* yellow = resources.GetBitmapInGroup("Images/Grid/DebugGridYellow", "INGAME", false);
    ASSERT_TRUE(red && green && yellow);
    ASSERT_EQ(green->GetWidth(), 79);
    ASSERT_EQ(green->GetHeight(), 46);

    level.mainBuilding = level.Place(6, 12, 3, 3);
    // A wall across the grid with one gate, and a walled island.
    painter->ground = Color32(0x70, 0x70, 0x70, 255);
    for (int y = 0; y < level.GetGridHeight(); ++y)
        if (y != 20)
            level.Forbid(13, y);
    for (int x = 16; x <= 20; ++x) {
        level.Forbid(x, 9);
        level.Forbid(x, 13);
    }
    for (int y = 9; y <= 13; ++y) {
        level.Forbid(16, y);
        level.Forbid(20, y);
    }
    level.Place(9, 18, 2, 2);
    level.UpdateReachableArea();
    const Vector2 from = level.GridToScreen(7.5f, 16.5f), to = level.GridToScreen(16.5f, 6.5f);
    Array<Vector2> path;
    crt::srand(5);
    ASSERT_TRUE(level.FindPath(path, from.x, from.y, to.x, to.y, nullptr, nullptr));

    painter->paint = [&](Canvas& canvas) {
        for (int y = 0; y < level.GetGridHeight(); ++y)
            for (int x = 0; x < level.GetGridWidth(); ++x) {
                const GridCell* cell = level.GetCell(x, y);
                Bitmap* image = cell->region < 0 ? red : cell->region == 0 ? green : yellow;
                canvas.DrawImageColored(image, cell->boxX, cell->boxY, kWhite);
            }
        // The walk, from the start along the list back to its first element, the end.
        Vector2 at = from;
        for (int i = path.GetCount() - 1; i >= 0; --i) {
            for (float d = -1; d <= 1; ++d)
                canvas.DrawLine(Vector2(at.x + d, at.y), Vector2(path[i].x + d, path[i].y), Color32(255, 255, 255, 255));
            at = path[i];
        }
    };
    const Image frame = Capture("grid-regions.png");

    // Half-transparent cells over the ground: the island yellow, the closed cells red, the rest
    // green.
    auto centre = [&](int x, int y) {
        const Vector2 c = level.GridToScreen(x + 0.5f, y + 0.5f);
        return RgbAt(frame, static_cast<int>(c.x), static_cast<int>(c.y));
    };
    const uint32_t island = centre(18, 11), wall = centre(13, 8), open = centre(10, 22);
    EXPECT_GT(Channel(island, 16), 0x80);
    EXPECT_GT(Channel(island, 8), 0x80);
    EXPECT_GT(Channel(wall, 16), Channel(wall, 8) + 40);
    EXPECT_GT(Channel(open, 8), Channel(open, 16) + 60);
    EXPECT_EQ(level.GetCell(18, 11)->region, 1);
    // The path leaves through the gate.
    bool throughGate = false;
    for (const Vector2& p : path) {
        const Vector2 g = level.ScreenToGridPoint(p);
        throughGate |= g.x > 12 && g.x < 15 && g.y > 18.5f && g.y < 21.5f;
    }
    EXPECT_TRUE(throughGate);
}

// The road tool's route from (6, 10) to (14, 12) with money for six cells and (9, 10) not
// buildable, beside a laid road; then a ghost whose plan runs down to that road. A green tile
// shows more green than red over the grey ground, a red one the opposite.
TEST_F(GridFrames, TheRoadToolsPreviewAndAGhostsRoadPlan)
{
    const ResourceSet savedCost = Balance::RoadCost;
    const bool savedConnect = Balance::connectBuildingsToRoad;
    Balance::RoadCost = ResourceSet(ResourceGold, 1);
    Balance::connectBuildingsToRoad = true;
    painter->ground = Color32(0x80, 0x80, 0x80, 255);
    GridLevel level;
    level.roadsBitmap = app->GetResourceManager()->GetBitmapInGroup("Images/Grid/RoadsForest", "LVL_BACKGROUND", false);
    ASSERT_NE(level.roadsBitmap, nullptr);
    for (int x = 3; x <= 20; ++x)
        level.Road(x, 18);
    level.GetCell(9, 10)->buildable = 0;
    level.toolMode = LevelScreen::ToolRoads;
    auto at = [&](const Image& image, int x, int y) {
        const Vector2 c = level.GridToScreen(x + 0.5f, y + 0.5f);
        return RgbAt(image, static_cast<int>(c.x), static_cast<int>(c.y));
    };
    auto isGreen = [](uint32_t rgb) { return Channel(rgb, 8) > Channel(rgb, 16) + 30; };
    auto isRed = [](uint32_t rgb) { return Channel(rgb, 16) > Channel(rgb, 8) + 30; };
    auto isGrey = [](uint32_t rgb) { return rendertest::NearRgb(rgb, 0x808080, 12); };

    // Before the press, the cell under the cursor: green, red where it is not buildable, and red
    // without the money for one cell.
    painter->paint = [&](Canvas& canvas) { level.DrawRoadToolPreview(canvas); };
    struct Hover {
        int x, y, gold;
        bool green;
        const char* file;
    };
    for (const Hover& h : {Hover{6, 10, 1, true, "grid-road-cursor.png"}, Hover{9, 10, 1, false, "grid-road-cursor-closed.png"},
                           Hover{6, 10, 0, false, "grid-road-cursor-poor.png"}}) {
        SCOPED_TRACE(h.file);
        level.counters[ResourceGold].amount = h.gold;
        const Vector2 c = level.GridToScreen(h.x + 0.5f, h.y + 0.5f);
        app->GetWidgetManager()->OnMouseMove(static_cast<int>(c.x), static_cast<int>(c.y));
        app->GetWidgetManager()->ProcessMouseMove();
        const Image hover = Capture(h.file);
        EXPECT_TRUE(h.green ? isGreen(at(hover, h.x, h.y)) : isRed(at(hover, h.x, h.y)));
        EXPECT_TRUE(isGrey(at(hover, h.x + 1, h.y)));
    }
    level.counters[ResourceGold].amount = 6;

    auto press = level.GridToScreen(6.5f, 10.5f), move = level.GridToScreen(14.5f, 12.5f);
    level.PressRoadTool(press.x, press.y);
    level.MoveRoadTool(move.x, move.y);
    ASSERT_EQ(level.roadToolCells.GetCount(), 11);
    painter->paint = [&](Canvas& canvas) {
        DrawRoads(level, canvas);
        level.DrawRoadToolPreview(canvas);
    };
    Image frame = Capture("grid-road-tool.png");
    for (int i = 0; i < level.roadToolCells.GetCount(); ++i) {
        const GridCell* cell = level.roadToolCells[i].cell;
        SCOPED_TRACE(testing::Message() << cell->x << "," << cell->y);
        const bool green = i < 6 && cell->x != 9;
        const uint32_t seen = at(frame, cell->x, cell->y);
        EXPECT_TRUE(green ? isGreen(seen) : isRed(seen)) << std::hex << seen;
    }
    EXPECT_TRUE(isGrey(at(frame, 10, 11))) << "off the route";

    // A 2 x 2 ghost at (10, 14): its plan is the last equally near bottom route, column 11.
    level.toolMode = LevelScreen::ToolPlaceBuilding;
    level.roadToolCells.Clear();
    Building ghost(1);
    ghost.originCell = level.GetCell(10, 14);
    ghost.footprintWidth = ghost.footprintHeight = 2;
    level.placementGhost = &ghost;
    level.PlanRoadToBuilding(&ghost, 1000);
    ASSERT_EQ(level.roadPlan.GetCount(), 2);
    painter->paint = [&](Canvas& canvas) {
        // The ghost's footprint, as a plain blue parallelogram.
        const Vector2 corners[4] = {level.GridToScreen(10, 14), level.GridToScreen(10, 16), level.GridToScreen(12, 16),
                                    level.GridToScreen(12, 14)};
        const Vector2 texels[4];
        canvas.AddQuad(nullptr, corners, Color32(60, 60, 200, 255), texels);
        DrawRoads(level, canvas);
        level.DrawRoadPlanPreview(canvas);
    };
    frame = Capture("grid-road-plan.png");
    EXPECT_TRUE(isGreen(at(frame, 11, 16)));
    EXPECT_TRUE(isGreen(at(frame, 11, 17)));
    EXPECT_TRUE(isGrey(at(frame, 9, 16)));
    EXPECT_FALSE(isGreen(at(frame, 11, 18))) << "the laid road keeps its own colours";
    Balance::connectBuildingsToRoad = false;
    painter->paint = [&](Canvas& canvas) { level.DrawRoadPlanPreview(canvas); };
    frame = Capture("grid-road-plan-off.png");
    EXPECT_TRUE(isGrey(at(frame, 11, 16))) << "no plan drawn without the switch";
    level.placementGhost = nullptr;
    Balance::RoadCost = savedCost;
    Balance::connectBuildingsToRoad = savedConnect;
}

}  // namespace

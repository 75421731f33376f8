// Buildings of the generated data set standing on their cells, drawn on OpenGL (SDL's offscreen
// driver) over the level's grid: the main building, huts at three upgrade levels with their
// stars, a windmill, a well, a tree, a site waiting with its pit and sign, a construction stage
// over its pit, a burnt-out hut, one selected with its range tiles, and a placement ghost. The
// frame is saved as buildings-on-cells.png in the scratch folder and checked at the footprints.
// Then the construction stages cross-fading over pit and fence, burnt out with and without the
// type's ruin, and the removal fade (buildings-states.png).

#include "tests/Engine/runtime/graphics/FrameImages.h"
#include "tests/Engine/runtime/app/OffscreenFrameApp.h"

#include "Engine/foundation/CRuntime.h"
#include "Engine/runtime/app/DeviceFactory.h"
#include "Engine/runtime/app/GameAppBase.h"
#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Engine/runtime/resources/Image.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/app/Balance.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/buildings/Building.h"
#include "Game/buildings/BuildingFactory.h"
#include "Game/level/GridCell.h"
#include "Game/level/LevelScreen.h"
#include "Platform/graphics/GraphicsConfig.h"
#include "Platform/window/WindowConfig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using rendertest::RgbAt;

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr uint32_t kGround = 0x3C783C;

// The ground, the grid's cell lines, then what the test gives it.
class Painter : public Widget {
public:
    void OnDraw(Canvas& canvas) override
    {
        const Vector2 corners[4] = {{0, 0}, {0, kHeight}, {kWidth, kHeight}, {kWidth, 0}};
        const Vector2 texels[4];
        canvas.AddQuad(nullptr, corners, Color32(0x3C, 0x78, 0x3C, 255), texels);
        if (level) {
            const Color32 line(0x50, 0x96, 0x50, 255);
            const float w = static_cast<float>(level->GetGridWidth()), h = static_cast<float>(level->GetGridHeight());
            for (int x = 0; x <= level->GetGridWidth(); ++x)
                canvas.DrawLine(level->GridToScreen(static_cast<float>(x), 0), level->GridToScreen(static_cast<float>(x), h), line);
            for (int y = 0; y <= level->GetGridHeight(); ++y)
                canvas.DrawLine(level->GridToScreen(0, static_cast<float>(y)), level->GridToScreen(w, static_cast<float>(y)), line);
        }
        if (paint)
            paint(canvas);
    }
    LevelScreen* level = nullptr;
    std::function<void(Canvas&)> paint;
};

class BuildingFrames : public testing::Test {
protected:
    void SetUp() override
    {
        setenv("XDG_DATA_HOME", (std::filesystem::path(ZV_TEST_SCRATCH) / "user").c_str(), 1);
        OffscreenFrameApp::UseOffscreenGl();
        app = std::make_unique<OffscreenFrameApp>(u"Building frames", std::string(ZV_SAMPLE_DATA_DIR) + "/");
        app->Initialize();
        ASSERT_NE(app->GetGraphics(), nullptr);
        Balance::Load((std::string(ZV_SAMPLE_DATA_DIR) + "/BalanceSettings.xml").c_str());
        LoadCommonResources(app->GetResourceManager());
        LoadInGame();
        painter = std::make_unique<Painter>();
        painter->SetRect(0, 0, kWidth, kHeight);
        app->GetWidgetManager()->AddChild(painter.get());
    }
    void TearDown() override
    {
        app->GetWidgetManager()->RemoveChild(painter.get());
        level.reset();
        app->GetWidgetManager()->FlushDeferredDeletes();
        UnloadBuildings();
        LoadCommonResources(nullptr);
        app->Uninitialize();
        app.reset();
        painter.reset();
        plat::ResetWindowLayer();
        plat::ResetGraphicsConfig();
        unsetenv("XDG_DATA_HOME");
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

    // Every building by depth, as the level's lists would order them: ground, then bodies.
    void DrawBuildings(Canvas& canvas)
    {
        std::vector<Building*> order(level->buildingArray.begin(), level->buildingArray.end());
        std::stable_sort(order.begin(), order.end(), [](Building* a, Building* b) { return a->depthY < b->depthY; });
        Matrix3 transform;
        canvas.GetTransform(transform);
        for (bool ground : {true, false})
            for (Building* b : order) {
                canvas.Translate(b->rect.x, b->rect.y);
                if (ground)
                    b->DrawOnGround(canvas);
                else
                    b->DrawBody(canvas);
                canvas.SetTransform(transform);
            }
    }

    Image Capture(const std::string& file)
    {
        Image frame;
        app->CaptureScreen(IntRect(0, 0, kWidth, kHeight), IntPoint(kWidth, kHeight), frame);
        app->Present();
        rendertest::SaveFrame(frame, ZV_TEST_SCRATCH, file);
        return frame;
    }

    // The village on a level of that decor, saved as file and checked at every footprint.
    void DrawVillage(int decor, const char* file)
    {
        painter->level = nullptr;
        level.reset();
        app->GetWidgetManager()->FlushDeferredDeletes();
        UnloadBuildings();
        level = std::make_unique<LevelScreen>();
        level->decorSetting = decor;
        painter->level = level.get();
        Building* main = Put(0, 6, 8);
        std::vector<Building*> huts;
        for (int upgrade = 0; upgrade < 3; ++upgrade) {
            Building* hut = Put(1, 10 + 3 * upgrade, 6);
            hut->upgradeLevel = upgrade;
            hut->UpdateImages();
            huts.push_back(hut);
        }
        Building* windmill = Put(6, 10, 10);
        Building* well = Put(7, 13, 10);
        Building* tree = Put(55, 15, 10);
        Building* site = Put(1, 11, 17);
        site->isConstructionRequired = true;
        site->UpdateImages();
        Building* building = Put(3, 8, 13);
        building->state = StateConstructing;
        building->actionDuration = 9;
        building->progress = 0.3f;
        Building* burnt = Put(1, 12, 13);
        burnt->isBurnOut = true;
        Building* selected = Put(3, 16, 13);
        selected->selectionAlpha = 1;
        selected->rangeHighlightAlpha = 0.8f;
        Building* ghost = Put(6, 15, 17, false);

        painter->paint = [this](Canvas& canvas) { DrawBuildings(canvas); };
        const Image frame = Capture(file);

        for (Building* b : {main, huts[0], huts[1], huts[2], windmill, well, tree, site, building, burnt, selected, ghost}) {
            SCOPED_TRACE(b->type);
            // Each stands on its footprint's centre, and its image's origin lies there.
            const Vector2 centre = b->GetFootprintCentreOnScreen();
            EXPECT_NEAR(b->GetMapPosition().x, centre.x, 0.5f);
            EXPECT_NEAR(b->GetMapPosition().y, centre.y, 0.5f);
            EXPECT_NEAR(b->rect.x + b->anchorOffset.x, b->GetMapPosition().x, 0.01f);
            ASSERT_NE(b->image, nullptr);
            // Drawn art covers the footprint's centre.
            EXPECT_FALSE(IsGround(RgbAt(frame, static_cast<int>(centre.x), static_cast<int>(centre.y) - 2)));
        }
        const BuildingTypeInfo& mainImages = BuildingTypeInfos[0];
        EXPECT_EQ(main->imageSet, decor == 2   ? &mainImages.winterFrames
                                  : decor == 0 ? &mainImages.fallFrames
                                               : &mainImages.frames);
    }

    static bool IsGround(uint32_t rgb) { return rendertest::NearRgb(rgb, kGround, 12); }

    void NewLevel()
    {
        painter->level = nullptr;
        level.reset();
        app->GetWidgetManager()->FlushDeferredDeletes();
        level = std::make_unique<LevelScreen>();
        painter->level = level.get();
    }

    std::unique_ptr<OffscreenFrameApp> app;
    std::unique_ptr<Painter> painter;
    std::unique_ptr<LevelScreen> level;
};

TEST_F(BuildingFrames, BuildingsOfSeveralTypesStandOnTheirCells)
{
    for (const auto& [decor, file] : {std::pair{1, "buildings-on-cells.png"}, {2, "buildings-snow.png"},
                                      {0, "buildings-fall.png"}}) {
        SCOPED_TRACE(file);
        DrawVillage(decor, file);
    }
}

TEST_F(BuildingFrames, ConstructionStagesRuinsAndTheRemovalFade)
{
    NewLevel();
    // The first stage alone, then the first fading into the second, then the second into the
    // building, each half a second before its stage ends.
    std::vector<Building*> stages;
    const float progresses[3] = {0.15f, 0.45f, 0.95f};
    for (int i = 0; i < 3; ++i) {
        Building* b = Put(3, 4 + 4 * i, 10);
        b->state = StateConstructing;
        b->actionDuration = 9;
        b->progress = progresses[i];
        b->UpdateImages();
        stages.push_back(b);
    }
    Building* ruin = Put(1, 6, 16);
    ruin->isBurnOut = true;
    ruin->UpdateImages();
    // The same type without its ruin picture: the building greyed.
    BuildingTypeInfo& hut = BuildingTypeInfos[1];
    Bitmap* ruinImage = hut.burnOut;
    ASSERT_NE(ruinImage, nullptr);
    hut.burnOut = nullptr;
    Building* grey = Put(1, 10, 16);
    grey->isBurnOut = true;
    grey->UpdateImages();
    hut.burnOut = ruinImage;
    std::vector<Building*> fading;
    for (int i = 0; i < 2; ++i) {
        Building* b = Put(3, 14 + 4 * i, 16);
        b->state = StateRemoving;
        b->removalTime = 0.3f + 0.4f * i;
        fading.push_back(b);
    }
    painter->paint = [this](Canvas& canvas) { DrawBuildings(canvas); };
    const Image frame = Capture("buildings-states.png");

    for (Building* b : stages) {
        const Vector2 c = b->GetFootprintCentreOnScreen();
        EXPECT_FALSE(IsGround(RgbAt(frame, static_cast<int>(c.x), static_cast<int>(c.y) - 2))) << b->progress;
    }
    EXPECT_EQ(ruin->burnOutImage, ruinImage);
    EXPECT_EQ(grey->burnOutImage, nullptr);
    const Vector2 r = ruin->GetFootprintCentreOnScreen(), g = grey->GetFootprintCentreOnScreen();
    const uint32_t ruinBody = RgbAt(frame, static_cast<int>(r.x), static_cast<int>(r.y) - 40);
    const uint32_t greyBody = RgbAt(frame, static_cast<int>(g.x), static_cast<int>(g.y) - 40);
    EXPECT_FALSE(IsGround(ruinBody));
    EXPECT_FALSE(IsGround(greyBody));
    EXPECT_NE(ruinBody, greyBody) << "the ruin picture and the greyed building differ";
    // The fade leaves the pit fainter as it runs.
    const Vector2 early = fading[0]->GetFootprintCentreOnScreen(), late = fading[1]->GetFootprintCentreOnScreen();
    const uint32_t a = RgbAt(frame, static_cast<int>(early.x), static_cast<int>(early.y));
    const uint32_t b = RgbAt(frame, static_cast<int>(late.x), static_cast<int>(late.y));
    auto distance = [](uint32_t rgb) {
        return std::abs(rendertest::Channel(rgb, 16) - 0x3C) + std::abs(rendertest::Channel(rgb, 8) - 0x78) +
               std::abs(rendertest::Channel(rgb, 0) - 0x3C);
    };
    EXPECT_GT(distance(a), distance(b));
}

}  // namespace

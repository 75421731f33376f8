// A building's drawing through the recording device: nothing below the first alpha step, the
// ghost's fixed alpha, the outline of a type without art, the construction stages cross-fading
// over their pit, the range tiles and the selection circle by footprint.

#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Engine/runtime/resources/Image.h"
#include "Game/app/Balance.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/buildings/Building.h"
#include "Game/buildings/BuildingFactory.h"
#include "Game/level/LevelScreen.h"
#include "tests/Engine/runtime/graphics/RecordingGraphics.h"
#include "tests/Game/support/GameTestApp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <vector>

namespace {

// Draws single buildings through a canvas onto a device that records its calls, so the tests check
// textures, colours and corners rather than pixels. The fixture replaces one type's global image
// record and balance rows with bare ones and puts them back afterwards. A test adds the art it
// needs, calls Placed, sets the building's state by hand, and lets Draw run one pass and return
// the recorded calls. Art and footprint go in before Placed, because a building picks its images
// when it is created.
class Drawing : public testing::Test {
protected:
    static constexpr int Type = 3;

    // The globals are copied before they are overwritten, since the destructor restores from these
    // copies. One upgrade row with a 2 x 2 footprint is the least a building here needs to stand
    // on the map.
    Drawing()
    {
        app.UseGraphics(&device);
        savedInfo = info;
        savedRows = rows;
        savedInGame = ResInGame;
        info = BuildingTypeInfo();
        rows.SetCount(1);
        rows[0] = BuildingUpgradeSettings();
        rows[0].squaresOccupied = IntSize{2, 2};
        level = std::make_unique<LevelScreen>();
    }
    // The level goes first and the deferred deletes are flushed, so no building is left when the
    // records change back. Restoring the records here also drops their pointers to the test
    // bitmaps before the bitmaps member frees them.
    ~Drawing() override
    {
        level.reset();
        app.GetWidgetManager()->FlushDeferredDeletes();
        info = savedInfo;
        rows = savedRows;
        ResInGame = savedInGame;
        app.UseGraphics(nullptr);
    }
    // The bitmap stays owned by the fixture, and callers get a plain pointer. Each one is a
    // separate heap object, so the pointers stay valid as the vector grows and can identify an
    // image in a recorded call.
    Bitmap* Make(int width, int height)
    {
        Image image;
        image.width = width;
        image.height = height;
        image.pixelFormat = PixelFormatA8R8G8B8;
        image.pixels.SetCount(width * height * 4);
        bitmaps.push_back(std::make_unique<Bitmap>(image, false));
        return bitmaps.back().get();
    }
    Building* Placed(int x = 5, int y = 5)
    {
        Building* b = CreateBuilding(Type);
        level->AddEntity(b);
        b->SetSquare(x, y);
        b->PlaceOnMap();
        return b;
    }
    // The draw calls of one body or ground pass.
    std::vector<const graphicstest::RecordingGraphics::Call*> Draw(Building* b, bool ground = false)
    {
        // Calls of an earlier pass are dropped first, so the counts cover this pass alone. Take
        // any value you need out of an earlier result before calling Draw again.
        device.ForgetCalls();
        device.BeginFrame();
        if (ground)
            b->DrawOnGround(canvas);
        else
            b->DrawBody(canvas);
        canvas.Finish();
        return device.Draws();
    }

    gametest::GameTestApp app;
    graphicstest::RecordingGraphics device{&app};
    Canvas canvas{&app};
    // References to the global tables, declared ahead of the saved copies. Writing through them
    // changes what every building of this type sees.
    BuildingTypeInfo& info = BuildingTypeInfos[Type];
    Array<BuildingUpgradeSettings>& rows = Balance::GetBuildingSettings(Type).upgrades;
    BuildingTypeInfo savedInfo;
    Array<BuildingUpgradeSettings> savedRows;
    InGameResources savedInGame;
    std::vector<std::unique_ptr<Bitmap>> bitmaps;
    std::unique_ptr<LevelScreen> level;
};

TEST_F(Drawing, NothingBelowTheFirstAlphaStepAndTheGhostAtAlpha150)
{
    info.frames.Add(Make(100, 80));
    Building* house = Placed();
    struct Case {
        float appear;
        bool ghost;
        int draws, alpha;
    };
    // Alpha is cut to a whole step, not rounded: 0.003 * 255 = 0.77 gives 0 and no draw, while
    // 0.004 * 255 = 1.02 gives 1. A ghost shows at 150 whatever its appear alpha, yet still
    // vanishes below the first step.
    for (const Case c : {Case{0.003f, false, 0, 0}, Case{0.004f, false, 1, 1}, Case{1, false, 1, 255},
                         Case{0.2f, true, 1, 150}, Case{0.003f, true, 0, 0}}) {
        house->appearAlpha = c.appear;
        house->isUnplaced = c.ghost;
        const auto draws = Draw(house);
        ASSERT_EQ(draws.size(), static_cast<size_t>(c.draws)) << c.appear;
        if (c.draws) {
            EXPECT_EQ(draws[0]->quads.at(0).color.a, c.alpha) << c.appear;
        }
    }
}

TEST_F(Drawing, ATypeWithoutArtShowsItsOutline)
{
    Building* house = Placed();
    const auto draws = Draw(house);
    ASSERT_EQ(draws.size(), 1u);
    // One line for each side of the footprint, at about half opacity.
    EXPECT_EQ(draws[0]->lines.size(), 4u);
    EXPECT_EQ(draws[0]->lines[0].fromColor.a, 128);
}

TEST_F(Drawing, ConstructionStagesCrossFadeDuringTheLastSecondOfEach)
{
    info.frames.Add(Make(100, 80));
    for (int i = 0; i < 3; ++i)
        info.constructionFrames.Add(Make(100, 80));
    ResInGame.pit2x2 = Make(60, 30);
    rows[0].costTime = 9;
    Building* house = Placed();
    house->pitImage = ResInGame.pit2x2;
    house->state = StateConstructing;
    house->actionDuration = 9;
    struct Case {
        float progress;
        Bitmap* from;
        Bitmap* to;
        int alpha;
    };
    const Array<Bitmap*>& c = info.constructionFrames;
    // Nine seconds over three stages gives three seconds each. Progress 0.1 is 0.9 s in, with more
    // than a second left, so the next image has weight 0. Progress 0.3 is 2.7 s, 0.3 s before the
    // change: 0.7 * 255 = 178. Progress 0.6 leaves 0.6 s, giving 102, and 0.9 leaves 0.9 s, giving
    // 25. The last stage fades into the finished building's image.
    for (const Case k : {Case{0.1f, c[0], c[1], 0}, Case{0.3f, c[0], c[1], 178}, Case{0.6f, c[1], c[2], 102},
                         Case{0.9f, c[2], house->image, 25}}) {
        house->progress = k.progress;
        const auto draws = Draw(house);
        ASSERT_EQ(draws.size(), 2u) << k.progress;
        EXPECT_EQ(draws[0]->texture0, ResInGame.pit2x2) << "the pit first";
        EXPECT_EQ(draws[1]->texture0, k.from) << k.progress;
        EXPECT_EQ(draws[1]->texture1, k.to) << k.progress;
        // The vertex alpha carries the weight of the second texture, and the tolerance of 1
        // absorbs float rounding of the progress.
        EXPECT_NEAR(draws[1]->quadsEx.at(0).color.a, k.alpha, 1) << k.progress;
    }
}

TEST_F(Drawing, RangeTilesCoverTheFootprintWidenedByTheRange)
{
    // A separate bitmap per tile lets the recorded texture tell which one was drawn.
    for (Bitmap*& tile : ResInGame.decorRadius)
        tile = Make(64, 32);
    Building* house = Placed();
    house->range = 1;
    house->rangeHighlightAlpha = 1;
    const auto draws = Draw(house, true);
    // Quads are counted rather than calls, since one call may hold several quads of the same
    // texture.
    std::map<Material*, int> counts;
    for (const auto* call : draws)
        for (size_t i = 0; i < call->quads.size(); ++i)
            ++counts[call->texture0];
    int total = 0;
    for (auto& [tile, n] : counts)
        total += n;
    // A range of 1 widens the 2 x 2 footprint by one cell on every side, to 4 x 4 = 16 tiles: 4
    // corners, 4 edges of 2, and 4 in the middle. The total also catches quads with an unexpected
    // texture.
    EXPECT_EQ(total, 16);
    for (int corner : {1, 3, 5, 7})  // images 2, 4, 6, 8
        EXPECT_EQ(counts[ResInGame.decorRadius[corner]], 1) << corner + 1;
    for (int edge : {0, 2, 4, 6})  // images 1, 3, 5, 7
        EXPECT_EQ(counts[ResInGame.decorRadius[edge]], 2) << edge + 1;
    EXPECT_EQ(counts[ResInGame.decorRadius[8]], 4);
}

TEST_F(Drawing, TheSelectionCircleIsChosenByFootprint)
{
    for (int i = 0; i < 4; ++i) {
        ResInGame.selectionRed[i] = Make(40 + i, 20);
        ResInGame.selectionGreen[i] = Make(50 + i, 20);
    }
    struct Case {
        int w, h;
        bool action;
        Bitmap* circle;
    };
    const InGameResources& r = ResInGame;
    // Footprints 1 x 1, 2 x 2, 3 x 2 and 4 x 4 take circles 0 to 3; one without its own circle,
    // such as 4 x 3, falls back to circle 0. The action flag switches from red to green.
    for (const Case c : {Case{1, 1, false, r.selectionRed[0]}, Case{2, 2, true, r.selectionGreen[1]},
                         Case{3, 2, false, r.selectionRed[2]}, Case{4, 4, false, r.selectionRed[3]},
                         Case{4, 3, false, r.selectionRed[0]}}) {
        rows[0].squaresOccupied = IntSize{c.w, c.h};
        Building* b = Placed(2, 2);
        b->selectionAlpha = 1;
        b->iconIsAction = c.action;
        const auto draws = Draw(b, true);
        ASSERT_EQ(draws.size(), 1u) << c.w << "x" << c.h;
        EXPECT_EQ(draws[0]->texture0, c.circle) << c.w << "x" << c.h;
        // Frees the squares, as the next case places its building at the same spot.
        b->RemoveFromMap(true);
    }
}

TEST_F(Drawing, RegrowingFadesToTheGrownImageInItsLastSecond)
{
    info.frames.Add(Make(100, 80));
    info.frames.Add(Make(100, 80));
    Building* source = Placed();
    source->stage = 1;
    source->UpdateImages();
    ASSERT_EQ(source->image, info.frames[1]);
    source->state = StateRegrowing;
    // Ten seconds in all: at 0.5 there are 5 s left and no fade, at 0.95 half a second is left, so
    // the grown image has weight 0.5 * 255 = 127.
    source->actionDuration = 10;
    source->progress = 0.5f;
    auto draws = Draw(source);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0]->texture0, info.frames[1]) << "the stage alone";
    source->progress = 0.95f;
    draws = Draw(source);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0]->texture1, info.frames[0]);
    EXPECT_NEAR(draws[0]->quadsEx.at(0).color.a, 127, 1);
}

// Offers the upgrade command for a click.
class Upgradable : public Building {
public:
    using Building::Building;
    // Accepts whatever the human is, so that in the test below only the pulse and the balance flag
    // decide whether the next level shows.
    bool GetActionFor(int& action, Human* /*human*/) override
    {
        action = 15;
        return true;
    }
};

TEST_F(Drawing, TheBodyShowsTheAppearSparkleTheSmokeFlashAndThePossibleUpgrade)
{
    info.frames.Add(Make(100, 80));
    info.frames.Add(Make(100, 80));
    Building* house = Placed();
    // The appear sparkle: the body fades in from white as the second phase runs.
    house->hoEffect.runningA = true;
    house->hoEffect.phaseB = 0.25f;
    auto draws = Draw(house);
    ASSERT_EQ(draws.size(), 1u);
    // At phase 0.25 the remaining 0.75 * 255 = 191 is white, which leaves 64 for the body.
    EXPECT_EQ(draws[0]->quads.at(0).color.a, 255 - 191);
    house->hoEffect.runningA = false;
    draws = Draw(house);
    EXPECT_EQ(draws.at(0)->quads.at(0).color.a, 255);

    // The smoke flash swells the body as the cloud starts, not a bridge's.
    house->smoke.active = true;
    house->smoke.duration = 2;
    house->smoke.clock = 0;
    draws = Draw(house);
    ASSERT_EQ(draws.size(), 1u);
    // Measured between opposite corners; the sign depends on the corner order, hence the absolute
    // values below.
    auto width = [](const QuadRecord& q) { return q.corners[2].x - q.corners[0].x; };
    const float swollen = width(draws[0]->quads.at(0));
    EXPECT_EQ(draws[0]->quads.at(0).effectColor.r, 70) << "brightened";
    house->smoke.active = false;
    draws = Draw(house);
    EXPECT_NEAR(std::abs(swollen), std::abs(width(draws.at(0)->quads.at(0))) * 1.02f, 0.01f);

    // The next level pulses in while an upgrade is offered and the flag is set.
    const bool saved = Balance::ShowPossibleUpgrading;
    Balance::ShowPossibleUpgrading = true;
    auto* offered = new Upgradable(Type);
    level->AddEntity(offered);
    offered->SetSquare(10, 10);
    offered->PlaceOnMap();
    // The second frame is the image of level 1, and without it there would be nothing to pulse in.
    ASSERT_EQ(offered->nextImage, info.frames[1]);
    offered->upgradePulse = 0.5f;
    draws = Draw(offered);
    ASSERT_EQ(draws.size(), 2u);
    EXPECT_EQ(draws[1]->texture1, info.frames[1]);
    EXPECT_EQ(draws[1]->quadsEx.at(0).color.a, 150);
    // Either condition alone is enough to hide the next level: first a zero pulse with the flag
    // on, then a running pulse with the flag off.
    offered->upgradePulse = 0;
    EXPECT_EQ(Draw(offered).size(), 1u);
    Balance::ShowPossibleUpgrading = false;
    offered->upgradePulse = 0.5f;
    EXPECT_EQ(Draw(offered).size(), 1u);
    Balance::ShowPossibleUpgrading = saved;
}

}  // namespace

// Where a creature stands, turns and walks on the grid: its direction index and facing, free spots
// and free cells, the way into and up to a building, being carried and dropped, the piles it
// drops around a cell, and its body drawn with trail and cross-fade through the recording device.

#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Engine/runtime/resources/Image.h"
#include "Game/app/Balance.h"
#include "Game/goals/CollectableResources.h"
#include "tests/Engine/runtime/graphics/RecordingGraphics.h"
#include "tests/Game/app/BalanceTestSupport.h"
#include "tests/Game/creatures/CreatureTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using creaturetest::CreatureLevelTest;
using creaturetest::MakeClip;
using creaturetest::TestCreature;

// Each index covers 90 degrees, and its upper bound belongs to it: 30 is still 0, 30.5 is 1, 120
// is still 1, 121 is 2. Index 0 wraps through zero, from just past 300 up to 30, so the cases
// probe both sides of each border.
TEST(CreatureFacing, TheDirectionIndexCoversItsQuarterFromThirtyDegrees)
{
    TestCreature creature;
    const struct {
        float facing;
        int direction;
    } cases[] = {{0, 0},    {15, 0},  {30, 0},  {30.5f, 1}, {120, 1}, {121, 2}, {210, 2},
                 {211, 3}, {300, 3}, {301, 0}, {359, 0}};
    for (const auto& c : cases) {
        creature.facing = c.facing;
        EXPECT_EQ(creature.GetDirection(), c.direction) << c.facing;
    }
}

// Screen y grows downwards, so a point above the creature, at (100, 0), gives 90 and one below
// gives 270. The diagonals check that angles between the axes are exact and not snapped to a
// quarter.
TEST(CreatureFacing, FacesPointsWithZeroRightAndNinetyUp)
{
    TestCreature creature;
    creature.SetMapPosition(100, 100);
    // A start value that none of the cases produces, so a write for the zero-length direction
    // would show.
    creature.facing = 42;
    creature.FaceTowards(100, 100);
    EXPECT_EQ(creature.facing, 42.0f) << "its own position leaves it";
    const struct {
        float x, y, facing;
    } cases[] = {{200, 100, 0}, {100, 0, 90}, {0, 100, 180}, {100, 200, 270}, {200, 0, 45}, {0, 200, 225}};
    for (const auto& c : cases) {
        creature.FaceTowards(c.x, c.y);
        EXPECT_NEAR(creature.facing, c.facing, 0.01f) << c.x << "," << c.y;
    }
}

class CreatureGround : public CreatureLevelTest {
protected:
    Vector2 CellCentre(int x, int y) { return level.GridToScreen(x + 0.5f, y + 0.5f); }
    // The inverse of CellCentre: a screen point goes back to the cell that holds it, so tests can
    // compare whole cells instead of float positions.
    IntPoint CellOf(const Vector2& point) { return level.ScreenToCellFloor(point.x, point.y); }
    void ForbidAll()
    {
        for (int x = 0; x < level.GetGridWidth(); ++x)
            for (int y = 0; y < level.GetGridHeight(); ++y)
                level.Forbid(x, y);
    }
};

TEST_F(CreatureGround, AFreeSpotIsTheRoundedCentreOfTheNearestFreeCell)
{
    TestCreature& creature = Make();
    const Vector2 centre = CellCentre(10, 10);
    const Vector2 found = creature.FindFreeSpotNear(centre);
    EXPECT_EQ(found, Vector2(std::round(centre.x), std::round(centre.y)));

    // Forbidden ground, piles and buildings one may not cross are passed over.
    level.Forbid(10, 10);
    // Without the fifth argument the placed building blocks the spot. The later Place at (10, 9)
    // passes true and yields a cell the search accepts.
    level.Place(10, 11, 1, 1);
    // This cell is neither forbidden nor built on. Only its region number is changed, and the
    // search must still not choose it.
    level.GetCell(11, 10)->region = 2;
    const Vector2 beside = creature.FindFreeSpotNear(centre);
    const IntPoint cell = CellOf(beside);
    EXPECT_NE(cell, IntPoint(10, 10));
    EXPECT_NE(cell, IntPoint(10, 11));
    EXPECT_NE(cell, IntPoint(11, 10));
    // Two steps at most, counted along x and y, so a diagonal neighbour such as (9, 9) still
    // passes while a far cell fails.
    EXPECT_LE(std::abs(cell.x - 10) + std::abs(cell.y - 10), 2);
    level.Place(10, 9, 1, 1, true);
    EXPECT_EQ(CellOf(creature.FindFreeSpotNear(centre)), IntPoint(10, 9)) << "a building one may cross";

    ForbidAll();
    // With no free cell left the search falls back to a fixed point and does not return the
    // position it was given.
    EXPECT_EQ(creature.FindFreeSpotNear(centre), Vector2(512, 384));
}

// A ring of one cell around a 2 by 1 footprint spans 4 by 3 cells: 12, less 2 under the hut and 1
// forbidden, leaves 9. Within a column y runs downwards from 11 to 9, and the columns go from x =
// 9 to x = 12, so the last entry is (12, 9).
TEST_F(CreatureGround, FreeCellsAroundAFootprintRunColumnByColumnFromTheBottom)
{
    TestCreature& creature = Make();
    gridtest::TestBuilding* hut = level.Place(10, 10, 2, 1);
    level.Forbid(9, 11);
    Array<GridCell*> cells;
    creature.GetFreeCellsAround(cells, hut->originCell, 1);
    ASSERT_EQ(cells.GetCount(), 12 - 2 - 1);
    EXPECT_EQ(cells[0], level.GetCell(9, 10)) << "(9, 11) is forbidden";
    EXPECT_EQ(cells[1], level.GetCell(9, 9));
    EXPECT_EQ(cells[2], level.GetCell(10, 11));
    EXPECT_EQ(cells[3], level.GetCell(10, 9));
    EXPECT_EQ(cells[cells.GetCount() - 1], level.GetCell(12, 9));
}

// The farm covers x 10 to 12 and y 10 to 11, so its front row is y = 12 and the column to its
// right is x = 13. The walker starts four rows in front of that row.
class EnteringABuilding : public CreatureGround {
protected:
    EnteringABuilding()
    {
        farm = level.Place(10, 10, 3, 2);
        walker = &Make(CellCentre(11, 16));
    }
    gridtest::TestBuilding* farm = nullptr;
    TestCreature* walker = nullptr;
};

TEST_F(EnteringABuilding, WalksToTheRightmostFrontCellThenIntoTheFrontMiddle)
{
    Array<Vector2> path;
    // The path is stored backwards: entry 0 is the destination and entry 1 the stop before it. The
    // last argument is false to go inside and true to stay at the front.
    ASSERT_TRUE(walker->FindPathToBuilding(path, farm, false));
    ASSERT_GE(path.GetCount(), 2);
    // Half of the width of 3 and 0.2 of a cell behind the front edge, which gives (11.5, 11.8) in
    // grid units.
    const Vector2 inside = level.GridToScreen(10 + 1.5f, 10 + 2 - 0.2f);
    EXPECT_EQ(path[0], inside);
    EXPECT_EQ(CellOf(path[1]), IntPoint(12, 12)) << "the middle entrance comes last, so the right one first";
}

TEST_F(EnteringABuilding, WithTheFrontTakenItUsesTheRightColumnAndThenTheInsidePoint)
{
    // Closes the whole front row, x 10 to 12, so the entrances have to come from the column at x =
    // 13.
    for (int x = 10; x < 13; ++x)
        level.Forbid(x, 12);
    Array<Vector2> path;
    ASSERT_TRUE(walker->FindPathToBuilding(path, farm, false));
    // The right column is read from the front row back: its middle one, the first read, comes
    // last, so the walk goes to the cell behind it first.
    EXPECT_EQ(CellOf(path[1]), IntPoint(13, 10));

    // Now the right column is closed as well. The path may hold just the inside point, hence the
    // weaker size check.
    level.Forbid(13, 10);
    level.Forbid(13, 11);
    path.Clear();
    const bool found = walker->FindPathToBuilding(path, farm, false);
    ASSERT_GE(path.GetCount(), 1);
    EXPECT_EQ(path[0], level.GridToScreen(11.5f, 11.8f)) << "straight to the inside point, the building enterable";
    EXPECT_TRUE(found);
}

// The eight cells around (11, 16) are closed but the walker's own cell stays open, so the failure
// comes from the way out and not from where it stands.
TEST_F(EnteringABuilding, AFailedSearchAnswersFalseWithAnEmptyPath)
{
    // The walker is walled in: its path to the door cannot be found.
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (dx || dy)
                level.Forbid(11 + dx, 16 + dy);
    Array<Vector2> path;
    EXPECT_FALSE(walker->FindPathToBuilding(path, farm, false));
    EXPECT_TRUE(path.IsEmpty()) << "nothing to walk through the walls";
}

// The cell is picked at random, so ten searches are made and each must end in the front row under
// the farm's width, x 10 to 12.
TEST_F(EnteringABuilding, StayingOutsideEndsOnARandomFrontCell)
{
    for (int i = 0; i < 10; ++i) {
        Array<Vector2> path;
        ASSERT_TRUE(walker->FindPathToBuilding(path, farm, true));
        const IntPoint end = CellOf(path[0]);
        EXPECT_EQ(end.y, 12);
        EXPECT_GE(end.x, 10);
        EXPECT_LE(end.x, 12);
    }
}

TEST_F(CreatureGround, ARefusedDropGlidesToTheNearestFreeSpotAndANamedTargetRefusesOthers)
{
    TestCreature& creature = Make(CellCentre(10, 10));
    level.Forbid(10, 10);
    creature.SetMapPosition(CellCentre(10, 10));
    // A refused drop returns false yet leaves dropAllowed true, and the return point becomes the
    // same spot that FindFreeSpotNear gives for the place of the drop.
    EXPECT_FALSE(creature.OnDropped());
    EXPECT_TRUE(creature.dropAllowed);
    EXPECT_EQ(creature.ReturnPoint(), creature.FindFreeSpotNear(CellCentre(10, 10)));
    creature.SetMapPosition(CellCentre(12, 12));
    EXPECT_TRUE(creature.OnDropped());

    gridtest::TestBuilding* hut = level.Place(4, 4, 2, 2);
    hut->type = 1;
    // The hut is entered in the list by hand, and the list is emptied again at the end of the
    // test.
    level.buildingList.push_back(hut);
    EXPECT_EQ(creature.FindDropTargetBuilding(CellCentre(4, 4).x, CellCentre(4, 4).y), hut);
    // While a target is named, the building's type decides: type 1 is refused and type 16 accepted
    // at the same spot. Hiding the building then refuses it even though its type matches.
    level.allowedDropTarget = WString(u"pigfarm");
    EXPECT_EQ(creature.FindDropTargetBuilding(CellCentre(4, 4).x, CellCentre(4, 4).y), nullptr);
    hut->type = 16;
    EXPECT_EQ(creature.FindDropTargetBuilding(CellCentre(4, 4).x, CellCentre(4, 4).y), hut);
    hut->isHidden = true;
    EXPECT_EQ(creature.FindDropTargetBuilding(CellCentre(4, 4).x, CellCentre(4, 4).y), nullptr);
    level.buildingList.clear();
}

TEST_F(CreatureGround, DroppedPilesCycleThroughTheOpenCellsAroundTheCentre)
{
    ResetBalance();
    TestCreature& creature = Make();
    const int x = 10, y = 10;
    // Closes all nine cells, the centre included, then reopens the right and left neighbours. Two
    // open cells for three resource kinds force the cycle to start over.
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            level.Forbid(x + dx, y + dy);
    level.Forbid(x + 1, y, false);
    level.Forbid(x - 1, y, false);
    ResourceSet set;
    set.Add(0, 5);
    set.Add(1, 6);
    set.Add(2, 7);
    creature.DropResourcePiles(ResourceSet(), level.GetCell(x, y));
    EXPECT_TRUE(level.collectables.empty()) << "nothing to drop";
    creature.DropResourcePiles(set, level.GetCell(x, y));
    ASSERT_EQ(level.collectables.size(), 3u);
    std::vector<CollectableResources*> piles;
    // The list holds plain level entities. The copy keeps their order, which is the order in which
    // the piles were dropped.
    for (LevelEntity* entity : level.collectables)
        piles.push_back(static_cast<CollectableResources*>(entity));
    EXPECT_EQ(piles[0]->cell, level.GetCell(x + 1, y));
    EXPECT_EQ(piles[1]->cell, level.GetCell(x - 1, y));
    EXPECT_EQ(piles[2]->cell, level.GetCell(x + 1, y)) << "the third joins the first cell";
    EXPECT_EQ(piles[2]->resources.GetAmount(2), 7);
    // The pile is shifted by 0.2 of a cell from the middle of its own cell, in x towards the
    // centre cell: 11.3 on the right side and 9.7 on the left. Both lie at 10.3 in y.
    const Vector2 first = level.GridToScreen(x + 1 + 0.5f - 0.2f, y + 0.5f - 0.2f);
    EXPECT_NEAR(piles[0]->GetMapPosition().x, first.x, 0.5f);
    EXPECT_NEAR(piles[0]->GetMapPosition().y, first.y, 0.5f);
    const Vector2 second = level.GridToScreen(x - 1 + 0.5f + 0.2f, y + 0.5f - 0.2f);
    EXPECT_NEAR(piles[1]->GetMapPosition().x, second.x, 0.5f);
}

// ---- The body through the recording device

class CreatureDrawing : public ::testing::Test {
protected:
    // The device is attached before the bitmap is made. Both clips share one texture, since the
    // tests look at boxes and alpha and not at pixels. The final update of zero seconds runs the
    // creature's update without advancing its time.
    CreatureDrawing()
    {
        ResetBalance();
        app.UseGraphics(&device);
        Image image;
        image.width = 80;
        image.height = 40;
        image.pixelFormat = PixelFormatA8R8G8B8;
        image.pixels.SetCount(80 * 40 * 4);
        texture = std::make_unique<Bitmap>(image, false);
        for (auto* clip : {walk.get(), stand.get()})
            for (AnimationFrame& frame : clip->frames)
                frame.texture = texture.get();
        creature.body = walk.get();
        creature.animTime = 0;
        creature.SetMapPosition(300, 200);
        creature.OnUpdate(0);
    }
    // The device is declared after the app and so is destroyed before it; detaching it first keeps
    // the app from holding a dead pointer.
    ~CreatureDrawing() override
    {
        app.UseGraphics(nullptr);
        ResetBalance();
    }
    // The quads of one body pass, each as its destination box and alpha.
    struct Quad {
        Rect box;
        int alpha;
        bool flipped;
    };
    // Earlier calls are forgotten first, so the result covers a single pass, and the canvas is
    // finished before the recorded calls are read. Quads come back in drawing order, which the
    // tests use to tell what lies underneath.
    std::vector<Quad> Draw()
    {
        device.ForgetCalls();
        device.BeginFrame();
        creature.DrawBody(canvas);
        canvas.Finish();
        std::vector<Quad> quads;
        for (const auto* call : device.Draws())
            for (const QuadRecord& q : call->quads) {
                // Corners 0 and 2 are opposite, so the minimum and the absolute difference give
                // the box whichever way round they run. A mirrored quad shows in its texels, where
                // x falls from corner 0 to corner 2.
                const float left = std::min(q.corners[0].x, q.corners[2].x);
                const float top = std::min(q.corners[0].y, q.corners[2].y);
                quads.push_back({Rect(left, top, std::fabs(q.corners[2].x - q.corners[0].x),
                                      std::fabs(q.corners[2].y - q.corners[0].y)),
                                 q.color.a, q.texels[0].x > q.texels[2].x});
            }
        return quads;
    }

    // Order matters here: device and canvas take the app's address, and the creature comes last so
    // that it is destroyed before the clips and the texture it points to.
    gametest::GameTestApp app;
    graphicstest::RecordingGraphics device{&app};
    Canvas canvas{&app};
    std::unique_ptr<Bitmap> texture;
    std::unique_ptr<AnimationSequence> walk = MakeClip(4, 10);
    std::unique_ptr<AnimationSequence> stand = MakeClip(2, 10);
    TestCreature creature;
};

TEST_F(CreatureDrawing, TheBodyStandsOnItsFeetAndMirroringFlipsIt)
{
    auto quads = Draw();
    ASSERT_EQ(quads.size(), 1u);
    // The widget's own coordinates: the feet at the anchor (10, 40).
    EXPECT_EQ(quads[0].box.x, 0.0f);
    EXPECT_EQ(quads[0].box.y, 0.0f);
    EXPECT_EQ(quads[0].box.width, 20.0f);
    EXPECT_EQ(quads[0].alpha, 255);
    EXPECT_FALSE(quads[0].flipped);
    creature.mirrored = true;
    creature.opacity = 0.5f;
    quads = Draw();
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].box.x, 0.0f) << "10 - (-10) - 20";
    EXPECT_TRUE(quads[0].flipped);
    // 0.5 of 255 is 127.5, cut down to 127.
    EXPECT_EQ(quads[0].alpha, 127);
}

TEST_F(CreatureDrawing, ANewClipCrossFadesFromTheLastFrameUnlessSmoothingIsOff)
{
    struct Case {
        float smooth;
        size_t quads;
    };
    for (const Case c : {Case{0.3f, 2}, Case{0.0f, 1}}) {
        Balance::CreaturesAnimationSmoothFactor = c.smooth;
        creature.body = walk.get();
        // Clears what the previous case left. The Draw that follows shows the walk once, giving
        // the next clip a last frame to fade from.
        creature.fadingFrame = nullptr;
        Draw();
        creature.body = stand.get();
        auto quads = Draw();
        ASSERT_EQ(quads.size(), c.quads) << c.smooth;
        if (c.quads == 2) {
            EXPECT_EQ(quads[0].alpha, 255) << "the fading frame starts whole";
            // 0.15 of the 0.3 second fade leaves half the opacity, 127. A second step of the same
            // length completes it, and the body is again a single quad.
            creature.OnUpdate(0.15f);
            quads = Draw();
            ASSERT_EQ(quads.size(), 2u);
            EXPECT_EQ(quads[0].alpha, 127) << "half way";
            creature.OnUpdate(0.15f);
            EXPECT_EQ(Draw().size(), 1u);
        }
    }
}

TEST_F(CreatureDrawing, TrailGhostsAreDrawnWhereTheyWereLaidWithTheirOpacity)
{
    // One filled slot is enough for a ghost; the slots without an image add no quad. The ghost
    // comes first in the list, so it lies under the body.
    creature.trail[5].image = &walk->frames[0];
    creature.trail[5].opacity = 0.5f;
    creature.trail[5].position = Vector2(280, 210);
    const auto quads = Draw();
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0].alpha, 127);
    // 280 - widget x (290) - 10.
    EXPECT_EQ(quads[0].box.x, -20.0f);
    // The widget's top is 200 - 40 = 160, the feet being 40 below it, so the ghost's box starts at
    // y = 10.
    EXPECT_EQ(quads[0].box.y, 210.0f - 160.0f - 40.0f);
}

} // namespace

// Carrying a map object with the mouse, through the widget manager as the window layer feeds
// it: the start of a drag, the carried point held inside the map, the drop with its shrink and
// swing, the refused drop's way back, and the drag ended from outside.

#include "Engine/foundation/Log.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Game/app/Balance.h"
#include "Game/level/DraggableEntity.h"
#include "Game/level/LevelEvents.h"
#include "Game/level/LevelScreen.h"
#include "Game/level/Trigger.h"
#include "tests/Game/support/GameTestApp.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Feeds mouse events through the widget manager to a level with one entity and checks where the
// entity ends up, which hooks ran and what the level still remembers of the drag. Carried counts
// its hook calls and answers OnDropped with acceptDrop, which is how a test chooses between an
// accepted and a refused drop. The usual path is a press, a move that starts the drag, a release
// or cancel, and then updates that play out the drop. While carried, the map position is the
// cursor minus the grabbed point, so after a press at (200, 290) it is the cursor minus (20, 30).
class Carried : public DraggableEntity {
public:
    Carried() : DraggableEntity(4) {}

    bool OnDropped() override
    {
        ++drops;
        return acceptDrop;
    }
    void OnPickedUp() override { ++pickUps; }
    void OnDragEnded() override { ++dragEnds; }
    void OnDropFinished() override { ++dropsFinished; }
    void OnPlaced() override { ++placements; }

    bool acceptDrop = true;
    int drops = 0;
    int pickUps = 0;
    int dragEnds = 0;
    int dropsFinished = 0;
    int placements = 0;
};

// The log sink is a plain function and cannot reach the fixture, so the running test's list is
// published here. It is null between tests.
std::vector<std::string>* logLines = nullptr;

void RecordLog(const String& text)
{
    if (logLines)
        logLines->push_back(text.CStr());
}

class Dragging : public ::testing::Test {
protected:
    // The order matters: the entity is sized and placed before it joins the level, the fade is
    // waited out before a test can press, and the counters and the log start last so that setup
    // leaves no trace in them.
    void SetUp() override
    {
        manager = app.GetWidgetManager();
        level.SetRect(0, 0, 1024, 768);
        // Without goals a level completes at once; the tests keep theirs open.
        level.doNotComplete = true;
        manager->AddChild(&level);
        // With the anchor in the middle of the bottom edge, map position (200, 300) puts the top
        // left corner at (200 - 20, 300 - 40) = (180, 260).
        entity.SetSize(40, 40);
        entity.SetAnchorOffset(20, 40);
        entity.SetMapPosition(200, 300);
        level.AddEntity(&entity);
        // The level's fade-in covers it until it has ended.
        for (int frame = 0; frame < 200 && manager->GetChild(manager->GetChildCount() - 1) != &level &&
                            manager->GetHoverWidget() != &entity;
             ++frame) {
            // At most 200 frames of 0.02 s, which is four seconds. The cursor alternates between y
            // 290 and 289 so that each pass is a real movement and the hovered widget is looked up
            // anew.
            manager->Update(0.02f);
            MoveMouse(200, 290 - frame % 2);
        }
        // Placing the entity during setup may already have counted, so the tests start from zero.
        entity.placements = 0;
        logLines = &log;
        SetLogSink(RecordLog);
    }

    void TearDown() override
    {
        // The sink is taken away before its list, so nothing is logged towards a fixture that is
        // ending.
        SetLogSink(nullptr);
        logLines = nullptr;
        // The level's detaching would hand what it still holds to the deferred deletion.
        if (entity.level)
            level.RemoveEntity(&entity, false);
        // By now the entity has left the level. It is a member of the fixture and must not be
        // deleted by anyone else.
        manager->RemoveChild(&level);
    }

    // Reports the position and has the manager process it at once, so a test can check the outcome
    // on its next line.
    void MoveMouse(int x, int y)
    {
        manager->OnMouseMove(x, y);
        manager->ProcessMouseMove();
    }

    // The entity's widget spans (180, 260) to (220, 300).
    void PressOnEntity()
    {
        // Moving there first makes the entity the hovered widget before the button goes down. The
        // grabbed point is (200 - 180, 290 - 260) = (20, 30).
        MoveMouse(200, 290);
        manager->OnMouseDown(200, 290, 1);
    }

    // Updates the entity alone, not the manager or the level, so the drop and swing animations
    // advance while the mouse and the screens stay as they are.
    void Run(float seconds, float dt = 0.01f)
    {
        for (float t = 0; t < seconds; t += dt)
            entity.OnUpdate(dt);
    }

    // Declared first and so destroyed last, after the level and the entity that work with it.
    gametest::GameTestApp app;
    WidgetManager* manager = nullptr;
    LevelScreen level;
    Carried entity;
    std::vector<std::string> log;
};

TEST_F(Dragging, APressAloneStartsNoDragAndTheFirstMoveStartsOne)
{
    // Created before the press, so that it is already listening when the drag starts.
    Trigger* started = level.CreateTriggerFromSpec("Entity.DragStarted");
    PressOnEntity();
    // The press takes the mouse capture only. Dragging, the level's pointer, the trigger and the
    // hidden cursor all wait for the first move.
    EXPECT_TRUE(entity.HoldsCapture());
    EXPECT_FALSE(entity.IsDragging());
    EXPECT_EQ(level.draggedEntity, nullptr);
    EXPECT_FALSE(started->IsFired());
    EXPECT_TRUE(app.IsCursorVisible());

    MoveMouse(201, 290);
    EXPECT_TRUE(entity.IsDragging());
    EXPECT_EQ(level.draggedEntity, &entity);
    EXPECT_EQ(entity.pickUps, 1);
    EXPECT_TRUE(started->IsFired());
    EXPECT_FALSE(app.IsCursorVisible());
    // The grabbed point (20, 30) follows the cursor.
    EXPECT_FLOAT_EQ(entity.mapPosition.x, 181);
    EXPECT_FLOAT_EQ(entity.mapPosition.y, 260);
}

TEST_F(Dragging, OnATouchScreenTheGrabbedPointSitsAboveTheFinger)
{
    manager->SetTouchMode(true);
    // The touch at (200, 290) counts as a press at (210, 260), so the grabbed point is (30, 0).
    // After the move to (300, 290) this gives a map position of (270, 290).
    manager->OnMouseDown(200, 290, 1);
    ASSERT_TRUE(entity.HoldsCapture());
    MoveMouse(300, 290);
    ASSERT_TRUE(entity.IsDragging());
    // The press counts 10 pixels right of and 30 above the touch.
    EXPECT_FLOAT_EQ(entity.mapPosition.x, 300 - 30);
    EXPECT_FLOAT_EQ(entity.mapPosition.y, 290 - 0);
    manager->OnMouseUp(300, 290, 1);
    EXPECT_FALSE(entity.IsDragging());
    manager->SetTouchMode(false);
}

TEST_F(Dragging, InClickToCarryModeThePressPicksUpAndTheNextPressDrops)
{
    entity.clickToCarry = true;
    entity.acceptDrop = false;
    PressOnEntity();
    EXPECT_TRUE(entity.IsDragging());
    EXPECT_EQ(entity.pickUps, 1);
    // Where the entity stood before the pick-up, and where the refused drop must put it back.
    const Vector2 origin(200, 300);
    MoveMouse(500, 400);
    EXPECT_FLOAT_EQ(entity.mapPosition.x, 480);
    manager->OnMouseUp(500, 400, 1);  // a release neither drops nor lets go
    EXPECT_TRUE(entity.IsDragging());

    // This second press ends the carrying. The drop is refused, so the entity is back at the
    // origin without a single update having run.
    manager->OnMouseDown(500, 400, 1);
    EXPECT_FALSE(entity.IsDragging());
    EXPECT_FALSE(entity.HoldsCapture());
    EXPECT_EQ(entity.drops, 1);
    EXPECT_EQ(entity.dragEnds, 1);
    // A refused drop of this kind jumps back at once.
    EXPECT_FALSE(entity.IsReturning());
    EXPECT_EQ(entity.mapPosition, origin);
    EXPECT_TRUE(app.IsCursorVisible());
}

// A cursor position and the map position expected after the clamp.
struct EdgeCase {
    int x, y;
    float mapX, mapY;
};

// GoogleTest finds this by argument-dependent lookup and prints a failed case in words instead of
// bytes, so it has to stay in the namespace of its type.
void PrintTo(const EdgeCase& c, std::ostream* out)
{
    *out << "cursor " << c.x << "," << c.y;
}

class DraggingToTheEdges : public Dragging, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(DraggingToTheEdges, KeepTheCarriedObjectOnTheMap)
{
    const EdgeCase& c = GetParam();
    PressOnEntity();
    MoveMouse(c.x, c.y);
    EXPECT_FLOAT_EQ(entity.mapPosition.x, c.mapX);
    EXPECT_FLOAT_EQ(entity.mapPosition.y, c.mapY);
}

// The unclamped position is the cursor minus (20, 30). Cursor (0, 290) gives x -20, held at 10;
// (1100, 767) gives (1080, 737), held at (1014, 688); (520, 20) gives (500, -10), of which only y
// is raised to 30. On the 1024 by 768 level the margins are thus 10 at the sides, 30 at the top
// and 80 at the bottom.
INSTANTIATE_TEST_SUITE_P(, DraggingToTheEdges,
                         ::testing::Values(EdgeCase{0, 290, 10, 260}, EdgeCase{-50, -50, 10, 30},
                                           EdgeCase{1100, 767, 1014, 688}, EdgeCase{520, 20, 500, 30}));

TEST_F(Dragging, AnAcceptedDropStaysAndShrinksToExactlyTheDroppedScale)
{
    PressOnEntity();
    MoveMouse(420, 330);
    // A second of updates lets the lift grow to its full scale, so the shrink after the drop
    // starts from the top.
    Run(1.0f);
    EXPECT_FLOAT_EQ(entity.liftScale, Balance::MaxDragScale);
    const Vector2 dropped = entity.mapPosition;
    // Taken just before the release, so that placements counted while carrying do not matter and
    // the drop has to add exactly one.
    const int placementsBefore = entity.placements;
    manager->OnMouseUp(420, 330, 1);
    EXPECT_FALSE(entity.IsDragging());
    EXPECT_FALSE(entity.HoldsCapture());
    EXPECT_EQ(level.draggedEntity, nullptr);
    EXPECT_EQ(entity.drops, 1);
    EXPECT_TRUE(entity.IsDropping());
    Run(2.0f);
    EXPECT_EQ(entity.mapPosition, dropped);
    EXPECT_FALSE(entity.IsDropping());
    // Compared exactly: the shrink has to land on its final value, not merely come near it.
    EXPECT_EQ(entity.liftScale, 0.6f);
    EXPECT_EQ(entity.placements, placementsBefore + 1);
    // An accepted drop has no way back, and OnDropFinished reports the end of that way.
    EXPECT_EQ(entity.dropsFinished, 0);
}

TEST_F(Dragging, ARefusedDropEasesBackAndFinishesOnceWithinReach)
{
    entity.acceptDrop = false;
    PressOnEntity();
    // The map position becomes (320 - 20, 330 - 30) = (300, 300), on the same height as the
    // origin.
    MoveMouse(320, 330);  // 100 pixels to the right of the origin
    manager->OnMouseUp(320, 330, 1);
    EXPECT_TRUE(entity.IsReturning());
    const Vector2 origin(200, 300);
    float last = Distance(entity.mapPosition, origin);
    EXPECT_FLOAT_EQ(last, 100);
    // No way back while the drop still shrinks; then closer every frame.
    Run(0.1f);
    EXPECT_EQ(Distance(entity.mapPosition, origin), last);
    // Ends when the entity reports the finish or stops returning. Equal distances are allowed from
    // frame to frame, growing ones are not.
    while (entity.IsReturning() && entity.dropsFinished == 0) {
        entity.OnUpdate(0.01f);
        const float now = Distance(entity.mapPosition, origin);
        ASSERT_LE(now, last);
        last = now;
    }
    EXPECT_EQ(entity.dropsFinished, 1);
    EXPECT_LE(Distance(entity.mapPosition, origin), 0.3f);
    // Further updates after the arrival must not report the finish a second time.
    Run(1.0f);
    EXPECT_EQ(entity.dropsFinished, 1);
}

TEST_F(Dragging, ARefusedDropComesBackEvenWithFramesLongerThanItsWay)
{
    // A quarter-second frame at the fastest game speed would otherwise overshoot the origin
    // every frame and circle it without end.
    entity.acceptDrop = false;
    PressOnEntity();
    MoveMouse(300, 290);
    manager->OnMouseUp(300, 290, 1);
    Run(2.0f);
    // The limit of twenty frames turns an entity that circles its origin into a failed expectation
    // instead of a test that hangs.
    for (int frame = 0; frame < 20 && entity.dropsFinished == 0; ++frame)
        entity.OnUpdate(0.4f);
    EXPECT_EQ(entity.dropsFinished, 1);
    EXPECT_LE(Distance(entity.mapPosition, Vector2(200, 300)), 0.3f);
}

TEST_F(Dragging, ASwiftMoveSetsItSwingingAndTheSwingSettles)
{
    PressOnEntity();
    // The x goes from 200 to 400 - 20 = 380, and 180 / 200 gives a speed of 0.9.
    MoveMouse(400, 290);  // 180 pixels over the divisor 200
    EXPECT_FLOAT_EQ(entity.swingSpeed, 0.9f);
    // Another 300 pixels would give 1.5 by themselves, so the speed is held at its limit of 1.
    MoveMouse(700, 290);
    EXPECT_EQ(entity.swingSpeed, 1.0f);
    entity.OnUpdate(0.01f);
    EXPECT_GT(std::fabs(entity.swingAngle), 0.5f);
    // Thirty seconds of frames. The angle may not pass 45 degrees on either side, and at the end
    // both values must be exactly zero.
    for (int frame = 0; frame < 3000; ++frame) {
        entity.OnUpdate(0.01f);
        ASSERT_LE(std::fabs(entity.swingAngle), 45.0f);
    }
    EXPECT_EQ(entity.swingAngle, 0.0f);
    EXPECT_EQ(entity.swingSpeed, 0.0f);
}

// A swing state, and whether a single update brings it to rest.
struct SettleCase {
    float angle, speed;
    bool stops;
};

void PrintTo(const SettleCase& c, std::ostream* out)
{
    *out << "angle " << c.angle << " speed " << c.speed;
}

class SwingSettling : public Dragging, public ::testing::WithParamInterface<SettleCase> {};

TEST_P(SwingSettling, StopsExactlyWithinHalfADegreeAndAFiftiethOfSpeed)
{
    const SettleCase& c = GetParam();
    PressOnEntity();
    MoveMouse(200, 290);
    MoveMouse(201, 290);
    // Set after the moves, because a move while dragging changes the swing speed itself.
    entity.swingAngle = c.angle;
    entity.swingSpeed = c.speed;
    entity.OnUpdate(1e-6f);  // a frame too short to move either noticeably
    EXPECT_EQ(entity.swingAngle == 0.0f && entity.swingSpeed == 0.0f, c.stops);
}

// Both magnitudes have to be small at once. The angle limit lies between 0.49 and 0.51 and the
// speed limit between 0.049 and 0.06; the third case fails by its angle alone, the fourth by its
// speed alone.
INSTANTIATE_TEST_SUITE_P(, SwingSettling,
                         ::testing::Values(SettleCase{0.4f, 0.04f, true}, SettleCase{-0.49f, -0.049f, true},
                                           SettleCase{0.6f, 0.01f, false}, SettleCase{0.1f, 0.06f, false},
                                           SettleCase{-0.51f, 0.0f, false}));

TEST_F(Dragging, ADivisorOfZeroSkipsItsSwingTermAndIsReportedOncePerLevel)
{
    // The divisor is shared by all tests, so it is put back right after the moves, before an
    // assertion can leave the test early.
    const float saved = Balance::InertiaSpeedupFromMovementMultiplayer;
    Balance::InertiaSpeedupFromMovementMultiplayer = 0;
    PressOnEntity();
    MoveMouse(400, 290);
    // A second move with the divisor still at zero, which must not add a second line to the log.
    MoveMouse(600, 290);
    Balance::InertiaSpeedupFromMovementMultiplayer = saved;
    EXPECT_EQ(entity.swingSpeed, 0.0f);
    EXPECT_FLOAT_EQ(entity.mapPosition.x, 580);
    ASSERT_EQ(log.size(), 1u);
    // Searching backwards from position 0 can match only at the start, so this checks that the
    // line begins with the prefix.
    EXPECT_EQ(log[0].rfind("warning: ", 0), 0u) << log[0];
    EXPECT_NE(log[0].find("InertiaSpeedupFromMovementMultiplayer"), std::string::npos);
}

TEST_F(Dragging, OpeningTheGameMenuWhileCarryingDropsAsANormalDrop)
{
    entity.acceptDrop = false;
    PressOnEntity();
    MoveMouse(300, 290);
    // The menu ends the drag through the normal drop: OnDropped is asked once, and its refusal
    // sends the entity back.
    level.OpenGameMenu();
    EXPECT_FALSE(entity.IsDragging());
    EXPECT_FALSE(entity.HoldsCapture());
    EXPECT_EQ(level.draggedEntity, nullptr);
    EXPECT_EQ(entity.drops, 1);
    EXPECT_TRUE(entity.IsReturning());  // eased back, not jumped
    EXPECT_TRUE(app.IsCursorVisible());
    level.CancelDrag();  // nothing carried: nothing
    EXPECT_EQ(entity.drops, 1);
}

TEST_F(Dragging, PickingUpAgainStopsTheWayBack)
{
    // A drag ended from outside eases back in either mode; the next pick-up must not be pulled
    // towards the old origin while it is carried.
    entity.clickToCarry = true;
    entity.acceptDrop = false;
    PressOnEntity();
    MoveMouse(420, 330);
    level.CancelDrag();
    // A quarter of a second is past the shrink but too short for the whole way, so the entity is
    // picked up in the middle of its return.
    Run(0.25f);  // the drop has shrunk; the way back has begun
    ASSERT_TRUE(entity.IsReturning());
    const Vector2 at = entity.mapPosition;
    // The anchor is on the bottom edge, so a point 10 pixels above the map position lies on the
    // entity.
    const int x = static_cast<int>(at.x), y = static_cast<int>(at.y) - 10;
    MoveMouse(x, y);
    manager->OnMouseDown(x, y, 1);
    ASSERT_TRUE(entity.IsDragging());
    EXPECT_FALSE(entity.IsReturning());
    // Taken after the pick-up. Any pull left over from the old way back would show as a change
    // within the next half second.
    const Vector2 carried = entity.mapPosition;
    Run(0.5f);
    EXPECT_EQ(entity.mapPosition, carried);
    EXPECT_EQ(entity.dropsFinished, 0);
}

TEST_F(Dragging, RemovingTheCarriedEntityEndsItsDragAndShowsTheCursor)
{
    // A stand-alone object that was not added to the level. The level must drop its pointer to it
    // when the drag ends.
    Carried target;
    PressOnEntity();
    MoveMouse(300, 290);
    level.dropTargetEntity = &target;
    level.RemoveEntity(&entity, false);
    EXPECT_EQ(level.draggedEntity, nullptr);
    EXPECT_EQ(level.dropTargetEntity, nullptr);
    EXPECT_FALSE(entity.IsDragging());
    EXPECT_FALSE(entity.HoldsCapture());
    EXPECT_TRUE(app.IsCursorVisible());
    // Removal is not a drop, so OnDropped must not be asked.
    EXPECT_EQ(entity.drops, 0);
}

} // namespace

// The spark trail on the test application's level: its flight on the level's tick, where its
// sparks arc, and what it draws while the level is paused.

#include "Game/effects/SparkTrail.h"
#include "Game/goals/Goal.h"
#include "Game/ui/hud/Hud.h"
#include "tests/Game/effects/EffectsTestSupport.h"

#include <algorithm>

namespace effectstest {
namespace {

class SparkTrailTest : public EffectsTest {
protected:
    SparkTrailTest() { Root().AddChild(level.hud); }

    SparkTrail& Fly(float x0, float y0, float x1, float y1, Goal* goal = nullptr)
    {
        level.hud->FlyGoalIcon(x0, y0, x1, y1, goal);
        // The launch appends to the list, so the last entry is the trail just made. Once it lands,
        // the tests use no more than its address.
        return *level.hud->flyingIcons[level.hud->flyingIcons.GetCount() - 1];
    }
    // The level's tick only, as behind the pause menu.
    void Ticks(int count, float dt)
    {
        for (int i = 0; i < count; ++i) {
            level.Update(dt);
            Root().Update(dt);
        }
    }
};

TEST_F(SparkTrailTest, StartMakesSeventeenGoldenSparksArcingUpward)
{
    SparkTrail& trail = Fly(400, 600, 722, 713);
    EXPECT_TRUE(trail.state.started);
    ASSERT_EQ(trail.state.particles.GetCount(), 17);
    EXPECT_TRUE(level.HasTickListener(&trail));
    for (const SparkTrailParticle& spark : trail.state.particles) {
        EXPECT_GE(spark.life, 2.125f);
        EXPECT_LE(spark.life, 2.5f);
        EXPECT_NEAR(spark.startX, 400, 20);
        // The control point's x is halfway, (400 + 722) / 2 = 561, and its y is 600 - 200 = 400;
        // the tolerances leave room for each spark's own offset.
        EXPECT_NEAR(spark.controlX, 561, 20);
        EXPECT_NEAR(spark.controlY, 400, 30) << "200 above the start";
        EXPECT_TRUE(spark.spin == 1 || spark.spin == -1);
    }
}

TEST_F(SparkTrailTest, AFlightNearTheTopHasItsControlPointsClampedAtZero)
{
    const SparkTrail& trail = Fly(10, 40, 722, 713);
    for (const SparkTrailParticle& spark : trail.state.particles) {
        // 200 above the start would be 40 - 200 = -160, off the top of the screen.
        EXPECT_FLOAT_EQ(spark.controlY, 0);
        EXPECT_GE(spark.controlX, 0);
    }
}

TEST_F(SparkTrailTest, TheFlightEndsAtTheFirstTickAfterTwoAndAHalfSeconds)
{
    Goal goal(&level, GoalCollectResources);
    SparkTrail& trail = Fly(300, 400, 722, 713, &goal);
    // Five steps of 0.5 add up to 2.5 without rounding error, so the limit itself is tried, and
    // the trail must survive it. No spark lives longer than 2.5 s, so every spark has run out by
    // then.
    Ticks(5, 0.5f);
    EXPECT_FLOAT_EQ(trail.state.elapsed, 2.5f);
    EXPECT_EQ(trail.GetParent(), level.hud) << "exactly 2.5 s is still in flight";
    EXPECT_TRUE(level.hud->IsGoalIconFlying(&goal));
    // Sparks whose life is over stay where they ended.
    for (const SparkTrailParticle& spark : trail.state.particles)
        EXPECT_GE(spark.age, spark.life);
    // The level's tick alone, with no widget update, must land the trail and take it out of the
    // HUD's flying icons, the tick listeners and the HUD's children.
    level.Update(0.5f);
    EXPECT_FALSE(level.hud->IsGoalIconFlying(&goal));
    EXPECT_FALSE(level.hud->IsGoalIconFlying(nullptr));
    EXPECT_FALSE(level.HasTickListener(&trail));
    EXPECT_EQ(level.hud->FindChild(&trail), -1);
}

TEST_F(SparkTrailTest, TwoTrailsLandIndependently)
{
    Goal first(&level, GoalCollectResources);
    Goal second(&level, GoalCollectResources);
    Fly(300, 400, 722, 713, &first);
    Ticks(2, 0.5f);
    Fly(300, 400, 849, 713, &first);
    Fly(300, 400, 849, 713, &second);
    // The first trail had 1 s behind it, so these four steps bring it to 3 s and it lands, while
    // the later two stand at 2 s. Two more steps take those to 3 s as well.
    Ticks(4, 0.5f);
    EXPECT_EQ(level.hud->flyingIcons.GetCount(), 2);
    EXPECT_TRUE(level.hud->IsGoalIconFlying(&first)) << "its second icon is still in the air";
    Ticks(2, 0.5f);
    EXPECT_FALSE(level.hud->IsGoalIconFlying(nullptr));
}

TEST_F(SparkTrailTest, PausedSparksKeepFlyingButAreNotDrawn)
{
    SparkTrail& trail = Fly(300, 400, 722, 713);
    Ticks(2, 0.25f);
    EXPECT_FALSE(Of(DrawnQuads(), "Images/Particles/LightCompleted2").empty());
    level.Pause();
    const float x = trail.state.particles[0].x;
    Ticks(2, 0.25f);
    EXPECT_FLOAT_EQ(trail.state.elapsed, 1.0f);
    EXPECT_NE(trail.state.particles[0].x, x);
    EXPECT_TRUE(Of(DrawnQuads(), "Images/Particles/LightCompleted2").empty());
    level.Resume();
    level.PauseFromScript(1);
    EXPECT_TRUE(Of(DrawnQuads(), "Images/Particles/LightCompleted2").empty());
    level.ResumeFromScript();
    const auto quads = Of(DrawnQuads(), "Images/Particles/LightCompleted2");
    // One second in, no spark has reached the end of its life of at least 2.125 s, so each of the
    // seventeen gives a quad.
    EXPECT_EQ(quads.size(), 17u);
    for (const DrawnQuad& quad : quads)
        EXPECT_EQ(quad.blendMode, 2) << "additive";
}

} // namespace
} // namespace effectstest

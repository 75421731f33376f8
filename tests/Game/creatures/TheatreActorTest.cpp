// The theatre's actor: where it takes the stage and how it starts, the four tasks from full,
// zero and hidden opacity, the fades over their second, and its clips.

#include "Game/creatures/TheatreActor.h"
#include "tests/Game/creatures/CreatureTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Drives one actor beside a 3 by 3 theatre and reads its opacity, visibility and step codes. Actor
// puts it on the level, tasks or EnterStage change its stack, and Frames advances the fades. Table
// tests reuse the same actor, so each row registers it, sets its starting state and unregisters it
// at the end.
class TheatreActorTest : public creaturetest::CreatureLevelTest {
protected:
    // Runs before the actor and the base's level are destroyed. The check on level covers the test
    // that never puts the actor on one.
    ~TheatreActorTest() override
    {
        if (actor.level)
            actor.Unregister();
    }
    TheatreActor& Actor()
    {
        actor.level = &level;
        actor.Register();
        return actor;
    }
    void Frames(int count, float dt)
    {
        for (int i = 0; i < count; ++i)
            actor.OnUpdate(dt);
    }
    // Bottom step first, so {0, 3} is the stand step with the fade-out on top of it.
    std::vector<int32_t> Codes() const
    {
        std::vector<int32_t> codes;
        for (const CreatureAction& step : actor.actions)
            codes.push_back(step.stepCode);
        return codes;
    }

    // Declared before the actor, whose initializer takes this pointer.
    gridtest::TestBuilding* theatre = level.Place(10, 12, 3, 3);
    TheatreActor actor{theatre};
};

TEST_F(TheatreActorTest, EntersTheStageHiddenStandingOrFadingIn)
{
    struct Case {
        bool fill;
        bool constructionRequired;
        float opacity;
        bool visible;
        std::vector<int32_t> codes;
    };
    const Case cases[] = {
        {true, true, 0, false, {0}},   // a theatre still to build: hidden at once
        {true, false, 1, true, {0}},   // working from the start: standing at once
        {false, true, 0, true, {2}},   // built during play: fading in
        {false, false, 0, true, {2}},
    };
    for (const Case& c : cases) {
        TheatreActor& a = Actor();
        a.SetVisible(true);
        // Half opacity matches no expected value, so EnterStage must have set the one found
        // afterwards.
        a.opacity = 0.5f;
        a.EnterStage(c.fill, c.constructionRequired);
        SCOPED_TRACE(testing::Message() << "fill " << c.fill << ", to build " << c.constructionRequired);
        EXPECT_EQ(a.opacity, c.opacity);
        EXPECT_EQ(a.visible, c.visible);
        EXPECT_EQ(Codes(), c.codes);
        // One cell right and 0.9 down from the (10, 12) where the theatre was placed.
        const Vector2 stage = level.GridToScreen(11, 12.9f);
        EXPECT_NEAR(a.GetMapPosition().x, stage.x, 0.5f);
        EXPECT_NEAR(a.GetMapPosition().y, stage.y, 0.5f);
        a.Unregister();
    }
}

TEST_F(TheatreActorTest, TasksFromFullZeroAndHiddenOpacity)
{
    struct Case {
        int32_t task;
        float opacity;
        bool visible;
        std::vector<int32_t> codes;
        float opacityAfter;
        bool visibleAfter;
    };
    const Case cases[] = {
        {0, 1, true, {0}, 1, true},
        {29, 1, true, {17}, 1, true},
        {39, 1, true, {0, 3}, 1, true},      // fades out over a second
        {39, 0, true, {0}, 0, false},        // already transparent: hidden at once
        {39, 0, false, {0}, 0, false},
        {40, 1, true, {0}, 1, true},         // at full: only stands again
        {40, 0.4f, true, {2}, 0.4f, true},   // fades in from where it is
        {40, 1, false, {2}, 0, true},        // hidden: shown at zero, then fades in
        {12, 1, true, {17}, 1, true},        // another kind leaves the stack
    };
    for (const Case& c : cases) {
        TheatreActor& a = Actor();
        // Starts each row from the dancing stack {17}, so a changed stack shows that the row's
        // task replaced it, and task 12 can be seen to leave it alone.
        a.PlanTask(29, nullptr);
        a.opacity = c.opacity;
        a.SetVisible(c.visible);
        a.PlanTask(c.task, nullptr);
        SCOPED_TRACE(testing::Message() << "task " << c.task << " at " << c.opacity << (c.visible ? "" : " hidden"));
        EXPECT_EQ(Codes(), c.codes);
        EXPECT_FLOAT_EQ(a.opacity, c.opacityAfter);
        EXPECT_EQ(a.visible, c.visibleAfter);
        a.Unregister();
    }
}

TEST_F(TheatreActorTest, FadesTakeASecondAndEndStandingOrHidden)
{
    TheatreActor& a = Actor();
    a.EnterStage(false, false);
    // Five frames of 0.1 s cover half of the one-second fade; the tolerance absorbs the rounding
    // of the summed steps.
    Frames(5, 0.1f);
    EXPECT_NEAR(a.opacity, 0.5f, 0.01f);
    // Eleven frames make 1.1 s, past the end of the fade, so the opacity must stop at exactly 1.
    Frames(6, 0.1f);
    EXPECT_EQ(a.opacity, 1.0f);
    EXPECT_EQ(Codes(), std::vector<int32_t>({0})) << "standing after the fade-in";
    EXPECT_EQ(a.GetCurrentAction().taskKind, 0);

    a.PlanTask(39, nullptr);
    Frames(3, 0.1f);
    // 0.3 s of fading takes 1 down to 0.7.
    EXPECT_NEAR(a.opacity, 0.7f, 0.01f);
    Frames(8, 0.1f);
    EXPECT_EQ(a.opacity, 0.0f);
    EXPECT_FALSE(a.visible);
    EXPECT_EQ(Codes(), std::vector<int32_t>({0}));
    // The finished fade-out leaves step code 0, as plain standing does; the task kind tells the
    // two apart.
    EXPECT_EQ(a.GetCurrentAction().taskKind, 39) << "hidden on its stand step";
    Frames(10, 0.1f);
    EXPECT_EQ(a.opacity, 0.0f) << "a hidden actor stays transparent";

    // Starts from the hidden state, so this fade has to show the actor as well as raise its
    // opacity.
    a.PlanTask(40, nullptr);
    Frames(11, 0.1f);
    EXPECT_EQ(a.opacity, 1.0f);
    EXPECT_TRUE(a.visible);
}

TEST_F(TheatreActorTest, DancesInItsDanceClipAndStandsInItsIdleClip)
{
    auto idle = creaturetest::MakeClip(2, 4), dance = creaturetest::MakeClip(4, 8);
    TheatreActor& a = Actor();
    a.idleClip = idle.get();
    a.danceClip = dance.get();
    EXPECT_FALSE(a.selectable);
    EXPECT_FALSE(a.receivesMouse);
    a.PlanTask(0, nullptr);
    EXPECT_EQ(a.GetBodyAnimation(), idle.get());
    a.PlanTask(29, nullptr);
    EXPECT_EQ(a.GetBodyAnimation(), dance.get());
    a.PlanTask(39, nullptr);
    EXPECT_EQ(a.GetBodyAnimation(), idle.get()) << "fading out in the idle clip";
}

TEST_F(TheatreActorTest, WithoutALevelATaskChangesNothing)
{
    // Uses the member directly instead of Actor(), so it has no level; both calls must leave the
    // step it was built with.
    actor.PlanTask(29, nullptr);
    actor.EnterStage(true, false);
    EXPECT_EQ(Codes(), std::vector<int32_t>({0}));
    EXPECT_EQ(actor.GetCurrentAction().taskKind, 0);
}

} // namespace

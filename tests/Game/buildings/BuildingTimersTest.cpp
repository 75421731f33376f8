// The timers a building's drawing reads: the busy icon by state and its popup closing to 0.2,
// hover time, the upgrade pulse, the appear fade, the range highlight's strength and a waiting
// site's blinking.

#include "Engine/runtime/gui/WidgetManager.h"
#include "Game/app/Balance.h"
#include "Game/buildings/Building.h"
#include "Game/level/LevelScreen.h"
#include "tests/Game/support/GameTestApp.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class Timers : public testing::Test {
protected:
    Timers() { level = std::make_unique<LevelScreen>(); }
    ~Timers() override
    {
        level.reset();
        app.GetWidgetManager()->FlushDeferredDeletes();
    }
    Building* Add(int type)
    {
        Building* b = new Building(type);
        level->AddEntity(b);
        b->SetSquare(10, 10);
        b->PlaceOnMap();
        return b;
    }

    gametest::GameTestApp app;
    std::unique_ptr<LevelScreen> level;
};

TEST_F(Timers, ABusyBuildingShowsTheIconOfItsState)
{
    struct Case {
        int type, state;
        int icon;
    };
    for (const Case c : {Case{1, 1, 17}, Case{1, 5, 18}, Case{1, 17, 2}, Case{50, 11, 24}, Case{52, 11, 23},
                         Case{53, 11, 26}, Case{22, 1, 0}, Case{1, 0, 0}, Case{1, 4, 0}}) {
        Building* b = Add(c.type);
        b->state = c.state;
        b->actionDuration = 100;
        b->OnUpdate(0.01f);
        EXPECT_EQ(b->activityIcon, c.icon) << c.type << " in " << c.state;
        EXPECT_EQ(b->activityIconShown, c.icon != 0) << c.type << " in " << c.state;
        b->RemoveFromMap(true);
    }
}

TEST_F(Timers, TheIconsPopupClosesTo02AndThenForgetsTheIcon)
{
    Building* b = Add(1);
    b->state = StateConstructing;
    b->actionDuration = 100;
    for (int i = 0; i < 100; ++i)
        b->OnUpdate(0.05f);
    EXPECT_GE(b->activityIconPhase, 1.1f);
    b->state = StateNormal;
    for (int i = 0; i < 200; ++i) {
        b->OnUpdate(0.05f);
        ASSERT_GE(b->activityIconPhase, 0.2f);
    }
    EXPECT_FLOAT_EQ(b->activityIconPhase, 0.2f);
    EXPECT_EQ(b->activityIcon, 0);
}

TEST_F(Timers, HoverTimeUpgradePulseAndTheAppearFade)
{
    const bool savedPulse = Balance::ShowPossibleUpgrading;
    Balance::ShowPossibleUpgrading = true;
    Building* b = Add(1);
    b->OnUpdate(0.1f);
    EXPECT_FLOAT_EQ(b->hoverTime, -1);
    b->hovered = true;
    b->OnUpdate(0.1f);
    EXPECT_FLOAT_EQ(b->hoverTime, -0.5f) << "entering";
    b->OnUpdate(0.1f);
    EXPECT_NEAR(b->hoverTime, -0.4f, 1e-5);
    EXPECT_NEAR(b->upgradePulse, 0.1f, 1e-5);
    b->hovered = false;
    b->upgradePulse = 0.3f;
    b->OnUpdate(0.2f);
    EXPECT_NEAR(b->upgradePulse, 0.2f, 1e-5) << "below half it falls";
    b->upgradePulse = 0.95f;
    b->OnUpdate(0.2f);
    EXPECT_FLOAT_EQ(b->upgradePulse, 0) << "above half it runs out";
    Balance::ShowPossibleUpgrading = savedPulse;

    b->appearAlpha = 0;
    b->OnUpdate(0.25f);
    EXPECT_FLOAT_EQ(b->appearAlpha, 0.25f);
    b->OnUpdate(2);
    EXPECT_FLOAT_EQ(b->appearAlpha, 1);
}

TEST_F(Timers, TheRangeHighlightFadesAtFourPerSecond)
{
    Building* b = Add(1);
    b->rangeHighlightRequested = true;
    b->hovered = true;
    b->OnUpdate(0.1f);
    EXPECT_NEAR(b->rangeHighlightAlpha, 0.4f, 1e-5);
    b->OnUpdate(1);
    EXPECT_FLOAT_EQ(b->rangeHighlightAlpha, 1);
    b->rangeHighlightRequested = false;
    b->OnUpdate(0.2f);
    EXPECT_NEAR(b->rangeHighlightAlpha, 0.2f, 1e-5);
}

TEST_F(Timers, AWaitingSiteBlinksWhileHoveredWhenTheFlagIsSet)
{
    const bool savedFlag = Balance::notConstructedBuildingBlinkThenMouseIsOver;
    const float savedSpeed = Balance::NotConstructedBuildingBlinkSpeed;
    Balance::notConstructedBuildingBlinkThenMouseIsOver = true;
    Balance::NotConstructedBuildingBlinkSpeed = 2;
    Building* site = Add(1);
    site->isConstructionRequired = true;
    site->hovered = true;
    site->OnUpdate(0.25f);
    EXPECT_FLOAT_EQ(site->blinkAmount, 0.5f);
    site->OnUpdate(0.5f);
    site->OnUpdate(0.5f);
    EXPECT_FLOAT_EQ(site->blinkAmount, 1);
    EXPECT_GT(site->blinkTime, 0);
    site->hovered = false;
    site->OnUpdate(1);
    EXPECT_FLOAT_EQ(site->blinkAmount, 0);
    EXPECT_FLOAT_EQ(site->blinkTime, 0);
    Balance::notConstructedBuildingBlinkThenMouseIsOver = savedFlag;
    Balance::NotConstructedBuildingBlinkSpeed = savedSpeed;
}

TEST_F(Timers, FloatingTextsWaitTheirDelayRiseAndGo)
{
    Building* b = Add(1);
    b->floatingTexts.Add(ResourceNotice{1, 0, 0.5f, 10});
    b->floatingTexts.Add(ResourceNotice{2, 0, 0, 5});
    b->OnUpdate(0.4f);
    EXPECT_FLOAT_EQ(b->floatingTexts[0].age, 0) << "still waiting";
    EXPECT_NEAR(b->floatingTexts[1].age, 0.6f, 1e-5);
    b->OnUpdate(0.3f);
    ASSERT_EQ(b->floatingTexts.GetCount(), 1) << "the second has risen";
    EXPECT_EQ(b->floatingTexts[0].amount, 10);
}

}  // namespace

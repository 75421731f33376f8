// The fire effect's flames by kind and footprint, its start spread over one cycle, stopping and
// expiring; the butterfly flock's kept values, its list and its place in the draw layer; the
// particle cloud's empty record.

#include "Engine/runtime/gui/WidgetManager.h"
#include "Game/app/Balance.h"
#include "Game/effects/AttachedEmitter.h"
#include "Game/effects/decor/ButterflySwarm.h"
#include "Game/effects/decor/ParticleCloud.h"
#include "Game/level/LevelScreen.h"
#include "tests/Game/support/GameTestApp.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

class AttachedEffects : public testing::Test {
protected:
    AttachedEffects() { level = std::make_unique<LevelScreen>(); }
    ~AttachedEffects() override
    {
        level.reset();
        app.GetWidgetManager()->FlushDeferredDeletes();
    }

    gametest::GameTestApp app;
    std::unique_ptr<LevelScreen> level;
};

TEST_F(AttachedEffects, FlamesByKindAndArea)
{
    struct Case {
        int kind;
        float width, height;
        int flames;
        float rise;
    };
    // A 1 x 1 footprint's fire (0.4 x 0.4): trunc(0.16 x 18 + 3 / 0.16) = 21; a 3 x 3's: 104.
    for (const Case c : {Case{0, 0.4f, 0.4f, 21, 80}, Case{0, 2.4f, 2.4f, 104, 80}, Case{1, 0.1f, 0.1f, 20, 42.5f},
                         Case{2, 0.1f, 0.1f, 7, 32}, Case{3, 0.07f, 0.07f, 7, 32}, Case{4, 0.07f, 0.07f, 15, 30},
                         Case{5, 0.07f, 0.07f, 7, 32}, Case{6, 1.4f, 1.4f, 20, 100}, Case{0, 0, 0, 0, 80}}) {
        AttachedEmitter fire(c.width, c.height, c.kind, level.get());
        EXPECT_EQ(fire.particles.GetCount(), c.flames) << c.kind << " " << c.width;
        EXPECT_FLOAT_EQ(fire.riseHeight, c.rise) << c.kind;
        EXPECT_EQ(fire.kind, EntityPlain);
        EXPECT_FALSE(fire.GetInteractiveFlag());
    }
}

TEST_F(AttachedEffects, AddedToTheLevelItIsLitAtOnceAndExpiringDarkensIt)
{
    auto* fire = new AttachedEmitter(0.4f, 0.4f, 0, level.get());
    fire->SetMapPosition(300, 200);
    level->AddEntity(fire);
    ASSERT_EQ(fire->particles.GetCount(), 21);
    for (int i = 0; i < 21; ++i)
        EXPECT_FLOAT_EQ(fire->particles[i].phase, i / 21.0f) << "spread over one cycle";
    EXPECT_FLOAT_EQ(fire->brightness, 1);
    EXPECT_TRUE(fire->IsEmitting());
    EXPECT_TRUE(fire->IsLinked()) << "placed in a draw list";
    fire->Stop();
    EXPECT_FALSE(fire->IsEmitting());
    fire->ExpireParticles();
    EXPECT_FLOAT_EQ(fire->particles[0].phase, -1);
    EXPECT_FLOAT_EQ(fire->particles[20].phase, 20 / 21.0f - 1);
    EXPECT_FLOAT_EQ(fire->brightness, 0);
    level->RemoveEntity(fire, true);

    // Held outside the level it joins no draw list.
    AttachedEmitter held(0.07f, 0.07f, 4, level.get());
    held.SetMapPosition(100, 100);
    EXPECT_FALSE(held.IsLinked());
}

TEST_F(AttachedEffects, AFlockKeepsItsValuesAndJoinsTheButterflyList)
{
    auto* flock = new ButterflySwarm(3, 15, 70, 20, 30, nullptr, 1.0f, 0.5f);
    EXPECT_EQ(flock->kind, EntityButterflySwarm);
    EXPECT_EQ(flock->count, 3);
    EXPECT_EQ(flock->halfWidth, 7);
    EXPECT_EQ(flock->halfHeight, 35);
    EXPECT_EQ(flock->speedMin, 20);
    EXPECT_EQ(flock->speedMax, 30);
    EXPECT_FLOAT_EQ(flock->lightSpeed, 1.0f);
    EXPECT_FLOAT_EQ(flock->alpha, 0.5f);
    EXPECT_TRUE(flock->savedWithLevel);
    EXPECT_FALSE(flock->madeByBuilding);
    level->AddEntity(flock);
    EXPECT_TRUE(level->butterflySwarms.Contains(flock));
    EXPECT_FALSE(level->HasTickListener(flock)) << "the butterfly list, not the tick list";
    EXPECT_FLOAT_EQ(flock->placementX, static_cast<float>(level->GetGridWidth() - 1));
    EXPECT_FLOAT_EQ(flock->placementY, static_cast<float>(level->GetGridHeight() - 1));
    EXPECT_EQ(flock->layer, 0);
    level->RemoveEntity(flock, true);
    EXPECT_TRUE(level->butterflySwarms.IsEmpty());
}

TEST(ParticleCloudTest, ClearingEmptiesAndStopsTheCloud)
{
    ParticleCloud cloud;
    EXPECT_FALSE(cloud.active);
    EXPECT_TRUE(cloud.particles.IsEmpty());
    cloud.active = cloud.respawn = true;
    cloud.clock = 3;
    cloud.particles.SetCount(15);
    cloud.Clear();
    EXPECT_FALSE(cloud.active || cloud.respawn);
    EXPECT_FLOAT_EQ(cloud.clock, 0);
    EXPECT_TRUE(cloud.particles.IsEmpty());
}

}  // namespace

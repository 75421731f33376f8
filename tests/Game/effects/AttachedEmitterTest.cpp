// The fire effect's flames by kind and footprint and their bound, its start spread over one
// cycle, stopping, expiring and leaving the level, the source point, its drawing in three
// batches; the butterfly flock's kept values, its list and its place in the draw layer; the
// particle cloud's empty record.

#include "Engine/runtime/gui/WidgetManager.h"
#include "Game/app/Balance.h"
#include "Game/effects/AttachedEmitter.h"
#include "Game/effects/decor/ButterflySwarm.h"
#include "Game/effects/decor/ParticleCloud.h"
#include "Game/level/LevelScreen.h"
#include "Engine/runtime/graphics/GraphicsInterface.h"
#include "Game/app/ResourceCatalog.h"
#include "tests/Engine/runtime/graphics/CanvasTestSupport.h"
#include "tests/Game/effects/EffectsTestSupport.h"
#include "tests/Game/support/GameTestApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Checks fires, butterfly flocks and particle clouds, first on a real LevelScreen and then, for
// fires, on the effects' test level where drawn quads can be inspected. A fire is built with a
// footprint and a kind, given a map position and added to the level; frames then move its flames'
// phases until it is stopped and leaves. Ownership differs between tests: RemoveEntity with true
// leaves the deletion to the level, while with false the creator still has to delete the fire.
class AttachedEffects : public testing::Test {
protected:
    AttachedEffects() { level = std::make_unique<LevelScreen>(); }
    ~AttachedEffects() override
    {
        // The level goes first, so that deletions it queues while closing are flushed while the
        // app is still alive.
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
        // For the 2.4 x 2.4 fire the area is 5.76, so the count is trunc(5.76 x 18 + 3 / 5.76) =
        // trunc(104.2) = 104. The empty footprint must give 0 flames instead of dividing by its
        // zero area.
        AttachedEmitter fire(c.width, c.height, c.kind, level.get());
        EXPECT_EQ(fire.particles.GetCount(), c.flames) << c.kind << " " << c.width;
        EXPECT_FLOAT_EQ(fire.riseHeight, c.rise) << c.kind;
        // This is the entity's kind, the same for every fire here; the case's kind number selects
        // the fire effect.
        EXPECT_EQ(fire.kind, EntityPlain);
        EXPECT_FALSE(fire.GetInteractiveFlag());
    }
}

TEST_F(AttachedEffects, AddedToTheLevelItIsLitAtOnceAndExpiringDarkensIt)
{
    auto* fire = new AttachedEmitter(0.4f, 0.4f, 0, level.get());
    fire->SetMapPosition(300, 200);
    level->AddEntity(fire);
    // Stops the test here on a wrong count, since the loop and the checks below index up to
    // particle 20.
    ASSERT_EQ(fire->particles.GetCount(), 21);
    for (int i = 0; i < 21; ++i)
        EXPECT_FLOAT_EQ(fire->particles[i].phase, i / 21.0f) << "spread over one cycle";
    EXPECT_FLOAT_EQ(fire->brightness, 1);
    EXPECT_TRUE(fire->IsEmitting());
    EXPECT_TRUE(fire->IsLinked()) << "placed in a draw list";
    // Stopping only ends the emission. Flames already rising are left alone until ExpireParticles
    // or their own end.
    fire->Stop();
    EXPECT_FALSE(fire->IsEmitting());
    fire->ExpireParticles();
    // Expiring moves each phase back one whole cycle: the first goes from 0 to -1 and the last
    // from 20/21 to -1/21. Phases below 0 are not drawn, so the fire starts out empty but keeps
    // its spread.
    EXPECT_FLOAT_EQ(fire->particles[0].phase, -1);
    EXPECT_FLOAT_EQ(fire->particles[20].phase, 20 / 21.0f - 1);
    EXPECT_FLOAT_EQ(fire->brightness, 0);
    // No delete follows, because passing true hands the fire over to the level for deletion.
    level->RemoveEntity(fire, true);

    // Held outside the level it joins no draw list.
    AttachedEmitter held(0.07f, 0.07f, 4, level.get());
    held.SetMapPosition(100, 100);
    EXPECT_FALSE(held.IsLinked());
}

TEST_F(AttachedEffects, AFlockKeepsItsValuesAndJoinsTheButterflyList)
{
    // The flock's size of 15 x 70 is kept as halves in whole numbers, so 15 becomes 7 and 70
    // becomes 35.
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
    // The flock was given no map position, yet it is placed at the grid's last column and row in
    // layer 0.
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
    // Every field is moved off its empty value first, so Clear has to reset each one to pass.
    cloud.active = cloud.respawn = true;
    cloud.clock = 3;
    cloud.particles.SetCount(15);
    cloud.Clear();
    EXPECT_FALSE(cloud.active || cloud.respawn);
    EXPECT_FLOAT_EQ(cloud.clock, 0);
    EXPECT_TRUE(cloud.particles.IsEmpty());
}

}  // namespace

namespace {

using effectstest::DrawnQuad;
using effectstest::EffectsTest;

// Fires on the effects' level: the flame sheet, the smoke sheet and the light as small named
// bitmaps of the sizes the data set gives them.
class FireTest : public EffectsTest {
protected:
    FireTest()
    {
        // The names matter as much as the sizes: tests pick out flames, smoke and light by the
        // texture name of each quad.
        ResInGame.fire = Image("Images/Particles/Fire", 64, 32);
        ResInGame.smoke = Image("Images/Particles/Smoke", 128, 64);
        ResInGame.fireLight = Image("Images/Particles/FireLight", 128, 128);
        ImgMenuBackgroundHighlight = Image("Levels/menu/Background_highlight", 240, 200);
    }

    ~FireTest() override
    {
        // This pointer is global, so it is reset to keep it from referring to this test's bitmap
        // afterwards.
        ImgMenuBackgroundHighlight = nullptr;
        for (AttachedEmitter* fire : fires) {
            // A fire still tied to a level is taken out first, so that the level keeps no pointer
            // to freed memory. Passing false leaves the deletion to the next statement.
            if (fire->level)
                fire->level->RemoveEntity(fire, false);
            delete fire;
        }
    }

    // Made, placed and added as its creator does; the test deletes it as its creator would.
    AttachedEmitter& Fire(int kind, float width, float height, Vector2 at = Vector2(400, 300))
    {
        fires.push_back(new AttachedEmitter(width, height, kind, &level));
        // The position is set before AddEntity, because adding the fire also places it in a draw
        // list.
        fires.back()->SetMapPosition(at);
        level.AddEntity(fires.back());
        return *fires.back();
    }

    std::vector<AttachedEmitter*> fires;
};

TEST_F(FireTest, TheFlameCountIsBoundedWhateverTheBalanceAsks)
{
    struct Case {
        float width, height, factor1, factor2;
        int flames;
    };
    // NaN is false in every ordered comparison, so it can slip past a plain range check; the count
    // must still come out as 0.
    const float nan = std::nanf("");
    // The bound has to be applied before the conversion to int, which is undefined for values out
    // of range. With both factors at 3.4e38 the sum overflows a float to infinity. A footprint of
    // 1e-30 x 1e-30 has an area of 1e-60, too small for a float, yet it reaches the bound while a
    // width of 0 gives no flames. A factor of -50 gives -50 + 3 = -47, which becomes 0.
    for (const Case& c : {Case{0.4f, 0.4f, 18, 3, 21}, Case{2.4f, 2.4f, 18, 3, 104}, Case{0, 3, 18, 3, 0},
                          Case{-1, 2, 18, 3, 0}, Case{1, 1, 1e30f, 3, AttachedEmitter::MaxFlames},
                          Case{1, 1, 3.4e38f, 3.4e38f, AttachedEmitter::MaxFlames}, Case{1, 1, nan, 3, 0},
                          Case{1, 1, -50, 3, 0}, Case{1e-30f, 1e-30f, 18, 3, AttachedEmitter::MaxFlames}})
        EXPECT_EQ(AttachedEmitter::BuildingFlameCount(c.width, c.height, c.factor1, c.factor2), c.flames)
            << c.width << " x " << c.height << " with " << c.factor1 << ", " << c.factor2;
    // A huge balance value reaches a building's fire as its bound, not as an allocation.
    const float kept = Balance::FireMaxParticles1;
    Balance::FireMaxParticles1 = 1e30f;
    AttachedEmitter fire(2.4f, 2.4f, 0, &level);
    // The count is settled in the constructor, so the shared balance value can go back before the
    // check and other tests see it unchanged.
    Balance::FireMaxParticles1 = kept;
    EXPECT_EQ(fire.particles.GetCount(), AttachedEmitter::MaxFlames);
}

TEST_F(FireTest, EachKindRisesSwaysAndZoomsAsItsTableSays)
{
    struct Case {
        int kind;
        float riseSpeed, swayAmplitude, swaySpeed, startZoom, endZoom;
    };
    for (const Case& c : {Case{0, 0.8f, 3, 5, 0.5f, 1.5f}, Case{1, 0.5f, 2, 5, 1, 1}, Case{2, 0.8f, 1.5f, 5, 1, 1},
                          Case{3, 0.8f, 1.5f, 5, 1, 1}, Case{4, 0.8f, 25, 0, 0.3f, 1}, Case{5, 0.8f, 1.5f, 5, 1, 1},
                          Case{6, 0.8f, 15, 0, 1, 1}}) {
        // The footprint is the same for every kind, so any difference comes from the kind alone.
        const AttachedEmitter fire(0.4f, 0.4f, c.kind, &level);
        EXPECT_FLOAT_EQ(fire.riseSpeed, c.riseSpeed) << c.kind;
        EXPECT_FLOAT_EQ(fire.swayAmplitude, c.swayAmplitude) << c.kind;
        EXPECT_FLOAT_EQ(fire.swaySpeed, c.swaySpeed) << c.kind;
        EXPECT_FLOAT_EQ(fire.startZoom, c.startZoom) << c.kind;
        EXPECT_FLOAT_EQ(fire.endZoom, c.endZoom) << c.kind;
    }
}

TEST_F(FireTest, AStoppedFireLeavesTheLevelAfterItsLastFlameAndItsCreatorDeletesIt)
{
    AttachedEmitter& fire = Fire(3, 0.07f, 0.07f);
    // At a rise speed of 0.8 a cycle takes 1.25 s, so after 2 s every flame has passed the end of
    // a cycle at least once.
    Run(2.0f, 0.05f);
    EXPECT_FLOAT_EQ(fire.brightness, 1) << "a fresh start's light stays full while it burns";
    fire.Stop();
    Frame(0.05f);
    EXPECT_EQ(fire.GetParent(), &level) << "the flames still rise";
    EXPECT_LT(fire.brightness, 1);
    // At most 1 / riseSpeed seconds.
    Run(1 / fire.riseSpeed, 0.05f);
    // Even a flame that had just started when the fire was stopped has now had the full 1.25 s to
    // finish.
    EXPECT_EQ(fire.GetParent(), nullptr);
    EXPECT_FALSE(fire.IsLinked());
    EXPECT_EQ(std::count(level.entities.begin(), level.entities.end(), &fire), 0);
    for (const EntityEmitterParticle& flame : fire.particles)
        EXPECT_FLOAT_EQ(flame.phase, 2) << "finished flames are parked";
    app.GetWidgetManager()->FlushDeferredDeletes();
    // The fire is read after the flush on purpose: had the level queued it for deletion, this
    // would touch freed memory.
    EXPECT_EQ(fire.effectKind, 3) << "the level let it go without deleting it";
}

TEST_F(FireTest, FiresLeavingInTheSameUpdateAreNeitherSkippedNorTouched)
{
    std::vector<AttachedEmitter*> stopped;
    // These four are added before the burning fire, so their removal happens ahead of it while the
    // level is walking its entities.
    for (int i = 0; i < 4; ++i)
        stopped.push_back(&Fire(5, 0.07f, 0.07f, Vector2(300 + 40 * i, 300)));
    AttachedEmitter& burning = Fire(1, 0.1f, 0.1f);
    for (AttachedEmitter* fire : stopped) {
        // From phase 0.99 a frame of 0.05 s at speed 0.8 adds 0.04 and passes 1, so all four fires
        // end in the same update.
        fire->Stop();
        for (EntityEmitterParticle& flame : fire->particles)
            flame.phase = 0.99f;
    }
    const float before = burning.clock;
    Frame(0.05f);
    for (AttachedEmitter* fire : stopped)
        EXPECT_EQ(fire->GetParent(), nullptr);
    EXPECT_EQ(burning.GetParent(), &level);
    EXPECT_GT(burning.clock, before) << "the fire after them was updated in the same frame";
}

TEST_F(FireTest, FlamesStartAtTheSourcePointOnceTheyArePlacedAgain)
{
    AttachedEmitter& torch = Fire(5, 0.07f, 0.07f, Vector2(300, 200));
    torch.sourcePoint = Vector2(320, 180);
    // Flame start points are relative to the fire's map position. Here the source is (20, -20)
    // away from it, and the glow point is added on top.
    const Vector2 source = torch.sourcePoint - torch.GetMapPosition() + torch.glowPoint;
    Frame(0.05f);
    int moved = 0;
    for (const EntityEmitterParticle& flame : torch.particles)
        moved += flame.baseX == source.x && flame.baseY == source.y ? 1 : 0;
    // One frame is too short for every flame to restart, and only a restarting flame takes up the
    // new source. PlaceParticles below moves them all at once.
    EXPECT_LT(moved, static_cast<int>(torch.particles.GetCount())) << "rising flames keep their start points";
    torch.PlaceParticles();
    for (const EntityEmitterParticle& flame : torch.particles) {
        EXPECT_FLOAT_EQ(flame.baseX, source.x);
        EXPECT_FLOAT_EQ(flame.baseY, source.y);
    }
    // On screen the flames rise from the source point, whatever the grid's origin.
    for (EntityEmitterParticle& flame : torch.particles)
        flame.phase = 0.05f;
    // The frame is tiny, so the phases stay close to the 0.05 just set and the flames are drawn
    // near their start.
    Frame(0.001f);
    const std::vector<DrawnQuad> flames = EffectsTest::Of(DrawnLevelQuads(), "Images/Particles/Fire");
    ASSERT_FALSE(flames.empty());
    for (const DrawnQuad& flame : flames) {
        // Centres are compared, so the size a flame is drawn at does not matter; sideways it may
        // stray by its sway.
        EXPECT_NEAR(flame.screen.x + flame.screen.width / 2, 320, torch.swayAmplitude + 0.5f);
        // At phase 0.05 a rise of 32 pixels has covered only 1.6, which the tolerance of 3 takes
        // in.
        EXPECT_NEAR(flame.screen.y + flame.screen.height / 2, 180 - 41, 3) << "at the torch's height";
    }
}

TEST_F(FireTest, ABuildingAndATreeFireDrawSmokeFlamesAndLightInThreeBatches)
{
    struct Case {
        int kind;
        float width, height;
        int smokeAlphaMax;
    };
    for (const Case& c : {Case{0, 2.4f, 2.4f, 85}, Case{6, 1.4f, 1.4f, 85}, Case{1, 0.1f, 0.1f, 25}}) {
        AttachedEmitter& fire = Fire(c.kind, c.width, c.height);
        Run(0.5f, 0.05f);
        const std::vector<DrawnQuad> quads = DrawnLevelQuads();
        const std::vector<DrawnQuad> flames = EffectsTest::Of(quads, "Images/Particles/Fire");
        const std::vector<DrawnQuad> smoke = EffectsTest::Of(quads, "Images/Particles/Smoke");
        const std::vector<DrawnQuad> light = EffectsTest::Of(quads, "Images/Particles/FireLight");
        int visible = 0;
        // Only flames with a phase from 0 to 1 count as drawn. Those waiting below 0 or parked at
        // 2 must add no quad.
        for (const EntityEmitterParticle& flame : fire.particles)
            visible += flame.phase >= 0 && flame.phase <= 1 ? 1 : 0;
        EXPECT_EQ(static_cast<int>(flames.size()), visible) << c.kind;
        EXPECT_EQ(smoke.size(), flames.size()) << c.kind;
        ASSERT_EQ(light.size(), 1u) << c.kind;
        for (const DrawnQuad& flame : flames)
            EXPECT_EQ(flame.blendMode, BLEND_ADDITIVE);
        for (const DrawnQuad& puff : smoke) {
            EXPECT_EQ(puff.blendMode, BLEND_ALPHA);
            EXPECT_LE(puff.color.a, c.smokeAlphaMax) << c.kind;
        }
        EXPECT_EQ(light[0].blendMode, BLEND_ADDITIVE);
        // Smoke is blended by alpha and flames additively, so drawing them in turn for each flame
        // would break the batches and raise this count.
        EXPECT_LE(DrawCalls(), 3) << "one batch each for smoke, flames and light";
        // The fire is removed so that the next round's quads come from the next fire alone. The
        // fixture deletes it later.
        level.RemoveEntity(&fire, false);
    }
}

TEST_F(FireTest, TheMenuFireDrawsTheHighlightAndTheEnemysTorchNoLight)
{
    Fire(2, 0.1f, 0.1f);
    std::vector<DrawnQuad> quads = DrawnLevelQuads();
    // Stops here if the highlight is missing, because the next checks read its first quad. Its
    // screen point is fixed and does not follow the fire's map position of (400, 300).
    ASSERT_EQ(EffectsTest::Of(quads, "Levels/menu/Background_highlight").size(), 1u);
    EXPECT_EQ(EffectsTest::Of(quads, "Levels/menu/Background_highlight")[0].screen.x, 409)
        << "its top-left at the screen point (409, 18)";
    EXPECT_EQ(EffectsTest::Of(quads, "Levels/menu/Background_highlight")[0].screen.y, 18);
    EXPECT_TRUE(EffectsTest::Of(quads, "Images/Particles/FireLight").empty());
    level.RemoveEntity(fires.back(), false);
    Fire(5, 0.07f, 0.07f);
    quads = DrawnLevelQuads();
    EXPECT_TRUE(EffectsTest::Of(quads, "Images/Particles/FireLight").empty());
    // The torch does draw its flames, so the absence of light is not just a fire that draws
    // nothing.
    EXPECT_FALSE(EffectsTest::Of(quads, "Images/Particles/Fire").empty());
}

}  // namespace

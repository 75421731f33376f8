// The three effect objects of the hidden-object scenes drawn on a test widget through the
// recording device: the camp fire's twenty flames and light, the snowfall in white that leaves
// the level's rain loop alone, and the fireflies over their rectangle; each stands still while its
// screen is paused.

#include "Game/app/ResourceCatalog.h"
#include "Game/effects/Thunderstorm.h"
#include "Game/goals/ResourceTypes.h"
#include "Game/hiddenobjects/HiddenObject.h"
#include "Game/hiddenobjects/HiddenObjectScreen.h"
#include "Game/hiddenobjects/ParticleHiddenObject.h"
#include "Game/hiddenobjects/SwarmHiddenObject.h"
#include "Game/hiddenobjects/ThunderstormHiddenObject.h"
#include "tests/Engine/runtime/graphics/CanvasTestSupport.h"
#include "tests/Game/effects/EffectsTestSupport.h"

#include <memory>
#include <vector>

namespace {

using effectstest::DrawnQuad;
using effectstest::EffectsTest;

// Puts effect objects on the inherited stage, advances frames by hand, then reads back both the
// objects' fields and the quads that were drawn. Show takes a new object over, places it at (300,
// 400) and hands back a reference for the test to work on. Timers such as dryTime are set directly
// and stepped past, so a test decides itself when the weather changes. The level and the scene's
// screen are paused separately, and the tests rely on that difference.
class SceneEffectsTest : public EffectsTest {
protected:
    SceneEffectsTest()
    {
        type.name = "CrashPlane.CampFire";
        type.defaultValues = ResourceSet(ResourceGold, 5);
        ResInGame.fire = Image("Images/Particles/Fire", 64, 32);
        ResInGame.fireLight = Image("Images/Particles/FireLight", 128, 128);
        ResInGame.snow = Image("Images/Particles/Snow", 16, 16);
        ResInGame.lightBug = Image("Images/Props/Common/LightBug", 110, 22);
        // A dark bluish light, so that snow tinted by the level would differ from the pure white
        // the snowfall test expects.
        level.ambientColor = Color32(90, 90, 160, 255);
    }

    // The stage is emptied before the members are destroyed. The objects belong to the vector
    // below, so the stage has to let go of them without deleting them.
    ~SceneEffectsTest() override { stage.RemoveAllChildren(false, false); }

    // The vector owns the object from the first statement on, so a test can pass a bare new and
    // keep just the reference, which stays valid until the fixture ends.
    template <class T>
    T& Show(T* object)
    {
        objects.emplace_back(object);
        object->SetPosition(300, 400);
        stage.AddChild(object);
        return *object;
    }

    HiddenObjectType type;
    HiddenObjectScreen screen{String("Data/HiddenObjects/CrashPlane.xml"), nullptr};
    // Declared after type and screen and therefore destroyed before them, because the objects are
    // built with pointers to both.
    std::vector<std::unique_ptr<HiddenObject>> objects;
};

TEST_F(SceneEffectsTest, TheBaseKeepsTheSceneValuesAndStandsStill)
{
    HiddenObject object(&type, &screen);
    EXPECT_EQ(object.kind, HiddenObjectBonus);
    EXPECT_EQ(object.owner, &screen);
    EXPECT_EQ(object.GetName(), String("CrashPlane.CampFire"));
    EXPECT_EQ(object.specialValues.GetAmount(ResourceGold), 5) << "the entry's defaults";
    EXPECT_EQ(object.count, 0);
    // Both pointers may be null; the name is then that of a default String.
    EXPECT_EQ(HiddenObject(nullptr, nullptr).GetName(), String());
}

TEST_F(SceneEffectsTest, TheCampFireBurnsTwentyFlamesUnderItsLight)
{
    ParticleHiddenObject& fire = Show(new ParticleHiddenObject(&type, &screen));
    ASSERT_EQ(fire.particles.GetCount(), ParticleHiddenObject::FlameCount);
    EXPECT_FLOAT_EQ(fire.brightness, 1);
    // The bounds are relative to the object's own point: 41 to either side, 70 above and 20 below.
    for (int i = 0; i < ParticleHiddenObject::FlameCount; ++i) {
        const EntityEmitterParticle& flame = fire.particles[i];
        EXPECT_GE(flame.baseX, -41);
        EXPECT_LE(flame.baseX, 41);
        EXPECT_GE(flame.baseY, -70);
        EXPECT_LE(flame.baseY, 20);
    }
    // Sixty frames of 0.05 s, enough for the fire to be well under way before its quads are
    // counted.
    Run(3.0f, 0.05f);
    const std::vector<DrawnQuad> quads = DrawnQuads();
    const std::vector<DrawnQuad> flames = EffectsTest::Of(quads, "Images/Particles/Fire");
    const std::vector<DrawnQuad> light = EffectsTest::Of(quads, "Images/Particles/FireLight");
    // The bound leaves room for up to five of the twenty flames not being drawn in the last frame.
    EXPECT_GE(flames.size(), 15u);
    for (const DrawnQuad& flame : flames) {
        EXPECT_EQ(flame.blendMode, BLEND_ADDITIVE);
        EXPECT_GT(flame.screen.width, 16) << "flames at one and a half times their cell";
    }
    ASSERT_EQ(light.size(), 1u);
    // 128 * 6.4 is 819.2 pixels. The centre is then checked against 300, the x that Show gave the
    // object.
    EXPECT_NEAR(light[0].screen.width, 128 * 6.4f, 1.5f);
    EXPECT_NEAR(light[0].screen.x + light[0].screen.width / 2, 300, 1.5f) << "centred on the object's point";
    EXPECT_EQ(fire.GetParent(), &stage) << "it never goes out";
}

// The 50 passed in is a percentage and becomes an intensity of 0.5. The test forces one shower to
// start and one to end, and watches the level's loop request across both.
TEST_F(SceneEffectsTest, TheSnowfallIsWhiteAndNeverTouchesTheLevelsRainLoop)
{
    ThunderstormHiddenObject& snow = Show(new ThunderstormHiddenObject(&type, &screen, 50));
    EXPECT_FALSE(snow.rain);
    EXPECT_FLOAT_EQ(snow.intensity, 0.5f);
    EXPECT_EQ(snow.level, &level) << "the level under the scene";
    EXPECT_EQ(snow.rect.width, 1024);
    // Its own showers, whether the level is paused or not, and none of them touches loop 12.
    level.Pause();
    // A dry spell of 0.1 s ends within the single 0.2 s frame that follows, so the shower must
    // start there although the level is paused.
    snow.showering = false;
    snow.dryTime = 0.1f;
    Frame(0.2f);
    ASSERT_TRUE(snow.showering) << "the level's pause does not hold the scene's weather";
    EXPECT_EQ(level.loopRequests[StormWeather::RainLoopSlot], 0);
    Run(1.0f, 0.05f);
    for (const DrawnQuad& flake : EffectsTest::Of(DrawnQuads(), "Images/Particles/Snow"))
        EXPECT_EQ(flake.color, Color32(255, 255, 255, 255)) << "white, not the level's light";
    // The level asks for its own loop first, so a snowfall that released the loop on ending would
    // bring the count from 1 back to 0.
    level.RequestLoopSound(StormWeather::RainLoopSlot, true);
    snow.showerTime = 0.01f;
    Frame(0.05f);
    EXPECT_FALSE(snow.showering);
    EXPECT_EQ(level.loopRequests[StormWeather::RainLoopSlot], 1) << "the level's own rain keeps its loop";
    level.Resume();
}

TEST_F(SceneEffectsTest, ScenesFirefliesWanderOverTheirRectangle)
{
    SwarmHiddenObject& flies = Show(new SwarmHiddenObject(&type, &screen, 8, 200, 100, 2, 4, 1.5f, 0.3f));
    ASSERT_EQ(flies.particles.GetCount(), 8);
    for (const SwarmParticle& p : flies.particles) {
        EXPECT_GE(p.x, 0);
        EXPECT_LT(p.x, 200);
        // With a division by 50 the slowest speed would be 0.04 instead of 2.
        EXPECT_GE(p.speed, 2) << "scene speeds are not divided by 50";
        EXPECT_LT(p.speed, 4);
    }
    const float x = flies.particles[0].x, y = flies.particles[0].y;
    Run(1.0f, 0.05f);
    // Either coordinate may change, since a fly can happen to move along one axis alone.
    EXPECT_TRUE(flies.particles[0].x != x || flies.particles[0].y != y);
    const std::vector<DrawnQuad> glows = EffectsTest::Of(DrawnQuads(), "Images/Props/Common/LightBug");
    ASSERT_EQ(glows.size(), 8u);
    EXPECT_EQ(glows[0].blendMode, BLEND_ADDITIVE);
}

TEST_F(SceneEffectsTest, EveryEffectObjectStandsStillWhileItsScreenIsPaused)
{
    ParticleHiddenObject& fire = Show(new ParticleHiddenObject(&type, &screen));
    ThunderstormHiddenObject& snow = Show(new ThunderstormHiddenObject(&type, &screen, 50));
    SwarmHiddenObject& flies = Show(new SwarmHiddenObject(&type, &screen, 4, 100, 100, 2, 4, 1, 0));
    snow.showering = true;
    // Every drop is made active, so that a drop standing still is the work of the pause and a
    // resumed one has something to do.
    for (StormDrop& drop : snow.drops)
        drop.active = true;
    screen.Pause();
    // Sampled after the pause, one moving value for each effect. All three must be unchanged after
    // twenty frames and must grow in the first frame after the resume.
    const float clock = fire.clock, drop = snow.drops[0].y, fly = flies.particles[0].phase;
    Run(1.0f, 0.05f);
    EXPECT_FLOAT_EQ(fire.clock, clock);
    EXPECT_FLOAT_EQ(snow.drops[0].y, drop);
    EXPECT_FLOAT_EQ(flies.particles[0].phase, fly);
    screen.Resume();
    Frame(0.05f);
    EXPECT_GT(fire.clock, clock);
    EXPECT_GT(snow.drops[0].y, drop);
    EXPECT_GT(flies.particles[0].phase, fly);
}

}  // namespace

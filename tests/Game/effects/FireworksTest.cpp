// The fireworks display: bursts opening at once after a reset and then every 0.2 to 1 second,
// their sparks easing out to distances spread from 20 to almost 200 pixels, the bright colours,
// and the fade over the second half of a burst's second.

#include "Game/effects/Fireworks.h"

#include "Engine/foundation/CRuntime.h"
#include "Engine/foundation/MathUtils.h"
#include "Engine/runtime/graphics/Canvas.h"
#include "tests/Game/effects/EffectsTestSupport.h"

#include <cmath>

namespace {

using effectstest::DrawnQuad;

class FireworksTest : public effectstest::EffectsTest {
protected:
    // Draws the display by hand, as it is not a widget in the tree. The canvas gathers quads into
    // batches, so it must be finished before the recorded calls are read.
    std::vector<DrawnQuad> Drawn()
    {
        device.ForgetCalls();
        Canvas& canvas = *Root().GetCanvas();
        fireworks.Draw(canvas);
        canvas.Finish();
        return RecordedQuads();
    }

    Fireworks fireworks;
};

// The two updates before the reset leave a burst and a running timer behind, which shows that
// Reset clears both. With the timer at 0, even a one-millisecond update opens a burst and draws
// the next wait.
TEST_F(FireworksTest, TheFirstUpdateAfterAResetOpensABurstAtOnce)
{
    fireworks.Update(0.01f);
    fireworks.Update(0.01f);
    fireworks.Reset();
    EXPECT_TRUE(fireworks.bursts.IsEmpty());
    EXPECT_FLOAT_EQ(fireworks.spawnTimer, 0);
    fireworks.Update(0.001f);
    ASSERT_EQ(fireworks.bursts.GetCount(), 1);
    EXPECT_GE(fireworks.spawnTimer, 0.2f);
    EXPECT_LT(fireworks.spawnTimer, 1);
    const FireworkBurst& burst = fireworks.bursts[0];
    EXPECT_EQ(burst.sparks.GetCount(), Fireworks::SparkCount);
    EXPECT_EQ(burst.sparks.GetGrowBy(), 32);
    // Bursts keep 30 pixels from the screen's edges: 1024 - 30 = 994 and 768 - 30 = 738.
    EXPECT_GE(burst.x, 30);
    EXPECT_LT(burst.x, 994);
    EXPECT_GE(burst.y, 30);
    EXPECT_LT(burst.y, 738);
}

TEST_F(FireworksTest, SparksEaseOutToDistancesSpreadFromTwentyToAlmostTwoHundred)
{
    fireworks.Update(0.001f);
    const FireworkBurst& burst = fireworks.bursts[0];
    // The 80 sparks divide the 180 pixels above 20 evenly, 2.25 apiece: spark 40 gets 20 + 90 =
    // 110 and spark 79 gets 20 + 177.75 = 197.75.
    EXPECT_FLOAT_EQ(burst.sparks[0].maxDistance, 20);
    EXPECT_FLOAT_EQ(burst.sparks[40].maxDistance, 110);
    EXPECT_FLOAT_EQ(burst.sparks[79].maxDistance, 197.75f);
    for (const FireworkSpark& spark : burst.sparks)
        EXPECT_NEAR(spark.sine * spark.sine + spark.cosine * spark.cosine, 1, 1e-5f);

    fireworks.spawnTimer = 10;  // no second burst
    const struct {
        float progress;
        // Progress times 90, cut to whole degrees: 0.25 gives 22.5 and so 22, 0.999 gives 89.91
        // and so 89.
        int degrees;
    } steps[] = {{0.25f, 22}, {0.5f, 45}, {0.999f, 89}};
    // The update that opened the burst already counts towards its progress, so the first step adds
    // 0.249 to arrive at 0.25.
    float at = 0.001f;
    for (const auto& s : steps) {
        fireworks.Update(s.progress - at);
        at = s.progress;
        float ease = 0, unused = 0;
        SinCosDeg(s.degrees, ease, unused);
        for (int i : {0, 79}) {
            const FireworkSpark& spark = burst.sparks[i];
            EXPECT_NEAR(spark.distance, spark.maxDistance * ease, 1e-3f) << s.progress;
            EXPECT_NEAR(std::hypot(spark.x - burst.x, spark.y - burst.y), spark.distance, 1e-3f);
        }
    }
    fireworks.Update(0.001f);
    EXPECT_TRUE(fireworks.bursts.IsEmpty()) << "gone when its progress reaches 1";
}

TEST_F(FireworksTest, BurstsFollowEveryFifthOfASecondToOneSecondInBrightColours)
{
    crt::srand(11);
    int opened = 0;
    float sinceLast = 0;
    for (int frame = 0; frame < 3000; ++frame) {
        const int before = fireworks.bursts.GetCount();
        const float timer = fireworks.spawnTimer;
        fireworks.Update(0.01f);
        sinceLast += 0.01f;
        // The timer is read before the update, so this foretells whether the update runs it down
        // to 0. In the other frames no burst opens.
        if (timer - 0.01f > 0)
            continue;
        ++opened;
        if (opened > 1) {
            // Openings fall on whole frames, so a gap may be off by one frame of 0.01; the extra
            // 0.001 covers rounding in the sum.
            EXPECT_GE(sinceLast, 0.2f - 0.011f);
            EXPECT_LE(sinceLast, 1 + 0.011f);
        }
        sinceLast = 0;
        // The newest burst is appended at the end of the array.
        const Color32 c = fireworks.bursts[fireworks.bursts.GetCount() - 1].color;
        for (const int channel : {c.r, c.g, c.b}) {
            EXPECT_GE(channel, 50);
            EXPECT_LE(channel, 255);
        }
        EXPECT_GE(c.r + c.g + c.b, 150);
        EXPECT_LE(fireworks.bursts.GetCount(), before + 1);
    }
    EXPECT_GT(opened, 30);
    // With at least 0.2 seconds between openings and a life of one second, 1 / 0.2 = 5 bursts can
    // overlap.
    EXPECT_LE(fireworks.bursts.GetCount(), 5) << "a burst lasts a second";
}

TEST_F(FireworksTest, BodiesThenAddedGlowsFadingInTheSecondHalf)
{
    fireworks.Update(0.001f);
    fireworks.spawnTimer = 10;
    FireworkBurst& burst = fireworks.bursts[0];
    // A known colour replaces the random one, so the faded channels can be compared exactly.
    burst.color = Color32(200, 100, 60, 255);
    fireworks.Update(0.2f);
    std::vector<DrawnQuad> quads = Drawn();
    // 80 sparks give 80 bodies followed by 80 glows, so index 80 is the first glow and belongs to
    // spark 0.
    ASSERT_EQ(quads.size(), 160u);
    EXPECT_EQ(quads[0].texture, "Images/Particles/LightFireWork");
    EXPECT_EQ(quads[0].color, burst.color);
    EXPECT_EQ(quads[0].screen.x, burst.sparks[0].x) << "top-left at the spark";
    EXPECT_EQ(quads[80].texture, "Images/Particles/LightCompleted2");
    EXPECT_EQ(quads[80].color, burst.color);
    EXPECT_EQ(quads[0].blendMode, BLEND_ALPHA);
    EXPECT_EQ(quads[80].blendMode, BLEND_ADDITIVE) << "the glows are added";

    // At 0.75, half of the fading time is left: alpha 255 x 0.5 is cut to 127, while the glow
    // halves 200, 100, 60 to 100, 50, 30 and keeps alpha 255.
    fireworks.Update(0.549f);  // progress 0.75
    quads = Drawn();
    EXPECT_EQ(quads[0].color, Color32(200, 100, 60, 127)) << "the body fades through its alpha";
    EXPECT_EQ(quads[80].color, Color32(100, 50, 30, 255)) << "the glow through its colour";
}

} // namespace

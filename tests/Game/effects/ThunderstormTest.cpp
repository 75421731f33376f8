// The rain and snow overlay on seeded random draws: the starting state, the lengths of dry
// spells and showers, the scripted shower, the pause, where and when splashes land (the level's
// "_splay" mask among them), the rain loop a storm lowers only when it raised it, the drops that
// wrap round the screen's sides, and the rain strip's cell for each slant.

#include "Game/effects/Thunderstorm.h"

#include "Engine/foundation/CRuntime.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/app/ResourceCatalog.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Engine/runtime/resources/Image.h"
#include "Game/buildings/Building.h"
#include "tests/Engine/runtime/graphics/CanvasTestSupport.h"
#include "tests/Game/effects/EffectsTestSupport.h"

#include <memory>

namespace {

using effectstest::EffectsTest;

class ThunderstormTest : public EffectsTest {
protected:
    ThunderstormTest()
    {
        // The sizes matter to the last test: 40 pixels hold five slant cells of 8, and a flake of
        // 16 drawn at half size measures 8.
        ResInGame.rainDrop = Image("Images/Particles/RainDrop", 40, 32);
        ResInGame.snow = Image("Images/Particles/Snow", 16, 16);
        ResInGame.circleRain = Image("Images/Particles/CircleRain", 32, 32);
        SndBackgroundThunder = app.GetResourceManager()->GetSound("Sounds/BackgroundThunder", 5, 1.0f);
    }

    ~ThunderstormTest() override
    {
        // The storms are owned here while the stage only holds pointers to them. This body runs
        // before the members and the base class are destroyed, so the stage has let go of each
        // storm before it is freed. A test may have removed some already, hence the parent check.
        for (const std::unique_ptr<Thunderstorm>& storm : storms)
            if (storm->GetParent())
                storm->GetParent()->RemoveChild(storm.get());
    }

    // Made for the level and attached, as the level does.
    Thunderstorm& Storm(bool rain, int percent)
    {
        // Each storm lives in its own allocation, so the returned reference stays good when the
        // vector grows, and a storm taken off the stage lives on until the fixture ends.
        storms.push_back(std::make_unique<Thunderstorm>(&level, rain, percent));
        stage.AddChild(storms.back().get());
        return *storms.back();
    }

    // A count of requests, not a switch: with another holder beside the storm it reads 2.
    int RainLoop() const { return level.loopRequests[Thunderstorm::RainLoopSlot]; }

    int ActiveSplashes(const Thunderstorm& storm) const
    {
        int count = 0;
        for (const RainSplash& splash : storm.splashes)
            count += splash.active ? 1 : 0;
        return count;
    }

    std::vector<std::unique_ptr<Thunderstorm>> storms;
};

TEST_F(ThunderstormTest, RainNeverFallsAtTheStartAndHeavySnowMay)
{
    struct Case {
        bool rain;
        int percent;
        bool mayShowerAtOnce;
    };
    // 49 and 50 stand on either side of the limit for snow. Rain stays dry at the start even at
    // 100.
    for (const Case& c : {Case{true, 100, false}, Case{false, 49, false}, Case{false, 50, true}, Case{false, 100, true}}) {
        int showering = 0;
        for (unsigned seed = 1; seed <= 40; ++seed) {
            // The opening state is drawn while the storm is constructed, so the seed must be set
            // first. Forty fixed seeds make the run repeatable, and the bounds of 5 and 35 leave
            // wide room around the expected 20.
            crt::srand(seed);
            Thunderstorm& storm = Storm(c.rain, c.percent);
            showering += storm.showering ? 1 : 0;
            EXPECT_EQ(storm.CountActiveDrops(), storm.showering ? Thunderstorm::DropCount : 0);
            EXPECT_EQ(storm.splashes.GetCount(), Thunderstorm::SplashCount);
            for (const StormDrop& drop : storm.drops) {
                ASSERT_LT(drop.y, 0) << "every drop starts above the screen";
                ASSERT_GE(drop.y, -788);
            }
            stage.RemoveChild(&storm);
        }
        if (c.mayShowerAtOnce) {
            EXPECT_GT(showering, 5) << c.percent;
            EXPECT_LT(showering, 35) << c.percent << ": about one time in two";
        } else {
            EXPECT_EQ(showering, 0) << c.rain << " " << c.percent;
        }
    }
}

TEST_F(ThunderstormTest, DrySpellsShortenWithTheRainSettingAndShowersLastFortyToSeventySeconds)
{
    struct Case {
        int percent;
        float shortest, longest;
    };
    // The bounds follow 500 / percent and 1000 / percent: 5 to 10 s at 100, 10 to 20 s at 50, 50
    // to 100 s at 10.
    for (const Case& c : {Case{100, 5, 10}, Case{50, 10, 20}, Case{10, 50, 100}}) {
        for (unsigned seed = 1; seed <= 20; ++seed) {
            crt::srand(seed);
            Thunderstorm& storm = Storm(true, c.percent);
            EXPECT_GE(storm.dryTime, c.shortest) << c.percent;
            EXPECT_LE(storm.dryTime, c.longest) << c.percent;
            EXPECT_GE(storm.showerTime, 40);
            EXPECT_LE(storm.showerTime, 70);
            stage.RemoveChild(&storm);
        }
    }
    // The cycle: the shower starts when the dry spell is over, with the rain loop, and ends
    // after its own length with the loop off; the drops then stop one by one.
    crt::srand(5);
    Thunderstorm& storm = Storm(true, 100);
    const float dry = storm.dryTime, shower = storm.showerTime;
    Run(dry - 0.1f, 0.05f);
    EXPECT_FALSE(storm.showering);
    Run(0.2f, 0.05f);
    ASSERT_TRUE(storm.showering);
    EXPECT_EQ(RainLoop(), 1);
    EXPECT_GE(storm.dryTime, 5) << "the next dry spell is drawn as the shower starts";
    EXPECT_LE(storm.dryTime, 10);
    Run(shower + 0.1f, 0.05f);
    EXPECT_FALSE(storm.showering);
    EXPECT_EQ(RainLoop(), 0);
    EXPECT_GT(storm.CountActiveDrops(), 0) << "the falling drops finish their fall";
    storm.dryTime = 1000;  // a long spell, to see them all land
    Run(10.0f, 0.05f);
    EXPECT_EQ(storm.CountActiveDrops(), 0);
    // The shortest shower, 40 s, with the longest gap, 20 s, still has room for two claps.
    const std::vector<std::string> sounds = TakeSounds();
    EXPECT_GE(std::count(sounds.begin(), sounds.end(), "sound Sounds/BackgroundThunder"), 2)
        << "thunder every 10 to 20 seconds of rain";
}

TEST_F(ThunderstormTest, AScriptedShowerStartsAndEndsAtTheNextUpdate)
{
    for (int percent : {0, 30}) {
        Thunderstorm& storm = Storm(true, percent);
        ASSERT_FALSE(storm.showering);
        storm.forced = true;
        Frame(0.01f);
        EXPECT_TRUE(storm.showering) << percent;
        EXPECT_EQ(RainLoop(), 1);
        // 100 s is beyond the longest shower of 70 s, so only the forced flag can keep it going.
        Run(100.0f, 0.1f);
        EXPECT_TRUE(storm.showering) << "it lasts while the script wants it";
        EXPECT_TRUE(TakeSounds().empty()) << "a scripted shower has no thunder";
        storm.forced = false;
        Frame(0.01f);
        EXPECT_FALSE(storm.showering) << percent;
        EXPECT_EQ(RainLoop(), 0);
        Run(10.0f, 0.05f);
        EXPECT_EQ(storm.CountActiveDrops(), 0);
        // Left out for 30, whose dry spells last at most 1000 / 30, about 33 s: a shower of its
        // own would come within the 100 s.
        if (percent == 0) {
            Run(100.0f, 0.5f);
            EXPECT_FALSE(storm.showering) << "with no rain setting it rests";
        }
        stage.RemoveChild(&storm);
    }
}

TEST_F(ThunderstormTest, WhileTheLevelIsPausedDropsFallAndTheTimersWait)
{
    Thunderstorm& storm = Storm(true, 100);
    // Forcing for one frame gets the shower going at once. The timers are then given known values;
    // the thunder timer of 12 would run out within the 30 s that follow if the pause did not hold
    // it.
    storm.forced = true;
    Frame(0.01f);
    storm.forced = false;
    storm.showerTime = 50;
    storm.thunderTimer = 12;
    level.Pause();
    const float y = storm.drops[0].y;
    Run(30.0f, 0.05f);
    EXPECT_TRUE(storm.showering);
    EXPECT_FLOAT_EQ(storm.showerTime, 50);
    EXPECT_FLOAT_EQ(storm.thunderTimer, 12);
    EXPECT_NE(storm.drops[0].y, y);
    EXPECT_GT(ActiveSplashes(storm), 0) << "splashes keep playing";
    level.Resume();
    Run(1.0f, 0.05f);
    EXPECT_LT(storm.showerTime, 50);
}

TEST_F(ThunderstormTest, SplashesLandOnlyInHeavyRainAndOnTheUpperHalfOfARoof)
{
    struct Case {
        bool rain;
        int fallingDrops;
        bool splashes;
    };
    for (const Case& c : {Case{true, 200, true}, Case{true, 151, true}, Case{true, 150, false}, Case{false, 200, false}}) {
        Thunderstorm& storm = Storm(c.rain, 0);
        for (int i = 0; i < Thunderstorm::DropCount; ++i) {
            // The number of falling drops is what the case tests, so it must hold for the whole
            // run: no drop may reach its landing height, and the long dry spell keeps a shower
            // from starting new ones. Splashes need more than 150 drops; 150 itself is not enough.
            storm.drops[i].active = i < c.fallingDrops;
            storm.drops[i].landY = 10000;  // none lands during the test
        }
        storm.showering = false;
        storm.dryTime = 1000;
        for (int i = 0; i < Thunderstorm::DropCount; ++i)
            storm.drops[i].y = -1e9f;
        Run(6.0f, 0.05f);
        EXPECT_EQ(ActiveSplashes(storm) > 0, c.splashes) << c.rain << " " << c.fallingDrops;
        stage.RemoveChild(&storm);
    }

    Building roof(1);
    roof.rect = Rect(100, 200, 80, 60);
    // Each grid cell, and the cell GetCell gives for -1, -1, names the roof, so wherever a splash
    // is placed it finds this building. Its rect spans x 100 to 180 and y 200 to 260; the upper
    // half ends at 200 + 60 / 2 = 230.
    for (int y = 0; y < level.GetGridHeight(); ++y)
        for (int x = 0; x < level.GetGridWidth(); ++x)
            level.GetCell(x, y)->building = &roof;
    level.GetCell(-1, -1)->building = &roof;
    Thunderstorm& storm = Storm(true, 0);
    storm.forced = true;
    Run(6.0f, 0.05f);
    ASSERT_GT(ActiveSplashes(storm), 0);
    for (const RainSplash& splash : storm.splashes) {
        if (!splash.active)
            continue;
        EXPECT_GE(splash.x, 100);
        EXPECT_LT(splash.x, 180);
        EXPECT_GE(splash.y, 200);
        EXPECT_LT(splash.y, 230);
        EXPECT_LE(splash.droplets.GetCount(), 3);
    }
    // The roof is a local, while the cells belong to the level and outlive it, so no cell may keep
    // the pointer.
    for (int y = 0; y < level.GetGridHeight(); ++y)
        for (int x = 0; x < level.GetGridWidth(); ++x)
            level.GetCell(x, y)->building = nullptr;
    level.GetCell(-1, -1)->building = nullptr;
}

TEST_F(ThunderstormTest, TheSplashMaskAllowsOnlyBrightBytesInsideIt)
{
    // Two rows of three pixels; the first byte of each pixel counts.
    const uint8_t pixels[24] = {50, 0, 0, 0, 49, 0, 0, 0, 255, 0, 0, 0, 0, 0, 0, 0, 200, 0, 0, 0, 51, 0, 0, 0};
    const SplashMask mask{pixels, sizeof pixels, 3};
    struct Case {
        int x, y;
        bool allowed;
    };
    // A point's byte is at (y * 3 + x) * 4. The point 0, 2 gives 24, the first index past the
    // array; -1, 0 and 0, -1 lie before it. For 1 << 30 twice the result is 2^34, which in 32 bits
    // would wrap to 0 and hit the bright byte of the first pixel.
    for (const Case& c : {Case{0, 0, true}, Case{1, 0, false}, Case{2, 0, true}, Case{0, 1, false}, Case{1, 1, true},
                          Case{2, 1, true}, Case{0, 2, false}, Case{-1, 0, false}, Case{0, -1, false},
                          Case{1 << 30, 1 << 30, false}})
        EXPECT_EQ(mask.Allows(c.x, c.y), c.allowed) << c.x << "," << c.y;
    EXPECT_TRUE(SplashMask().Allows(5000, -3)) << "no mask allows every point";
}

TEST_F(ThunderstormTest, TheLevelKeepsItsGroundsSplayPictureAsTheMask)
{
    // The left half of the picture allows splashes, the right half does not; a picture of three
    // bytes a pixel (a grey one, as decoded) is widened to the mask's four.
    for (const auto& [format, bytes] : {std::pair{PixelFormatA8R8G8B8, 4}, std::pair{PixelFormatR8G8B8, 3}}) {
        ::Image picture;
        picture.width = 1024;
        picture.height = 768;
        picture.pixelFormat = format;
        picture.pixels.SetCount(1024 * 768 * bytes);
        for (int y = 0; y < 768; ++y)
            for (int x = 0; x < 1024; ++x)
                picture.pixels[(y * 1024 + x) * bytes] = x < 512 ? 50 : 49;
        auto* splay = new Bitmap(picture, false);
        splay->SetReloadable(false);
        splay->SetName("Levels/masked/Background_splay");
        app.GetResourceManager()->AddToGroup(splay, "LVL_BACKGROUND");
        level.SetBackgroundImage("Levels/masked/Background");
        // The mask is examined after its picture has left the manager, so it must hold up without
        // it, and the name is free for the second format.
        app.GetResourceManager()->Remove(splay);
        ASSERT_FALSE(level.GetSplashMask().IsEmpty()) << bytes;
        EXPECT_EQ(level.GetSplashMask().width, 1024);
        // 3145728 bytes in both rounds, though the three-byte picture brings only 1024 * 768 * 3 =
        // 2359296.
        EXPECT_EQ(level.GetSplashMask().size, 1024u * 768 * 4);

        Thunderstorm& storm = Storm(true, 0);
        storm.forced = true;
        Run(6.0f, 0.05f);
        ASSERT_GT(ActiveSplashes(storm), 0);
        for (const RainSplash& splash : storm.splashes) {
            if (splash.active) {
                EXPECT_LT(splash.x, 512) << bytes << ": only where the picture's byte is 50 or more";
            }
        }
        stage.RemoveChild(&storm);
    }
    // The next ground without such a picture leaves no mask behind.
    level.SetBackgroundImage("Levels/plain/Background");
    EXPECT_TRUE(level.GetSplashMask().IsEmpty());
}

TEST_F(ThunderstormTest, AStormLowersTheRainLoopOnlyWhenItRaisedIt)
{
    struct Case {
        bool rain;
        int duringShower;
    };
    // Another part of the level holds one request all along.
    for (const Case& c : {Case{true, 2}, Case{false, 1}}) {
        level.RequestLoopSound(Thunderstorm::RainLoopSlot, true);
        Thunderstorm& storm = Storm(c.rain, 100);
        // Snow at 100 may begin with a shower, so the dry state is set by hand; the 0.01 s left
        // then runs out within one frame of 0.05. The end is brought about the same way.
        storm.showering = false;
        storm.dryTime = 0.01f;
        Frame(0.05f);
        ASSERT_TRUE(storm.showering);
        EXPECT_EQ(RainLoop(), c.duringShower) << c.rain;
        storm.showerTime = 0.01f;
        Frame(0.05f);
        ASSERT_FALSE(storm.showering);
        EXPECT_EQ(RainLoop(), 1) << c.rain << ": the other request stays";
        stage.RemoveChild(&storm);
        level.RequestLoopSound(Thunderstorm::RainLoopSlot, false);
    }
}

TEST_F(ThunderstormTest, ADropThatLeavesSidewaysComesBackOnTheOtherSide)
{
    Thunderstorm& storm = Storm(true, 100);
    storm.showering = true;
    struct Case {
        float x;
        int slant;
        float after;
    };
    // Slant 0 drifts left by 6 * 20 * 0.01 = 1.2 in this frame. From -25 that gives -26.2, still
    // inside the margin; from -29 it gives -30.2, and the drop reappears at 1044 exactly, with no
    // leftover carried over. Slant 2 does not drift, and slant 4 drifts right.
    for (const Case& c : {Case{-29, 0, 1044}, Case{500, 2, 500}, Case{1053, 4, -20}, Case{-25, 0, -25 - 6 * 20 * 0.01f}}) {
        StormDrop& drop = storm.drops[0];
        drop = StormDrop();
        drop.active = true;
        drop.x = c.x;
        drop.y = 100;
        drop.landY = 700;
        storm.slantIndex = c.slant;
        storm.forced = true;  // keeps the weather's timers out of the way
        Frame(0.01f);
        EXPECT_NEAR(drop.x, c.after, 1e-3) << c.x;
    }
}

TEST_F(ThunderstormTest, TheRainStripCellFollowsTheSlantAndSnowIsDrawnWhole)
{
    Thunderstorm& storm = Storm(true, 100);
    for (StormDrop& drop : storm.drops)
        drop.active = false;
    storm.drops[0] = StormDrop{300, 200, 0, 700, 0, true};
    for (int slant = 0; slant < 5; ++slant) {
        storm.slantIndex = slant;
        // Forgets the draws of the previous slant, which would raise the count. No frame runs
        // between the draws, so the drop stays at x 300.
        device.ForgetCalls();
        Root().DrawAll();
        int drawn = 0;
        for (const graphicstest::RecordingGraphics::Call* call : device.Draws()) {
            if (graphicstest::NameOf(call->texture0) != "Images/Particles/RainDrop")
                continue;
            for (const QuadRecord& quad : call->quads) {
                ++drawn;
                // The strip runs opposite to the slant: slant 0 reads from texel 4 * 8 = 32, slant
                // 4 from 0.
                EXPECT_FLOAT_EQ(quad.texels[0].x, static_cast<float>((4 - slant) * 8)) << slant;
                EXPECT_FLOAT_EQ(quad.corners[0].x, 300);
            }
        }
        EXPECT_EQ(drawn, 1);
    }
    stage.RemoveChild(&storm);
    Thunderstorm& snow = Storm(false, 100);
    for (StormDrop& drop : snow.drops)
        drop.active = false;
    snow.drops[0] = StormDrop{300, 200, 0.5f, 700, 0, true};
    const std::vector<effectstest::DrawnQuad> flakes = Of(DrawnQuads(), "Images/Particles/Snow");
    ASSERT_EQ(flakes.size(), 1u);
    EXPECT_FLOAT_EQ(flakes[0].screen.width, 8) << "a far flake is drawn at half size";
}

} // namespace

// The global map's ambient sprites: the kind a name gives, the flying fish's turn back toward
// its spawn area, the fog's dissolve, the wrap at the map's ends, the animated kinds' frames and
// mirroring, a move sequence that cannot animate, and the pulsing sun beam.

#include "Game/effects/decor/AmbientSprite.h"
#include "tests/Engine/runtime/graphics/CanvasTestSupport.h"
#include "tests/Game/effects/EffectsTestSupport.h"

#include "Engine/runtime/resources/Animation.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/app/Balance.h"
#include "Game/app/ResourceCatalog.h"

#include <string>

namespace {

// Steps ambient map sprites through short frames on a test stage and checks their members and the
// quads they draw. A test makes its sprites through Make, which ties them to one shared host for
// scroll and map width, so changing the host affects them together. Many tests then overwrite x,
// delay or animationProgress to put a sprite just before the event they want, advance with Frame
// or Run, and read the result. The fixture owns the sprites and bitmaps; the stage and the
// resource tables hold plain pointers to them.
class MapHost : public AmbientSpriteHost {
public:
    float GetScrollX() const override { return scroll; }
    float GetMapWidth() const override { return width; }
    float scroll = 0;
    float width = 3000;
};

class AmbientSpriteTest : public effectstest::EffectsTest {
protected:
    AmbientSpriteTest()
    {
        // The base path has to be in place before LoadCommonResources below, which is handed the
        // same manager.
        app.GetResourceManager()->SetBasePath((std::string(ZV_SAMPLE_DATA_DIR) + "/").c_str());
        for (int i = 0; i < 3; ++i) {
            const std::string n = std::to_string(i + 1);
            fog[i] = graphicstest::MakeBitmap(("Images/Interface/GlobalMap/FogWar_0" + n).c_str(), 200, 150);
            cloud[i] = graphicstest::MakeBitmap(("Images/Props/Common/Cloud_0" + n).c_str(), 256, 128);
            // The table gets a raw pointer only. The fog and cloud arrays own the bitmaps, so they
            // must outlive any sprite that draws them.
            ResGlobalMapScreen.fogWar[i] = fog[i].get();
            ResInGame.clouds[i] = cloud[i].get();
        }
        LoadCommonResources(app.GetResourceManager());
    }

    // Made, hosted and attached on the stage.
    AmbientSprite& Make(const char* name, IntPoint at = IntPoint(400, 300), float speed = 0, Rect spawn = Rect())
    {
        // The vector holds pointers, so the reference Make returns stays valid when later calls
        // make the vector grow.
        sprites.push_back(std::make_unique<AmbientSprite>(name, at, speed, spawn, 0.0f, 1.0f));
        AmbientSprite& sprite = *sprites.back();
        // The host goes in before AddChild because attaching already runs sprite logic: a sprite
        // of unknown kind removes itself there.
        sprite.host = &host;
        stage.AddChild(&sprite);
        return sprite;
    }

    // Members are destroyed in reverse order, so the sprites go before the bitmaps and the host
    // they point to.
    MapHost host;
    std::unique_ptr<Bitmap> fog[3];
    std::unique_ptr<Bitmap> cloud[3];
    // After the stage's children are gone.
    std::vector<std::unique_ptr<AmbientSprite>> sprites;
};

TEST_F(AmbientSpriteTest, ANameGivesTheKindExactlyAndAnUnknownOneLeavesItsParentWhenAttached)
{
    const struct {
        const char* name;
        int kind;
    } cases[] = {{"Seagull", SpriteSeagull}, {"FlyingFish", SpriteFlyingFish}, {"Cloud", SpriteCloud},
                 {"Tree", SpriteTree},       {"Waterfall", SpriteWaterfall},   {"FogWar", SpriteFogWar},
                 {"SunBeam", SpriteSunBeam}, {"CoastWave", SpriteCoastWave},   {"seagull", SpriteUnknown},
                 {"Kraken", SpriteUnknown},  {"", SpriteUnknown}};
    for (const auto& c : cases)
        EXPECT_EQ(AmbientSprite::KindOfName(c.name), c.kind) << c.name;
    AmbientSprite& unknown = Make("Kraken");
    EXPECT_TRUE(unknown.discard);
    EXPECT_EQ(unknown.GetParent(), nullptr);
    EXPECT_TRUE(DrawnQuads().empty());
    // Only its owner deletes it: nothing is handed to the deferred deletion.
    Root().FlushDeferredDeletes();
    // Freeing the sprite after the flush would be a second deletion if the sprite had also been
    // queued there.
    sprites.clear();
}

TEST_F(AmbientSpriteTest, AFlyingFishLeftOfItsSpawnAreaTurnsBackAfterItsNextJump)
{
    AmbientSprite& fish = Make("FlyingFish", IntPoint(500, 600), 40, Rect(0, 0, 200, 50));
    ASSERT_NE(fish.moveSequence, nullptr);
    EXPECT_EQ(fish.speed, -40) << "a fish swims against its speed";
    fish.reversed = false;
    fish.x = fish.bounds.x - 5;
    // So little of the jump is left that one frame of 0.05 s ends it, which is the moment the
    // direction is decided.
    fish.animationProgress = 0.999f;
    Frame(0.05f);
    EXPECT_TRUE(fish.reversed) << "past the left edge, the jump that ends turns it";
    // The new wait is at least 2 s, and the same frame may already have taken its 0.05 s off,
    // hence the lower bound of 1.95.
    EXPECT_GE(fish.delay, 2 - 0.05f);
    EXPECT_LT(fish.delay, 4);
    EXPECT_EQ(fish.animationProgress, 0) << "it waits under water";
    EXPECT_TRUE(DrawnQuads().empty());
    const float x = fish.x;
    Frame(0.1f);
    // The fish moves although at least 1.85 s of its wait remain: waiting stops the jump and the
    // drawing, not the swimming.
    EXPECT_GT(fish.x, x) << "now back toward its area";
    // Inside its area a jump's end keeps the direction.
    fish.x = fish.bounds.x + 10;
    // The wait left over from the first jump is cleared so that this jump can end within a single
    // frame.
    fish.delay = 0;
    fish.animationProgress = 0.999f;
    Frame(0.05f);
    EXPECT_TRUE(fish.reversed);
}

TEST_F(AmbientSpriteTest, DissolvingFogSlidesFadesAndIsGoneAfterTwoAndAHalfSeconds)
{
    AmbientSprite& patch = Make("FogWar", IntPoint(600, 200));
    ASSERT_NE(patch.image, nullptr);
    const std::string name = "Images/Interface/GlobalMap/FogWar_0";
    // Matches by prefix, since a patch may use any of the three numbered fog bitmaps.
    const auto fogQuads = [&] {
        std::vector<effectstest::DrawnQuad> found;
        for (const effectstest::DrawnQuad& q : DrawnQuads())
            if (q.texture.rfind(name, 0) == 0)
                found.push_back(q);
        return found;
    };
    // Idle fog stands its drift times 83 pixels aside, wavering by at most 13.5 pixels.
    std::vector<effectstest::DrawnQuad> idle = fogQuads();
    ASSERT_EQ(idle.size(), 1u);
    EXPECT_NEAR(idle[0].screen.x, 600 + patch.drift * 50 * (1 + 1 / 1.5f), 14);
    EXPECT_EQ(idle[0].color.a, 255);
    patch.StartDissolving();
    EXPECT_FLOAT_EQ(patch.fogTimer, 0.001f);
    // The expected values follow a share of (2.5 - t) / 1.5. At t = 1.75 it is 0.5, giving an
    // offset of drift x 25 and an alpha of 255 x 0.5 = 127. At t = 0 it is 1.67, which is the idle
    // offset of 83 pixels, with alpha held at 255.
    Run(1.75f, 0.05f);
    std::vector<effectstest::DrawnQuad> fading = fogQuads();
    ASSERT_EQ(fading.size(), 1u);
    EXPECT_NEAR(fading[0].color.a, 127, 12) << "half way through its fade";
    EXPECT_NEAR(fading[0].screen.x, 600 + patch.drift * 25, 14);
    // The total is now 2.55 s, just past the end of the dissolve.
    Run(0.8f, 0.05f);
    EXPECT_TRUE(patch.IsGoneFog());
    EXPECT_TRUE(fogQuads().empty());
    // Gone fog is never started again, nor is fog already dissolving restarted.
    patch.StartDissolving();
    Run(5, 0.1f);
    EXPECT_TRUE(fogQuads().empty());
    AmbientSprite& other = Make("FogWar", IntPoint(100, 100));
    other.StartDissolving();
    Run(1, 0.1f);
    other.StartDissolving();
    // A restart would have put the timer back to 0.001, so a value above 1 shows that the second
    // call was ignored.
    EXPECT_GT(other.fogTimer, 1);
}

TEST_F(AmbientSpriteTest, SpritesWrapAtTheMapsEndsAndACloudComesBackFarLeft)
{
    AmbientSprite& cloudSprite = Make("Cloud", IntPoint(0, 100), 30);
    EXPECT_LT(cloudSprite.x, -100) << "a cloud starts left of the map";
    EXPECT_GE(cloudSprite.x, -900);
    // The return point is checked as a range, not a fixed value, so the crossing is repeated to
    // sample it.
    for (int i = 0; i < 20; ++i) {
        cloudSprite.x = host.width + 1;
        Frame(0.01f);
        EXPECT_LT(cloudSprite.x, -100);
        EXPECT_GE(cloudSprite.x, -900);
    }
    AmbientSprite& gull = Make("Seagull", IntPoint(0, 100), 50);
    gull.delay = 0;
    DrawnQuads();  // the drawn frame's width becomes the wrap margin
    const float margin = gull.wrapMargin;
    EXPECT_GT(margin, 0);
    gull.reversed = false;
    gull.x = host.width + margin + 1;
    // At speed 50 this frame moves the gull only 0.05 pixels, so the wrapped position can be
    // checked to within 0.1.
    Frame(0.001f);
    EXPECT_NEAR(gull.x, -margin, 0.1f);
    gull.reversed = true;
    gull.x = -margin - 1;
    Frame(0.001f);
    EXPECT_NEAR(gull.x, host.width + margin, 0.1f);
    // The patch stands 2000 pixels beyond the map's right end, where another kind would be
    // wrapped.
    AmbientSprite& patch = Make("FogWar", IntPoint(5000, 100));
    Frame(0.01f);
    EXPECT_EQ(patch.x, 5000) << "fog never wraps";
}

TEST_F(AmbientSpriteTest, ASeagullDrawsItsShadowBelowItAndIsMirroredUnlessReversed)
{
    AmbientSprite& gull = Make("Seagull", IntPoint(800, 200), 40);
    ASSERT_NE(gull.shadowSequence, nullptr);
    gull.delay = 0;
    gull.animationProgress = 0;
    // A non-zero scroll shows that it is subtracted when drawing: the gull at 800 appears at 500
    // on screen.
    host.scroll = 300;
    for (const bool reversed : {false, true}) {
        gull.reversed = reversed;
        // Only the gull draws on the stage.
        const std::vector<effectstest::DrawnQuad> quads = DrawnQuads();
        ASSERT_EQ(quads.size(), 2u) << "the shadow, then the bird";
        const AnimationFrame& frame = gull.moveSequence->frames[0];
        // Mirroring flips the frame about the sprite's x. With x at 500 on screen, an offset of 10
        // and a width of 40, the reversed gull starts at 510 and the mirrored one at 500 - 10 - 40
        // = 450.
        const float left = reversed ? gull.x - 300 + frame.offset.x : gull.x - 300 - frame.offset.x - frame.rectangle.width;
        EXPECT_NEAR(quads[1].screen.x, left, 0.5f) << reversed;
        EXPECT_NEAR(quads[0].screen.y - quads[1].screen.y, 150, 0.5f);
    }
}

TEST_F(AmbientSpriteTest, AMoveSequenceWithoutFramesOrPaceNeitherAnimatesNorDraws)
{
    // The two sequences fail in different ways: one has no frame to show, the other has four
    // frames but a pace of zero.
    AnimationSequence empty;
    empty.frames.Clear();
    AnimationSequence still;
    still.fps = 0;
    still.frames.SetCount(4);
    for (AnimationSequence* sequence : {&empty, &still}) {
        AmbientSprite& gull = Make("Seagull", IntPoint(300, 200), 40);
        gull.moveSequence = sequence;
        // Without a shadow, any quad that appears must come from the move sequence.
        gull.shadowSequence = nullptr;
        gull.delay = 0;
        gull.animationProgress = 0.5f;
        Frame(0.1f);
        EXPECT_EQ(gull.animationProgress, 0.5f);
        EXPECT_TRUE(DrawnQuads().empty());
        // Each gull leaves the stage before the next is made, so the quad check sees one gull
        // only. It also ends drawing from sequences that live no longer than this test body.
        stage.RemoveChild(&gull);
    }
}

TEST_F(AmbientSpriteTest, ASunBeamPulsesBetweenItsLeastBrightnessAndFullAdditively)
{
    AmbientSprite& beam = Make("SunBeam", IntPoint(400, 100), 99);
    ASSERT_NE(beam.image, nullptr);
    // The speed of 99 passed in is dropped, so a beam stays where it is placed.
    EXPECT_EQ(beam.speed, 0);
    EXPECT_GE(beam.minBrightness, Balance::SunBeamMinAlpha.min);
    EXPECT_LE(beam.minBrightness, Balance::SunBeamMinAlpha.max);
    int least = 255, most = 0;
    // Sixty frames of 0.05 s cover 3 s, long enough for the brightness to swing by more than 20
    // levels.
    for (int i = 0; i < 60; ++i) {
        Frame(0.05f);
        const std::vector<effectstest::DrawnQuad> quads = Of(DrawnQuads(), "Images/Props/Common/SunRay_01");
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_EQ(quads[0].blendMode, 2);
        EXPECT_EQ(quads[0].color.r, quads[0].color.g);
        least = std::min<int>(least, quads[0].color.r);
        most = std::max<int>(most, quads[0].color.r);
    }
    // The slack of 1 allows for the fraction lost when a brightness becomes a whole colour value.
    EXPECT_GE(least, static_cast<int>(beam.minBrightness) - 1);
    EXPECT_GT(most, least + 20) << "it pulses";
}

} // namespace

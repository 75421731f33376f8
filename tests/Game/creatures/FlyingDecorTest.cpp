// Birds and clouds: the variant a definition's name gives, where a leg starts and ends, the
// mirrored birds, the calls that never sound while hidden, the draw layers, the drawing of a
// bird's shadow and a cloud, and the record with its damaged forms.

#include "Engine/foundation/Exception.h"
#include "Engine/foundation/GameStateDump.h"
#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Engine/runtime/resources/Image.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/app/Balance.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/creatures/FlyingDecor.h"
#include "Game/effects/decor/DecorDefinition.h"
#include "tests/Engine/runtime/graphics/RecordingGraphics.h"
#include "tests/Game/app/BalanceTestSupport.h"
#include "tests/Game/creatures/CreatureTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

namespace {

// Builds a flying decor definition whose name alone decides what the decor becomes. The default
// speed range of 60 to 90 is the one the bird test checks its legs against; equal bounds fix the
// speed exactly.
DecorDefinition Definition(const char* name, float speedMin = 60, float speedMax = 90)
{
    DecorDefinition d;
    d.name = name;
    d.flying = true;
    d.speed = FloatRange(speedMin, speedMax);
    return d;
}

class FlyingDecorTest : public creaturetest::CreatureLevelTest {
protected:
    // The balance values are global and a test below changes one of them, so they are reset both
    // before and after each test. The seagull sound is a global pointer too, and is filled here
    // because the recorded line that Calls() looks for carries this name.
    FlyingDecorTest()
    {
        ResetBalance();
        app.UseAudio(&audio);
        SndBackgroundSeagull = app.GetResourceManager()->GetSound("Sounds/BackgroundSeagull", 5, 1.0f);
    }
    // Runs before the members and the base fixture are destroyed, so the level is still there to
    // unregister from. Decors that have no level any more are passed over. The recorder is
    // detached from the app before it dies as a member.
    ~FlyingDecorTest() override
    {
        for (auto& decor : decors)
            if (decor->level)
                decor->Unregister();
        SndBackgroundSeagull = nullptr;
        app.UseAudio(nullptr);
        ResetBalance();
    }
    // Registers a decor in the test level and keeps it until the fixture ends. Scale and level are
    // set before Register(). A width of 0 leaves the decor the size it gives itself, which the
    // cloud drawing test relies on; any other width comes with a height of 100. The returned
    // reference survives later calls, since the vector holds pointers and not the decors
    // themselves.
    FlyingDecor& Make(const DecorDefinition& definition, float width = 0, float scale = 1)
    {
        decors.push_back(std::make_unique<FlyingDecor>(&definition));
        FlyingDecor& decor = *decors.back();
        decor.scale = scale;
        decor.level = &level;
        decor.Register();
        if (width > 0)
            decor.SetSize(width, 100);
        return decor;
    }
    // Runs the hidden stay before the next leg out at once.
    static void EndTheHiddenStay(FlyingDecor& decor)
    {
        // Step 1 is the hidden wait. Cut to 0.001 s, it ends within a single update of 0.01 s, and
        // that same update also runs the choice of the next leg, so callers find the walk on top
        // afterwards. A failing ASSERT leaves only this helper, not the calling test.
        ASSERT_EQ(decor.GetCurrentAction().stepCode, 1);
        decor.GetCurrentAction().duration = 0.001f;
        decor.OnUpdate(0.01f);
    }
    int Calls() const
    {
        // Counts over the whole recording, which is not cleared between checks, so a test with
        // several decors must compare with an earlier count.
        int calls = 0;
        for (const std::string& line : audio.played)
            calls += line == "sound Sounds/BackgroundSeagull";
        return calls;
    }

    gametest::RecordingAudio audio;
    // Declared after the recorder, so the decors are destroyed before it.
    std::vector<std::unique_ptr<FlyingDecor>> decors;
};

TEST(FlyingDecorVariants, TheNameTellsABirdACloudAndASplayCloud)
{
    const struct {
        const char* name;
        // 0 is a bird, 2 a cloud and 3 a splay cloud. A name with "CloudSplay" also contains
        // "Cloud", so the longer word has to win. The match minds upper and lower case, and
        // whatever matches neither word falls back to 0, as the lower-case "cloud" shows.
        int variant;
    } cases[] = {
        {"Common.Effect.CloudSplay", 3}, {"Levels.01.CloudSplay.Big", 3}, {"Common.Effect.Cloud", 2},
        {"Common.Effect.Cloud.Small", 2}, {"Common.Effect.cloud", 0},     {"Common.Animals.Seagull", 0},
    };
    for (const auto& c : cases) {
        const DecorDefinition definition = Definition(c.name);
        // No level is needed here: the variant and the flags are settled by the constructor.
        FlyingDecor decor(&definition);
        EXPECT_EQ(decor.variant, c.variant) << c.name;
        EXPECT_EQ(decor.kind, EntityDecor);
        EXPECT_FALSE(decor.selectable);
        EXPECT_FALSE(decor.receivesMouse);
        EXPECT_FALSE(decor.CanBeDragged());
    }
}

TEST_F(FlyingDecorTest, ACloudCrossesFromBeyondTheLeftToBeyondTheRightAtItsHeight)
{
    const DecorDefinition definition = Definition("Common.Effect.Cloud", 10, 10);
    FlyingDecor& cloud = Make(definition, 300, 2);
    // The home point's height is the middle of the range for each leg; its x of 0 plays no part in
    // the start and end checked below.
    cloud.homePoint = Vector2(0, 600);
    const float w = level.GetWidth();
    for (int leg = 0; leg < 8; ++leg) {
        // Start() is called only once. The later legs must come from the decor's own steps.
        if (leg == 0)
            cloud.Start();
        EndTheHiddenStay(cloud);
        ASSERT_EQ(cloud.GetCurrentAction().stepCode, 4);
        // The distance beyond the edge is the scaled width plus a margin: 300 * 2 + 20 = 620. The
        // position gets half a pixel of tolerance, while the target of the walk is compared
        // exactly.
        EXPECT_NEAR(cloud.GetMapPosition().x, -620, 0.5f);
        EXPECT_EQ(cloud.GetCurrentAction().point.x, w + 620);
        EXPECT_FALSE(cloud.fromRight) << "clouds drift from the left";
        EXPECT_FALSE(cloud.mirrored);
        EXPECT_EQ(cloud.moveSpeed, 10);
        EXPECT_GE(cloud.cloudIndex, 0);
        EXPECT_LE(cloud.cloudIndex, 2);
        // The start lies within 50 of the home height of 600, again with half a pixel to spare,
        // and the end within 100 of it, so a leg may climb or sink a little.
        EXPECT_GE(cloud.GetMapPosition().y, 549.5f);
        EXPECT_LE(cloud.GetMapPosition().y, 650.5f);
        EXPECT_GE(cloud.GetCurrentAction().point.y, 500);
        EXPECT_LE(cloud.GetCurrentAction().point.y, 700);
        // Under the walk: the hidden stay, then the step that chooses the next leg.
        ASSERT_EQ(cloud.actions.GetCount(), 4);
        // The actions form a stack with the running one at the end. Index 3 is the walk; when it
        // is done, the wait at 2 runs, and then the step at 1 picks a new leg.
        EXPECT_EQ(cloud.actions[2].stepCode, 1);
        EXPECT_EQ(cloud.actions[1].stepCode, FlyingDecor::NextLeg);
        // Putting the cloud on its target ends the walk at the next update; at 10 pixels a second
        // the crossing would take far too many.
        cloud.SetMapPosition(cloud.GetCurrentAction().point);
        cloud.OnUpdate(0.01f);
        EXPECT_FALSE(cloud.visible) << "hidden between legs";
    }
}

TEST_F(FlyingDecorTest, ASplayCloudEndsItsLeg450PixelsHigher)
{
    const DecorDefinition definition = Definition("Common.Effect.CloudSplay");
    FlyingDecor& splay = Make(definition, 100);
    splay.homePoint = Vector2(0, 600);
    splay.Start();
    // Heights are drawn at random, so the range is checked over many legs. With the home at 600,
    // the middle of the end heights is 600 - 450 = 150, and the usual 100 either way gives 50 to
    // 250.
    for (int leg = 0; leg < 20; ++leg) {
        EndTheHiddenStay(splay);
        const float endY = splay.GetCurrentAction().point.y;
        EXPECT_GE(endY, 50);
        EXPECT_LE(endY, 250);
        splay.SetMapPosition(splay.GetCurrentAction().point);
        splay.OnUpdate(0.01f);
    }
}

TEST_F(FlyingDecorTest, ABirdFromTheLeftIsMirroredAndOneFromTheRightIsNot)
{
    const DecorDefinition definition = Definition("Common.Animals.Seagull");
    FlyingDecor& bird = Make(definition, 64);
    bird.Start();
    bool seen[2] = {false, false};
    // The side is chosen anew for each leg, and forty legs are enough for both sides to turn up in
    // practice.
    for (int leg = 0; leg < 40; ++leg) {
        EndTheHiddenStay(bird);
        // The flag serves as the index: slot 0 for a leg from the left, slot 1 for one from the
        // right.
        seen[bird.fromRight] = true;
        EXPECT_EQ(bird.mirrored, !bird.fromRight);
        EXPECT_NEAR(bird.GetMapPosition().x, bird.OffMapX(bird.fromRight), 0.5f);
        EXPECT_EQ(bird.GetCurrentAction().point.x, bird.OffMapX(!bird.fromRight));
        // A bird's start height lies between 100 and 570 although this test sets no home point,
        // and its leg rises or falls by at most 170. The extra half pixel is tolerance for the
        // position.
        EXPECT_GE(bird.GetMapPosition().y, 99.5f);
        EXPECT_LE(bird.GetMapPosition().y, 570.5f);
        EXPECT_LE(std::fabs(bird.GetCurrentAction().point.y - bird.GetMapPosition().y), 170.5f);
        EXPECT_GE(bird.moveSpeed, 60);
        EXPECT_LE(bird.moveSpeed, 90);
        bird.SetMapPosition(bird.GetCurrentAction().point);
        bird.OnUpdate(0.01f);
    }
    EXPECT_TRUE(seen[0] && seen[1]);
    // At scale 1 the width of 64 plus the margin of 20 gives -84 on the left.
    EXPECT_NEAR(bird.OffMapX(false), -(64 + 20), 0.01f);
}

TEST_F(FlyingDecorTest, ABirdCallsEverySevenToTwelveSecondsOnlyWhileItFlies)
{
    // A range with equal ends makes the hidden stay exactly 30 seconds, so that the updates below
    // can be counted against it.
    Balance::NextBirdTime = FloatRange(30, 30);
    // At 1 pixel a second the bird is still on its first crossing when the test ends.
    const DecorDefinition definition = Definition("Common.Animals.Seagull", 1, 1);
    FlyingDecor& bird = Make(definition, 64);
    EXPECT_GE(bird.shadowDistance, 120);
    EXPECT_LE(bird.shadowDistance, 150);
    // Half a second would run out almost at once if the timer counted during the wait, so an
    // unchanged value proves that it stands still.
    bird.soundTimer = 0.5f;
    bird.Start();
    // 290 updates of 0.1 s make 29 seconds, one short of the end of the stay.
    for (int i = 0; i < 290; ++i)
        bird.OnUpdate(0.1f);
    EXPECT_FALSE(bird.visible);
    EXPECT_EQ(bird.soundTimer, 0.5f) << "no countdown while hidden";
    EXPECT_EQ(Calls(), 0);
    // Two more seconds bring the total to 31, so the bird has been in sight for about one.
    for (int i = 0; i < 20; ++i)
        bird.OnUpdate(0.1f);
    ASSERT_EQ(bird.GetCurrentAction().stepCode, 4) << "crossing at 1 px a second";
    EXPECT_TRUE(bird.visible);
    // The timer was set to between 7 and 12 when the bird showed and has run for about a second
    // since, which is why the lower bound is below 7.
    EXPECT_GE(bird.soundTimer, 5);
    EXPECT_LE(bird.soundTimer, 12) << "set afresh when it showed";
    // After 13 more seconds the bird has flown for about 14. The first call comes after 12 seconds
    // at the latest, and a third could not come before 3 * 7 = 21, so one or two are heard.
    for (int i = 0; i < 130; ++i)
        bird.OnUpdate(0.1f);
    EXPECT_GE(Calls(), 1);
    EXPECT_LE(Calls(), 2);

    // A cloud never calls.
    const DecorDefinition cloudDefinition = Definition("Common.Effect.Cloud", 1, 1);
    FlyingDecor& cloud = Make(cloudDefinition, 100);
    cloud.Start();
    // The bird's calls are in the same recording, so the cloud is measured against the count so
    // far.
    const int before = Calls();
    for (int i = 0; i < 1000; ++i)
        cloud.OnUpdate(0.1f);
    EXPECT_EQ(Calls(), before);
}

TEST_F(FlyingDecorTest, BirdsAndSplayCloudsSortAtTheirCellCloudsInFrontOfTheirLayer)
{
    const DecorDefinition bird = Definition("Common.Animals.Seagull"), cloud = Definition("Common.Effect.Cloud"),
                          splay = Definition("Common.Effect.CloudSplay");
    const Vector2 at = At(7.5f, 9.25f);
    FlyingDecor& b = Make(bird);
    FlyingDecor& c = Make(cloud);
    FlyingDecor& s = Make(splay);
    // The placement follows from the map position, so it is read only after the decors are moved.
    // All three share one point, and any difference below comes from the variant.
    for (FlyingDecor* decor : {&b, &c, &s})
        decor->SetMapPosition(at);
    EXPECT_EQ(b.layer, 1);
    EXPECT_NEAR(b.placementX, 7.5f, 0.01f);
    EXPECT_NEAR(b.placementY, 9.25f, 0.01f);
    EXPECT_EQ(s.layer, -2);
    EXPECT_NEAR(s.placementX, 7.5f, 0.01f);
    EXPECT_EQ(c.layer, 1);
    // A cloud takes the grid's full width and height as its place instead of its own cell, which
    // puts it in front within its layer wherever it drifts.
    EXPECT_EQ(c.placementX, static_cast<float>(level.GetGridWidth()));
    EXPECT_EQ(c.placementY, static_cast<float>(level.GetGridHeight()));
    EXPECT_EQ(b.placementWidth, 0);
}

// The drawing through the recording device.
class FlyingDecorDrawing : public FlyingDecorTest {
protected:
    // Sets up the recording device and gives all clip frames one 80 by 40 texture, so that the
    // drawing has something to put into its quads. The image needs 80 * 40 * 4 bytes, four for
    // each pixel.
    FlyingDecorDrawing()
    {
        app.UseGraphics(&device);
        Image image;
        image.width = 80;
        image.height = 40;
        image.pixelFormat = PixelFormatA8R8G8B8;
        image.pixels.SetCount(80 * 40 * 4);
        texture = std::make_unique<Bitmap>(image, false);
        for (auto* clip : {move.get(), shadow.get()})
            for (AnimationFrame& frame : clip->frames)
                frame.texture = texture.get();
    }
    // The app must let go of the device before the device is destroyed as a member.
    ~FlyingDecorDrawing() override { app.UseGraphics(nullptr); }

    struct Quad {
        Rect box;
        Color32 color;
        bool flipped;
    };
    // Draws one decor in a frame of its own and returns its quads in drawing order. Earlier calls
    // are forgotten first, and the canvas is finished before the device is read, so the result
    // holds this decor and nothing else.
    std::vector<Quad> Draw(FlyingDecor& decor)
    {
        device.ForgetCalls();
        device.BeginFrame();
        decor.DrawBody(canvas);
        canvas.Finish();
        std::vector<Quad> quads;
        for (const auto* call : device.Draws())
            for (const QuadRecord& q : call->quads) {
                // Corners 0 and 2 lie opposite each other. Taking the smaller coordinate and the
                // absolute difference gives the same box whichever of the two comes first.
                const float left = std::min(q.corners[0].x, q.corners[2].x);
                const float top = std::min(q.corners[0].y, q.corners[2].y);
                // A quad counts as flipped when its first corner reads the texture further right
                // than the opposite one.
                quads.push_back({Rect(left, top, std::fabs(q.corners[2].x - q.corners[0].x),
                                      std::fabs(q.corners[2].y - q.corners[0].y)),
                                 q.color, q.texels[0].x > q.texels[2].x});
            }
        return quads;
    }

    graphicstest::RecordingGraphics device{&app};
    Canvas canvas{&app};
    std::unique_ptr<Bitmap> texture;
    // Two frames at 10 a second, each 30 by 20. Both clips are declared after the texture their
    // frames point to, so they go before it.
    std::unique_ptr<AnimationSequence> move = creaturetest::MakeClip(2, 10, 30, 20);
    std::unique_ptr<AnimationSequence> shadow = creaturetest::MakeClip(2, 10, 30, 20);
};

TEST_F(FlyingDecorDrawing, ABirdDrawsItsShadowBelowItInTheAmbientColour)
{
    const DecorDefinition definition = Definition("Common.Animals.Seagull");
    FlyingDecor& bird = Make(definition);
    bird.moveAnimation = move.get();
    bird.shadowAnimation = shadow.get();
    bird.shadowDistance = 130;
    bird.animTime = 0;
    // An advance by no time picks the frame for time 0 without moving the clip on.
    bird.AdvanceAnimation(0);
    // Three different channel values, so that a swapped channel would show in the shadow's colour.
    level.ambientColor = Color32(200, 180, 160, 255);

    for (bool mirrored : {false, true}) {
        bird.mirrored = mirrored;
        const std::vector<Quad> quads = Draw(bird);
        ASSERT_EQ(quads.size(), 2u) << "the body, then its shadow";
        EXPECT_EQ(quads[1].box.y - quads[0].box.y, 130);
        EXPECT_EQ(quads[1].box.x, quads[0].box.x);
        EXPECT_EQ(quads[1].box.width, 30);
        EXPECT_EQ(quads[1].color.r, 200);
        EXPECT_EQ(quads[1].color.g, 180);
        EXPECT_EQ(quads[1].color.b, 160);
        EXPECT_EQ(quads[1].flipped, mirrored);
        EXPECT_EQ(quads[0].flipped, mirrored);
    }
    bird.shadowAnimation = nullptr;
    EXPECT_EQ(Draw(bird).size(), 1u) << "no shadow sequence, no shadow";
    auto empty = creaturetest::MakeClip(0, 10);
    bird.shadowAnimation = empty.get();
    EXPECT_EQ(Draw(bird).size(), 1u) << "a shadow sequence without frames, no shadow";
}

TEST_F(FlyingDecorDrawing, ACloudDrawsItsPictureWholeAndScaledAboutItsCorner)
{
    // The cloud pictures are a global table shared with other tests, so the old pointers are kept
    // and put back at the end.
    Bitmap* saved[3];
    std::copy(std::begin(ResInGame.clouds), std::end(ResInGame.clouds), saved);
    for (Bitmap*& cloud : ResInGame.clouds)
        cloud = texture.get();
    const DecorDefinition definition = Definition("Common.Effect.Cloud");
    // The pictures must be in the table before this line, because the decor takes its size from
    // them. The width of 0 keeps Make() from overriding that size.
    FlyingDecor& cloud = Make(definition, 0, 2);
    EXPECT_EQ(cloud.GetWidth(), 80) << "the widest of its three pictures";
    EXPECT_EQ(cloud.GetHeight(), 40);
    EXPECT_EQ(cloud.anchorOffset, Vector2(0, 0));
    cloud.cloudIndex = 1;
    const std::vector<Quad> quads = Draw(cloud);
    ASSERT_EQ(quads.size(), 1u);
    // At scale 2 the picture is drawn 160 wide, from -80 to 80, while the decor's own size stays
    // 80 by 40.
    EXPECT_EQ(quads[0].box.x, -80);
    EXPECT_EQ(quads[0].box.y, -40);
    EXPECT_EQ(quads[0].box.width, 160);
    EXPECT_EQ(quads[0].color.r, 255);
    EXPECT_FALSE(quads[0].flipped);
    std::copy(std::begin(saved), std::end(saved), ResInGame.clouds);
}

TEST_F(FlyingDecorTest, TheRecordComesBackAndADamagedOneIsRefused)
{
    const DecorDefinition definition = Definition("Common.Effect.Cloud");
    FlyingDecor& saved = Make(definition, 100, 1.5f);
    saved.homePoint = Vector2(12, 340);
    saved.Start();
    EndTheHiddenStay(saved);
    saved.cloudIndex = 2;
    // A cloud never picks this side by itself, so finding it in the restored decor shows that the
    // value was read and not chosen again.
    saved.fromRight = true;
    GameStateDump dump;
    saved.Save(dump, false);
    const Array<uint8_t> bytes = dump.GetBytes();

    // Made at scale 1 and never started, so the scale, the leg and its target can only come from
    // the record.
    FlyingDecor& restored = Make(definition);
    dump.Rewind();
    restored.Load(dump, false);
    EXPECT_EQ(restored.scale, 1.5f);
    EXPECT_EQ(restored.homePoint, Vector2(12, 340));
    EXPECT_TRUE(restored.fromRight);
    EXPECT_EQ(restored.cloudIndex, 2);
    EXPECT_EQ(restored.actions.GetCount(), saved.actions.GetCount()) << "it goes on with its leg";
    EXPECT_EQ(restored.GetCurrentAction().point, saved.GetCurrentAction().point);

    // The decor's part is the record's last 17 bytes: scale, home point, side, cloud index.
    const int tail = bytes.GetCount() - 17;
    // The 17 bytes are 4 for the scale, 8 for the home point, 1 for the side and 4 for the index,
    // so these begin at tail, tail + 4, tail + 12 and tail + 13.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Damage {
        int offset;
        std::vector<uint8_t> value;
    };
    auto floatBytes = [](float f) {
        std::vector<uint8_t> b(4);
        std::memcpy(b.data(), &f, 4);
        return b;
    };
    // A scale that is not a number, an infinite home x, an index one past the last picture (2),
    // and an index of -1 as a signed number.
    const Damage damages[] = {
        {tail, floatBytes(nan)},
        {tail + 4, floatBytes(std::numeric_limits<float>::infinity())},
        {tail + 13, {3, 0, 0, 0}},
        {tail + 13, {0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const Damage& damage : damages) {
        // Each case starts from a fresh copy, so only one value is damaged at a time.
        Array<uint8_t> broken = bytes;
        for (size_t i = 0; i < damage.value.size(); ++i)
            broken[damage.offset + static_cast<int>(i)] = damage.value[i];
        GameStateDump in;
        in.Write(broken.GetData(), broken.GetCount());
        in.Rewind();
        FlyingDecor& target = Make(definition);
        // Differs from the saved index of 2, so an overwritten field would be noticed.
        target.cloudIndex = 1;
        EXPECT_THROW(target.Load(in, false), Exception) << "at " << damage.offset - tail;
        // The refusal must leave the decor's own fields as they were. In the last two cases the
        // scale of 1.5 in the record is sound and comes before the bad index, so it may not be
        // stored until the index has been checked too.
        EXPECT_EQ(target.cloudIndex, 1);
        EXPECT_EQ(target.scale, 1.0f);
    }
}

} // namespace

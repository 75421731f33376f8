// The level's ground through the recording device, on the generated data set's grounds: which
// companion gives the alpha, what the widget and the level's ground pass draw for each kind of
// ground and level name, the water's alpha, the streams' scroll, and the faults: a water
// animation without frames, level "9" without its stream picture, a companion of another size.

#include "tests/Game/level/LevelTestSupport.h"

#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/graphics/GraphicsInterface.h"
#include "Engine/runtime/resources/Animation.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/app/LevelsDescription.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/level/LevelBackground.h"
#include "tests/Engine/runtime/graphics/RecordingGraphics.h"

#include <filesystem>
#include <unistd.h>

namespace leveltest {
namespace {

namespace fs = std::filesystem;

// Draws a level's ground into a recording device and checks which textures come out, in what
// number and with what alpha. Ground sets the level name and then loads the picture along with its
// companions; Widget and GroundPass each run one of the background's two drawing passes through
// Drawn, which turns the recorded quads into a list of texture names. The level name and the
// resource catalogue are shared with the rest of the program, so the fixture puts them back after
// each test. Some tests build their own ground folder from sample pictures.
constexpr const char* Group = "LVL_BACKGROUND";
// Drawn reports this name for a quad textured with any frame of the water animation, so that Count
// can find water like any other texture.
const std::string WaterFrames = "Animation/Effects/FX_Water";

class LevelBackgroundTest : public LevelTest {
protected:
    LevelBackgroundTest()
    {
        app.UseGraphics(&device);
        // The base path has to be set before the two loads below, which look for their files under
        // it.
        resources().SetBasePath((std::string(ZV_SAMPLE_DATA_DIR) + "/").c_str());
        ResInGame.fxWater = resources().GetAnimation("Animation/Effects/FX_Water", "INGAME");
        ResInGame.waterfallWater = resources().GetBitmapInGroup("Images/Particles/waterfall_water", "INGAME", true);
        MakeLevel();
        savedName = DefaultLevelDescription.name;
    }
    // The level goes first because it uses the ground picture from the group, and the catalogue is
    // cleared before the pictures it points to are unloaded.
    ~LevelBackgroundTest() override
    {
        DefaultLevelDescription.name = savedName;
        level.reset();
        ResetResourceCatalog();
        resources().UnloadGroup(Group);
        resources().UnloadGroup("INGAME");
        if (!fixtures.empty())
            fs::remove_all(fixtures);
    }

    ResourceManager& resources() { return *app.GetResourceManager(); }
    bool Loaded(const std::string& name) { return resources().Find(nullptr, name.c_str(), Group, false) != nullptr; }

    // The level's ground on a level of that name.
    void Ground(const char* name, const char* levelName = "2")
    {
        // The name is set before the picture because SetBackgroundImage chooses the companion by
        // it: the same ground takes its splay on level "2" but not on "menu".
        DefaultLevelDescription.name = levelName;
        level->SetBackgroundImage(name);
    }

    // What one pass draws: each quad's texture name, in order.
    template <class Pass>
    std::vector<std::string> Drawn(Pass pass)
    {
        device.ForgetCalls();
        device.BeginFrame();
        pass(canvas);
        // Finishing the canvas comes before the calls are read, so that quads it still holds back
        // reach the device. One call may carry several quads, and each of them adds a name.
        canvas.Finish();
        std::vector<std::string> names;
        for (const graphicstest::RecordingGraphics::Call* call : device.Draws())
            for (size_t i = 0; i < call->quads.size(); ++i)
                names.push_back(IsWater(call->texture0) ? WaterFrames : graphicstest::NameOf(call->texture0));
        return names;
    }
    // The water animation's frames have no names of their own.
    static bool IsWater(Material* texture)
    {
        if (!ResInGame.fxWater)
            return false;
        for (Bitmap* frame : ResInGame.fxWater->GetTextures()) {
            if (frame == texture)
                return true;
        }
        return false;
    }
    std::vector<std::string> Widget()
    {
        return Drawn([this](Canvas& c) { level->background->OnDraw(c); });
    }
    std::vector<std::string> GroundPass()
    {
        return Drawn([this](Canvas& c) { level->background->DrawGround(c); });
    }
    static int Count(const std::vector<std::string>& names, const std::string& prefix)
    {
        int n = 0;
        // A search from position 0 that returns 0 means the name starts with the prefix. A
        // ground's name therefore also matches its companions, such as the one ending in an
        // underscore.
        for (const std::string& name : names)
            n += name.rfind(prefix, 0) == 0;
        return n;
    }
    // A folder below the data set's copy of the grounds, for pictures made for one test.
    std::string Fixture(const std::string& folder)
    {
        // The process id in the folder name keeps test programs running at the same time out of
        // each other's files. The destructor deletes the folder when this path is set.
        fixtures = fs::path(ZV_TEST_SCRATCH) / ("grounds-" + std::to_string(getpid()));
        fs::create_directories(fixtures / "Levels" / folder);
        // Later loads come from the fixture folder. The water pictures were already loaded from
        // the sample data in the constructor.
        resources().SetBasePath((fixtures.string() + "/").c_str());
        return (fixtures / "Levels" / folder).string();
    }
    static fs::path Sample(const char* name) { return fs::path(ZV_SAMPLE_DATA_DIR) / name; }

    // Declared before the canvas and so destroyed after it.
    graphicstest::RecordingGraphics device{&app};
    Canvas canvas{&app};
    String savedName;
    fs::path fixtures;
};

TEST_F(LevelBackgroundTest, EachKindOfGroundGetsItsAlphaWaterAndSecondPassAsItsCompanionsSay)
{
    struct Case {
        const char* ground;
        const char* levelName;
        bool splayFound, waterfall;
        bool waterDrawn;
        const char* released;  // the companion taken out of the group
    };
    // The first ground has a plain companion and gets tiled water; the second has a splay, which
    // gives alpha but no tiled water. On the menu level the splay is passed over for the plain
    // companion, so water is back. The third has neither, so it keeps no alpha and gets no second
    // pass.
    const Case cases[] = {
        {"Levels/test1/Background", "2", false, true, true, "Levels/test1/Background_"},
        {"Levels/test2/Background", "2", true, true, false, "Levels/test2/Background_splay"},
        {"Levels/test2/Background", "menu", false, true, true, "Levels/test2/Background_"},
        {"Levels/test3/Background", "2", false, false, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.ground) + " on " + c.levelName);
        MakeLevel();
        Ground(c.ground, c.levelName);
        ASSERT_NE(level->groundImage, nullptr);
        EXPECT_EQ(level->splayFound, c.splayFound);
        EXPECT_EQ(level->waterfallFlag, c.waterfall);
        EXPECT_EQ(level->groundImage->HasAlpha(), c.waterfall);
        EXPECT_TRUE(Loaded(c.ground)) << "the merged ground takes the ground's name";
        if (c.released) {
            EXPECT_FALSE(Loaded(c.released));
        }
        const std::vector<std::string> pass = GroundPass();
        EXPECT_EQ(Count(pass, WaterFrames) > 0, c.waterDrawn);
        EXPECT_EQ(Count(pass, c.ground), c.waterfall ? 1 : 0) << "the second ground pass";
        EXPECT_EQ(Count(Widget(), c.ground), 1) << "the opaque ground";
        // The level is released and the group emptied after each row, so the next one loads its
        // pictures afresh and Loaded cannot find leftovers.
        level.reset();
        resources().UnloadGroup(Group);
    }
}

TEST_F(LevelBackgroundTest, TheMenuLevelKeepsItsSplayLoadedButUnused)
{
    Ground("Levels/test2/Background", "menu");
    EXPECT_TRUE(Loaded("Levels/test2/Background_splay"));
    EXPECT_FALSE(Loaded("Levels/test2/Background_"));
}

TEST_F(LevelBackgroundTest, WithoutAGroundNothingIsDrawnAndTheCanvasIsLeftAsItWas)
{
    for (const char* levelName : {"2", "1", "9"}) {
        MakeLevel();
        // Only the name is set and no picture is loaded, unlike with Ground, so the level has no
        // ground image.
        DefaultLevelDescription.name = levelName;
        EXPECT_TRUE(Widget().empty()) << levelName;
        // Under a zoom, so that a scale left behind would show.
        level->zoomFactor = 0.5f;
        level->zoomCentre = Vector2(300, 200);
        canvas.ResetTransform();
        canvas.Translate(5, 7);
        level->background->OnDraw(canvas);
        Matrix3 m;
        canvas.GetTransform(m);
        // The matrix must be just the translation by 5 and 7 made above. A zoom left in place
        // would show in m00, which has to be 1.
        EXPECT_EQ(m.m00, 1) << levelName;
        EXPECT_EQ(m.m20, 5) << levelName;
        EXPECT_EQ(m.m21, 7) << levelName;
        canvas.ResetTransform();
        level->zoomFactor = 0;
        const std::vector<std::string> pass = GroundPass();
        EXPECT_EQ(Count(pass, WaterFrames), 0) << levelName;
        // Levels "1" and "9" draw their streams only: 12 pieces and 6.
        const int streams = Count(pass, "Images/Particles/waterfall_water");
        EXPECT_EQ(streams, levelName[0] == '1' ? 12 : levelName[0] == '9' ? 6 : 0) << levelName;
    }
}

TEST_F(LevelBackgroundTest, LevelNineDrawsTurnedStreamsInsteadOfTilingTheWater)
{
    // With a ground loaded, level "9" adds its turned streams, 4 * 2 + 4 * 4 = 24 pieces, to the 6
    // strip pieces it draws without one, which makes 30.
    Ground("Levels/test1/Background", "9");
    const std::vector<std::string> pass = GroundPass();
    EXPECT_EQ(Count(pass, WaterFrames), 0);
    // Eight turned streams (the second four with their edge: 4 pieces each), then two strips.
    EXPECT_EQ(Count(pass, "Images/Particles/waterfall_water"), 4 * 2 + 4 * 4 + 2 + 4);
    const std::vector<std::string> widget = Widget();
    EXPECT_EQ(Count(widget, "Images/Particles/waterfall_water"), 2) << "the lower strips";
}

TEST_F(LevelBackgroundTest, TheWaterTakesTheMapsWaterAlpha)
{
    Ground("Levels/test1/Background");
    level->waterAlpha = 0.5f;
    // Drawn keeps only texture names, so this test records the pass itself to reach the colour of
    // each quad.
    device.ForgetCalls();
    device.BeginFrame();
    level->background->DrawGround(canvas);
    canvas.Finish();
    int frames = 0;
    for (const graphicstest::RecordingGraphics::Call* call : device.Draws()) {
        if (!IsWater(call->texture0))
            continue;
        for (const QuadRecord& q : call->quads) {
            // Half of 255 is 127.5, and the fraction is cut off.
            EXPECT_EQ(q.color.a, 127);
            ++frames;
        }
    }
    // Without a single water quad the check in the loop would never run and the test would pass
    // for nothing.
    EXPECT_GT(frames, 0);
}

TEST_F(LevelBackgroundTest, AScrollOfExactlyTheStripsHeightDrawsTheBodyInOnePiece)
{
    Bitmap* stream = ResInGame.waterfallWater;
    ASSERT_NE(stream, nullptr);
    const float h = 135;
    device.ForgetCalls();
    device.BeginFrame();
    // The strip is 135 high and the same 135 is passed as the scroll, so the split falls right on
    // the edge: the first piece has height 0 and the second covers the whole strip.
    level->background->DrawFlowingStream(canvas, Rect(0, 0, 102, h), 0, 112, h, false);
    canvas.Finish();
    std::vector<float> heights;
    for (const graphicstest::RecordingGraphics::Call* call : device.Draws())
        for (const QuadRecord& q : call->quads)
            heights.push_back(q.corners[1].y - q.corners[0].y);
    ASSERT_EQ(heights.size(), 2u);
    EXPECT_EQ(heights[0], 0) << "l = 0";
    EXPECT_EQ(heights[1], h);
    EXPECT_EQ(heights.size(), 2u);
}

TEST_F(LevelBackgroundTest, AWaterAnimationWithoutFramesAndLevelNineWithoutItsStreamPictureLeaveThemOut)
{
    Animation empty;
    ResInGame.fxWater = &empty;
    Ground("Levels/test1/Background");
    // The same ground draws tiled water when the animation has frames. With none, the pass must
    // leave the water out and still draw the ground.
    EXPECT_EQ(GroundPass(), (std::vector<std::string>{"Levels/test1/Background"})) << "only the second ground pass";
    ResInGame.waterfallWater = nullptr;
    // The name changes after the ground was loaded, so the picture stays and only the drawing
    // follows level "9".
    DefaultLevelDescription.name = "9";
    for (const std::string& name : GroundPass())
        EXPECT_NE(name, "null") << "no untextured strips";
    for (const std::string& name : Widget())
        EXPECT_NE(name, "null");
    // The catalogue points at a local animation that is gone once the test body ends, before the
    // destructor releases the level, so the pointer is cleared here.
    ResInGame.fxWater = nullptr;
}

TEST_F(LevelBackgroundTest, ACompanionOfAnotherSizeIsLoggedAndReleasedAndTheGroundStays)
{
    const std::string folder = Fixture("wrong");
    fs::copy_file(Sample("Levels/test1/Background.png"), folder + "/Background.png");
    // A particle picture of another size takes the companion's name, so it is found and loaded but
    // cannot be merged.
    fs::copy_file(Sample("Images/Particles/LightCompleted2.png"), folder + "/Background_.png");
    Ground("Levels/wrong/Background");
    ASSERT_NE(level->groundImage, nullptr);
    // The ground keeps its own width of 1024 and stays without alpha, so the failed merge has not
    // replaced it.
    EXPECT_EQ(level->groundImage->GetWidth(), 1024);
    EXPECT_FALSE(level->groundImage->HasAlpha());
    EXPECT_FALSE(level->waterfallFlag);
    EXPECT_FALSE(Loaded("Levels/wrong/Background_")) << "released all the same";
    bool logged = false;
    // Other errors may be logged as well; one line that names the companion is enough.
    for (const std::string& line : Errors())
        logged = logged || line.find("Levels/wrong/Background_") != std::string::npos;
    EXPECT_TRUE(logged) << ::testing::PrintToString(Errors());
}

TEST_F(LevelBackgroundTest, AGroundWithItsOwnAlphaIsUsedUnchanged)
{
    const std::string folder = Fixture("alpha");
    fs::copy_file(Sample("Levels/test3/Background_waterfall.png"), folder + "/Background.png");
    // A companion is placed beside the ground although it must not be used; otherwise its absence
    // from the group would prove nothing.
    fs::copy_file(Sample("Levels/test1/Background_.png"), folder + "/Background_.png");
    Ground("Levels/alpha/Background");
    ASSERT_NE(level->groundImage, nullptr);
    EXPECT_TRUE(level->waterfallFlag);
    // 215 is the width of the picture copied in as the ground, which already carries its own alpha
    // and so counts as a waterfall ground without any merging.
    EXPECT_EQ(level->groundImage->GetWidth(), 215) << "not merged";
    EXPECT_FALSE(Loaded("Levels/alpha/Background_")) << "never looked up";
}

TEST_F(LevelBackgroundTest, TheWaterClockRunsOnlyWhileTheGroundHasAlpha)
{
    // With no ground loaded the step leaves the clock at 0. The same step after a ground with
    // alpha is set moves it by the full 0.5.
    level->UpdateTimersAndLoopSounds(0.5f);
    EXPECT_EQ(level->waterfallClock, 0);
    Ground("Levels/test1/Background");
    level->UpdateTimersAndLoopSounds(0.5f);
    EXPECT_EQ(level->waterfallClock, 0.5f);
}

} // namespace
} // namespace leveltest

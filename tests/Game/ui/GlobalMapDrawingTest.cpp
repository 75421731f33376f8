// The global map's look: the regions won painted through the alpha test and the newest one
// blinking, the fog built around the pins and the points that open with a level, the pins'
// hover and press, the water and its degenerate frame, the three arrival animations in turn,
// and the picture the zoom transitions use.

#include "tests/Game/ui/GlobalMapTestSupport.h"

#include "Engine/runtime/resources/Animation.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Game/app/Balance.h"
#include "Game/app/PlayerProfile.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/effects/HighlightRing.h"
#include "tests/Engine/runtime/resources/ZipWriter.h"
#include "tools/ImageEncoders.h"
#include "tools/Raster.h"

#include <algorithm>
#include <cmath>

namespace {

// The device's states at one draw call.
struct DrawState {
    std::string texture;
    const Material* image = nullptr;
    // These hold the states assumed until the first recorded call sets them.
    int alphaFunction = 0;
    int alphaReference = 0;
    int blend = 1;
    int effect = 0;
    size_t quads = 0;
    Rect bounds;
};

// Checks the map's look from what the recording device was told to draw, and its fog from the
// sprites themselves. Draws turns the recorded calls into one entry per draw with the states then
// in force, and the tests pick entries by texture name, picture or bounds. The fog helpers count
// patches near a point of the map, either all of them or just the dissolving ones. Showings build
// on each other: the map is kept between them and remembers which fog was already cleared, so the
// order of players and showings within a test matters.
class GlobalMapDrawingTest : public maptest::GlobalMapTest {
protected:
    std::vector<DrawState> Draws() const
    {
        std::vector<DrawState> found;
        // Kept across the whole loop, since a state stays set on the device until it is changed;
        // each draw takes a copy.
        DrawState state;
        for (const graphicstest::RecordingGraphics::Call& call : device.calls) {
            int a = 0, b = 0;
            // The count of numbers read tells the calls apart: another call's text fails to match
            // and falls through to the next test. A call that matches nothing and has no quads is
            // passed over.
            if (std::sscanf(call.text.c_str(), "SetAlphaTest %d %d", &a, &b) == 2) {
                state.alphaFunction = a;
                state.alphaReference = b;
            } else if (std::sscanf(call.text.c_str(), "SetBlendMode %d", &a) == 1) {
                state.blend = a;
            } else if (std::sscanf(call.text.c_str(), "SetColorEffect %d", &a) == 1) {
                state.effect = a;
            } else if (!call.quads.empty()) {
                DrawState draw = state;
                draw.texture = graphicstest::NameOf(call.texture0);
                draw.image = call.texture0;
                draw.quads = call.quads.size();
                // The box starts inside out, so the first corner replaces all four sides.
                float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
                for (const QuadRecord& quad : call.quads)
                    for (const Vector2& corner : quad.corners) {
                        left = std::min(left, corner.x), right = std::max(right, corner.x);
                        top = std::min(top, corner.y), bottom = std::max(bottom, corner.y);
                    }
                draw.bounds = Rect(left, top, right - left, bottom - top);
                found.push_back(draw);
            }
        }
        return found;
    }
    std::vector<DrawState> DrawsOf(const std::string& texture) const
    {
        std::vector<DrawState> found;
        for (const DrawState& draw : Draws())
            if (draw.texture == texture)
                found.push_back(draw);
        return found;
    }
    // The fog patches whose cell centre lies within the radius of the point.
    int FogNear(IntPoint at, float radius) const
    {
        // A patch's x and y are its corner. Half the average picture size, cut to whole pixels, is
        // added to measure from the middle of its cell.
        const Vector2 fog = GlobalMapScreen::AverageFogSize();
        int count = 0;
        for (AmbientSprite* patch : Sprites(SpriteFogWar)) {
            const float dx = patch->x + std::trunc(fog.x / 2) - static_cast<float>(at.x);
            const float dy = patch->y + std::trunc(fog.y / 2) - static_cast<float>(at.y);
            count += std::sqrt(dx * dx + dy * dy) < radius ? 1 : 0;
        }
        return count;
    }
    // The fog patches whose own position lies within the radius of the point.
    int FogAt(Vector2 at, float radius) const
    {
        int count = 0;
        for (AmbientSprite* patch : Sprites(SpriteFogWar)) {
            const float dx = patch->x - at.x, dy = patch->y - at.y;
            count += std::sqrt(dx * dx + dy * dy) < radius ? 1 : 0;
        }
        return count;
    }
    int DissolvingNear(IntPoint at, float radius) const
    {
        int count = 0;
        for (AmbientSprite* patch : Sprites(SpriteFogWar)) {
            // 100 and 75 are half of a 200 by 150 patch, so this measures from the middle as
            // FogNear does, but with fixed numbers.
            const float dx = patch->x + 100 - static_cast<float>(at.x), dy = patch->y + 75 - static_cast<float>(at.y);
            // A running fogTimer marks a patch that is dissolving; it is still among the sprites
            // until it has gone.
            count += patch->fogTimer > 0 && std::sqrt(dx * dx + dy * dy) < radius ? 1 : 0;
        }
        return count;
    }
    // After a won level: the map back with a new level reached, its zoom-out over.
    GlobalMapScreen& BackAfterAWin(int completed)
    {
        Player(completed);
        // A map already made is used again, because its memory of earlier showings decides which
        // fog dissolves and which is simply absent.
        GlobalMapScreen& m = map ? *map : MakeMap();
        ShowGlobalMap(true, true);
        Run(1.7f);
        return m;
    }
    static const char* Overlay(int i)
    {
        // The index is used unchecked and must be 0, 1 or 2.
        static const char* names[] = {"Images/Interface/GlobalMap/WorldMapOverlay1",
                                      "Images/Interface/GlobalMap/WorldMapOverlay2",
                                      "Images/Interface/GlobalMap/WorldMapOverlay3"};
        return names[i];
    }
};

TEST_F(GlobalMapDrawingTest, TheRegionsWonArePaintedAndTheNewestBlinksWhileTheRevealRuns)
{
    // The reference is five per completed level. With 3 completed and no reveal, one draw passes
    // everything up to 15. During the reveal the older regions pass up to 10 and the newest is
    // drawn by itself at exactly 15, present at 0.25 s and absent at 0.75 s, which makes the
    // blink. With 1 completed there are no older regions, so just the draw at 5 is left. 51 levels
    // give 255, the most a byte holds, and 60 would give 300, so it is held at 255.
    const struct {
        int completed;
        bool revealing;
        float time;
        std::vector<std::pair<int, int>> tests;  // function and reference of each overlay draw
    } cases[] = {
        {3, false, 0, {{ALPHA_TEST_LESS_EQUAL, 15}}},
        {3, true, 0.25f, {{ALPHA_TEST_LESS_EQUAL, 10}, {ALPHA_TEST_EQUAL, 15}}},
        {3, true, 0.75f, {{ALPHA_TEST_LESS_EQUAL, 10}}},
        {1, true, 0.25f, {{ALPHA_TEST_EQUAL, 5}}},
        {0, false, 0, {}},
        // Past 51 levels the byte would wrap: every region stays open.
        {60, false, 0, {{ALPHA_TEST_LESS_EQUAL, 255}}},
        {60, true, 0.25f, {{ALPHA_TEST_LESS_EQUAL, 255}, {ALPHA_TEST_EQUAL, 255}}},
    };
    // Long enough for the cases with 60 levels completed.
    Career(70);
    for (const auto& c : cases) {
        Player(c.completed);
        GlobalMapScreen& m = ShowIdleMap();
        // The reveal is set by hand, which draws one chosen moment of it without running the
        // animation there.
        m.regionRevealRunning = c.revealing;
        m.regionRevealTime = c.time;
        DrawFrame();
        std::vector<std::pair<int, int>> tests;
        const std::vector<DrawState> draws = DrawsOf(Overlay(0));
        for (const DrawState& draw : draws) {
            tests.push_back({draw.alphaFunction, draw.alphaReference});
            EXPECT_EQ(draw.blend, BLEND_NONE);
            // The newest region is added to the picture beneath to light it up; the older ones are
            // drawn plainly.
            EXPECT_EQ(draw.effect, draw.alphaFunction == ALPHA_TEST_EQUAL ? COLOR_EFFECT_ADD : COLOR_EFFECT_NONE);
        }
        EXPECT_EQ(tests, c.tests) << c.completed << " completed, reveal at " << c.time;
        EXPECT_EQ(DrawsOf(Overlay(2)).size(), draws.size()) << "the three parts side by side";
        HideGlobalMap();
    }
}

TEST_F(GlobalMapDrawingTest, FogDissolvesAroundTheNewPinOnceAndLeavesItFreeAfterwards)
{
    Player(0);
    GlobalMapScreen& m = ShowIdleMap();
    EXPECT_GT(Sprites(SpriteFogWar).size(), 100u);
    EXPECT_EQ(DissolvingFog(), 0) << "the first showing for a player reveals nothing";
    // The first pin stands free from the start while the next one is still covered, which is what
    // the win below has to change.
    EXPECT_EQ(FogNear(CareerLevels[0].mapPos, 120), 0);
    EXPECT_GT(FogNear(CareerLevels[1].mapPos, 120), 0);
    HideGlobalMap();
    BackAfterAWin(1);
    EXPECT_GT(DissolvingNear(CareerLevels[1].mapPos, 170), 0) << "around the new pin";
    // The wider count finds the same patches as the count over the whole map, so nothing dissolves
    // away from the new pin.
    EXPECT_EQ(DissolvingFog(), DissolvingNear(CareerLevels[1].mapPos, 400));
    HideGlobalMap();
    // The same progress shown again without a win: the patches cleared before must be missing at
    // once, with none dissolving.
    Player(1);
    ShowIdleMap();
    EXPECT_EQ(DissolvingFog(), 0);
    EXPECT_EQ(FogNear(CareerLevels[1].mapPos, 120), 0) << "free without another win";
    HideGlobalMap();
    // A player made afresh: the map forgets the other's fog too. Its first showing after the
    // first win dissolves the fog with the arrivals; one without a win reveals nothing.
    m.ForgetProgress();
    Player(0);
    ShowIdleMap();
    EXPECT_EQ(DissolvingFog(), 0);
    HideGlobalMap();
    m.ForgetProgress();
    BackAfterAWin(1);
    EXPECT_TRUE(m.regionRevealRunning);
    EXPECT_GT(DissolvingNear(CareerLevels[1].mapPos, 170), 0);
}

TEST_F(GlobalMapDrawingTest, APointOpensWithItsLevelFirstDissolvingThenFree)
{
    // Far from the pins, at the top of the map.
    MapFile(MapFileOf("<Point mapPos=\"1500 100\" radius=\"150\" hideWithLvl=\"5\"/>"
                      "<Point mapPos=\"2500 100\" radius=\"150\"/>"));
    // Enough levels for the last case, 6 completed.
    Career(8);
    // The first point is tied to level 5, which is reached with 4 completed. At 3 its fog lies
    // still; at 4 after a win the patches are there but dissolving; at 4 once more, and at 6, they
    // are gone.
    const struct {
        int completed;
        bool afterWin;
        bool fogged, dissolving;
    } cases[] = {{3, false, true, false}, {4, true, true, true}, {4, false, false, false}, {6, false, false, false}};
    for (const auto& c : cases) {
        if (c.afterWin)
            BackAfterAWin(c.completed);
        else {
            Player(c.completed);
            ShowIdleMap();
        }
        // The points clear the patches whose own corner lies inside them.
        EXPECT_EQ(FogAt(Vector2(1500, 100), 135) > 0, c.fogged) << c.completed;
        // Reaches a little past the point's radius of 150 to take in patches at the rim, while the
        // checks for free ground stay inside it at 135.
        int dissolving = 0;
        for (AmbientSprite* patch : Sprites(SpriteFogWar))
            dissolving += patch->fogTimer > 0 && std::hypot(patch->x - 1500, patch->y - 100) < 160 ? 1 : 0;
        EXPECT_EQ(dissolving > 0, c.dissolving) << c.completed;
        EXPECT_EQ(FogAt(Vector2(2500, 100), 135), 0) << "a point of no level is always free";
        HideGlobalMap();
    }
}

TEST_F(GlobalMapDrawingTest, FogPicturesTooSmallMakeNoFogAndTheGridCoversTheWholeMap)
{
    Player(0);
    GlobalMapScreen& m = ShowIdleMap();
    float rightmost = 0;
    for (AmbientSprite* patch : Sprites(SpriteFogWar))
        rightmost = std::max(rightmost, patch->x);
    // 3072 is the map's width and 200 that of a patch: the last column has to begin within one
    // patch of the right edge.
    EXPECT_GT(rightmost, 3072 - 200) << "the grid follows the map's width";
    HideGlobalMap();
    // One picture is too narrow, one too low, and one case has none at all; a single bad dimension
    // is enough to give up the fog.
    const struct {
        int width, height;
        bool missing;
    } cases[] = {{15, 150, false}, {200, 14, false}, {0, 0, true}};
    for (const auto& c : cases) {
        // Taken before the showing, so that just this case's complaint is counted.
        const size_t mark = LogMark();
        for (Bitmap*& fog : ResGlobalMapScreen.fogWar)
            fog = c.missing ? nullptr : MakeImage("Images/Interface/GlobalMap/FogWar_01", c.width, c.height);
        ShowIdleMap();
        EXPECT_TRUE(Sprites(SpriteFogWar).empty()) << c.width << " x " << c.height;
        const std::vector<std::string> problems = ProblemsSince(mark);
        // One complaint for the showing, although every fog picture was replaced.
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_NE(problems[0].find("the map has no fog"), std::string::npos) << problems[0];
        EXPECT_EQ(m.state, 0);
        HideGlobalMap();
    }
}

TEST_F(GlobalMapDrawingTest, APointedPinGrowsAPressedOneShrinksAndASiteNeverReacts)
{
    MapFile(MapFileOf("<HObject mapPos=\"900 150\"/>"));
    Player(1);
    GlobalMapScreen& m = ShowIdleMap();
    // The tallest frame drawn about pin 1's foot.
    const float footX = 600 - m.scrollX;
    // Draws a fresh frame and takes the tallest draw without a texture name whose middle lies
    // within 40 pixels of the foot. The name filter keeps named pictures, such as the map's
    // overlays, out of the measurement.
    const auto poleHeight = [&] {
        DrawFrame();
        float tallest = 0;
        for (const DrawState& draw : Draws())
            if (draw.texture.empty() && std::fabs(draw.bounds.x + draw.bounds.width / 2 - footX) < 40)
                tallest = std::max(tallest, draw.bounds.height);
        return tallest;
    };
    m.hoveredPin = m.pressedPin = -1;
    const float rest = poleHeight();
    ASSERT_GT(rest, 0);
    m.hoveredPin = 1;
    EXPECT_NEAR(poleHeight(), rest * 1.1f, 1);
    // The pin is still hovered here, so the press takes precedence: the height is 0.9 of the
    // resting one, not 0.9 of the grown one.
    m.pressedPin = 1;
    EXPECT_NEAR(poleHeight(), rest * 0.9f, 1);
    // The site's icon at (900, 150), never hovered.
    m.hoveredPin = m.pressedPin = -1;
    // 40 pixels right of and below the site's position, with the scroll taken off to get screen
    // coordinates.
    MoveMouse(900 - static_cast<int>(m.scrollX) + 40, 190);
    EXPECT_EQ(m.hoveredPin, -1);
    const std::vector<DrawState> icons = DrawsOf("Images/Interface/GlobalMap/HO_Airship");
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0].bounds.width, 96);
    EXPECT_EQ(icons[0].effect, COLOR_EFFECT_NONE);
}

TEST_F(GlobalMapDrawingTest, TheRevealThenTheWalkAlongItsCurveThenTheHopRunInTurn)
{
    MapFile(MapFileOf("<WayNormal normal1=\"350 200\" normal2=\"550 600\"/>"));
    Player(0);
    ShowIdleMap();
    HideGlobalMap();
    GlobalMapScreen& m = BackAfterAWin(1);
    // Throws away the sounds of the return, so the checks below hear only what follows.
    TakeSounds();
    ASSERT_TRUE(m.regionRevealRunning);
    EXPECT_EQ(m.ring->GetParent(), nullptr) << "the ring waits for the hop";
    EXPECT_EQ(m.walkerPos, CareerLevels[0].mapPos);
    // Long enough for the reveal to end and the walk to begin, yet short of the walk's end.
    Run(2.0f);
    ASSERT_FALSE(m.regionRevealRunning);
    ASSERT_TRUE(m.walkRunning);
    // On the cubic curve from pin 0 over the two control points to pin 1.
    const auto curve = [](double u, double a, double n1, double n2, double d) {
        const double v = 1 - u;
        return v * v * v * a + 3 * v * v * u * n1 + 3 * v * u * u * n2 + u * u * u * d;
    };
    int footprints = 0;
    for (int step = 1; step <= 14; ++step) {
        Run(0.1f);
        // The walk lasts 1.5 s. Its own clock is read instead of adding up the steps, because the
        // walk had already begun at some moment within the two seconds above.
        const double u = m.walkTime / 1.5;
        EXPECT_NEAR(m.walkerPos.x, curve(u, 300, 350, 550, 600), 4) << step;
        EXPECT_NEAR(m.walkerPos.y, curve(u, 400, 200, 600, 400), 4) << step;
        footprints = m.footprints.GetCount();
    }
    // Ten are expected at a time; one either way allows for where the frames fall.
    EXPECT_GE(footprints, 9) << "one every tenth of a second, each fading over one";
    EXPECT_LE(footprints, 11);
    for (const GlobalMapFootprint& f : m.footprints)
        EXPECT_LE(f.life, 1.0f);
    // Small frames bring the walk to its end, so the hop is caught close to its beginning.
    while (m.walkRunning)
        Frame(0.01f);
    ASSERT_TRUE(m.pinHopRunning);
    // Stops at the last frame before t. For 0.25 the hop's time is then at least 0.24 but not yet
    // 0.25, and the following frame of 0.02 is sure to cross the mark.
    const auto hopUntil = [&](float t) {
        while (m.pinHopTime + 0.01f < t)
            Frame(0.01f);
    };
    hopUntil(0.25f);
    // TakeSounds also empties the list, so the last check of the hop would find a second
    // goalChecked sound.
    EXPECT_TRUE(TakeSounds().empty());
    Frame(0.02f);
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"sound Sounds/goalChecked"}) << "once, at a quarter second";
    hopUntil(1.1f);
    EXPECT_EQ(m.ring->GetParent(), nullptr);
    Frame(0.02f);
    EXPECT_EQ(m.ring->GetParent(), &m) << "placed at 1.1 s";
    EXPECT_EQ(m.ring->rect.x, CareerLevels[1].mapPos.x);
    // The squash: wider and lower about the foot.
    hopUntil(1.35f);
    EXPECT_TRUE(m.pinHopRunning);
    Run(0.3f);
    EXPECT_FALSE(m.pinHopRunning);
    EXPECT_TRUE(TakeSounds().empty());
    // Footprints live for one second at most, so the last of the walk must have faded by now.
    Run(1.2f);
    EXPECT_TRUE(m.footprints.IsEmpty());
}

TEST_F(GlobalMapDrawingTest, APathWithoutControlPointsIsAStraightLine)
{
    GlobalMapScreen& m = BackAfterAWin(1);
    // Without this the test could pass or fail on a curve read from a file.
    ASSERT_TRUE(m.wayNormals.IsEmpty());
    Run(2.0f);
    for (int step = 0; step < 10; ++step) {
        Run(0.13f);
        // Part of the walk may have passed in the two seconds above, so it can end before the ten
        // steps do.
        if (!m.walkRunning)
            break;
        EXPECT_NEAR(m.walkerPos.y, 400, 1);
        // Both pins lie at y 400, so only x changes, and evenly: 300 at the start, 450 after 0.75
        // s, 600 after 1.5 s.
        EXPECT_NEAR(m.walkerPos.x, 300 + 300 * m.walkTime / 1.5f, 4);
    }
}

TEST_F(GlobalMapDrawingTest, TheWaterTilesTheSeaAndAFrameThatLeavesNothingIsSkipped)
{
    // Builds a whole animation archive in memory: a square picture in one colour and a descriptor
    // whose single Water frame covers it entirely.
    const auto archive = [](int size) {
        Raster frame(size, size, MakeRgba(20, 80, 160));
        const std::string descriptor = "<Animation><Sequence name=\"Water\" fps=\"8\"><Frame texture=\"0\" rectangle=\"0 0 " +
                                       std::to_string(size) + " " + std::to_string(size) + "\" offset=\"0 0\"/></Sequence></Animation>";
        return testzip::Build({{"00.png", EncodePng(frame, ImageFormat::PngRgba)}, {"Descriptor.xml", testzip::Bytes(descriptor)}});
    };
    Player(0);
    // The large frame tiles the sea; the 2 pixel one is the degenerate case, which must draw no
    // tile at all.
    for (const int size : {130, 2}) {
        Animation water;
        const std::vector<uint8_t> bytes = archive(size);
        water.LoadArchive(bytes.data(), bytes.size(), "Water.apk");
        // The shared resource now points at an animation living inside this loop. It has to be
        // cleared before the pass ends, or the next showing would use a destroyed object.
        ResInGame.fxWater = &water;
        ShowIdleMap();
        DrawFrame();
        // Quads are added up instead of draws, since one draw can hold many tiles. They are
        // recognised by the archive's own texture, compared as a pointer.
        size_t tiles = 0;
        for (const DrawState& draw : Draws())
            if (!water.GetTextures().IsEmpty() && draw.image == water.GetTextures()[0])
                tiles += draw.quads;
        if (size == 130) {
            EXPECT_EQ(tiles, 9u * 6u) << "the columns on screen, all rows";
        } else {
            EXPECT_EQ(tiles, 0u);
        }
        HideGlobalMap();
        ResInGame.fxWater = nullptr;
    }
}

TEST_F(GlobalMapDrawingTest, WithoutADeviceTheMapsPictureIsEmpty)
{
    Player(0);
    GlobalMapScreen& m = ShowIdleMap();
    app.UseGraphics(nullptr);
    // The caller owns the picture it gets, hence the unique_ptr here and the reset below.
    std::unique_ptr<Bitmap> picture(m.RenderMapTexture());
    ASSERT_NE(picture, nullptr);
    // Without a device the result is still an object, only with no width, so a caller can ask its
    // size without testing for null.
    EXPECT_EQ(picture->GetWidth(), 0);
    // The device is put back before the second picture, which shows that the map recovers from
    // having had none.
    app.UseGraphics(&device);
    picture.reset(m.RenderMapTexture());
    EXPECT_NE(picture, nullptr);
}

} // namespace

// The highlight ring: its radii and sparkles from an entity or a rectangle, following a moving
// entity, its fade, what it draws, and its dump record, whole and damaged.

#include "tests/Game/effects/EffectsTestSupport.h"

#include "Engine/foundation/Exception.h"
#include "Engine/foundation/GameStateDump.h"
#include "Game/effects/HighlightRing.h"
#include "Game/level/LevelEntity.h"

#include <cmath>
#include <cstring>

namespace effectstest {
namespace {

class HighlightRingTest : public EffectsTest {};

// The ring makes its sparkles when it is attached, so the count is read after AddChild. Sizes of
// zero, below zero or far too large must give none, and no endless or negative count.
TEST_F(HighlightRingTest, SparklesFollowThePerimeterOfTheEllipse)
{
    struct Case {
        float width, height;
        bool aroundEntity;
        int sparkles;
    };
    // 60 x 60 around an entity: radii 40, L = 40 x 2^0.6515 = 62.8, c = 251.3, 50 sparkles.
    const Case cases[] = {
        {60, 60, true, 50},
        {80, 80, false, 50},
        {0, 0, false, 0},
        {0, 0, true, 0},
        {-10, 4, false, 0},
        {1e9f, 10, false, 0},  // wider than any saved ring may be
    };
    for (const Case& c : cases) {
        LevelEntity entity;
        entity.SetRect(100, 50, c.width, c.height);
        HighlightRing* ring = c.aroundEntity ? new HighlightRing(&entity) : new HighlightRing(c.width, c.height);
        stage.AddChild(ring);
        EXPECT_EQ(ring->sparkles.GetCount(), c.sparkles) << c.width << " x " << c.height;
        EXPECT_TRUE(ring->shown);
        EXPECT_EQ(ring->alpha, 0);
        if (c.aroundEntity) {
            EXPECT_FLOAT_EQ(ring->radiusX, c.width / 1.5f);
            // The ring's position is the centre of the entity, not a corner: for a width of 60 it
            // is 100 + 30 = 130.
            EXPECT_EQ(ring->rect.x, 100 + c.width / 2);
        }
        for (const GlowParticle& p : ring->sparkles) {
            EXPECT_GE(p.size, 0.5f);
            EXPECT_LE(p.size, 1.5f);
        }
        // The ring leaves the stage before it is deleted, and it goes before the entity it
        // follows, which lives until the end of this pass.
        stage.RemoveChild(ring);
        delete ring;
    }
}

TEST_F(HighlightRingTest, ARingAroundAMovingEntityStaysCentredAndTakesItsSize)
{
    LevelEntity entity;
    entity.SetRect(100, 50, 60, 30);
    HighlightRing ring(&entity);
    stage.AddChild(&ring);
    // The entity moves and grows after the ring was attached, so the values below can come only
    // from the frame. The centre is 300 + 45 and 200 + 30; the radii are 90 / 1.5 = 60 and 60 /
    // 1.5 = 40.
    entity.SetRect(300, 200, 90, 60);
    Frame(0.1f);
    EXPECT_EQ(ring.rect.x, 345);
    EXPECT_EQ(ring.rect.y, 230);
    EXPECT_FLOAT_EQ(ring.radiusX, 60);
    EXPECT_FLOAT_EQ(ring.radiusY, 40);
    for (const GlowParticle& p : ring.sparkles) {
        // A sparkle keeps its own angle and jitter while the radii change, so its place is worked
        // out again from the new 60 and 40.
        EXPECT_NEAR(p.x, std::cos(p.angle) * (60 + p.jitterX), 1e-3);
        EXPECT_NEAR(p.y, std::sin(p.angle) * (40 + p.jitterY), 1e-3);
    }
    stage.RemoveChild(&ring);
}

TEST_F(HighlightRingTest, ItFadesInInAThirdOfASecondAndDrawsAdditiveGoldenSparkles)
{
    HighlightRing ring(120, 80);
    ring.SetPosition(400, 300);
    stage.AddChild(&ring);
    // Alpha grows by 3 a second: 0.2 seconds give 0.6, and the next 0.2 would give 1.2, which is
    // held at 1.
    Run(0.2f, 0.02f);
    EXPECT_NEAR(ring.alpha, 0.6f, 0.03f);
    Run(0.2f, 0.02f);
    EXPECT_EQ(ring.alpha, 1.0f);
    const std::vector<DrawnQuad> quads = DrawnQuads();
    ASSERT_EQ(static_cast<int>(quads.size()), ring.sparkles.GetCount());
    for (const DrawnQuad& q : quads) {
        EXPECT_EQ(q.texture, "Images/Particles/LightCompleted2");
        EXPECT_EQ(q.blendMode, 2);
        // Red at least green, and green at least blue, keeps the tint between white and gold
        // whatever the random shade.
        EXPECT_LE(q.color.g, q.color.r);
        EXPECT_LE(q.color.b, q.color.g);
    }
    ring.drawnByOwner = true;
    EXPECT_TRUE(DrawnQuads().empty()) << "its owner draws it";
    stage.RemoveChild(&ring);
}

// Alpha starts at 0, so the hidden ring counts as faded from the first frame. Ten updates must
// neither push alpha below 0 nor take the ring from its parent.
TEST_F(HighlightRingTest, ARingKeptWhenFadedStaysAtAlphaZero)
{
    HighlightRing ring(40, 40);
    stage.AddChild(&ring);
    ring.keepWhenFaded = true;
    ring.Hide();
    Run(0.5f, 0.05f);
    EXPECT_EQ(ring.alpha, 0);
    EXPECT_EQ(ring.GetParent(), &stage);
    stage.RemoveChild(&ring);
}

TEST_F(HighlightRingTest, TheRecordKeepsFlagsAlphaAndRadiiInItsOrder)
{
    HighlightRing ring(100, 60);
    ring.shown = true;
    ring.keepWhenFaded = true;
    ring.alpha = 0.5f;
    GameStateDump dump;
    ring.SaveToDump(dump);
    const Array<uint8_t>& b = dump.GetBytes();
    // Three flag bytes and three floats of four bytes make 15: alpha starts at byte 3, radiusX at
    // 7 and radiusY at 11.
    ASSERT_EQ(b.GetCount(), 15);
    EXPECT_EQ(b[0], 1);
    EXPECT_EQ(b[1], 0);
    EXPECT_EQ(b[2], 1);
    float radiusY;
    // Byte 11 is not aligned for a float, so the value is copied out and not read through a cast
    // pointer.
    std::memcpy(&radiusY, b.GetData() + 11, 4);
    EXPECT_EQ(radiusY, 30);
    dump.Rewind();
    // The size of 0 makes sure that the radii checked below come from the record.
    HighlightRing loaded(0, 0);
    loaded.LoadFromDump(dump);
    EXPECT_TRUE(loaded.shown);
    EXPECT_FALSE(loaded.drawnByOwner);
    EXPECT_TRUE(loaded.keepWhenFaded);
    EXPECT_EQ(loaded.alpha, 0.5f);
    EXPECT_EQ(loaded.radiusX, 50);
    EXPECT_EQ(loaded.radiusY, 30);
    EXPECT_TRUE(loaded.sparkles.IsEmpty()) << "made when it is attached";
}

// Loading must check the whole record before it changes the ring. Many of these records begin with
// a set shown flag, so a loader that stored values while reading would leave traces.
TEST_F(HighlightRingTest, DamagedRecordsThrowTheReadErrorAndChangeNothing)
{
    // Lays out a record byte by byte in the saved order, which allows values that SaveToDump would
    // not produce from a normal ring.
    const auto record = [](std::vector<uint8_t> flags, float alpha, float rx, float ry) {
        std::vector<uint8_t> b = flags;
        for (float v : {alpha, rx, ry}) {
            uint8_t bytes[4];
            std::memcpy(bytes, &v, 4);
            b.insert(b.end(), bytes, bytes + 4);
        }
        return b;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    std::vector<Case> cases = {
        {"flag 2", record({1, 2, 0}, 1, 10, 10)},
        {"flag 255", record({255, 0, 0}, 1, 10, 10)},
        {"alpha NaN", record({1, 0, 0}, NAN, 10, 10)},
        {"alpha 1.5", record({1, 0, 0}, 1.5f, 10, 10)},
        {"alpha below 0", record({1, 0, 0}, -0.1f, 10, 10)},
        {"radius infinite", record({1, 0, 0}, 1, INFINITY, 10)},
        {"radius above 2048", record({1, 0, 0}, 1, 10, 2048.5f)},
        {"radius below 0", record({1, 0, 0}, 1, -1, 10)},
    };
    // This record is valid and uses both ends of the radius range. Cutting it after 0 to 14 bytes
    // adds 15 records that end too early.
    const std::vector<uint8_t> whole = record({1, 0, 1}, 0.5f, 2048, 0);
    for (size_t n = 0; n < whole.size(); ++n)
        cases.push_back({"short", std::vector<uint8_t>(whole.begin(), whole.begin() + static_cast<long>(n))});
    for (const Case& c : cases) {
        GameStateDump dump;
        dump.Write(c.bytes.data(), static_cast<int>(c.bytes.size()));
        dump.Rewind();
        // Radius 10 and alpha 0.25 serve as marks: they must survive the failed load, and shown is
        // still false because the ring was not attached.
        HighlightRing ring(20, 20);
        ring.alpha = 0.25f;
        try {
            ring.LoadFromDump(dump);
            ADD_FAILURE() << c.what << " loaded";
        } catch (const Exception& e) {
            EXPECT_STREQ(e.GetMessage().CStr(), "Error reading game state dump.");
        }
        EXPECT_EQ(ring.alpha, 0.25f) << c.what;
        EXPECT_EQ(ring.radiusX, 10) << c.what;
        EXPECT_FALSE(ring.shown) << c.what;
    }
    GameStateDump dump;
    dump.Write(whole.data(), static_cast<int>(whole.size()));
    dump.Rewind();
    HighlightRing edge(0, 0);
    edge.LoadFromDump(dump);
    // The limit itself is allowed, as is the radiusY of 0; the case with 2048.5 above lies just
    // beyond it.
    EXPECT_EQ(edge.radiusX, 2048) << "the largest radius loads";
}

} // namespace
} // namespace effectstest

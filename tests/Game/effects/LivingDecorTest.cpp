// The decor that animates by itself, on the effects' level: the waves' swell and fade, the
// fireflies' blink and flight, the waterfall mist's rise and restarts, and the butterflies'
// flight, landing, take-off and drawing, with missing animation parts and a missing definition.

#include "Engine/foundation/MathUtils.h"
#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/resources/Animation.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/buildings/Building.h"
#include "Game/buildings/BuildingFactory.h"
#include "Game/effects/decor/AmbientParticleEntity.h"
#include "Game/effects/decor/ButterflySwarm.h"
#include "Game/effects/decor/DecorDefinition.h"
#include "Game/effects/decor/ParticleSwarm.h"
#include "Game/effects/decor/WaveEntity.h"
#include "tests/Engine/foundation/LogCapture.h"
#include "tests/Engine/runtime/graphics/CanvasTestSupport.h"
#include "tests/Game/effects/EffectsTestSupport.h"

#include <cmath>
#include <memory>
#include <set>

namespace {

using effectstest::DrawnQuad;
using effectstest::EffectsTest;

constexpr float Pi = 3.14159265f;

// Adds images, entity handling and hand-made animations to the shared fixture, so the decor runs
// without the game's data files.
class LivingDecorTest : public EffectsTest {
protected:
    LivingDecorTest()
    {
        ResInGame.seaWave = Image("Images/Particles/SeaWave", 128, 32);
        ResInGame.lightBug = Image("Images/Props/Common/LightBug", 110, 22);
        ResInGame.waterfallSmoke = Image("Images/Particles/WaterfallSmoke", 128, 128);
    }

    // Runs before the base destructor, while level, root and images are still there. The list is
    // copied first, because removing an entity changes the list being walked. Deferred deletes are
    // flushed so that no entity outlives the level.
    ~LivingDecorTest() override
    {
        for (LevelEntity* entity : std::vector<LevelEntity*>(level.entities.begin(), level.entities.end()))
            level.RemoveEntity(entity, true);
        Root().FlushDeferredDeletes();
    }

    // Places the entity before the level gets it, so the level sees its final position when
    // adding. Pass an entity made with new: the fixture's destructor removes whatever the level
    // still holds.
    template <class T>
    T& Add(T* entity, Vector2 at = Vector2(400, 300))
    {
        entity->SetMapPosition(at);
        level.AddEntity(entity);
        return *entity;
    }

    // A sequence of frames of the swarm's image.
    AnimationSequence& Sequence(int frames)
    {
        // The swarms keep plain pointers to sequences, so each one is allocated by itself and does
        // not move when the vector grows.
        sequences.push_back(std::make_unique<AnimationSequence>());
        AnimationSequence& s = *sequences.back();
        s.name = "Test";
        for (int i = 0; i < frames; ++i) {
            AnimationFrame frame;
            frame.texture = ResInGame.lightBug;
            // Frames lie side by side, 22 pixels apart; five of them fill the 110-pixel image. The
            // offset of -11 centres a frame on its insect.
            frame.rectangle = IntRect(i * 22, 0, 22, 22);
            frame.offset = Vector2(-11, -11);
            s.frames.Add(frame);
        }
        return s;
    }

    std::vector<std::unique_ptr<AnimationSequence>> sequences;
};

// Alpha climbs during the first second, holds until 2 and falls to 0 at 4. Times wrap into that
// cycle: 7 and -1 both mean 3, where alpha is 0.5. A time that is not finite yields alpha 0, as at
// the start.
TEST_F(LivingDecorTest, AWaveSwellsSlidesAndFadesInItsFourSecondCycle)
{
    struct Case {
        float time;
        int coast;
        float alpha;
    };
    for (const Case& c : {Case{0, 0, 0}, Case{0.5f, 0, 0.5f}, Case{1, 0, 1}, Case{1, 1, 1}, Case{2, 0, 1},
                          Case{3, 0, 0.5f}, Case{3, 1, 0.5f}, Case{7, 0, 0.5f}, Case{-1, 0, 0.5f},
                          Case{std::nanf(""), 0, 0}, Case{INFINITY, 1, 0}}) {
        const WaveGeometry g = ComputeWaveGeometry(128, 32, c.time, c.coast);
        EXPECT_NEAR(g.alpha, c.alpha, 1e-5f) << c.time << " coast " << c.coast;
        // The image is centred on the wave's point, so 128 pixels start at -64 at any time.
        EXPECT_FLOAT_EQ(g.destination.x, -64);
        EXPECT_FLOAT_EQ(g.destination.width, 128);
        EXPECT_GE(g.destination.height, 0) << c.time;
    }
    // The sea wave rises from below and grows; the coast wave swells up and draws back.
    const WaveGeometry early = ComputeWaveGeometry(128, 32, 0.4f, 0), late = ComputeWaveGeometry(128, 32, 3.6f, 0);
    // Screen y grows downward, so the smaller y of the late wave means it has moved up.
    EXPECT_LT(late.destination.y, early.destination.y);
    const WaveGeometry crest = ComputeWaveGeometry(128, 32, 2, 1);
    EXPECT_FLOAT_EQ(crest.destination.y, -12) << "at its crest the image stands whole, three quarters high";
    EXPECT_FLOAT_EQ(crest.destination.height, 24);

    WaveEntity& wave = Add(new WaveEntity(10, 0));
    EXPECT_TRUE(level.waves.Contains(&wave));
    EXPECT_FALSE(level.HasTickListener(&wave)) << "its own list, not the tick list";
    EXPECT_EQ(wave.layer, -1) << "under everything else";
    // Half-way through the fade alpha is 0.5, and 255 x 0.5 is cut to 127. The time is set by hand
    // and drawn without a frame in between.
    wave.time = 3;
    const std::vector<DrawnQuad> quads = EffectsTest::Of(DrawnLevelQuads(), "Images/Particles/SeaWave");
    ASSERT_EQ(quads.size(), 1u);
    EXPECT_EQ(quads[0].color.a, 127);
    Frame(0.5f);
    EXPECT_FLOAT_EQ(wave.time, 3.5f);
}

TEST_F(LivingDecorTest, FirefliesBlinkWanderInTheirAreaAndJoinTheirOwnList)
{
    struct Case {
        float lightspeed, alfa;
        bool allFull;
    };
    // A lightspeed of 0 must still blink, though it would be a period of no length; alfa 1 leaves
    // no room below full brightness.
    for (const Case& c : {Case{1.5f, 0.2f, false}, Case{0, 0.2f, false}, Case{1.5f, 1, true}}) {
        ParticleSwarm& swarm = Add(new ParticleSwarm(12, 60, 30, 20, 40, c.lightspeed, c.alfa));
        EXPECT_TRUE(level.fireflySwarms.Contains(&swarm));
        EXPECT_FALSE(level.HasTickListener(&swarm));
        EXPECT_EQ(swarm.layer, 0);
        EXPECT_FLOAT_EQ(swarm.placementX, static_cast<float>(level.GetGridWidth() - 1));
        std::set<int> greys;
        // 40 frames of 0.05 make two seconds, longer than the 1.5-second period, so the blinking
        // passes through its range.
        for (int frame = 0; frame < 40; ++frame) {
            Frame(0.05f);
            for (const DrawnQuad& glow : EffectsTest::Of(DrawnLevelQuads(), "Images/Props/Common/LightBug")) {
                // Added light is dimmed through its colour, so the red channel shows the
                // brightness while alpha stays at 255.
                greys.insert(glow.color.r);
                EXPECT_EQ(glow.color.a, 255);
                EXPECT_EQ(glow.blendMode, BLEND_ADDITIVE);
            }
        }
        if (c.allFull)
            EXPECT_EQ(greys, std::set<int>{255}) << "alfa 1 keeps every firefly at full brightness";
        else
            EXPECT_GT(greys.size(), 3u) << "a period of " << c.lightspeed << " still blinks";
        for (const SwarmParticle& p : swarm.particles) {
            EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
            EXPECT_GE(p.targetX, 0);
            EXPECT_LT(p.targetX, 60);
            // The speed arguments 20 and 40 are divided by 50, which gives 0.4 up to 0.8.
            EXPECT_GE(p.speed, 20 / 50.0f);
            EXPECT_LT(p.speed, 40 / 50.0f);
        }
        // Each swarm leaves before the next case, otherwise its glows would mix with those of the
        // following swarm.
        level.RemoveEntity(&swarm, true);
        EXPECT_TRUE(level.fireflySwarms.IsEmpty());
    }
}

// Headings count anticlockwise from the right, with a full turn of 6.28 because the level's pi is
// 3.14. A target to the right is therefore 6.28 and not 0, and one down to the right is an eighth
// of a turn less, 5.495.
TEST_F(LivingDecorTest, SteeringTurnsTowardTheTargetAndSnapsStraightDown)
{
    struct Case {
        float x, y, targetX, targetY;
        float wanted;
    };
    // The wanted heading points from the insect to its target, y upward on the screen.
    for (const Case& c : {Case{0, 0, 10, 0, 6.28f}, Case{10, 0, 0, 0, 3.14f}, Case{0, 10, 0, 0, 1.5692f},
                          Case{0, 0, 10, 10, 6.28f - 3.14f / 4}}) {
        float heading = 0, wanted = 0;
        // A step of 100 is more than any turn needed, so one call brings the heading onto the
        // wanted one.
        swarm::Steer(c.x, c.y, c.targetX, c.targetY, heading, wanted, 100, swarm::LevelPi);
        EXPECT_NEAR(wanted, c.wanted, 1e-3f) << c.x << "," << c.y << " to " << c.targetX << "," << c.targetY;
        EXPECT_NEAR(heading, c.wanted, 1e-3f) << "a turn large enough reaches it";
    }
    float heading = 0, wanted = 0;
    // From 3 towards 6.28 the way is 3.28, but a step of 0.5 stops it at 3.5.
    heading = 3;
    swarm::Steer(0, 0, 10, 0, heading, wanted, 0.5f, swarm::LevelPi);
    EXPECT_FLOAT_EQ(heading, 3.5f) << "turns by at most the step";
    heading = 0;
    // With a step of 0 no turning can change the heading, so 1.57 can come from the snap alone:
    // the target is 0.1 to the side, inside the 0.2 limit.
    swarm::Steer(0.1f, 10, 0, 0, heading, wanted, 0, swarm::LevelPi);
    EXPECT_FLOAT_EQ(heading, 1.57f) << "snapped within 0.2 of straight up the screen";
    float x = 0, y = 0;
    // A quarter turn points up the screen, so flying 10 takes 10 away from y and leaves x as it
    // was.
    swarm::Fly(x, y, Pi / 2, 10);
    EXPECT_NEAR(x, 0, 1e-4f);
    EXPECT_NEAR(y, -10, 1e-4f);
}

// The mist keeps a fixed row of starting points. A particle rises from its own point, and when its
// life is used up it goes back there with a new life.
TEST_F(LivingDecorTest, TheMistRisesFromItsRowAndStartsAgain)
{
    AmbientParticleEntity& mist = Add(new AmbientParticleEntity(4, 80, 20, 900, 900, 1, 0.3f));
    ASSERT_EQ(mist.cloud.particles.GetCount(), 4);
    for (int i = 0; i < 4; ++i) {
        const PlainParticle& p = mist.cloud.particles[i];
        // Four particles share the width of 80 in steps of 20, at 0, 20, 40 and 60; the width
        // itself is not used.
        EXPECT_FLOAT_EQ(p.baseX, 20.0f * i) << "columns 0 to just short of the width";
        EXPECT_EQ(p.baseY, std::floor(p.baseY));
        EXPECT_GE(p.baseY, 0);
        EXPECT_LT(p.baseY, 20);
        // The entity was given 900 for both speeds, yet the particles stay between 1 and 5.
        EXPECT_GE(p.speed, 1) << "the speed arguments change nothing";
        EXPECT_LT(p.speed, 5);
    }
    // Starting heights are whole numbers below radiusY. A height of 1 leaves just 0, and a height
    // of 0 has no number to draw from and must give 0 too.
    for (int radiusY : {0, 1}) {
        AmbientParticleEntity& flat = Add(new AmbientParticleEntity(5, 50, radiusY, 50, 50, 1, 0.3f));
        for (const PlainParticle& p : flat.cloud.particles)
            EXPECT_FLOAT_EQ(p.baseY, 0) << radiusY;
    }
    // No particles means no spacing to work out; an empty cloud has to be accepted.
    AmbientParticleEntity& none = Add(new AmbientParticleEntity(0, 50, 20, 50, 50, 1, 0.3f));
    EXPECT_TRUE(none.cloud.particles.IsEmpty());

    PlainParticle& first = mist.cloud.particles[0];
    first.life = 0;
    Frame(0.05f);
    EXPECT_GE(first.life, 3) << "a life of 0 restarts at the first update";
    EXPECT_LE(first.life, 5);
    EXPECT_FLOAT_EQ(first.y, first.baseY);
    const float y = first.y;
    // The new life is at least 3 seconds, so one second cannot bring another restart, which would
    // put y back at its base and spoil the comparison.
    Run(1.0f, 0.05f);
    EXPECT_LT(first.y, y) << "the mist rises";
    EXPECT_GT(first.alpha, 0);
    EXPECT_LE(first.alpha, 0.7f);

    // Under a highlight's brightening the mist stays plain; another effect stays.
    for (const auto& [effect, drawn] : {std::pair{COLOR_EFFECT_ADD, COLOR_EFFECT_NONE},
                                        std::pair{COLOR_EFFECT_MULTIPLY, COLOR_EFFECT_MULTIPLY}}) {
        device.ForgetCalls();
        Canvas canvas(&app);
        canvas.SetColorEffect(effect);
        mist.DrawBody(canvas);
        canvas.Finish();
        // Holds the effect in force at a draw. With -1 at the start, a batch sent before any
        // effect was set fails the check.
        int last = -1;
        for (const graphicstest::RecordingGraphics::Call& call : device.calls) {
            if (call.text.rfind("SetColorEffect ", 0) == 0) {
                last = std::stoi(call.text.substr(15));
            } else if (call.text.rfind("DrawQuads", 0) == 0) {
                EXPECT_EQ(last, drawn) << effect;
            }
        }
    }
}

// One direction covers a quarter turn around its axis. Headings wrap, so 2 pi is 0 again and -pi /
// 2 is 3. A NaN gives 0, which keeps the result usable as an index into the sequence tables.
TEST_F(LivingDecorTest, AButterflyFacesOneOfFourDirections)
{
    struct Case {
        float heading;
        int direction;
    };
    for (const Case& c : {Case{0, 0}, Case{Pi / 2, 1}, Case{Pi, 2}, Case{3 * Pi / 2, 3}, Case{2 * Pi, 0},
                          Case{-Pi / 2, 3}, Case{std::nanf(""), 0}})
        EXPECT_EQ(ButterflySwarm::DirectionOf(c.heading), c.direction) << c.heading;
}

// Walks one butterfly through its states by setting position and timer by hand: arrival too early,
// arrival with the flight time used up, rest, and two ways of being disturbed. No definition is
// passed, since the flight needs no pictures.
TEST_F(LivingDecorTest, AButterflyLandsOnlyAfterItsFlightTimeAndTakesOffWhenDisturbed)
{
    ButterflySwarm& flock = Add(new ButterflySwarm(1, 100, 60, 20, 30, nullptr, 1, 1));
    EXPECT_TRUE(level.butterflySwarms.Contains(&flock));
    Butterfly& b = flock.butterflies[0];
    b.duration = 100;
    b.x = b.targetX;
    b.y = b.targetY;
    Frame(0.05f);
    EXPECT_FALSE(b.landing) << "its flight time has not run out";
    // A timer of 1 is past a duration of 0.01, so the same arrival now picks a landing spot.
    b.duration = 0.01f;
    b.timer = 1;
    b.x = b.targetX;
    b.y = b.targetY;
    Frame(0.05f);
    ASSERT_TRUE(b.landing);
    // The patch is 60 high, 30 to either side of its centre; the middle half is -15 to 15.
    EXPECT_GE(b.targetY, -15) << "a landing spot lies in the middle half of the patch";
    EXPECT_LE(b.targetY, 15);
    b.x = b.targetX;
    b.y = b.targetY;
    Frame(0.05f);
    ASSERT_EQ(b.state, ButterflySwarm::Resting);
    EXPECT_TRUE(b.takingOff);
    EXPECT_GE(b.duration, 4);
    // The rest lasts at least 4 seconds, so one second cannot end it; a take-off here could come
    // only from a disturbance.
    Run(1.0f, 0.05f);
    EXPECT_EQ(b.state, ButterflySwarm::Resting) << "the pointer is far away";

    // The pointer within 50 pixels of its point: it flies at once, whatever its rest.
    const Vector2 at(flock.rect.x + b.x, flock.rect.y + b.y);
    // A mouse move is first noted and then processed, so both calls must come before the frame
    // that reads the pointer.
    Root().OnMouseMove(static_cast<int>(at.x) + 30, static_cast<int>(at.y));
    Root().ProcessMouseMove();
    Frame(0.05f);
    EXPECT_EQ(b.state, ButterflySwarm::Flying);
    EXPECT_FALSE(b.landing);
    EXPECT_GE(b.duration, 7);

    // A tribe member within 100 pixels does the same.
    Root().OnMouseMove(0, 0);
    Root().ProcessMouseMove();
    b.state = ButterflySwarm::Resting;
    // A rest of 100 seconds that has just begun rules out that it ends by itself in the next
    // frame.
    b.duration = 100;
    b.timer = 0;
    LevelEntity walker;
    // 80 pixels lie within the 100 for a tribe member but outside the 50 for the pointer, so the
    // two distances are told apart.
    walker.SetMapPosition(at.x + 80, at.y);
    level.humans.Add(&walker);
    Frame(0.05f);
    // The walker is a local that was put straight into the level's list, so it must leave the list
    // before the test ends.
    level.humans.Remove(&walker);
    EXPECT_EQ(b.state, ButterflySwarm::Flying);
}

TEST_F(LivingDecorTest, ButterfliesDrawTheirShadowAndBodyAndNothingWithoutASequence)
{
    ButterflySwarm& flock = Add(new ButterflySwarm(3, 100, 60, 20, 30, nullptr, 1, 1));
    EXPECT_TRUE(EffectsTest::Of(DrawnLevelQuads(), "Images/Props/Common/LightBug").empty())
        << "no animation: nothing drawn";
    // An empty sequence must draw nothing, a single frame must not break the timing, and five
    // frames are a normal animation.
    for (int frames : {0, 1, 5}) {
        AnimationSequence& body = Sequence(frames);
        AnimationSequence& shadow = Sequence(frames);
        // Colour and direction are chosen by the flock, so all slots are filled, and a butterfly
        // has a sequence wherever it turns.
        for (int n = 0; n < ButterflySwarm::Colours; ++n)
            for (int d = 0; d < ButterflySwarm::Directions; ++d) {
                flock.bodySequences[n][d] = &body;
                flock.shadowSequences[n][d] = &shadow;
            }
        for (int i = 0; i < 20; ++i) {
            Frame(0.05f);
            const std::vector<DrawnQuad> quads = EffectsTest::Of(DrawnLevelQuads(), "Images/Props/Common/LightBug");
            // Three butterflies with a shadow and a body apiece make 6 quads.
            ASSERT_EQ(quads.size(), frames > 0 ? 6u : 0u) << frames;
            for (const DrawnQuad& quad : quads) {
                EXPECT_TRUE(std::isfinite(quad.screen.x) && std::isfinite(quad.screen.y)) << frames;
            }
            if (frames > 0) {
                EXPECT_EQ(quads[0].color.a, 100) << "the shadow first, at alpha 100";
            }
        }
    }
}

TEST_F(LivingDecorTest, WithoutTheButterflyDefinitionTheIdolMakesNoFlock)
{
    ClearDecorDefinitions();
    // The capture starts before the look-up so that its warning is counted too.
    LogCapture log;
    EXPECT_EQ(ButterflySwarm::FindFlockDefinition(), nullptr);
    Building* idol = CreateBuilding(9);
    level.AddEntity(idol);
    idol->SetSquare(10, 10);
    // Placing the Idol is what asks for its flock, so the building needs its level and its square
    // before this call. The missing definition costs a warning and the flock, not the building.
    idol->PlaceOnMap();
    EXPECT_TRUE(level.butterflySwarms.IsEmpty());
    int warnings = 0;
    for (const std::string& line : LogCapture::Taken())
        warnings += line.find("warning: Decor 'Common.Effect.Butterfly' not found") != std::string::npos ? 1 : 0;
    EXPECT_EQ(warnings, 2) << "one for the test's look-up, one for the Idol";
}

}  // namespace

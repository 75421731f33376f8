// The particle emitter on the test application's level: the presets as Start leaves them, the
// placement passes, the tick list it joins (paused level or not), bursts and their repeats, the
// fireworks' lead-in, colours and trails, and what it draws, including a flash animation that
// is missing or short and a missing particle image.

#include "Game/effects/ParticleEmitter.h"

#include "Engine/foundation/MathUtils.h"
#include "Engine/runtime/resources/Animation.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Game/app/Balance.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/level/LevelEntity.h"
#include "tests/Engine/runtime/graphics/CanvasTestSupport.h"
#include "tests/Game/effects/EffectsTestSupport.h"

#include <cmath>
#include <string>

namespace {

using effectstest::DrawnQuad;

const Color32 Golden(250, 236, 45, 255);
const Color32 PaleGold(250, 250, 100, 255);
const Color32 White(255, 255, 255, 255);

// A level whose own update and children's updates stop, as while it is paused; its tick list
// still runs every frame.
class PausedLevel : public LevelScreen {
public:
    // The base Update is not called, so neither the level's own logic nor its children advance
    // here. An emitter on this level gets its time from TickListeners alone.
    void Update(float dt) override { TickListeners(dt); }
};

// Helpers build emitters and owners in the level's tree and keep them alive in the vectors at the
// end. The tests read the emitters' fields directly, so they can check a state that Start or a
// single tick leaves, without drawing.
class ParticleEmitterTest : public effectstest::EffectsTest {
protected:
    // An emitter of the kind, a child of the level at (x, y).
    ParticleEmitter& Emitter(int kind, LevelEntity* owner = nullptr, float x = 0, float y = 0)
    {
        // The vector holds pointers, so its growth does not move the emitters. References handed
        // out earlier stay valid when a test asks for another one.
        emitters.push_back(std::make_unique<ParticleEmitter>(kind, owner));
        ParticleEmitter& emitter = *emitters.back();
        emitter.SetPosition(x, y);
        // With an owner the emitter becomes the owner's child, not the stage's, so it moves with
        // the owner in the tree.
        if (owner)
            owner->AddChild(&emitter);
        else
            stage.AddChild(&emitter);
        return emitter;
    }

    // The position is the corner of the rectangle, not its centre. The placement tests rely on
    // that when they measure distances from (x, y).
    LevelEntity& Owner(float x, float y, float w, float h)
    {
        owners.push_back(std::make_unique<LevelEntity>());
        LevelEntity& owner = *owners.back();
        owner.SetRect(x, y, w, h);
        stage.AddChild(&owner);
        return owner;
    }

    // Ticks of dt until the emitter stops or the tick limit is reached; the bursts begun, the
    // first one included.
    static int CountBursts(ParticleEmitter& emitter, float dt, int tickLimit)
    {
        // A new burst shows as elapsed falling back below its value of the tick before. The count
        // starts at 1 because the running burst has no such fall.
        int bursts = 1;
        float previous = emitter.set.elapsed;
        for (int i = 0; i < tickLimit && emitter.IsActive(); ++i) {
            emitter.Tick(dt);
            // The emitter must still be active, so that a change of elapsed in the tick that stops
            // it is not taken for another burst.
            if (emitter.IsActive() && emitter.set.elapsed < previous)
                ++bursts;
            previous = emitter.set.elapsed;
        }
        return bursts;
    }

    ~ParticleEmitterTest() override
    {
        // Out of the tree before they go, as their users do.
        Root().RemoveAllChildren(false, true);
    }

    // These own what the tree only points to. Members are destroyed in reverse order, so the
    // emitters go before the owners they were given.
    std::vector<std::unique_ptr<LevelEntity>> owners;
    std::vector<std::unique_ptr<ParticleEmitter>> emitters;
};

// The values expected right after Start. The rows of the table are filled by position, so a field
// moved or inserted here shifts every value after it.
struct PresetCase {
    int kind;
    int count;
    float duration, life, speed, speedRandom, endSpeed, rotationSpeed;
    float startScale, startScaleRandom, endScale, startAlpha, endAlpha, midAlpha, midAlphaAt;
    Color32 color;
    float jitter;
    bool additive, respawn;
    const char* image;
    Float2 acceleration;
    float swirl, twinkle;
};

// Each row gets a fresh emitter and no time passes, so the values are those set by Start. Kinds
// whose setup depends on an owner or a lead-in have tests of their own further down.
TEST_F(ParticleEmitterTest, StartTakesThePresetOfItsKind)
{
    const PresetCase cases[] = {
        {0, 25, 1, 1, 75, 7.5f, 0, 30, 0.2f, 0.1f, 0.1f, 255, 255, 0, 0, Golden, 30, true, false,
         "Images/Particles/HumanStarHappy", {0, 0}, 0, 0},
        {1, 30, 0.5f, 0.5f, 150, 7.5f, 0, 30, 0.2f, 0.1f, 0.1f, 255, 155, 0, 0, Golden, 30, true, false,
         "Images/Particles/HumanStarHappy", {0, 0}, 0, 0},
        {5, 10, 0.3f, 0.3f, 80, 80, 0, 30, 0.2f, 0, 0.1f, 255, 55, 0, 0, Golden, 0, true, false,
         "Images/Particles/HumanStarHappy", {0, -5}, 0, 0},
        {7, 30, 0.5f, 0.5f, 55, 35, 0, 30, 0.2f, 0, 0.4f, 255, 0, 0, 0, White, 0, true, false,
         "Images/Particles/EnemyStrike", {0, 1}, 0, 0},
        {8, 35, 1, 1, 85, 20, 0, 30, 0.3f, 0.1f, 0.1f, 255, 255, 0, 0, Golden, 0, true, false,
         "Images/Particles/LightGoalComplete", {0, 0}, 50, 0},
        {11, 10, 5, 3, 10, 2, 0, 30, 0.2f, 0, 0.2f, 0, 0, 50, 0.5f, White, 0, true, true,
         "Images/Particles/EnemyStrike", {0, 2}, 0, 0},
        {12, 35, 1, 1, 100, 25, 0, 30, 0.35f, 0.1f, 0.15f, 255, 0, 0, 0, PaleGold, 0, true, false,
         "Images/Particles/HumanStarHappy", {0, 0}, 50, 0},
        {14, 10, 2, 2, 25, 0, 0, 30, 0.2f, 0, 0.2f, 0, 0, 150, 0.5f, White, 0, false, true,
         "Images/Particles/ConstructSmoke0", {0, 3}, 0, 0},
        {15, 100, 1.25f, 1.25f, 0, 0, 5, 30, 0.15f, 0.05f, 0.05f, 0, 0, 255, 0.5f, PaleGold, 0, true, false,
         "Images/Particles/LightGoalComplete", {0, 0}, 0, 10},
    };
    // Emitters of earlier rows stay attached to the level, which does no harm as no frame is run
    // and nothing is drawn in this loop.
    for (const PresetCase& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(c.kind));
        ParticleEmitter& emitter = Emitter(c.kind);
        emitter.Start();
        const ParticleSet& s = emitter.set;
        EXPECT_TRUE(emitter.IsActive());
        EXPECT_EQ(s.count, c.count);
        // The particles are all created by Start, not one by one as the burst goes on. Late
        // starters are expressed by a negative age instead.
        EXPECT_EQ(s.particles.GetCount(), c.count);
        EXPECT_FLOAT_EQ(s.duration, c.duration);
        EXPECT_FLOAT_EQ(s.particleLife, c.life);
        EXPECT_FLOAT_EQ(s.speed, c.speed);
        EXPECT_FLOAT_EQ(s.speedRandom, c.speedRandom);
        EXPECT_FLOAT_EQ(s.endSpeed, c.endSpeed);
        EXPECT_FLOAT_EQ(s.rotationSpeed, c.rotationSpeed);
        EXPECT_FLOAT_EQ(s.startScale, c.startScale);
        EXPECT_FLOAT_EQ(s.startScaleRandom, c.startScaleRandom);
        EXPECT_FLOAT_EQ(s.endScale, c.endScale);
        EXPECT_FLOAT_EQ(s.startAlpha, c.startAlpha);
        EXPECT_FLOAT_EQ(s.endAlpha, c.endAlpha);
        EXPECT_FLOAT_EQ(s.midAlpha, c.midAlpha);
        EXPECT_FLOAT_EQ(s.midAlphaAt, c.midAlphaAt);
        EXPECT_EQ(s.color, c.color);
        EXPECT_FLOAT_EQ(s.brightnessJitter, c.jitter);
        EXPECT_EQ(s.additive, c.additive);
        EXPECT_EQ(s.respawn, c.respawn);
        EXPECT_EQ(graphicstest::NameOf(s.image), c.image);
        EXPECT_EQ(s.acceleration, c.acceleration);
        EXPECT_FLOAT_EQ(s.swirl, c.swirl);
        EXPECT_FLOAT_EQ(emitter.twinkle, c.twinkle);
        // These kinds have no lead-in: the clock starts at 0 and the emitter is not waiting,
        // unlike the fireworks, which start below 0.
        EXPECT_FLOAT_EQ(s.elapsed, 0);
        EXPECT_FALSE(emitter.waiting);
        EXPECT_EQ(emitter.fireworkStyle, 0);
        // A trail life of 0 goes with the kinds that are no fireworks, though the interval still
        // has a value of 0.09.
        EXPECT_FLOAT_EQ(emitter.trailLife, 0);
        EXPECT_FLOAT_EQ(emitter.trailInterval, 0.09f);
        for (const EmitterParticle& p : s.particles) {
            EXPECT_FLOAT_EQ(p.life, c.life);
            // The random part goes both ways. Kind 0 with 75 and 7.5 gives speeds from 67.5 to
            // 82.5, and kind 5 with 80 and 80 gives anything from 0 to 160.
            EXPECT_GE(p.startSpeed, c.speed - c.speedRandom);
            EXPECT_LE(p.startSpeed, c.speed + c.speedRandom);
            EXPECT_NEAR(p.direction.Length(), 1, 1e-4f);
            EXPECT_EQ(p.acceleration, c.acceleration);
            // The sign gives the sense of rotation, so a particle turns one way or the other and
            // none has a spin of 0.
            EXPECT_TRUE(p.spin == 1 || p.spin == -1);
            // One jitter for all three channels, clamped.
            EXPECT_LE(std::abs(p.color.b - c.color.b), static_cast<int>(c.jitter));
            // Alpha takes no part in the jitter. With a jitter of 30, Golden's blue of 45 lands
            // between 15 and 75, while its red of 250 can run into the limit of 255.
            EXPECT_EQ(p.color.a, 255);
        }
    }
}

// Follows one burst through hand-made ticks, without running frames, so that the moment of the
// explosion and the speeds after it can be worked out exactly.
TEST_F(ParticleEmitterTest, FireworksWaitTheirLeadInThenExplodeWithASound)
{
    for (const int kind : {4, 16}) {
        SCOPED_TRACE("kind " + std::to_string(kind));
        ParticleEmitter& emitter = Emitter(kind);
        emitter.Start();
        // A reference, not a copy: the checks after each tick below see the new values.
        const ParticleSet& s = emitter.set;
        EXPECT_EQ(emitter.fireworkStyle, kind == 4 ? 2 : 1);
        EXPECT_EQ(s.count, 30);
        EXPECT_FLOAT_EQ(s.elapsed, -0.1f);
        EXPECT_TRUE(emitter.waiting);
        EXPECT_FLOAT_EQ(s.midSpeed, 100);
        EXPECT_FLOAT_EQ(s.midSpeedUntil, 0.3f);
        EXPECT_FLOAT_EQ(emitter.trailLife, 1);
        EXPECT_FLOAT_EQ(emitter.trailInterval, 0.03f);
        EXPECT_FLOAT_EQ(s.rotationSpeed, 0);
        EXPECT_FLOAT_EQ(s.startAlpha, 127.5f);
        EXPECT_EQ(graphicstest::NameOf(s.image),
                  kind == 4 ? "Images/Particles/LightFireWork" : "Images/Particles/LightCompleted2");
        for (const EmitterParticle& p : s.particles)
            EXPECT_EQ(p.acceleration, Float2(0, -1));

        // From -0.1 this brings the clock to -0.05, still below zero, so nothing may have happened
        // yet.
        emitter.Tick(0.05f);
        EXPECT_TRUE(emitter.waiting);
        EXPECT_TRUE(TakeSounds().empty());
        // The sum is 0.01 s past zero. The clock is nevertheless set to exactly 0, so the
        // overshoot is dropped and the burst has its full length.
        emitter.Tick(0.06f);
        EXPECT_FALSE(emitter.waiting);
        EXPECT_FLOAT_EQ(s.elapsed, 0);
        EXPECT_EQ(TakeSounds(), std::vector<std::string>{"sound Sounds/fireworkExplode"});
        // The sounds were taken out by the check before, so an empty list here means the explosion
        // is not heard a second time.
        emitter.Tick(0.1f);
        EXPECT_TRUE(TakeSounds().empty());
        // Up to 0.3 s of the burst the speed heads for 100, after that from 100 to 0.
        const EmitterParticle& p = s.particles[0];
        // The factor is half the seconds since the explosion: 0.1 s gives 0.05. It is not
        // stretched to reach 1 at the end of the first 0.3 s.
        EXPECT_NEAR(p.speed, Lerp(p.startSpeed, 100, 0.05f), 1e-3f);
        // This makes 0.4 s since the explosion, past the limit of 0.3. The factor is 0.2 and the
        // speed 80; the change of formula makes the speed jump rather than run on smoothly.
        emitter.Tick(0.3f);
        EXPECT_NEAR(p.speed, Lerp(100, 0, 0.2f), 1e-3f);
    }
}

// Checks positions, directions and ages as Start leaves them, with no tick in between. Random
// parts are checked by their bounds, fixed parts by their values.
TEST_F(ParticleEmitterTest, PlacementPassesPutTheParticlesWhereTheirKindWantsThem)
{
    ParticleEmitter& ring = Emitter(0);
    ring.Start();
    for (int i = 0; i < ring.set.count; ++i) {
        const EmitterParticle& p = ring.set.particles[i];
        // The 25 particles stand 14.4 degrees apart, each off by up to 10 degrees, so neighbours
        // can come close or even change places.
        EXPECT_NEAR(p.angle, i * 360.0f / 25, 10.0f) << i;
        float sine = 0, cosine = 0;
        // The direction comes from the angle cut to whole degrees, so 14.9 counts as 14. The same
        // function is used here, which is why the comparison can be exact.
        SinCosDeg(static_cast<int>(p.angle), sine, cosine);
        EXPECT_EQ(p.direction, Float2(cosine, sine)) << i;
        EXPECT_EQ(p.x, 0);
        EXPECT_EQ(p.y, 0);
    }

    LevelEntity& owner = Owner(100, 60, 80, 40);
    ParticleEmitter& circle = Emitter(5, &owner);
    circle.Start();
    for (const EmitterParticle& p : circle.set.particles) {
        EXPECT_NEAR(std::hypot(p.x - 100, p.y - 60), 10, 1e-3f) << "a circle round the owner's position";
        // The spawn point is a copy of the first position. Kinds that respawn need it to put a
        // particle back after it has moved.
        EXPECT_EQ(p.spawnPointX, p.x);
        EXPECT_EQ(p.spawnPointY, p.y);
    }

    ParticleEmitter& nest = Emitter(2, &owner);
    nest.Start();
    // The smaller side of 80 by 40 is 40, hence a radius of 20. The circle is still centred on the
    // corner (100, 60), not on the middle of the owner.
    EXPECT_FLOAT_EQ(nest.spawnRadius, 20) << "half the owner's smaller side";
    for (const EmitterParticle& p : nest.set.particles)
        EXPECT_NEAR(std::hypot(p.x - 100, p.y - 60), 20, 1e-3f);

    ParticleEmitter& ellipse = Emitter(6);
    ellipse.Start();
    for (const EmitterParticle& p : ellipse.set.particles) {
        // The ellipse has half axes of 53 and 40 about the emitter's own origin, since there is no
        // owner.
        EXPECT_NEAR(p.x * p.x / (53 * 53) + p.y * p.y / (40 * 40), 1, 1e-3f);
        // A positive y in a direction means up, while a position's y grows downwards. The y
        // product is therefore subtracted to get the outward part.
        EXPECT_GT(p.direction.x * p.x - p.direction.y * p.y, 0) << "moving outward";
    }

    ParticleEmitter& column = Emitter(11);
    column.Start();
    for (int i = 0; i < column.set.count; ++i) {
        const EmitterParticle& p = column.set.particles[i];
        EXPECT_EQ(p.direction, Float2(0, 1));
        EXPECT_FLOAT_EQ(p.y, 10);
        EXPECT_LE(std::abs(p.x), 10);
        // A negative age is a wait before the particle appears. Each index adds 0.1 to 0.3 s, so
        // particle 9 starts between 0.9 and 2.7 s; the small tolerance covers float rounding.
        EXPECT_LE(p.age, -0.1f * i + 1e-5f);
        EXPECT_GE(p.age, -0.3f * i - 1e-5f);
    }
}

// The human is moved after the first smile has left and while the others still wait, then the
// effect is ticked to its end in steps that add up exactly.
TEST_F(ParticleEmitterTest, SmilesLeaveOneByOneAndFollowTheirHumanUntilThen)
{
    LevelEntity& human = Owner(200, 300, 24, 48);
    ParticleEmitter& smiles = Emitter(3, &human);
    smiles.Start();
    ASSERT_EQ(smiles.set.count, 10);
    EXPECT_FLOAT_EQ(smiles.set.duration, Balance::HumanSmileEffectTime);
    EXPECT_FLOAT_EQ(smiles.set.particleLife, Balance::HumanSmileParticleTime);
    EXPECT_FLOAT_EQ(smiles.set.speed, Balance::HumanSmileSpeed);
    EXPECT_EQ(graphicstest::NameOf(smiles.set.image), "Images/Constructions/Happiness2");
    for (int i = 0; i < 10; ++i) {
        const EmitterParticle& p = smiles.set.particles[i];
        // One smile every half second: the last of the ten waits 4.5 s.
        EXPECT_NEAR(p.age, -0.5f * i, 1e-5f);
        EXPECT_NEAR(p.x, 200 + 12, 10.0f) << "the emitter has no width";
        // The y is 3 below the human's upper edge at 300, and the x check above uses the middle of
        // the width, 200 + 12.
        EXPECT_FLOAT_EQ(p.y, 303);
    }
    human.SetPosition(400, 100);
    smiles.Tick(0.25f);
    // Smile 9 still has a negative age after this tick, -4.25 s, so its place is taken anew from
    // the human at (400, 100).
    EXPECT_NEAR(smiles.set.particles[9].x, 412, 10.0f) << "a waiting smile follows";
    EXPECT_FLOAT_EQ(smiles.set.particles[9].y, 103);
    EXPECT_LT(smiles.set.particles[0].y, 303) << "the first one rises where it left";
    // With the tick above these make 20 steps of 0.25 s, exactly 5 s. Reaching the duration does
    // not end the effect; going past it in the next tick does.
    for (int i = 0; i < 19; ++i)
        smiles.Tick(0.25f);
    EXPECT_TRUE(smiles.IsActive()) << "5 s are not over";
    smiles.Tick(0.25f);
    EXPECT_FALSE(smiles.IsActive()) << "the last smile is cut at 5 s";
}

TEST_F(ParticleEmitterTest, SmilesWithoutAHumanEmitNothing)
{
    ParticleEmitter& smiles = Emitter(3);
    smiles.Start();
    // This kind takes its place from the owner. Without one Start sets the count to 0, and ticking
    // and drawing then go over an empty list.
    EXPECT_EQ(smiles.set.count, 0);
    EXPECT_TRUE(smiles.set.particles.IsEmpty());
    Run(1, 0.1f);
    EXPECT_TRUE(DrawnQuads().empty());
}

// With an owner the particles are kept in level coordinates, and drawing has to cancel the owner's
// position. No time passes between the two drawings, so any difference could only come from the
// move.
TEST_F(ParticleEmitterTest, ParticlesStayWhereTheyWereEmittedWhenTheOwnerMoves)
{
    LevelEntity& owner = Owner(300, 200, 40, 40);
    ParticleEmitter& sparks = Emitter(0, &owner);
    sparks.Start();
    Run(0.3f, 0.1f);
    const std::vector<DrawnQuad> before = DrawnQuads();
    ASSERT_EQ(before.size(), 25u);
    owner.SetPosition(350, 260);
    const std::vector<DrawnQuad> after = DrawnQuads();
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_NEAR(after[i].screen.x, before[i].screen.x, 1e-3f);
        EXPECT_NEAR(after[i].screen.y, before[i].screen.y, 1e-3f);
    }
    const EmitterParticle& p = sparks.set.particles[0];
    // The centre of the quad is compared because rotation changes the size of its bounding box.
    // Compare the emitter without an owner further down, whose particles are relative to its own
    // position.
    EXPECT_NEAR(before[0].screen.x + before[0].screen.width / 2, p.x, 1e-3f);
    EXPECT_NEAR(before[0].screen.y + before[0].screen.height / 2, p.y, 1e-3f);
}

// The emitter joins the tick list of the current level at the moment it is attached and leaves it
// when removed. Its clock is read after each change to show whether a frame reached it.
TEST_F(ParticleEmitterTest, AnAttachedEmitterTicksWithTheCurrentLevelOnly)
{
    ParticleEmitter& emitter = Emitter(1);
    EXPECT_TRUE(level.HasTickListener(&emitter));
    emitter.Start();
    Frame(0.2f);
    EXPECT_FLOAT_EQ(emitter.set.elapsed, 0.2f);
    stage.RemoveChild(&emitter);
    EXPECT_FALSE(level.HasTickListener(&emitter));

    // Attached while there is no level: frozen until attached again with one.
    app.currentLevel = nullptr;
    stage.AddChild(&emitter);
    // Setting the level afterwards does not add the emitter to the list, as joining happens only
    // on attaching.
    app.currentLevel = &level;
    EXPECT_FALSE(level.HasTickListener(&emitter));
    Frame(0.2f);
    EXPECT_FLOAT_EQ(emitter.set.elapsed, 0.2f);
    stage.RemoveChild(&emitter);
    stage.AddChild(&emitter);
    Frame(0.2f);
    // The clock goes on from 0.2, so taking an emitter out and putting it back does not reset its
    // burst.
    EXPECT_FLOAT_EQ(emitter.set.elapsed, 0.4f);
    // The emitter is both in the widget tree and in the tick list. If the widget update also moved
    // it, it would age twice in a frame.
    emitter.OnUpdate(1.0f);
    EXPECT_FLOAT_EQ(emitter.set.elapsed, 0.4f) << "the widget update moves nothing";
}

TEST_F(ParticleEmitterTest, APausedLevelKeepsTickingItsEmitters)
{
    PausedLevel paused;
    // The level must be current before the emitters are attached below, or they would join the
    // other level's tick list.
    app.currentLevel = &paused;
    Root().AddChild(&paused);
    auto* burst = new ParticleEmitter(1, nullptr);
    auto* firework = new ParticleEmitter(4, nullptr);
    emitters.emplace_back(burst);
    emitters.emplace_back(firework);
    paused.AddChild(burst);
    paused.AddChild(firework);
    burst->Start();
    firework->Start();
    // The repeat is set after Start, because an emitter that is not running ignores it.
    firework->SetRepeat(100, 0.1f);
    Run(0.3f, 0.05f);
    EXPECT_TRUE(burst->IsActive());
    EXPECT_GT(burst->set.particles[0].age, 0.2f);
    // This makes 0.6 s, past the 0.5 s duration of kind 1.
    Run(0.3f, 0.05f);
    EXPECT_FALSE(burst->IsActive()) << "the burst ran to its end";
    // With 6.1 s in all there is time for the lead-in, the whole first burst, the pause of 0.1 s
    // and the second explosion. Each explosion gives one sound.
    Run(5.5f, 0.05f);
    EXPECT_TRUE(firework->IsActive());
    EXPECT_EQ(TakeSounds().size(), 2u) << "the firework exploded again";
    // The level is a local object and goes before the emitters, which the fixture owns. Both
    // links, to the emitters and to the root, are cut first, and the current level must not be
    // left pointing at it.
    paused.RemoveAllChildren(false, false);
    Root().RemoveChild(&paused);
    app.currentLevel = &level;
}

// Up to 51 the count is the number of extra bursts, so n gives n + 1. From 52 on it means without
// end.
TEST_F(ParticleEmitterTest, RepeatCountsAboveFiftyOneNeverEnd)
{
    struct {
        int count;
        int bursts;  // 0: without end
    } cases[] = {{0, 1}, {1, 2}, {49, 50}, {50, 51}, {51, 52}, {52, 0}, {100, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE("count " + std::to_string(c.count));
        ParticleEmitter& emitter = Emitter(0);
        emitter.Start();
        emitter.SetRepeat(c.count, 0);
        // A burst takes five ticks of 0.25 s; the pause of 0 s ends in the last of them.
        const int bursts = CountBursts(emitter, 0.25f, 6 * 120);
        if (c.bursts == 0) {
            EXPECT_TRUE(emitter.IsActive());
            // The limit of 720 ticks has room for 144 bursts of five ticks. That is well beyond
            // the 52 of the longest case that ends, so passing 100 shows that the repeats are not
            // running out.
            EXPECT_GT(bursts, 100);
            // Counts of 52 and 100 both read 100 here, even after more than 100 bursts, so an
            // endless repeat is not counted down.
            EXPECT_EQ(emitter.repeatCount, 100);
        } else {
            EXPECT_FALSE(emitter.IsActive());
            EXPECT_EQ(bursts, c.bursts);
        }
    }
}

TEST_F(ParticleEmitterTest, SettersBeforeStartDoNothingAndStoppingLetsTheBurstFinish)
{
    ParticleEmitter& emitter = Emitter(16);
    emitter.SetRepeat(100, 0.1f);
    emitter.SetColor(Color32(1, 2, 3, 255));
    emitter.SetElapsed(-3);
    EXPECT_EQ(emitter.repeatCount, 0);
    EXPECT_EQ(emitter.set.color, Color32());
    EXPECT_FLOAT_EQ(emitter.set.elapsed, 0);
    EXPECT_FALSE(emitter.IsActive());

    emitter.Start();
    emitter.SetRepeat(100, 0.1f);
    emitter.SetColor(Color32(1, 2, 3, 255));
    // A clock below zero lengthens the lead-in: the explosion now comes after 1 s instead of 0.1
    // s.
    emitter.SetElapsed(-1);
    EXPECT_FLOAT_EQ(emitter.set.elapsed, -1);
    EXPECT_EQ(emitter.set.particles[0].color, White) << "spawned particles keep their colour";
    // After 3 s the burst is about 2 s old. Clearing the repeat here must affect only what follows
    // it; 2.9 s more bring it to about 4.9 s, still running, and another 0.3 s past its end.
    Run(3, 0.05f);
    emitter.SetRepeat(0, 0);
    Run(2.9f, 0.05f);
    EXPECT_TRUE(emitter.IsActive()) << "the current burst goes on";
    Run(0.3f, 0.05f);
    EXPECT_FALSE(emitter.IsActive());
    emitter.Start();
    EXPECT_TRUE(emitter.IsActive()) << "a finished emitter starts again";
}

TEST_F(ParticleEmitterTest, AFireworkRepeatTakesANewColourAndPlaceForItsTrailAndFlash)
{
    ParticleEmitter& emitter = Emitter(4, nullptr, 500, 300);
    emitter.Start();
    emitter.SetRepeat(100, 0.1f);
    for (int burst = 0; burst < 12; ++burst) {
        // Long enough for the lead-in of 0.1 s and a burst of about 5 s, so the first check
        // already sees a repeat and not the values of Start.
        Run(5.2f, 0.05f);
        SCOPED_TRACE("repeat " + std::to_string(burst));
        const Color32 c = emitter.set.color;
        int zeros = 0;
        for (const int channel : {c.r, c.g, c.b}) {
            // Counts the channels that are off. At least one has to be, and the others lie between
            // 100 and 249, which rules out white, grey and very dark colours.
            zeros += channel == 0;
            EXPECT_TRUE(channel == 0 || (channel >= 100 && channel <= 249)) << channel;
        }
        EXPECT_GE(zeros, 1);
        EXPECT_EQ(c.a, 255);
        // The new place is written to the emitter's own position, so its particles, trail and
        // flash move together.
        EXPECT_GE(emitter.rect.x, 100);
        EXPECT_LE(emitter.rect.x, 923);
        EXPECT_GE(emitter.rect.y, 100);
        EXPECT_LE(emitter.rect.y, 411);
        // The new colour is not given to the particles, which stay white.
        for (const EmitterParticle& p : emitter.set.particles)
            EXPECT_EQ(p.color, White);
    }
}

TEST_F(ParticleEmitterTest, FireworkTrailsSinkOrGlitterAndFadeAway)
{
    ParticleEmitter& sinking = Emitter(4);
    ParticleEmitter& glitter = Emitter(16);
    for (ParticleEmitter* e : {&sinking, &glitter})
        e->Start();
    // The lead-in takes half of this time. The rest is enough for a few trail intervals of 0.03 s
    // but far too short for a point with a life of 1 s to expire.
    Run(0.2f, 0.01f);
    ASSERT_FALSE(sinking.trail.IsEmpty());
    ASSERT_FALSE(glitter.trail.IsEmpty());
    EXPECT_EQ(sinking.trail.GetCount() % 30, 0) << "one point per particle and interval";
    // Copies, because the next tick changes the points in place.
    const ParticleTrailPoint before = sinking.trail[0];
    const ParticleTrailPoint sparkle = glitter.trail[0];
    sinking.Tick(0.01f);
    glitter.Tick(0.01f);
    EXPECT_NEAR(sinking.trail[0].y, before.y + 0.2f, 1e-4f);
    // The life of a trail point is 1 s, so the remaining seconds serve directly as the fraction of
    // full alpha: 0.5 s left gives 127.5.
    EXPECT_FLOAT_EQ(sinking.trail[0].alpha, 255 * sinking.trail[0].lifeLeft);
    EXPECT_FLOAT_EQ(glitter.trail[0].size, sparkle.size - 0.005f);
    // The glittering kind does not sink steadily. Its points shrink by 0.005 in the tick and shake
    // by at most 1 sideways.
    EXPECT_LE(std::abs(glitter.trail[0].x - sparkle.x), 1);

    // The bursts end early, with points fresh from their particles.
    Run(1, 0.05f);
    for (ParticleEmitter* e : {&sinking, &glitter}) {
        e->SetRepeat(0, 0);
        // Puts the clock at the end of the burst, so that the next frame goes past it and stops
        // the emitter.
        e->SetElapsed(5);
    }
    Frame(0.05f);
    EXPECT_FALSE(sinking.IsActive());
    EXPECT_FALSE(glitter.IsActive());
    // Trail points are aged and drawn independently of IsActive. An emitter must therefore stay
    // attached for a while after its burst, or its trail would vanish at once.
    EXPECT_FALSE(sinking.trail.IsEmpty()) << "the last points still fade";
    EXPECT_FALSE(Of(DrawnQuads(), "Images/Particles/LightFireWork").empty()) << "and show";
    // A point moved into a gap misses that tick's ageing, so the youngest last a little longer.
    Run(3, 0.05f);
    EXPECT_TRUE(sinking.trail.IsEmpty());
    EXPECT_TRUE(glitter.trail.IsEmpty());
}

TEST_F(ParticleEmitterTest, RespawningParticlesRestartAtTheirSpawnPoint)
{
    ParticleEmitter& bubbles = Emitter(11);
    bubbles.Start();
    // The first particle has no wait, so its age equals the time run. The reference stays good
    // over the restart because the particle is reused in place.
    const EmitterParticle& first = bubbles.set.particles[0];
    const float x = first.spawnPointX, y = first.spawnPointY;
    // Steps of a quarter second add up exactly: the life of 3 s is over in the 13th.
    Run(3, 0.25f);
    EXPECT_LT(first.y, y - 5);
    Frame(0.25f);
    EXPECT_EQ(first.x, x);
    EXPECT_EQ(first.y, y);
    // The age starts again at 0 and the quarter second past the end of its life is not carried
    // over.
    EXPECT_FLOAT_EQ(first.age, 0);
    EXPECT_EQ(first.direction, Float2(0, 1)) << "the direction is kept";
}

TEST_F(ParticleEmitterTest, AdditiveParticlesArePremultipliedAndOthersCarryTheirAlpha)
{
    ParticleEmitter& stars = Emitter(1, nullptr, 400, 300);
    stars.Start();
    Run(0.2f, 0.1f);
    const std::vector<DrawnQuad> quads = DrawnQuads();
    ASSERT_EQ(quads.size(), 30u);
    const EmitterParticle& p = stars.set.particles[0];
    const float a = p.alpha / 255;
    EXPECT_EQ(quads[0].texture, "Images/Particles/HumanStarHappy");
    EXPECT_EQ(quads[0].blendMode, BLEND_ADDITIVE);
    // Additive particles fade by darkening: the channels are multiplied by the alpha fraction and
    // cut to whole numbers, and the alpha drawn stays 255. At half alpha, Golden's 250 and 45
    // become 125 and 22.
    EXPECT_EQ(quads[0].color, Color32(static_cast<int>(p.color.r * a), static_cast<int>(p.color.g * a),
                                      static_cast<int>(p.color.b * a), 255));
    EXPECT_NEAR(quads[0].screen.x + quads[0].screen.width / 2, 400 + p.x, 1e-3f);
    const float turn = DegToRad(p.rotation);
    // The width is that of the box round a turned square of 64. At a scale of 0.2 it is 12.8
    // without rotation and about 18.1 at 45 degrees.
    EXPECT_NEAR(quads[0].screen.width, 64 * p.scale * (std::abs(std::cos(turn)) + std::abs(std::sin(turn))), 1e-2f)
        << "the image at the particle's scale";

    ParticleEmitter& smoke = Emitter(14, nullptr, 100, 100);
    smoke.Start();
    Run(0.5f, 0.1f);
    const std::vector<DrawnQuad> puffs = Of(DrawnQuads(), "Images/Particles/ConstructSmoke0");
    ASSERT_EQ(puffs.size(), 10u);
    EXPECT_EQ(puffs[0].blendMode, BLEND_ALPHA);
    // With normal blending the colour stays as it is and the particle's alpha, cut to a whole
    // number, goes into the quad.
    EXPECT_EQ(puffs[0].color, Color32(255, 255, 255, static_cast<int>(smoke.set.particles[0].alpha)));
}

TEST_F(ParticleEmitterTest, AMissingParticleImageDrawsNothing)
{
    ParticleEmitter& sparks = Emitter(0, nullptr, 200, 200);
    sparks.Start();
    // Cleared after Start, since Start sets the image of the kind.
    sparks.set.image = nullptr;
    Run(0.3f, 0.1f);
    EXPECT_TRUE(DrawnQuads().empty());
}

// A flash sequence of n frames, each frame its own image.
struct Flash {
    explicit Flash(int n)
    {
        for (int i = 0; i < n; ++i) {
            images.push_back(graphicstest::MakeBitmap(("Flash" + std::to_string(i)).c_str(), 32, 32));
            AnimationFrame frame;
            // The frame only points to the bitmap, which the images own. A Flash must outlive its
            // use by an emitter.
            frame.texture = images.back().get();
            frame.rectangle = IntRect(0, 0, 32, 32);
            // Half the frame's size, so the frame is centred on the point where it is drawn.
            frame.offset = Vector2(-16, -16);
            sequence.frames.Add(frame);
        }
    }
    AnimationSequence sequence;
    std::vector<std::unique_ptr<Bitmap>> images;
};

// The expected frames fit ten a second, beginning with frame 2 at -0.1 s: 0.25 s gives 2 + 3.5, so
// frame 5, and 0.49 s gives 7.9, so frame 7. A shorter sequence stops at its last frame, so 3
// frames at 0 s show frame 2 instead of 3.
TEST_F(ParticleEmitterTest, TheFlashPlaysItsFramesAndHoldsTheLastOfAShortSequence)
{
    struct {
        int frames;
        float elapsed;
        const char* shown;  // null: no flash
    } cases[] = {
        {8, -0.1f, "Flash2"}, {8, 0.25f, "Flash5"}, {8, 0.49f, "Flash7"}, {8, 0.5f, nullptr},
        {3, 0.0f, "Flash2"},  {2, 0.0f, "Flash1"}, {1, 0.3f, "Flash0"},  {0, 0.0f, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.frames) + " frames at " + std::to_string(c.elapsed));
        Flash flash(c.frames);
        ParticleEmitter& emitter = Emitter(4, nullptr, 500, 400);
        emitter.Start();
        emitter.flashSequence = &flash.sequence;
        emitter.SetColor(Color32(200, 100, 40, 255));
        // Without an image the particles draw nothing, so a quad that is left must be the flash.
        emitter.set.image = nullptr;
        // Written directly and without a tick, so the flash is drawn at exactly this time and no
        // sound or restart gets in the way.
        emitter.set.elapsed = c.elapsed;
        const std::vector<DrawnQuad> quads = DrawnQuads();
        if (!c.shown) {
            EXPECT_TRUE(quads.empty());
        } else {
            ASSERT_EQ(quads.size(), 1u);
            EXPECT_EQ(quads[0].texture, c.shown);
            EXPECT_EQ(quads[0].blendMode, BLEND_ADDITIVE);
            // Three quarters of the emitter's colour (200, 100, 40), the same at each time in the
            // table, so the flash does not fade out.
            EXPECT_EQ(quads[0].color, Color32(150, 75, 30, 255));
            EXPECT_FLOAT_EQ(quads[0].screen.x, 500 - 48) << "three times the frame, about the origin";
            // The frame of 32 is drawn at three times its size, 96, and its offset of -16 grows to
            // -48 with it.
            EXPECT_FLOAT_EQ(quads[0].screen.width, 96);
        }
        // Taken off the stage so that it draws nothing in the next case. The emitter lives on in
        // the fixture while the Flash ends with this pass, hence the pointer is cleared too.
        stage.RemoveChild(&emitter);
        emitter.flashSequence = nullptr;
    }
}

TEST_F(ParticleEmitterTest, NoFlashWithoutItsAnimationOrAFrameImage)
{
    ParticleEmitter& emitter = Emitter(16, nullptr, 500, 400);
    emitter.Start();
    EXPECT_EQ(emitter.flashSequence, nullptr) << "the catalogue has no flash animation here";
    emitter.set.image = nullptr;
    EXPECT_TRUE(DrawnQuads().empty());

    Flash flash(6);
    // Start leaves the clock at -0.1 s, where frame 2 is the one to show, so it is this frame that
    // must lack its image.
    flash.sequence.frames[2].texture = nullptr;
    emitter.flashSequence = &flash.sequence;
    EXPECT_TRUE(DrawnQuads().empty()) << "no untextured square in place of the frame";
}

} // namespace

/*
 * Plays a burst of particles from a table of presets and may repeat it. Start copies the row for
 * kind into set, fills the particles with common values and then places them as the kind asks;
 * from then on the level's Tick moves them, ends the burst and times the wait before the next.
 * OnDraw shows what Tick left behind. Directions count y upwards and positions count it downwards,
 * so a direction's y is subtracted wherever it becomes a position. With an owner, the default
 * start point is the corner of its rectangle, and drawing subtracts that corner again.
 */
#include "Game/effects/ParticleEmitter.h"

#include "Engine/foundation/MathUtils.h"
#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/resources/Animation.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Game/app/Balance.h"
#include "Game/app/MyGameApp.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/level/LevelEntity.h"
#include "Game/level/LevelScreen.h"

#include <cmath>
#include <iterator>

namespace {

enum PresetImage {
    StarHappy,
    Happiness2,
    LightFireWork,
    LightCompleted2,
    LightGoalComplete,
    ConstructSmoke0,
    EnemyStrike,
};

// One row of the table. The rows are filled by position, so a field added or moved here shifts the
// meaning of every number after it. Times are in seconds, alphas run from 0 to 255, and a midAlpha
// of 0 means a plain run from startAlpha to endAlpha. The last two fields have defaults and may be
// left out of a row.
struct Preset {
    int count;
    float duration, life;
    float speed, speedRandom, endSpeed;
    float rotationSpeed;
    float startScale, startScaleRandom, endScale;
    float startAlpha, endAlpha, midAlpha, midAlphaAt;
    Color32 color;
    float jitter;
    bool additive;
    PresetImage image;
    Float2 acceleration;
    float swirl = 0;
    float twinkle = 0;
};

const Color32 Golden(250, 236, 45, 255);
const Color32 PaleGold(250, 250, 100, 255);
const Color32 White(255, 255, 255, 255);

// Kind 3 takes its numbers from the balance settings when it starts.
const Preset Presets[] = {
    {25, 1, 1, 75, 7.5f, 0, 30, 0.2f, 0.1f, 0.1f, 255, 255, 0, 0, Golden, 30, true, StarHappy, {0, 0}},
    {30, 0.5f, 0.5f, 150, 7.5f, 0, 30, 0.2f, 0.1f, 0.1f, 255, 155, 0, 0, Golden, 30, true, StarHappy, {0, 0}},
    {70, 1.2f, 1.2f, 85, 20, 0, 30, 0.2f, 0.1f, 0.1f, 255, 255, 0, 0, Golden, 0, true, StarHappy, {0, 0}},
    {0, 0, 0, 0, 0, 0, 20, 1, 0, 1, 255, 255, 0, 0, White, 0, false, Happiness2, {0, 0}},
    {30, 5, 2, 300, 100, 0, 0, 0.7f, 0, 0.7f, 127.5f, 127.5f, 0, 0, White, 0, true, LightFireWork, {0, -1}},
    {10, 0.3f, 0.3f, 80, 80, 0, 30, 0.2f, 0, 0.1f, 255, 55, 0, 0, Golden, 0, true, StarHappy, {0, -5}},
    {50, 1, 1, 25, 10, 0, 30, 0.3f, 0.1f, 0.1f, 255, 0, 0, 0, Golden, 0, true, StarHappy, {0, 0}},
    {30, 0.5f, 0.5f, 55, 35, 0, 30, 0.2f, 0, 0.4f, 255, 0, 0, 0, White, 0, true, EnemyStrike, {0, 1}},
    {35, 1, 1, 85, 20, 0, 30, 0.3f, 0.1f, 0.1f, 255, 255, 0, 0, Golden, 0, true, LightGoalComplete, {0, 0}, 50},
    {30, 0.75f, 0.75f, 80, 15, 0, 30, 0.3f, 0.1f, 0.1f, 0, 255, 0, 0, Golden, 0, true, StarHappy, {0, 0}, 50},
    {150, 2, 2, 70, 10, 0, 30, 0.6f, 0.1f, 0.1f, 255, 255, 0, 0, Golden, 0, true, EnemyStrike, {0, 0}},
    {10, 5, 3, 10, 2, 0, 30, 0.2f, 0, 0.2f, 0, 0, 50, 0.5f, White, 0, true, EnemyStrike, {0, 2}},
    {35, 1, 1, 100, 25, 0, 30, 0.35f, 0.1f, 0.15f, 255, 0, 0, 0, PaleGold, 0, true, StarHappy, {0, 0}, 50},
    {15, 0.75f, 0.75f, 50, 15, 0, 30, 0.3f, 0.1f, 0.1f, 0, 255, 0, 0, Golden, 0, true, StarHappy, {0, 0}, 50},
    {10, 2, 2, 25, 0, 0, 30, 0.2f, 0, 0.2f, 0, 0, 150, 0.5f, White, 0, false, ConstructSmoke0, {0, 3}},
    {100, 1.25f, 1.25f, 0, 0, 5, 30, 0.15f, 0.05f, 0.05f, 0, 0, 255, 0.5f, PaleGold, 0, true, LightGoalComplete,
     {0, 0}, 0, 10},
    {30, 5, 2, 300, 100, 0, 0, 0.7f, 0, 0.7f, 127.5f, 127.5f, 0, 0, White, 0, true, LightCompleted2, {0, -1}},
};
constexpr int PresetCount = static_cast<int>(std::size(Presets));

// These are row numbers of the table, as are the bare kind numbers in ApplyPreset, PlaceParticles
// and MoveParticle. A new row belongs at the end; one put in the middle would give later kinds the
// wrong handling.
constexpr int SmileKind = 3;
constexpr int LevelWonFireworkKind = 4;
constexpr int BuildingFireworkKind = 16;
constexpr float FireworkLeadIn = 0.1f;
// The flash starts with the lead-in, 0.1 s before the burst, and ends 0.5 s after it, which is
// where OnDraw stops drawing it.
constexpr float FlashTime = 0.6f;

// Looked up each time a burst starts, so the table itself holds no bitmap pointers, which may not
// be set yet when the table is built.
Bitmap* ImageOf(PresetImage image)
{
    switch (image) {
    case StarHappy: return ImgHumanStarHappy;
    case Happiness2: return ResInGame.happiness2;
    case LightFireWork: return ResInGame.lightFireWork;
    case LightCompleted2: return ResInGame.lightCompleted2;
    case LightGoalComplete: return ResInGame.lightGoalComplete;
    case ConstructSmoke0: return ResInGame.constructSmoke[0];
    case EnemyStrike: return ResHumans.enemyStrike;
    }
    return nullptr;
}

bool IsFirework(int kind)
{
    return kind == LevelWonFireworkKind || kind == BuildingFireworkKind;
}

// Sine and cosine of an angle in degrees, truncated to a whole degree first.
Float2 DirectionOf(float degrees)
{
    float sine = 0, cosine = 0;
    SinCosDeg(static_cast<int>(degrees), sine, cosine);
    return Float2(cosine, sine);
}

// A start point sets where the particle is and where it restarts.
void PlaceAt(EmitterParticle& particle, float x, float y)
{
    particle.spawnPointX = particle.x = x;
    particle.spawnPointY = particle.y = y;
}

int Channel(float value)
{
    return static_cast<int>(value);  // Color32 clamps
}

LevelScreen* CurrentLevel()
{
    return MyGameApp::Instance ? MyGameApp::Instance->currentLevel : nullptr;
}

void VirtualSize(float& width, float& height)
{
    width = 1024;
    height = 768;
    if (MyGameApp* app = MyGameApp::Instance) {
        width = static_cast<float>(app->GetVirtualWidth());
        height = static_cast<float>(app->GetVirtualHeight());
    }
}

} // namespace

ParticleEmitter::ParticleEmitter(int emitterKind, LevelEntity* emitterOwner) : owner(emitterOwner), kind(emitterKind)
{
    receivesMouse = false;
}

ParticleEmitter::~ParticleEmitter() = default;

// Time comes from the level's tick and not from the widget's own update. Attached while there is
// no current level, the emitter is registered nowhere.
void ParticleEmitter::OnAttached()
{
    if (LevelScreen* level = CurrentLevel())
        level->AddTickListener(this);
}

void ParticleEmitter::OnDetached()
{
    if (LevelScreen* level = CurrentLevel())
        level->RemoveTickListener(this);
}

// Ignored until Start has run. The count is of repeats after the running burst: with 3, the count
// goes 2, 1, 0 and then -1, which stops it, so four bursts play in all.
void ParticleEmitter::SetRepeat(int count, float interval)
{
    if (!set.started)
        return;
    repeatCount = count;
    repeatInterval = interval;
}

void ParticleEmitter::SetColor(Color32 color)
{
    if (set.started)
        set.color = color;
}

// A negative value holds the burst back, since no particle moves until elapsed is above 0.
void ParticleEmitter::SetElapsed(float seconds)
{
    if (set.started)
        set.elapsed = seconds;
}

// --- Starting a burst ------------------------------------------------------------------------

void ParticleEmitter::Start()
{
    set.started = true;
    set.elapsed = 0;
    // Trail points are relative to the emitter, so any left over would jump along when a repeated
    // firework moves to a new place. With a life of 2 s, a trail of 1 s and a duration of 5 s, a
    // firework's points have run out before its next burst.
    trail.Clear();
    set.midSpeed = 0;
    set.acceleration = Float2();
    twinkle = 0;
    set.spawnX = set.spawnY = set.spawnWidth = set.spawnHeight = 0;
    set.startScaleRandom = 0;
    set.speedRandom = 0;
    trailLife = 0;
    set.swirl = 0;
    set.midAlpha = set.midAlphaAt = 0;
    spawnRadius = 0;
    set.turnRate = 0;
    set.brightnessJitter = 0;
    if (owner) {
        set.spawnX = owner->rect.x;
        set.spawnY = owner->rect.y;
    }
    // The order matters: ApplyPreset sets the number of particles, SpawnParticles gives each one
    // an angle and a start point, and PlaceParticles reads those and overrides them for some
    // kinds.
    ApplyPreset();
    SpawnParticles();
    PlaceParticles();
    if (IsFirework(kind)) {
        Animation* flash = ResInGame.fxLevelCompleteFlash;
        flashSequence = flash ? flash->FindSequence("Default", false) : nullptr;
        // Holds the particles for the lead-in while the flash is already showing; Tick ends the
        // wait and plays the sound.
        waiting = true;
    }
}

void ParticleEmitter::ApplyPreset()
{
    if (kind < 0 || kind >= PresetCount) {
        // No preset of that number: a burst of nothing.
        set.count = 0;
        set.particles.SetCount(0);
        set.duration = 0;
        set.image = nullptr;
        return;
    }
    const Preset& p = Presets[kind];
    set.count = p.count;
    set.duration = p.duration;
    set.particleLife = p.life;
    set.speed = p.speed;
    set.endSpeed = p.endSpeed;
    if (kind == SmileKind) {
        // Smiles rise above their owner; without one there is nothing to rise from.
        set.count = owner ? static_cast<int>(Balance::HumanSmileFrequency) : 0;
        set.duration = Balance::HumanSmileEffectTime;
        set.particleLife = Balance::HumanSmileParticleTime;
        set.speed = set.endSpeed = Balance::HumanSmileSpeed;
    }
    if (set.count < 0)
        set.count = 0;
    set.rotationSpeed = p.rotationSpeed;
    set.speedRandom = p.speedRandom;
    set.startAlpha = p.startAlpha;
    set.endAlpha = p.endAlpha;
    set.midAlpha = p.midAlpha;
    set.midAlphaAt = p.midAlphaAt;
    set.startScale = p.startScale;
    set.startScaleRandom = p.startScaleRandom;
    set.endScale = p.endScale;
    set.color = p.color;
    set.brightnessJitter = p.jitter;
    // These particles begin again at their start point when their life is over. Kind 11 lives 3 s
    // in a burst of 5 s, so its first particle starts a second time.
    set.respawn = kind == 11 || kind == 14;
    set.additive = p.additive;
    set.image = ImageOf(p.image);
    set.acceleration = p.acceleration;
    set.swirl = p.swirl;
    twinkle = p.twinkle;
    if (kind == 2 && owner)
        spawnRadius = MinFloat(owner->rect.width, owner->rect.height) / 2;
    // Overrides the row just copied, so it must come after it, and before SetCount, which uses the
    // count set here.
    if (IsFirework(kind)) {
        fireworkStyle = kind == LevelWonFireworkKind ? 2 : 1;
        set.count = 30;
        set.elapsed = -FireworkLeadIn;
        set.midSpeed = 100;
        set.midSpeedUntil = 0.3f;
        trailLife = 1;
        trailInterval = 0.03f;
        set.image = fireworkStyle == 1 ? ResInGame.lightCompleted2 : ResInGame.lightFireWork;
    }
    set.particles.SetCount(set.count);
}

// Fills in what all kinds share. Scale and alpha are not set here: MoveParticle sets them in the
// first step that takes a particle's age above 0, and OnDraw skips a particle until then.
void ParticleEmitter::SpawnParticles()
{
    for (int i = 0; i < set.particles.GetCount(); ++i) {
        EmitterParticle& particle = set.particles[i];
        particle.angle = static_cast<float>(RandomInt(360));
        const Float2 toward = DirectionOf(particle.angle);
        const float boxX = RandomFloat(0, set.spawnWidth);
        const float boxY = RandomFloat(0, set.spawnHeight);
        particle.spawnPointX = set.spawnX + boxX + toward.x * spawnRadius;
        particle.spawnPointY = set.spawnY + boxY - toward.y * spawnRadius;
        particle.rotation = static_cast<float>(RandomInt(360));
        particle.age = 0;
        particle.life = set.particleLife;
        particle.x = particle.spawnPointX;
        particle.y = particle.spawnPointY;
        particle.rotationSpeed = set.rotationSpeed;
        particle.startSpeed = set.speed + RandomFloat(-1, 1) * set.speedRandom;
        particle.startScale = set.startScale + RandomFloat(-1, 1) * set.startScaleRandom;
        particle.spin = RandomInt(2) == 1 ? 1 : -1;
        particle.direction = toward;
        particle.acceleration = set.acceleration;
        // One offset for all three channels makes a particle lighter or darker while roughly
        // keeping its hue.
        const float jitter = RandomFloat(-set.brightnessJitter, set.brightnessJitter);
        particle.color = Color32(Channel(set.color.r + jitter), Channel(set.color.g + jitter),
                                 Channel(set.color.b + jitter), 255);
    }
}

void ParticleEmitter::PlaceSmile(EmitterParticle& particle) const
{
    // The start lies within 10 pixels either side of this centre. Tick calls this again for
    // waiting smiles, so they may shift sideways until they leave.
    const float centre = GetWidth() / 2 + owner->rect.x + 12;
    PlaceAt(particle, RandomFloat(centre - 10, centre + 10), owner->rect.y + 3);
}

// Kinds not listed keep the start point and direction from SpawnParticles. Kinds 6 and 11 to 15
// are placed around 0, 0, which without an owner is the emitter's own origin.
void ParticleEmitter::PlaceParticles()
{
    const int count = set.particles.GetCount();
    for (int i = 0; i < count; ++i) {
        EmitterParticle& particle = set.particles[i];
        const Float2 own = DirectionOf(particle.angle);
        switch (kind) {
        case 0:
        case 1:
        case 12:
            // Spreads the particles evenly round the circle with a little disorder: 25 of them
            // stand 14.4 degrees apart, each off by up to 10.
            particle.angle = RandomFloat(-10, 10) + static_cast<float>(i) * (360.0f / static_cast<float>(count));
            particle.direction = DirectionOf(particle.angle);
            if (kind == 12) {
                const float r = RandomFloat(20, 35);
                PlaceAt(particle, particle.direction.x * r, -particle.direction.y * r);
            }
            break;
        case SmileKind:
            particle.angle = RandomFloat(80, 100);
            particle.direction = DirectionOf(particle.angle);
            PlaceSmile(particle);
            particle.rotation = 0;
            // A negative age is a wait. The smiles leave one after another over 5 seconds: at a
            // frequency of 10, smile 3 waits 1.5 s. A frequency below 1 makes no particles, so
            // this never divides by 0.
            particle.age = -static_cast<float>(i) * 5 / Balance::HumanSmileFrequency;
            break;
        case LevelWonFireworkKind:
        case BuildingFireworkKind:
            particle.direction = own;
            particle.acceleration = Float2(0, -1);
            break;
        case 5:
        case 7:
            PlaceAt(particle, set.spawnX + 10 * own.x, set.spawnY - 10 * own.y);
            break;
        case 6: {
            const Float2 a = DirectionOf(RandomFloat(0, 360));
            // Starts on an ellipse 53 wide and 40 high to each side and flies outwards from it.
            PlaceAt(particle, 53 * a.x, -40 * a.y);
            particle.direction = a;
            break;
        }
        case 11:
            PlaceAt(particle, RandomFloat(-10, 10), 10);
            particle.direction = DirectionOf(90);
            // Particles leave one by one, the tenth between 0.9 and 2.7 s after the first.
            particle.age = -static_cast<float>(i) * RandomFloat(0.1f, 0.3f);
            break;
        case 13:
            PlaceAt(particle, 5 * own.x, -5 * own.y);
            break;
        case 14: {
            // Only the upper half circle, so these particles set out sideways or upwards.
            const Float2 a = DirectionOf(static_cast<float>(RandomInt(180)));
            PlaceAt(particle, 5 * a.x, -5 * a.y);
            particle.direction = a;
            break;
        }
        case 15: {
            Bitmap* button = ResHud.goalButton;
            const float w = button ? static_cast<float>(button->GetWidth()) : 0;
            const float h = button ? static_cast<float>(button->GetHeight()) : 0;
            PlaceAt(particle, RandomFloat(-w / 2 + 10, w / 2 - 10), RandomFloat(-h / 2, h / 2 - 10));
            break;
        }
        default:
            break;
        }
    }
}

// --- The tick --------------------------------------------------------------------------------

void ParticleEmitter::Tick(float dt)
{
    if (set.started && owner && kind == SmileKind) {
        // Smiles still waiting to leave follow their human.
        for (EmitterParticle& particle : set.particles) {
            if (particle.age < 0)
                PlaceSmile(particle);
        }
    }
    if (set.started && !waiting) {
        set.elapsed += dt;
        trailTimer += dt;
        // A duration of 0 counts as already over, so a burst of an unknown kind ends in its first
        // tick.
        const float t = set.duration > 0 ? set.elapsed / set.duration : 2.0f;
        if (t > 1) {
            EndBurst();
        } else if (set.elapsed > 0) {
            for (int i = 0; i < set.particles.GetCount(); ++i) {
                EmitterParticle& particle = set.particles[i];
                particle.age += dt;
                // A particle without a life gets a fraction past the end, so it is never moved and
                // nothing is divided by 0.
                const float f = particle.life > 0 ? particle.age / particle.life : 2.0f;
                if (f > 0 && f < 1) {
                    MoveParticle(particle, i, dt, t);
                } else if (set.respawn && f > 1) {
                    particle.age = 0;
                    particle.x = particle.spawnPointX;
                    particle.y = particle.spawnPointY;
                }
            }
        }
    }
    // Comes after the running part, so a burst that has just ended counts this same tick towards
    // its wait. Setting elapsed to 0 drops the overshoot and starts the burst's clock level with
    // its particles' ages.
    if (set.started && waiting) {
        set.elapsed += dt;
        if (set.elapsed > 0) {
            set.elapsed = 0;
            waiting = false;
            if (IsFirework(kind) && MyGameApp::Instance)
                MyGameApp::Instance->PlaySound(SndFireworkExplode);
        }
    }
    // Reset only after the loop over the particles, so that all of them drop a trail point in the
    // same tick and not just the first.
    if (trailTimer > trailInterval)
        trailTimer = 0;
    // Runs whether or not a burst is active, so the trail left by the last burst still fades out.
    TrailPointsTick(dt);
}

void ParticleEmitter::EndBurst()
{
    // A count still above 50 once counted down stands for "without end".
    if (--repeatCount > 50)
        repeatCount = 100;
    if (repeatCount < 0) {
        set.started = false;
        return;
    }
    // Start sets waiting for fireworks only, so it is set here for the other kinds. The wait
    // itself must follow Start, which puts elapsed back to 0.
    waiting = true;
    Start();
    set.elapsed = -RandomFloat(repeatInterval / 2, repeatInterval);
    if (IsFirework(kind))
        NewFireworkBurst();
}

// Gives a repeated firework a new colour and place; the first burst keeps those it was started
// with. It must follow Start, whose preset would replace the colour.
void ParticleEmitter::NewFireworkBurst()
{
    const int red = RandomInt(150) + 100;
    const int green = RandomInt(150) + 100;
    const int blue = RandomInt(150) + 100;
    int mask[3] = {1, 1, 1};
    mask[RandomInt(3)] = 0;
    // One channel is already off; one time in three a second draw switches off another or hits the
    // same one again. At least one channel stays lit, so the colour is never black.
    if (RandomInt(3) == 0)
        mask[RandomInt(3)] = 0;
    set.color = Color32(red * mask[0], green * mask[1], blue * mask[2], 255);
    float width = 0, height = 0;
    VirtualSize(width, height);
    const int w = static_cast<int>(width), h = static_cast<int>(height);
    // Keeps 100 pixels from the left, right and top edges and stays in the upper part: on 1024 x
    // 768, x is 100 to 923 and y 100 to 411.
    SetPosition(static_cast<float>(RandomInt(w - 200) + 100), static_cast<float>(RandomInt(2 * h / 3 - 200) + 100));
}

// Takes one step for a particle whose age lies inside its life, which Tick has checked, so f is
// between 0 and 1. t is the same fraction for the whole burst.
void ParticleEmitter::MoveParticle(EmitterParticle& particle, int index, float dt, float t)
{
    const float f = particle.age / particle.life;
    if (set.midSpeed > 0)
        particle.speed = set.elapsed <= set.midSpeedUntil ? Lerp(particle.startSpeed, set.midSpeed, f)
                                                          : Lerp(set.midSpeed, set.endSpeed, f);
    else
        particle.speed = Lerp(particle.startSpeed, set.endSpeed, f);
    // Acceleration only bends the path: the direction is brought back to length 1, and the speed
    // comes from the blend above alone.
    particle.direction += particle.acceleration * dt;
    particle.direction.Normalize();
    if (set.turnRate > 0) {
        particle.direction.Rotate(set.turnRate * dt);
        particle.direction.Normalize();
    }
    Float2 fromOrigin(particle.x, -particle.y);
    fromOrigin.Normalize();
    // A quarter turn from the line to the origin, so particles circle 0, 0 clockwise on the
    // screen: one to the right of it is pushed down.
    const Float2 swirl = Float2(fromOrigin.y, -fromOrigin.x) * set.swirl;
    const Float2 velocity = particle.direction * particle.speed + swirl;
    particle.x += velocity.x * dt;
    particle.y -= velocity.y * dt;
    particle.scale = Lerp(particle.startScale, set.endScale, f);
    particle.rotation += static_cast<float>(particle.spin) * particle.rotationSpeed * dt;
    // Here too f covers the whole life, so midAlpha itself is not reached. With 0, 150 and 0 and
    // the change at 0.5, both halves give 75 there, and that is the peak.
    if (set.midAlpha > 0)
        particle.alpha =
            f <= set.midAlphaAt ? Lerp(set.startAlpha, set.midAlpha, f) : Lerp(set.midAlpha, set.endAlpha, f);
    else
        particle.alpha = Lerp(set.startAlpha, set.endAlpha, f);
    if (twinkle > 0)
        particle.alpha *= 1 - (std::cos(t * twinkle + static_cast<float>(index)) + 1) / 2;
    // Fades out over the last 15 percent of the life, whatever endAlpha is; at 0.925 half is left.
    if (f > 0.85f)
        particle.alpha *= 1 - (f - 0.85f) / 0.15f;
    // Kinds 3 and 11 start their particles at different times, so some may be in mid-life when the
    // burst ends; this takes them to 0 before they vanish.
    if (t > 0.95f && (kind == SmileKind || kind == 11 || kind == 13 || kind == 15))
        particle.alpha *= 1 - (t - 0.95f) / 0.05f;
    // With an interval of 0.03 s and 60 ticks a second, a point is dropped every second tick.
    // Thirty sparks with points that last 1 s then keep about 900 points alive.
    if (trailLife > 0 && trailTimer > trailInterval) {
        trail.Add({particle.x, particle.y, particle.rotation, particle.alpha, particle.scale / 2, trailLife,
                    particle.direction});
    }
}

void ParticleEmitter::TrailPointsTick(float dt)
{
    constexpr float TwoPi = 6.2831853f;
    for (int i = 0; i < trail.GetCount(); ++i) {
        ParticleTrailPoint& point = trail[i];
        point.lifeLeft -= dt;
        if (point.lifeLeft < 0) {
            // The last point fills the gap and waits for the next tick.
            point = trail[trail.GetCount() - 1];
            trail.SetCount(trail.GetCount() - 1);
            continue;
        }
        if (fireworkStyle == 1) {
            point.x += RandomFloat(-1, 1);
            point.y += RandomFloat(-1, 1);
            point.alpha = 255 * (1 + std::cos(TwoPi * dt)) / 2;
            // A firework's points start at size 0.35, so they shrink to nothing after 0.7 s,
            // before their life of 1 s is over.
            point.size = MaxFloat(point.size - 0.5f * dt, 0);
        } else if (fireworkStyle == 2) {
            point.y += 20 * dt;
            point.alpha = trailLife > 0 ? MaxFloat(255 * point.lifeLeft / trailLife, 0) : 0;
        }
    }
}

// --- Drawing ---------------------------------------------------------------------------------

void ParticleEmitter::DrawSprite(Canvas& canvas, float x, float y, float scale, float rotation, Color32 color,
                                 float alpha) const
{
    canvas.PushState();
    Color32 tint;
    // Added light is dimmed through its colour: alpha 127.5 on white gives channels of 127. Normal
    // blending keeps the colour and passes the alpha on.
    if (set.additive) {
        const float a = alpha / 255;
        tint = Color32(Channel(color.r * a), Channel(color.g * a), Channel(color.b * a), 255);
        canvas.SetBlendMode(BLEND_ADDITIVE);
    } else {
        tint = Color32(color.r, color.g, color.b, Channel(alpha));
    }
    // Particles of an owned emitter are placed in the same coordinates as the owner's rectangle,
    // and this makes them relative to its corner.
    if (owner) {
        x -= owner->rect.x;
        y -= owner->rect.y;
    }
    canvas.ScaleAbout(scale, scale, x, y);
    canvas.DrawImageRotatedCentered(set.image, x, y, rotation, tint);
    canvas.PopState();
}

void ParticleEmitter::OnDraw(Canvas& canvas)
{
    if (set.image) {
        if (set.started && !waiting) {
            for (const EmitterParticle& particle : set.particles) {
                if (particle.age > 0 && particle.age < particle.life)
                    DrawSprite(canvas, particle.x, particle.y, particle.scale, particle.rotation, particle.color,
                               particle.alpha);
            }
        }
        // Outside the test for a running burst, so that trail points are still drawn after it has
        // ended.
        for (const ParticleTrailPoint& point : trail)
            DrawSprite(canvas, point.x, point.y, point.size, point.rotation, set.color, point.alpha);
    }
    if (IsFirework(kind) && set.started && set.elapsed >= -FireworkLeadIn && set.elapsed < 0.5f)
        DrawFlash(canvas);
}

void ParticleEmitter::DrawFlash(Canvas& canvas) const
{
    const int frames = flashSequence ? flashSequence->frames.GetCount() : 0;
    if (frames == 0)
        return;
    // Frames 2 to n - 1 play over the flash's time; a shorter sequence holds its last frame.
    const float played = (set.elapsed + FireworkLeadIn) / FlashTime;
    // With 12 frames, 0.2 s into the burst is half the flash's time and gives frame 7. The clamp
    // also covers sequences of one or two frames, where the sum lies past the end.
    const int index = Clamp(static_cast<int>(static_cast<float>(frames - 2) * played + 2), 0, frames - 1);
    const AnimationFrame& frame = flashSequence->frames[index];
    if (!frame.texture)
        return;
    canvas.PushState();
    canvas.SetBlendMode(BLEND_ADDITIVE);
    canvas.ScaleAbout(3, 3, 0, 0);
    const Color32 tint(Channel(0.75f * set.color.r), Channel(0.75f * set.color.g), Channel(0.75f * set.color.b), 255);
    const IntRect& source = frame.rectangle;
    canvas.DrawImageRectColored(frame.texture, Rect(source),
                                Rect(frame.offset.x, frame.offset.y, static_cast<float>(source.width),
                                     static_cast<float>(source.height)),
                                tint);
    canvas.PopState();
}

// The small animals: gait and species by name, the clips they take, where they go (inside their
// area, a one-cell area that is not free, an area far larger than the grid), the wander cycle,
// fleeing from a click and from the first free human near, the hopper's speed, the flying
// fish's hiding, and the record with its damaged forms.

#include "Engine/foundation/Exception.h"
#include "Engine/foundation/GameStateDump.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/app/Balance.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/creatures/Critter.h"
#include "Game/effects/decor/DecorDefinition.h"
#include "tests/Game/app/BalanceTestSupport.h"
#include "tests/Game/creatures/CreatureTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using creaturetest::MakeClip;
using creaturetest::TestCreature;

// Builds critters from small decor definitions and checks how they choose their steps: wandering
// inside an area of grid cells, fleeing from a click or a human, hopping, hiding and coming back
// from a record. A test makes a critter with its area through the fixture's Make, starts it with
// StartWandering or puts steps on its stack by hand, and then reads the stack, whose destination
// lies below the nearer waypoints. The balance values and the scream sounds are globals, so the
// fixture sets them up before each test and puts them back after it.
std::vector<int> Area(const IntRect& r) { return {r.x, r.y, r.width, r.height}; }

// Both ends of the speed range are the same, so the speed a critter picks from it is known to the
// test.
DecorDefinition Definition(const char* name, float speed = 20)
{
    DecorDefinition d;
    d.name = name;
    d.moving = true;
    d.speed = FloatRange(speed, speed);
    return d;
}

// Owns the critters and the recording audio on top of the creatures and the level of its base.
// Critters are registered but stay the test's property, so one that has left the level can still
// be looked at.
class CritterTest : public creaturetest::CreatureLevelTest {
protected:
    CritterTest()
    {
        ResetBalance();
        app.UseAudio(&audio);
        for (auto [sound, name] : Screams())
            *sound = app.GetResourceManager()->GetSound(name, 5, 1.0f);
    }
    // Runs before the base destructor, so the level and the application still exist here. Critters
    // that have left have no level and are skipped.
    ~CritterTest() override
    {
        for (auto& critter : critters)
            if (critter->level)
                critter->Unregister();
        // The humans were put on this list by hand, so it is emptied by hand before the base
        // destroys them.
        level.humans.Clear();
        for (auto [sound, name] : Screams())
            *sound = nullptr;
        // The audio is a member of this class and dies before the application in the base, so the
        // application has to let go of it first.
        app.UseAudio(nullptr);
        ResetBalance();
    }
    // Pairs the address of each global with its sound's name, so that the same table serves to
    // fill the pointers and to clear them.
    static std::vector<std::pair<Sound**, const char*>> Screams()
    {
        return {{&SndScreamRabbit, "Sounds/ScreamRabbit"},
                {&SndScreamLizard, "Sounds/ScreamLizard"},
                {&SndScreamFrog, "Sounds/ScreamFrog"}};
    }
    // A critter of the level roaming the cells radius around the cell (x, y); registered but not
    // the level's child, so that the test owns it even once it leaves.
    Critter& Make(const DecorDefinition& definition, int x = 20, int y = 20, int radius = 3)
    {
        critters.push_back(std::make_unique<Critter>(&definition));
        Critter& critter = *critters.back();
        critter.level = &level;
        critter.Register();
        // Half a cell is added to stand in the middle of the cell; on its corner, rounding could
        // put the critter into a neighbouring one.
        const Vector2 centre = At(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
        critter.SetMapPosition(centre);
        // The area reaches radius cells to each side of the centre cell, so it is 2 x radius + 1
        // wide: around cell 20 with radius 3 it begins at 17 and has 7 cells.
        critter.SetRoamArea(centre.x, centre.y, radius, radius);
        return critter;
    }
    TestCreature& Human(const Vector2& at)
    {
        // This is a farm animal by kind, which registering does not list among the humans, so it
        // is added there by hand. The order of these calls is the order in which a critter looks
        // at them.
        TestCreature& human = creaturetest::CreatureLevelTest::Make(at);
        level.humans.Add(&human);
        return human;
    }
    // The codes from the bottom of the stack to its top, so the step now running is the last one.
    std::vector<int32_t> Codes(const Critter& critter) const
    {
        std::vector<int32_t> codes;
        for (const CreatureAction& step : critter.actions)
            codes.push_back(step.stepCode);
        return codes;
    }
    bool InArea(const Critter& critter, const Vector2& point)
    {
        // Compares in fractions of a cell, with the far edges outside: an area from 17 with 7
        // cells takes in 23.9 but not 24.
        const Vector2 g = level.ScreenToGridPoint(point);
        const IntRect& a = critter.roamArea;
        return g.x >= a.x && g.x < a.x + a.width && g.y >= a.y && g.y < a.y + a.height;
    }

    gametest::RecordingAudio audio;
    std::vector<std::unique_ptr<Critter>> critters;
};

TEST(CritterKinds, TheNameTellsTheGaitAndTheSpecies)
{
    // The gait follows the name as well as the species does: 2 for rabbit and frog, 1 for names
    // with ".Fish.", otherwise 0. Case matters, so "rabbit" in small letters matches nothing and
    // gets species 5, like the snail.
    const struct {
        const char* name;
        int32_t gait;
        int32_t species;
    } cases[] = {
        {"Common.Animals.Crab", 0, 0},
        {"Common.Animals.Rabbit", 2, 1},
        {"Common.Animals.Lizard", 0, 2},
        {"Common.Animals.Frog", 2, 3},
        {"Common.Animals.Fish.FlyingFish", 1, 4},
        {"Common.Animals.Fish.Small", 1, 5},
        {"Common.Animals.FlyingFish", 0, 4},  // a flying fish without ".Fish." walks
        {"Common.Animals.rabbit", 0, 5},
        {"Common.Animals.Snail", 0, 5},
    };
    for (const auto& c : cases) {
        const DecorDefinition definition = Definition(c.name);
        Critter critter(&definition);
        EXPECT_EQ(critter.gait, c.gait) << c.name;
        EXPECT_EQ(critter.species, c.species) << c.name;
        EXPECT_EQ(critter.kind, EntityDecor);
        EXPECT_FALSE(critter.selectable);
        EXPECT_FALSE(critter.CanBeDragged());
    }
}

TEST_F(CritterTest, WandersToSpotsOfItsAreaWithARestBetweenWalks)
{
    const DecorDefinition definition = Definition("Common.Animals.Lizard", 40);
    Critter& lizard = Make(definition);
    EXPECT_EQ(Area(lizard.roamArea), std::vector<int>({17, 17, 7, 7}));
    lizard.StartWandering();
    ASSERT_TRUE(lizard.level);
    EXPECT_TRUE(InArea(lizard, lizard.GetMapPosition()));
    EXPECT_EQ(lizard.moveSpeed, 40);
    std::vector<int32_t> codes = Codes(lizard);
    // The path may have several waypoints, so the stack has three steps or more. The destination
    // is the lowest step of the walk, at index 2, while the last entry is the first waypoint.
    ASSERT_GE(codes.size(), 3u);
    EXPECT_EQ(codes[0], 9) << "the wander step under the rest and the walk";
    EXPECT_EQ(codes[1], 0);
    EXPECT_EQ(codes.back(), 4);
    EXPECT_GE(lizard.actions[1].duration, 1);
    EXPECT_LE(lizard.actions[1].duration, 4);
    EXPECT_TRUE(InArea(lizard, lizard.actions[2].point)) << "the destination";

    // Walk after walk it stays in its area.
    for (int i = 0; i < 3000; ++i) {
        lizard.OnUpdate(0.05f);
        EXPECT_TRUE(InArea(lizard, lizard.GetMapPosition())) << i;
    }
}

// A cell can be taken in two ways, forbidden in the grid or occupied by a building, and both must
// make the critter leave. With a radius of 0 there is no other cell to turn to.
TEST_F(CritterTest, AnAreaWithoutAFreeCellSendsTheCritterAway)
{
    const DecorDefinition definition = Definition("Common.Animals.Crab");
    for (int blocker = 0; blocker < 2; ++blocker) {
        Critter& crab = Make(definition, 8, 9, 0);
        EXPECT_EQ(Area(crab.roamArea), std::vector<int>({8, 9, 1, 1}));
        if (blocker == 0)
            level.Forbid(8, 9);
        else
            level.Place(8, 9, 1, 1, true);
        crab.StartWandering();
        // Reading the critter is still valid after it has left, because the fixture owns it and
        // not the level.
        EXPECT_EQ(crab.level, nullptr) << blocker;
        EXPECT_FALSE(level.critters.Contains(&crab));
        level.Forbid(8, 9, false);
    }
    // A one-cell area that is free keeps it there.
    level.GetCell(8, 9)->building = nullptr;
    Critter& crab = Make(definition, 8, 9, 0);
    crab.StartWandering();
    ASSERT_TRUE(crab.level);
    EXPECT_TRUE(InArea(crab, crab.GetMapPosition()));
}

TEST_F(CritterTest, AnAreaFarBeyondTheGridOnlyWalksTheGrid)
{
    const DecorDefinition definition = Definition("Common.Animals.Crab");
    Critter& crab = Make(definition, 5, 5, 2000000000);
    // Twice the radius plus one would be 4,000,000,001, more than a 32-bit int can hold. The width
    // must stay large and positive instead of wrapping to a negative number.
    EXPECT_GT(crab.roamArea.width, 2000000000);
    for (int i = 0; i < 20; ++i) {
        const Vector2 d = crab.PickDestination(-1);
        // A critter that finds no free cell leaves its level, so this tells a real pick from a
        // failed one before the point is used.
        ASSERT_TRUE(crab.level);
        const Vector2 g = level.ScreenToGridPoint(d);
        EXPECT_GE(g.x, 0);
        EXPECT_LT(g.x, level.GetGridWidth());
        EXPECT_GE(g.y, 0);
        EXPECT_LT(g.y, level.GetGridHeight());
    }
}

TEST_F(CritterTest, ASwimmerGoesStraightAndHasNoRestingClip)
{
    auto swim = MakeClip(4, 8);
    const DecorDefinition definition = Definition("Common.Animals.Fish.Small");
    Critter& fish = Make(definition, 10, 10, 1);
    // The critter's own cell is forbidden, which would rule it out for a walker.
    level.Forbid(10, 10);  // water cells may be anything: a swimmer tests none
    for (AnimationSequence*& clip : fish.walkClips)
        clip = swim.get();
    fish.StartWandering();
    ASSERT_TRUE(fish.level);
    // One move directly above the wander step: no rest comes before it and no path of waypoints is
    // searched.
    ASSERT_EQ(Codes(fish), std::vector<int32_t>({9, 4}));
    const Vector2 d = fish.GetCurrentAction().point;
    EXPECT_TRUE(InArea(fish, d));
    EXPECT_EQ(fish.mirrored, fish.GetMapPosition().x < d.x);
    EXPECT_EQ(fish.GetBodyAnimation(), swim.get());
    // Wandering gives a swimmer no rest, so a flight is planned, which puts a rest under the swim.
    // The loop runs until that rest, code 0, is on top.
    fish.PlanTask(Critter::Flee, nullptr);
    while (fish.GetCurrentAction().stepCode != 0)
        fish.OnUpdate(0.05f);
    EXPECT_EQ(fish.GetBodyAnimation(), nullptr) << "not drawn while it rests";
}

TEST_F(CritterTest, AClickScaresItOffWithTheScreamOfItsSpecies)
{
    const struct {
        const char* name;
        const char* sound;
        bool pointer;
    } cases[] = {
        {"Common.Animals.Rabbit", "sound Sounds/ScreamRabbit", true},
        {"Common.Animals.Lizard", "sound Sounds/ScreamLizard", true},
        {"Common.Animals.Frog", "sound Sounds/ScreamFrog", true},
        {"Common.Animals.Crab", nullptr, false},
        {"Common.Animals.Fish.Small", nullptr, false},
    };
    for (const auto& c : cases) {
        const DecorDefinition definition = Definition(c.name);
        Critter& critter = Make(definition);
        critter.StartWandering();
        const Vector2 before = critter.GetMapPosition();
        // Forgets what was played earlier, so that the list holds the sounds of the press alone.
        audio.played.clear();
        critter.OnPress(0, 0, 0);
        EXPECT_EQ(audio.played, c.sound ? std::vector<std::string>{c.sound} : std::vector<std::string>{}) << c.name;
        // The run and its distance are checked for the walking and hopping animals only; the timer
        // and the rest below hold for a swimmer as well.
        if (critter.gait != Critter::Swimmer) {
            EXPECT_EQ(critter.GetCurrentAction().stepCode, 5) << c.name << " runs";
            EXPECT_EQ(critter.GetCurrentAction().taskKind, Critter::Flee);
            // Index 0 is the wander step and index 1 the rest, so index 2 is the destination of
            // the flight, below its nearer waypoints.
            const CreatureAction& last = critter.actions[2];
            EXPECT_GT(Distance(last.point, before), 25) << "about 50 px away";
            EXPECT_LT(Distance(last.point, before), 80);
        }
        EXPECT_EQ(critter.fleeCheckTimer, 0.5f);
        EXPECT_EQ(critter.actions[1].stepCode, 0) << "a rest after the flight";
        // The rest after a flight lasts 3 to 4 seconds, where the one between two walks may be as
        // short as 1.
        EXPECT_GE(critter.actions[1].duration, 3);
        EXPECT_LE(critter.actions[1].duration, 4);
        critter.Unregister();
        // The fixture's destructor goes by this pointer, so clearing it keeps the critter from
        // being unregistered a second time.
        critter.level = nullptr;
    }
}

TEST_F(CritterTest, ItFleesTheFirstFreeHumanInRangeAwayFromThem)
{
    const DecorDefinition definition = Definition("Common.Animals.Lizard");
    Critter& lizard = Make(definition);
    lizard.StartWandering();
    const Vector2 at = lizard.GetMapPosition();
    TestCreature& carried = Human(at + Vector2(-30, 0));
    // The carried human is the nearest and stands first in the list, so the critter would run to
    // the right if it did not pass over humans being carried.
    carried.SetReturning(true);
    TestCreature& first = Human(at + Vector2(40, 0));
    // As far away as the first free human but on the other side. Taking this one would send the
    // lizard to the right, so the direction of the flight shows which human was chosen.
    Human(at + Vector2(-40, 0));
    Human(at + Vector2(0, 200));
    // The look around happens when this timer has run out; at 0 it is due in the very next update.
    lizard.fleeCheckTimer = 0;
    lizard.OnUpdate(0.01f);
    ASSERT_EQ(lizard.GetCurrentAction().stepCode, 5);
    EXPECT_EQ(lizard.fleeCheckTimer, 0.5f);
    // Away from the first human in the list that is not carried: to the left.
    const CreatureAction& destination = lizard.actions[2];
    EXPECT_LT(destination.point.x, at.x - 20);
    EXPECT_NEAR(destination.point.y, at.y, 30);
    EXPECT_EQ(first.GetMapPosition().x, at.x + 40);

    // A carried human alone, or one out of range, scares nothing.
    level.humans.Clear();
    level.humans.Add(&carried);
    // Replaces the flight still on the stack with wandering. Otherwise its running step would
    // remain on top and look like a new scare.
    lizard.PlanTask(Critter::Wander, nullptr);
    lizard.fleeCheckTimer = 0;
    lizard.OnUpdate(0.01f);
    EXPECT_NE(lizard.GetCurrentAction().stepCode, 5);
    EXPECT_EQ(lizard.fleeCheckTimer, 0.1f) << "it looks again ten times a second";
}

// The speed of a hopper follows its place in the hop. A running rabbit has the factor 7 in place
// of the usual 1.8, so at base speed 10 its peak is 10 x 7 x 3.3 = 231, and 115.5 at half height.
TEST_F(CritterTest, AHoppingRabbitRunsAt7Times3Point3AtThePeakOfItsHop)
{
    auto run = MakeClip(10, 10);  // a one-second hop
    const DecorDefinition rabbitDefinition = Definition("Common.Animals.Rabbit", 10);
    const DecorDefinition frogDefinition = Definition("Common.Animals.Frog", 10);
    const DecorDefinition lizardDefinition = Definition("Common.Animals.Lizard", 10);
    Critter& rabbit = Make(rabbitDefinition);
    Critter& frog = Make(frogDefinition);
    Critter& lizard = Make(lizardDefinition);
    for (Critter* c : {&rabbit, &frog, &lizard}) {
        // Only the first clip is set, since these critters have not been turned and the speed
        // takes the hop's length from the clip in use.
        c->walkClips[0] = run.get();
        c->moveSpeed = 10;
    }
    const struct {
        Critter* critter;
        int32_t code;
        float animTime;
        float speed;
    } cases[] = {
        {&rabbit, 5, 0.5f, 10 * 7 * 3.3f}, {&rabbit, 5, 0.25f, 10 * 7 * 3.3f * 0.5f},
        {&rabbit, 5, 0.65f, 10 * 7 * 3.3f * 0.5f}, {&rabbit, 5, 0.9f, 10 * 7 * 3.3f},
        {&rabbit, 4, 0.5f, 10 * 3.3f},    {&frog, 5, 0.5f, 10 * 1.8f * 2},
        {&frog, 4, 0.0f, 0},              {&rabbit, 0, 0.5f, 10},
        {&lizard, 5, 0.5f, 10 * 1.8f},    {&lizard, 4, 0.5f, 10},
    };
    for (const auto& c : cases) {
        // The step is pushed for one case and taken off at its end, so the code under test is on
        // top each time.
        c.critter->actions.Add(creaturetest::Step(c.code));
        c.critter->animTime = c.animTime;
        EXPECT_NEAR(c.critter->GetMoveSpeed(), c.speed, 0.01f) << c.critter->definition->name.CStr() << " " << c.code
                                                                << " at " << c.animTime;
        // The clip runs 1.8 times as fast during a run for all three species, even for the rabbit,
        // whose movement uses 7.
        EXPECT_EQ(c.critter->GetAnimationSpeed(), c.code == 5 ? 1.8f : 1.0f);
        c.critter->actions.RemoveAt(c.critter->actions.GetCount() - 1);
    }
    // Without a hop to shape it, or with one of no length, a hopper moves at its plain speed.
    auto still = MakeClip(0, 10);
    // The cast gives both list entries the same type, without which the loop's list could not be
    // deduced. A clip of no frames has length 0, and the place in the hop must not be found by
    // dividing by it.
    for (AnimationSequence* clip : {static_cast<AnimationSequence*>(nullptr), still.get()}) {
        rabbit.walkClips[0] = clip;
        rabbit.actions.Add(creaturetest::Step(5));
        rabbit.animTime = 0.5f;
        EXPECT_NEAR(rabbit.GetMoveSpeed(), 10 * 1.8f, 0.01f);
        rabbit.actions.RemoveAt(rabbit.actions.GetCount() - 1);
    }
}

TEST_F(CritterTest, AFlyingFishHidesAfterItsJumpForItsWaitTime)
{
    // Must come before Make, because the critter takes its first hidden time when it is created.
    // Equal ends make that time exactly 3 s.
    Balance::MovingDecorFlyingFishWaitTime = FloatRange(3, 3);
    auto jump = MakeClip(28, 14);
    const DecorDefinition definition = Definition("Common.Animals.Fish.FlyingFish");
    Critter& fish = Make(definition);
    EXPECT_EQ(fish.hiddenTime, 3) << "hidden from the start";
    for (AnimationSequence*& clip : fish.walkClips)
        clip = jump.get();
    // With a move on top, the fish would have a clip to show, so a null clip below can only come
    // from its hiding and not from a rest.
    fish.actions.Add(creaturetest::Step(4));
    EXPECT_EQ(fish.GetBodyAnimation(), nullptr);
    fish.OnUpdate(2.0f);
    EXPECT_EQ(fish.hiddenTime, 1);
    // One second is left and two pass; the time must stop at 0 instead of becoming -1.
    fish.OnUpdate(2.0f);
    EXPECT_EQ(fish.hiddenTime, 0) << "held at 0";
    EXPECT_EQ(fish.GetBodyAnimation(), jump.get());
    fish.OnAnimationFrame(23);
    EXPECT_EQ(fish.hiddenTime, 0);
    // Frame 24 of the clip's 28 is the one that starts the hiding; the frame before it changes
    // nothing. The wait is then drawn from the balance range again.
    fish.OnAnimationFrame(24);
    EXPECT_EQ(fish.hiddenTime, 3);

    // Other fish never hide.
    const DecorDefinition plain = Definition("Common.Animals.Fish.Small");
    Critter& other = Make(plain);
    other.OnAnimationFrame(24);
    for (AnimationSequence*& clip : other.walkClips)
        clip = jump.get();
    other.actions.Add(creaturetest::Step(4));
    EXPECT_EQ(other.GetBodyAnimation(), jump.get());
}

TEST_F(CritterTest, TheRecordComesBackAndADamagedOneIsRefused)
{
    const DecorDefinition definition = Definition("Common.Animals.Frog");
    Critter& saved = Make(definition, 12, 14, 2);
    saved.StartWandering();
    saved.hiddenTime = 1.25f;
    saved.OnUpdate(0.1f);
    GameStateDump dump;
    saved.Save(dump, false);
    const Array<uint8_t> bytes = dump.GetBytes();

    // Made with another place and a one-cell area, so that the expected area of 5 x 5 cells from
    // (10, 12) can only come from the record.
    Critter& restored = Make(definition, 0, 0, 0);
    dump.Rewind();
    restored.Load(dump, false);
    EXPECT_EQ(Area(restored.roamArea), std::vector<int>({10, 12, 5, 5}));
    // Compared with the saved critter and not with 1.25, because the update before saving may have
    // changed the time.
    EXPECT_EQ(restored.hiddenTime, saved.hiddenTime);
    EXPECT_EQ(Codes(restored), Codes(saved)) << "it walks on where it was";

    // The critter's part is the record's last 20 bytes: the area, then the hidden time.
    const int tail = bytes.GetCount() - 20;
    auto intBytes = [](int32_t v) {
        std::vector<uint8_t> b(4);
        std::memcpy(b.data(), &v, 4);
        return b;
    };
    auto floatBytes = [](float f) {
        std::vector<uint8_t> b(4);
        std::memcpy(b.data(), &f, 4);
        return b;
    };
    // The offsets within the tail are 8 for the width, 12 for the height and 16 for the hidden
    // time. An area must be at least one cell each way, and the time must be a finite number.
    const struct {
        int offset;
        std::vector<uint8_t> value;
    } damages[] = {
        {tail + 8, intBytes(0)},
        {tail + 12, intBytes(-3)},
        {tail + 16, floatBytes(std::numeric_limits<float>::quiet_NaN())},
        {tail + 16, floatBytes(-std::numeric_limits<float>::infinity())},
    };
    for (const auto& damage : damages) {
        // Each case starts from the undamaged bytes, so that one fault at a time is tested.
        Array<uint8_t> broken = bytes;
        for (size_t i = 0; i < damage.value.size(); ++i)
            broken[damage.offset + static_cast<int>(i)] = damage.value[i];
        GameStateDump in;
        in.Write(broken.GetData(), broken.GetCount());
        in.Rewind();
        Critter& target = Make(definition, 0, 0, 0);
        const IntRect area = target.roamArea;
        EXPECT_THROW(target.Load(in, false), Exception) << "at " << damage.offset - tail;
        // The refused area must not have been taken over, even where the fault lies in the hidden
        // time that is read after it.
        EXPECT_EQ(Area(target.roamArea), Area(area));
    }
}

} // namespace

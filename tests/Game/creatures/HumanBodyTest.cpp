// How a human looks and goes in each step: the clip by step, pose and drag; the sit-down clip
// played backwards; the walking and running speeds; the rate of its clips; the happy trail; the
// frame events (tool sounds, footprints, splashes, the snow's steps); the way out of the pig
// farm through its pen.

#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/app/ResourceCatalog.h"
#include "tests/Game/creatures/CreatureTestSupport.h"
#include "tests/Engine/foundation/LogCapture.h"
#include "tests/Game/creatures/HumanTestSupport.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

using creaturetest::MakeClip;
using humantest::HumanLevelTest;

// A human the test can hold as the player would.
class CarriedHuman : public Human {
public:
    CarriedHuman() : Human(u"Mister X", 0, nullptr) {}
    // Sets the flag directly, so that a test needs no mouse or drag to have the human held.
    void SetDragging(bool on) { dragging = on; }
};

class HumanBody : public HumanLevelTest {
protected:
    // The tool and step sounds are global pointers. They are loaded under the names that the
    // recorded lines are compared with.
    HumanBody()
    {
        ResourceManager& resources = *app.GetResourceManager();
        // The first entry spells out std::pair so that the element type of the whole list can be
        // deduced; the others then need only braces.
        for (auto [sound, name] : {std::pair{&SndHumanStepSnow, "Sounds/HumanStepSnow"}, {&SndHache, "Sounds/Hache"},
                                   {&SndHammer1, "Sounds/Hammer1"}, {&SndHammer2, "Sounds/Hammer2"},
                                   {&SndHumanStrikeMale, "Sounds/HumanStrikeMale"},
                                   {&SndPullOutPumpkin, "Sounds/PullOutPumpkin"}})
            *sound = resources.GetSound(name, 1, 1.0f);
    }
    // Clears the globals so that they do not point to this fixture's sounds after its app is gone.
    ~HumanBody() override
    {
        for (Sound** sound : {&SndHumanStepSnow, &SndHache, &SndHammer1, &SndHammer2, &SndHumanStrikeMale,
                              &SndPullOutPumpkin})
            *sound = nullptr;
    }
    // A clip of its own for every table slot, so that each answer names its slot.
    AnimationSequence* Clip()
    {
        // Each clip has 12 frames at 15 a second and so lasts 0.8 seconds. The fixture owns it,
        // and the returned pointer stays valid while the vector grows.
        clips.push_back(MakeClip(12, 15));
        return clips.back().get();
    }
    // Fills the profession, direction and pose tables with distinct clips, so that comparing
    // pointers tells exactly which slot was chosen.
    void FillClips(HumanClips& c)
    {
        for (int p = 0; p < HumanClips::Professions; ++p) {
            for (int d = 0; d < 4; ++d) {
                c.workA[p][d] = Clip();
                c.workB[p][d] = Clip();
                c.walk[p][d] = Clip();
                c.run[p][d] = Clip();
            }
            c.dragClip[p] = Clip();
        }
        for (AnimationSequence** slot : {&c.newTovanDrag, &c.strike, &c.strikeNoHome, &c.yahoo, &c.cheer, &c.idle01,
                                         &c.idle04, &c.foodCollectIdle, &c.bath, &c.cocktail})
            *slot = Clip();
        for (int i = 0; i < 4; ++i) {
            c.newTovanRun[i] = Clip();
            c.sitDown[i] = Clip();
            c.sit[i] = Clip();
            c.water[i] = Clip();
        }
        for (int i = 0; i < 3; ++i) {
            c.eat[i] = Clip();
            c.theatre[i] = Clip();
        }
    }
    // Compares the whole line, so the name must be exact. It counts everything since the recording
    // was last cleared.
    int Heard(const std::string& sound) const
    {
        int count = 0;
        for (const std::string& line : audio.played)
            count += line == "sound " + sound ? 1 : 0;
        return count;
    }

    std::vector<std::unique_ptr<AnimationSequence>> clips;
};

TEST_F(HumanBody, EachStepShowsItsClipByProfessionPoseAndDirection)
{
    Human& human = AddHuman(16, 20);
    FillClips(human.clips);
    const HumanClips& c = human.clips;
    human.profession = 3;
    human.facing = 180;  // direction 2
    struct Case {
        int code;
        int pose;
        bool hungryAlt;
        AnimationSequence* clip;
    };
    // Most steps ignore the pose. It picks the clip for eating (30), the theatre (44) and the
    // standing steps 0 and 11. In step 0, pose 6 switches between the two idle clips by the hungry
    // flag, and pose 5 has no clip at all.
    const Case cases[] = {
        {4, 0, true, c.walk[3][2]},       {5, 0, true, c.run[3][2]},         {7, 0, true, c.strikeNoHome},
        {24, 0, true, c.newTovanRun[2]},  {30, 1, true, c.eat[1]},           {31, 0, true, c.sitDown[2]},
        {32, 0, true, c.sit[2]},          {34, 0, true, c.foodCollectIdle}, {35, 0, true, c.workA[3][2]},
        {36, 0, true, c.workB[3][2]},     {42, 0, true, c.bath},             {43, 0, true, c.cocktail},
        {44, 2, true, c.theatre[2]},      {0, 0, true, c.workA[3][2]},       {0, 1, true, c.workB[3][2]},
        {0, 3, true, c.idle01},           {0, 4, true, c.idle04},            {0, 6, true, c.idle01},
        {0, 6, false, c.idle04},          {0, 5, true, nullptr},             {11, 1, true, c.workB[3][2]},
    };
    for (const Case& cs : cases) {
        // Keeps only the bottom action, so the step of the case before does not stay under the new
        // one.
        human.actions.SetCount(1);
        human.actions.Add(CreatureAction(0, nullptr, false, cs.code, -1, 0, false, 0, 0));
        human.poseVariant = cs.pose;
        human.hungryPoseAlt = cs.hungryAlt;
        EXPECT_EQ(human.GetBodyAnimation(), cs.clip) << "step " << cs.code << " pose " << cs.pose;
        // Asking for the clip also updates this flag, so it has to be read after the call above.
        // It must go back to false as soon as another clip is shown.
        EXPECT_EQ(human.idle04Pose, cs.clip == c.idle04);
    }
    human.cheerYahoo = true;
    human.actions[1].stepCode = 15;
    EXPECT_EQ(human.GetBodyAnimation(), c.yahoo);
    human.cheerYahoo = false;
    EXPECT_EQ(human.GetBodyAnimation(), c.cheer);
    // Having a home is all that changes here: the same step 7 gave strikeNoHome in the table
    // above.
    human.home = main;
    human.actions[1].stepCode = 7;
    EXPECT_EQ(human.GetBodyAnimation(), c.strike);

    // Standing up plays the sit-down clip backwards over the step.
    human.actions[1] = CreatureAction(0, nullptr, false, 33, 0.25f, 0, false, 0, 0);
    EXPECT_EQ(human.GetBodyAnimation(), c.sitDown[2]);
    // The clip's time is taken from the time the step has left. With 0.25 seconds to go it stands
    // at 0.25, and as the rest shrinks to 0 the clip runs back to its first frame.
    EXPECT_EQ(human.animTime, 0.25f);
}

TEST_F(HumanBody, ACarriedHumanShowsItsDragClipOrTheBundleOfANewcomer)
{
    auto* carried = new CarriedHuman();
    level->AddEntity(carried);
    FillClips(carried->clips);
    carried->profession = 2;
    carried->SetDragging(true);
    // While the human is held, the profession alone picks the clip.
    EXPECT_EQ(carried->GetBodyAnimation(), carried->clips.dragClip[2]);
    carried->actions.Add(CreatureAction(0, nullptr, false, 24, -1, 0, true, 0, 0));
    // Step 24 is the newcomer's run, and its bundle goes before the profession's drag clip.
    EXPECT_EQ(carried->GetBodyAnimation(), carried->clips.newTovanDrag);
    carried->SetDragging(false);
}

TEST_F(HumanBody, WalkersIgnoreTheirSpeedAndRunnersGoFasterOnRoads)
{
    Human& human = AddHuman(16, 20);
    human.moveSpeed = 30;
    const float base = Balance::HumanMovementSpeed;
    struct Case {
        int code, task;
        bool road;
        float speed;
    };
    // Step 4 depends on neither the human's own speed of 30 nor the road. Steps 5 and 24 are
    // faster on a road. Under task 14 the panic factor takes the place of the road factor and is
    // not multiplied with it. Other steps keep the plain speed, even on a road.
    const Case cases[] = {
        {4, 0, false, base * Balance::HumanMovementSpeedIdleMultiplier},
        {4, 0, true, base * Balance::HumanMovementSpeedIdleMultiplier},
        {5, 0, false, 30},
        {5, 0, true, 30 * Balance::HumanRunOnRoadSpeedMultiplayer},
        {24, 9, true, 30 * Balance::HumanRunOnRoadSpeedMultiplayer},
        {5, 14, true, 30 * Balance::HumanPanicRunSpeedMultiplayer},
        {0, 0, true, 30},
    };
    for (const Case& c : cases) {
        // The road is laid under the human's own cell, and taken away again for the cases without
        // one.
        level->SetRoad(level->GetCell(16, 20), c.road);
        human.actions.SetCount(1);
        human.actions.Add(CreatureAction(c.task, nullptr, false, c.code, -1, 0, true, 0, 0));
        EXPECT_FLOAT_EQ(human.GetMoveSpeed(), c.speed) << c.code << " on road " << c.road;
    }
    // Far above the limit on purpose. The cap is a multiple of the base speed and not a speed of
    // its own.
    human.moveSpeed = 1000;
    human.actions.SetCount(1);
    human.actions.Add(CreatureAction(0, nullptr, false, 5, -1, 0, true, 0, 0));
    level->SetRoad(level->GetCell(16, 20), false);
    EXPECT_FLOAT_EQ(human.GetMoveSpeed(), Balance::HumanMovementMaxSpeed * base) << "capped";
}

TEST_F(HumanBody, WorkClipsRunWithTheWorkersSpeedAndHappyWorkersLeaveATrail)
{
    Human& human = AddHuman(16, 20);
    human.workSpeed = 0.5f;
    human.actions.Add(CreatureAction(4, nullptr, true, 0, -1, 0, false, 0, 0));
    // Half of the missing speed is taken off: 1 - (1 - 0.5) / 2 = 0.75.
    EXPECT_FLOAT_EQ(human.GetAnimationSpeed(), 0.75f) << "slowed only half as much";
    human.actions[1].workAtTarget = false;
    // Away from the work place the working speed has no effect.
    EXPECT_FLOAT_EQ(human.GetAnimationSpeed(), 1.0f);
    human.actions[1].workAtTarget = true;
    main->state = StateHarvesting;
    human.actions[1].target = main;
    // A target being harvested speeds the clip up by 1.3 on top of the worker's rate: 0.75 * 1.3 =
    // 0.975.
    EXPECT_FLOAT_EQ(human.GetAnimationSpeed(), 0.75f * 1.3f);
    main->state = StateNormal;

    // Work alone is not enough; the same action leaves a trail only once the happy status is
    // added.
    EXPECT_FALSE(human.LeavesFootprints());
    human.AddStatus(Human::StatusHappy);
    EXPECT_TRUE(human.LeavesFootprints()) << "happy at work";
    human.actions[1] = CreatureAction(0, nullptr, false, 5, -1, 0, true, 0, 0);
    EXPECT_TRUE(human.LeavesFootprints()) << "happy on the run";
    human.actions[1] = CreatureAction(0, nullptr, false, 0, -1, 0, false, 0, 0);
    EXPECT_FALSE(human.LeavesFootprints()) << "happy standing";
}

TEST_F(HumanBody, FrameEventsMakeToolSoundsAndSplashes)
{
    struct Case {
        int profession, gender, code, frame;
        const char* sound;
        int splashes;
    };
    // The frame that sounds depends on profession and gender: the hammer falls at frame 10 for
    // gender 0 but at frame 2 for gender 1. Profession 1 makes a splash instead of a sound. The
    // neighbouring frames are there to show that nothing happens between the events.
    const Case cases[] = {
        {3, 0, 0, 1, "Sounds/Hache", 0},        {3, 0, 0, 2, nullptr, 0},
        {2, 0, 0, 10, "Sounds/Hammer", 0},      {2, 1, 0, 2, "Sounds/Hammer", 0},
        {2, 1, 0, 10, nullptr, 0},              {1, 0, 0, 9, nullptr, 1},
        {4, 0, 36, 20, "Sounds/PullOutPumpkin", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.profession << " " << c.gender << " " << c.code << " " << c.frame);
        Human& human = AddHuman(16, 20, c.gender);
        human.clips.water[0] = Clip();
        human.profession = c.profession;
        human.actions.Add(CreatureAction(4, main, true, c.code, -1, 0, false, 0, 0));
        audio.played.clear();
        // The event is called directly, so no clip has to be played up to that frame; frame 20
        // would not even exist in the fixture's 12-frame clips.
        human.OnAnimationFrame(c.frame);
        int heard = 0;
        // Only the start of the line is compared, because "Sounds/Hammer" stands for both Hammer1
        // and Hammer2.
        for (const std::string& line : audio.played)
            heard += c.sound && line.rfind(std::string("sound ") + c.sound, 0) == 0 ? 1 : 0;
        EXPECT_EQ(heard, c.sound ? 1 : 0);
        // Counts all lines, so a second, unexpected sound would fail the case as well.
        EXPECT_EQ(audio.played.size(), c.sound ? 1u : 0u);
        ASSERT_EQ(human.waterSplashes.GetCount(), c.splashes);
        if (c.splashes) {
            // A splash lasts for the rest of the clip: it starts at frame 9 of 12, which leaves 3
            // / 15 = 0.2 seconds.
            EXPECT_NEAR(human.waterSplashes[0].timeLeft, 12.0f / 15 - 9.0f / 15, 1e-5f);
        }
        // Each case gets a human of its own, and this one must not stand in the way of the next.
        level->RemoveEntity(&human, true);
    }
}

TEST_F(HumanBody, OnSnowAWalkSoundsTwicePerCycleAndARunLeavesPrintsButNoSound)
{
    // This decor setting is the snowy one, without which no step would sound here.
    level->decorSetting = 2;
    Human& human = AddHuman(10, 20);
    FillClips(human.clips);
    human.animTime = 0;
    for (const int code : {4, 5}) {
        SCOPED_TRACE(code);
        human.actions.SetCount(1);
        // A long walk east along the row.
        human.actions.Add(CreatureAction(0, nullptr, false, code, -1, 0, true, Centre(25, 20).x, Centre(25, 20).y));
        human.StartNextAction();
        // An update of no time lets the walk begin before the recording and the footprints are
        // cleared, so the counts below cover the cycle alone.
        human.OnUpdate(0);
        audio.played.clear();
        level->footprints.Clear();
        // Exactly one cycle of the 12-frame clip at 15 frames a second, in small frames.
        for (int i = 0; i < 80; ++i)
            human.OnUpdate(0.01f);
        // 80 updates of 0.01 s are 0.8 seconds, or 12 frames at 15 a second. Both gaits leave two
        // prints in that time, but only the walk is heard.
        EXPECT_EQ(Heard("Sounds/HumanStepSnow"), code == 4 ? 2 : 0);
        EXPECT_EQ(level->footprints.GetCount(), 2);
    }
}

TEST_F(HumanBody, AHumanInsideThePigFarmLeavesThroughThePen)
{
    Rows(16, 2, 2, 0, 8, 0, IntSize{3, 3});
    Building& farm = Place(16, 8, 14);
    Human& herder = AddHuman(9, 15);
    // The way through the pen depends on the human standing in a cell that belongs to the farm, so
    // this is made sure of first.
    ASSERT_EQ(herder.cell->building, &farm);
    Array<Vector2> path;
    ASSERT_TRUE(herder.FindPathTo(path, Centre(16, 20).x, Centre(16, 20).y, nullptr));
    ASSERT_GE(path.GetCount(), 3);
    const int n = path.GetCount();
    // The path is stored backwards: the last point is walked to first, and index 0 is the goal.
    // Both farm points share the column 9.9, so the herder goes straight from row 16.7 to 17.3
    // before turning to the goal.
    EXPECT_EQ(path[n - 1], level->GridToScreen(8 + 1.9f, 14 + 2.7f)) << "first the pen point";
    EXPECT_EQ(path[n - 2], level->GridToScreen(8 + 1.9f, 17.3f)) << "then the gate in the front row";
    EXPECT_EQ(path[0], Centre(16, 20));
}

TEST_F(HumanBody, BalanceValuesThatCannotDivideAndShortClipsBreakNothing)
{
    LogCapture log;
    // Zero is the worst value for anything that divides by the trail's lifetime or by the base
    // speed.
    Balance::CreaturesTraceLifetime = 0;
    Balance::HumanMovementSpeed = 0;
    Human& human = AddHuman(16, 20);
    human.StartAt(Centre(16, 20));
    EXPECT_EQ(human.moveSpeed, 0.0f);
    human.AddStatus(Human::StatusHappy);
    // Two frames where the events want a dozen: the walk's footprints never come.
    auto shortClip = MakeClip(2, 15);
    // The run uses the same two-frame clip as the walk, so no step can reach the later frames that
    // footprints hang on.
    for (int d = 0; d < 4; ++d)
        human.clips.walk[0][d] = human.clips.run[0][d] = shortClip.get();
    human.actions.SetCount(1);
    human.actions.Add(CreatureAction(0, nullptr, false, 5, -1, 0, true, Centre(20, 20).x, Centre(20, 20).y));
    human.StartNextAction();
    Run(3);
    // A division of zero by zero would give a value that is not a number and would carry over into
    // the position.
    EXPECT_TRUE(std::isfinite(human.GetMapPosition().x));
    EXPECT_LE(Distance(human.GetMapPosition(), Centre(16, 20)), 1.0f) << "at no speed it stays, on whole pixels";
    EXPECT_TRUE(level->footprints.IsEmpty());
    for (const CreatureTrailGhost& ghost : human.trail)
        EXPECT_EQ(ghost.image, nullptr) << "no trail without a lifetime";
    int warnings = 0;
    // Looks for the value's name in quotes and skips other messages. The warning must come once,
    // though the trail is wanted again and again during the run.
    for (const std::string& line : log.Taken())
        warnings += line.find("\"CreaturesTraceLifetime\"") != std::string::npos ? 1 : 0;
    EXPECT_EQ(warnings, 1) << "logged once for the level";
}

} // namespace

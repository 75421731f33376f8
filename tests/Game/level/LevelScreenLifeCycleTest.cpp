// A level's life: what it makes and sets up, what joins the GUI root with it and in which
// order, the game speed it takes, the fades and what their ends do, the won level, the looped
// sounds, and what detaching and destruction leave behind.

#include "tests/Game/level/LevelTestSupport.h"
#include "tests/Platform/system/ScratchFolder.h"

#include "Engine/runtime/gui/WidgetManager.h"
#include "Game/app/Balance.h"
#include "Game/app/PlayerProfile.h"
#include "Game/effects/FallingFlowers.h"
#include "Game/effects/ParticleEmitter.h"
#include "Game/effects/ScreenFade.h"
#include "Game/buildings/Building.h"
#include "Game/effects/Thunderstorm.h"
#include "Game/goals/Goal.h"
#include "Game/level/HintArrowLayer.h"
#include "Game/level/LevelBackground.h"
#include "Game/level/LevelTopLayer.h"
#include "Game/ui/frontend/LevelEndScreen.h"
#include "Game/ui/hud/CharacterDialogPanel.h"
#include "Game/ui/hud/Hud.h"

#include <algorithm>
#include <regex>

namespace leveltest {
namespace {

// Takes levels through making, attaching to the GUI root, starting, fading, winning, detaching and
// deletion, and checks what each stage leaves in the level, the application and the player's
// profile. MakeLevel fills the fixture's level pointer, and several tests call it again for a
// fresh level in each case. Ownership decides the order of many steps: entities and closed levels
// are deleted only when the root flushes its deferred deletes, and a level the application has
// closed must be released from the fixture first. Tests that lend the application a local profile
// take it back before they end, and those that change Balance tables restore them.
class LifeCycleTest : public LevelTest {
protected:
    // A copy, so that it can be compared with a plain list and does not change when the root's
    // children do.
    std::vector<Widget*> RootChildren() { return {Root().GetChildren().begin(), Root().GetChildren().end()}; }
};

// Counts into integers owned by the test, because the goal is deleted with its level and could not
// be asked afterwards.
struct CountingGoal : Goal {
    explicit CountingGoal(LevelScreen* level, int* attached, int* deleted)
        : Goal(level, 0), attached(attached), deleted(deleted) {}
    ~CountingGoal() override { ++*deleted; }
    void OnLevelAttached() override { ++*attached; }
    int* attached;
    int* deleted;
};

TEST_F(LifeCycleTest, ANewLevelIsTheCurrentOneWithItsDefaults)
{
    // Any number but 0 will do; it shows that making a level restarts the entity numbering.
    LevelEntity::nextEntityId = 40;
    LevelScreen& l = MakeLevel();
    EXPECT_EQ(app.currentLevel, &l);
    EXPECT_EQ(LevelEntity::nextEntityId, 0);
    EXPECT_EQ(l.inputGroup, 4);
    EXPECT_TRUE(l.waitingForFirstClick);
    EXPECT_EQ(l.gameSpeed, 1.0f);
    EXPECT_EQ(l.villageTier, -1);
    EXPECT_EQ(l.expertTime, Balance::DefaultExpertTime);
    EXPECT_EQ(l.fingerprint.GetCount(), 24);
    EXPECT_EQ(l.fingerprint[11], 108);
    // A counter's type equals its index, so code can reach a counter by resource type directly.
    for (int type = 0; type < LevelScreen::ResourceTypeCount; ++type) {
        EXPECT_EQ(l.counters[type].type, type);
        EXPECT_EQ(l.counters[type].amount, 0);
    }
    EXPECT_EQ(l.itemBonuses.walkSpeed, 1.0f);
    EXPECT_FALSE(l.itemBonuses.recipesBook);
    EXPECT_EQ(l.itemBonuses.goldStatuette, 1.0f);
    // The cast picks the listener base of the level, which is the pointer type the list is
    // searched for.
    EXPECT_TRUE(app.InputListeners().Contains(static_cast<InputListener*>(&l)));
    for (int list = 0; list < LevelScreen::DrawLayerCount; ++list)
        EXPECT_EQ(l.GetLayerHead(list)->next, nullptr);
}

TEST_F(LifeCycleTest, AttachingPutsTheCompanionsInOrderAndTakesTheGameSpeed)
{
    struct Case {
        int index;
        float speed;
    };
    // Indices 1 to 4 choose a multiplier. 0 and 5 lie just outside that range and leave the
    // level's own speed, set to 1.5 below, as it was.
    const Case cases[] = {{1, Balance::GameSpeedMultiplierSlow},   {2, Balance::GameSpeedMultiplierNormal},
                          {3, Balance::GameSpeedMultiplierFast},   {4, Balance::GameSpeedMultiplierVeryFast},
                          {0, 1.5f},                               {5, 1.5f}};
    for (const Case& c : cases) {
        LevelScreen& l = MakeLevel();
        int attached = 0, deleted = 0;
        // The level takes over the goal: nothing here deletes it, and the count after the reset
        // shows that the level did.
        l.goals.Add(new CountingGoal(&l, &attached, &deleted));
        l.gameSpeed = 1.5f;
        app.gameSpeedIndex = c.index;
        Root().AddChild(&l);
        EXPECT_EQ(l.gameSpeed, c.speed) << "speed index " << c.index;
        EXPECT_EQ(attached, 1);
        // The order of the root's children is part of the contract: the background comes before
        // the level, the HUD and the other layers after it, and the fade last.
        EXPECT_EQ(RootChildren(),
                  (std::vector<Widget*>{l.background, &l, l.hintArrowLayer, l.hud, l.topLayer, l.dialogPanel, l.fade}));
        EXPECT_EQ(l.background->rect.width, 1024);
        EXPECT_EQ(l.hintArrowLayer->rect.height, 768);
        EXPECT_EQ(l.fade->mode, FadeModeIn);
        EXPECT_EQ(l.fade->userValue, LevelScreen::FadeLevelShown);
        // Detach before the reset, so the companions leave the root while the level that put them
        // there still exists.
        Root().RemoveChild(&l);
        EXPECT_TRUE(RootChildren().empty()) << "every companion leaves with the level";
        level.reset();
        EXPECT_EQ(deleted, 1);
    }
}

TEST_F(LifeCycleTest, TheMenuLevelShowsOnlyItsGround)
{
    app.menuLevelRunning = true;
    LevelScreen& l = MakeLevel();
    // Cleared before the level is attached, to show that the level noted the flag when it was made
    // and does not ask the application again.
    app.menuLevelRunning = false;
    EXPECT_TRUE(l.IsMenuLevel());
    Root().AddChild(&l);
    EXPECT_EQ(RootChildren(), (std::vector<Widget*>{l.background, &l, l.fade}));
    Root().RemoveChild(&l);
}

TEST_F(LifeCycleTest, DetachAndDestructionLeaveNothing)
{
    LevelScreen& l = MakeLevel();
    Root().AddChild(&l);
    TestEntity& a = Add(0, 0, 1, 1);
    Add(1, 1, 1, 1, 2);
    a.selectable = true;
    a.Select();
    // A widget on the stack that is not an entity: detaching must unlink it but not delete it.
    Widget plain;
    l.AddChild(&plain);
    l.StartLevel();
    Root().RemoveChild(&l);
    EXPECT_TRUE(l.entities.empty());
    EXPECT_EQ(l.GetChildCount(), 0);
    EXPECT_EQ(l.selectedEntity, nullptr);
    for (int list = 0; list < LevelScreen::DrawLayerCount; ++list)
        EXPECT_EQ(l.GetLayerHead(list)->next, nullptr);
    EXPECT_TRUE(RootChildren().empty());
    Root().FlushDeferredDeletes();  // the entities go here; the sanitizer build checks it

    // A level that was never shown hands its entities over when it goes.
    MakeLevel();
    Add(0, 0, 1, 1);
    // Kept only as an address to look up in the listener list; it is not dereferenced once the
    // level is gone.
    const InputListener* gone = level.get();
    level.reset();
    Root().FlushDeferredDeletes();
    EXPECT_EQ(app.currentLevel, nullptr);
    EXPECT_FALSE(app.InputListeners().Contains(const_cast<InputListener*>(gone)));
}

TEST_F(LifeCycleTest, FadeEndsActOnlyForFadeOuts)
{
    PlayerProfile profile;
    app.currentProfile = &profile;
    struct Case {
        int direction;
        int kind;
        bool trophiesTakenBack;
        bool zoomEnded;
    };
    // A fade-out that restarts takes the attempt's trophy progress back out of the total: 10 - 4 =
    // 6. Quitting leaves the 10, and the same kinds do nothing when they end a fade-in.
    const Case cases[] = {
        {FadeModeIn, LevelScreen::FadeRestart, false, false},
        {FadeModeOut, LevelScreen::FadeRestart, true, false},
        {FadeModeIn, LevelScreen::FadeZoomIn, false, false},
        {FadeModeOut, LevelScreen::FadeZoomIn, false, true},
        {FadeModeOut, LevelScreen::FadeQuit, false, false},
    };
    for (const Case& c : cases) {
        LevelScreen& l = MakeLevel();
        // Set anew for each case, since a restart changes the profile that all cases share.
        profile.trophies[8] = 10;
        profile.levelTrophyProgress[8] = 4;
        l.zooming = true;
        l.OnFadeFinished(c.direction, c.kind);
        EXPECT_EQ(profile.trophies[8], c.trophiesTakenBack ? 6 : 10) << c.direction << " " << c.kind;
        // Only the address is compared, which tells whether the application has let go of this
        // level.
        if (app.currentLevel != &l) {
            // Restart and quit closed it: the application handed it to the root's deletion.
            level.release();
            Root().FlushDeferredDeletes();
            continue;
        }
        EXPECT_EQ(l.zooming, !c.zoomEnded) << c.direction << " " << c.kind;
    }
    // The profile is a local variable, so the application must not keep its address past the end
    // of the test.
    app.currentProfile = nullptr;
}

// A restart ends one attempt: the statistics get one line for it, a victory when the level was
// complete (which is what the profile records), a restart otherwise.
TEST_F(LifeCycleTest, ARestartWritesOneStatisticsLineForTheAttempt)
{
    ScratchFolder scratch;
    PlayerProfile profile;
    profile.name = u"Ann";
    app.currentProfile = &profile;
    // Sends the statistics file into the scratch folder, where it is read back below.
    app.userDataFolder = String((scratch.Root() + "/").c_str());
    app.productSettings.submitStats[0] = app.productSettings.submitStats[1] = true;
    // The session is opened before the attempts and closed before the file is read, so both
    // attempts fall inside it.
    app.WriteStatsSession();
    for (const bool complete : {false, true}) {
        LevelScreen& l = MakeLevel();
        // The only difference between the two attempts, and so the reason for the expected RESTART
        // and then VICTORY.
        l.levelComplete = complete;
        l.OnFadeFinished(FadeModeOut, LevelScreen::FadeRestart);
        level.release();
        Root().FlushDeferredDeletes();
        // If a level is current after the restart, it is closed too, so the next attempt starts
        // without one.
        if (app.currentLevel)
            app.CloseLevel();
        Root().FlushDeferredDeletes();
    }
    app.CloseStatsSession();
    app.productSettings.submitStats[0] = app.productSettings.submitStats[1] = false;
    app.currentProfile = nullptr;
    const std::string stats = scratch.Read("stats.xml");
    std::vector<std::string> reasons;
    // The iterator refers to both the pattern and the text, so both are named variables that
    // outlive the loop. The group in brackets captures the reason alone.
    const std::regex reason("exitReason=\"([A-Z]+)\"");
    for (std::sregex_iterator at(stats.begin(), stats.end(), reason); at != std::sregex_iterator(); ++at)
        reasons.push_back((*at)[1]);
    EXPECT_EQ(reasons, (std::vector<std::string>{"RESTART", "VICTORY"})) << stats;
}

TEST_F(LifeCycleTest, ZoomFadesDriveTheZoomFactor)
{
    LevelScreen& l = MakeLevel();
    auto* site = new Building(0);
    l.AddEntity(site);
    site->SetRect(100, 200, 400, 400);
    // The hit rectangle is relative to the building, so the centre is 100 - 20 + 80 / 2 = 120
    // across and 200 + 10 + 40 / 2 = 230 down.
    site->hitRect = Rect(-20, 10, 80, 40);
    l.StartFade(LevelScreen::FadeZoomIn, site);
    EXPECT_TRUE(l.zooming);
    EXPECT_EQ(l.zoomTarget, site);
    EXPECT_EQ(l.zoomCentre.x, 120) << "the centre of the building's picture";
    EXPECT_EQ(l.zoomCentre.y, 230);
    // Zooming in follows the fade-out's progress directly, 0.25. Zooming out runs backwards over
    // its fade-in, 1 - 0.25 = 0.75.
    l.OnFadeProgress(FadeModeOut, LevelScreen::FadeZoomIn, 0.1f, 0.25f);
    EXPECT_EQ(l.zoomFactor, 0.25f);
    l.OnFadeProgress(FadeModeIn, LevelScreen::FadeZoomOut, 0.1f, 0.25f);
    EXPECT_EQ(l.zoomFactor, 0.75f);
    l.OnFadeProgress(FadeModeIn, LevelScreen::FadeZoomIn, 0.1f, 0.5f);
    EXPECT_EQ(l.zoomFactor, 0.75f) << "a zoom-in fade drives it only while fading out";
}

TEST_F(LifeCycleTest, LoopedSoundsFadeByTheirRequestsAndTheCompletionPlaysThroughThePause)
{
    app.UseAudio(&audio);
    LevelScreen& l = MakeLevel();
    // Requests are counted per slot: two made and one withdrawn leave one, so the sound keeps
    // playing.
    l.RequestLoopSound(3, true);
    l.RequestLoopSound(3, true);
    l.RequestLoopSound(3, false);
    l.RequestLoopSound(16, true);
    l.RequestLoopSound(-1, true);
    // 3 s in all, more than the 2 s that slot 3 needs to reach full volume at 0.5 per second.
    for (int i = 0; i < 30; ++i)
        l.UpdateTimersAndLoopSounds(0.1f);
    EXPECT_EQ(l.loopVolumes[3], 1.0f) << "still requested once";
    ASSERT_NE(l.loopChannels[3], nullptr);
    EXPECT_FALSE(l.loopChannels[3]->IsStopped());
    EXPECT_EQ(audio.log.sounds, (std::vector<std::string>{"Sounds/WorkStart", "Sounds/Extinction"}));

    l.RequestLoopSound(3, false);
    l.UpdateTimersAndLoopSounds(1.0f);
    EXPECT_FLOAT_EQ(l.loopVolumes[3], 0.5f) << "0.5 per second";
    l.UpdateTimersAndLoopSounds(1.0f);
    EXPECT_EQ(l.loopChannels[3], nullptr) << "deleted at 0";

    // From here two slots are followed in steps of 0.2 s. Slot 15 goes 0.3, 0.6, 0.9 through pause
    // and resume, then back to 0.6 once its request is withdrawn. Slot 5 stays at 0 while paused,
    // rises to 0.3 after the resume, and falls by 0.1 to 0.2 in the second pause, since it fades
    // out more slowly than it fades in.
    l.Pause();
    l.RequestLoopSound(LevelScreen::CompletionLoopSlot, true);
    l.RequestLoopSound(5, true);
    l.UpdateTimersAndLoopSounds(0.2f);
    EXPECT_FLOAT_EQ(l.loopVolumes[15], 0.3f) << "slot 15 fades in at 1.5 per second, also while paused";
    EXPECT_EQ(l.loopVolumes[5], 0) << "the others wait for the resume";
    l.Resume();
    l.UpdateTimersAndLoopSounds(0.2f);
    EXPECT_FLOAT_EQ(l.loopVolumes[5], 0.3f);
    l.Pause();
    l.UpdateTimersAndLoopSounds(0.2f);
    EXPECT_FLOAT_EQ(l.loopVolumes[5], 0.2f);
    EXPECT_FLOAT_EQ(l.loopVolumes[15], 0.9f) << "slot 15 goes out only without requests";
    l.RequestLoopSound(LevelScreen::CompletionLoopSlot, false);
    l.UpdateTimersAndLoopSounds(0.2f);
    EXPECT_FLOAT_EQ(l.loopVolumes[15], 0.6f);
    ASSERT_GE(audio.log.sounds.size(), 3u);
    EXPECT_EQ(audio.log.sounds[2], "Sounds/LevelCompleteExpert") << "within the expert time";
    // Slots 5 and 15 are still audible here, so this also covers channels deleted in the middle of
    // a fade.
    level.reset();
    EXPECT_EQ(audio.log.made, audio.log.deleted) << "every channel goes with the level";
}

TEST_F(LifeCycleTest, TheCompletionRunsOnceWhenTheLevelEndScreenIsAway)
{
    PlayerProfile profile;
    app.currentProfile = &profile;
    LevelScreen& l = MakeLevel();
    l.levelComplete = true;
    Root().AddChild(l.levelEndScreen);
    // The level is complete, yet nothing starts while the level-end screen has a parent; taking it
    // off the root is what lets the next call through.
    l.UpdateLevelCompletion();
    EXPECT_FALSE(l.completionStarted) << "waits for the level-end screen";
    Root().RemoveChild(l.levelEndScreen);
    l.elapsedPlayTime = 10;
    // Called repeatedly as frames would do; completionStarted has to stop later calls from adding
    // a second overlay, sound request or trophy.
    for (int i = 0; i < 5; ++i)
        l.UpdateLevelCompletion();
    EXPECT_TRUE(l.completionStarted);
    EXPECT_TRUE(l.IsScriptPaused());
    EXPECT_EQ(l.loopRequests[15], 1) << "once";
    EXPECT_EQ(profile.trophies[11], 1) << "the expert time was kept";
    ASSERT_NE(l.wonOverlay, nullptr);
    EXPECT_EQ(l.wonOverlay->GetParent(), l.topLayer);
    EXPECT_FALSE(static_cast<FallingFlowers*>(l.wonOverlay)->dimOnly) << "flowers for an expert result";
    std::vector<Widget*> emitters;
    for (ParticleEmitter* emitter : l.celebrationEmitters) {
        ASSERT_NE(emitter, nullptr);
        EXPECT_EQ(emitter->GetParent(), l.topLayer);
        EXPECT_EQ(emitter->kind, 4);
        EXPECT_TRUE(emitter->IsActive());
        // Emitters keep 100 pixels away from every edge of the 1024 by 768 screen: 1024 - 100 =
        // 924 and 768 - 100 = 668.
        EXPECT_GE(emitter->rect.x, 100);
        EXPECT_LE(emitter->rect.x, 924);
        EXPECT_GE(emitter->rect.y, 100);
        EXPECT_LE(emitter->rect.y, 668);
        emitters.push_back(emitter);
    }
    EXPECT_EQ(l.topLayer->GetChildCount(), 6) << "the overlay and five emitters, once";
    // The colour is random, so many draws are checked: one or two channels are 0, never none or
    // all three, which would give a pale colour or black.
    for (int i = 0; i < 200; ++i) {
        const Color32 c = LevelScreen::RandomFireworkColor();
        const int zeros = (c.r == 0) + (c.g == 0) + (c.b == 0);
        EXPECT_TRUE(zeros == 1 || zeros == 2);
        for (int channel : {int(c.r), int(c.g), int(c.b)})
            EXPECT_TRUE(channel == 0 || (channel >= 100 && channel <= 249));
    }
    app.currentProfile = nullptr;
}

TEST_F(LifeCycleTest, TrophyStatesComeFromTheThresholdsAndWaitForAProfile)
{
    const Array<int> saved = Balance::TrophyThresholds;
    // The first twelve entries are the lower thresholds and the next twelve the upper ones, so
    // trophy t looks at entries t and 12 + t.
    Balance::TrophyThresholds.Clear();
    for (int i = 0; i < 24; ++i)
        Balance::TrophyThresholds.Add(i < 12 ? 10 : 20);
    Balance::TrophyThresholds[12 + 3] = Balance::TrophyUnreachable;  // no gold for trophy 3
    PlayerProfile profile;
    // Against 10 and 20, a count of 10 reaches state 1, 25 reaches state 2, and 9 stays at 0.
    // Trophy 3 also has 25 but stops at 1, as its upper threshold cannot be reached.
    const int counters[12] = {0, 10, 25, 25, 9, 1, 0, 0, 0, 0, 0, 0};
    for (int t = 0; t < 12; ++t) {
        profile.trophies[t] = counters[t];
        profile.levelTrophyProgress[t] = 3;
    }
    // 7 is below both thresholds, yet state 2 is expected, which shows that this trophy does not
    // use the table.
    profile.trophies[5] = 7;
    MakeLevel();  // no profile: nothing is touched
    EXPECT_EQ(profile.trophyLevels[1], 0);

    app.currentProfile = &profile;
    MakeLevel();
    EXPECT_EQ(profile.trophyLevels[0], 0);
    EXPECT_EQ(profile.trophyLevels[1], 1);
    EXPECT_EQ(profile.trophyLevels[2], 2);
    EXPECT_EQ(profile.trophyLevels[3], 1) << "an unreachable gold threshold";
    EXPECT_EQ(profile.trophyLevels[4], 0);
    EXPECT_EQ(profile.trophyLevels[5], 2) << "the villagers: 2 above a count of 1";
    for (int t = 0; t < 12; ++t)
        EXPECT_EQ(profile.levelTrophyProgress[t], 0);
    profile.trophies[5] = 1;
    MakeLevel();
    EXPECT_EQ(profile.trophyLevels[5], 1);

    // Fewer thresholds than trophies need: the missing ones are out of reach.
    Balance::TrophyThresholds.Clear();
    // Put back to 0 first, as the state 2 from the earlier level would hide whether a new one was
    // given.
    profile.trophyLevels[2] = 0;
    MakeLevel();
    EXPECT_EQ(profile.trophyLevels[2], 0);
    Balance::TrophyThresholds = saved;
    app.currentProfile = nullptr;
}

TEST_F(LifeCycleTest, TheDayCycleRunsOnlyWithStagesAndClampsItsStage)
{
    const int savedStages = Balance::DayCycleStages;
    const Array<int> savedColors = Balance::DayColors;
    const Array<float> savedLengths = Balance::DayTimesLength;
    const Array<float> savedBlends = Balance::DayTimesChangeTime;

    Balance::DayCycleStages = 0;
    Balance::DayColors.Clear();
    LevelScreen& none = MakeLevel();
    none.stageIndex = 3;
    none.StartLevel();
    EXPECT_FALSE(none.dayCycleOn);
    EXPECT_EQ(none.stageIndex, 0);
    EXPECT_TRUE(none.dayColors.IsEmpty());

    Balance::DayCycleStages = 2;
    Balance::DayColors.Clear();
    // Three numbers per stage, red, green and blue: (200, 100, 50) for stage 0 and (10, 20, 30)
    // for stage 1.
    for (int v : {200, 100, 50, 10, 20, 30})
        Balance::DayColors.Add(v);
    Balance::DayTimesLength.Clear();
    Balance::DayTimesLength.Add(50);
    Balance::DayTimesLength.Add(100);
    Balance::DayTimesChangeTime.Clear();
    Balance::DayTimesChangeTime.Add(5);
    Balance::DayTimesChangeTime.Add(5);
    struct Case {
        int stage;
        bool restored;
        int clamped;
        float timer;
    };
    // A restore brings its own tables, its checked stage and its stage timer, which stay.
    const Case cases[] = {{0, false, 0, 150}, {7, false, 1, 150}, {1, true, 1, 42}};
    for (const Case& c : cases) {
        LevelScreen& l = MakeLevel();
        l.expertTime = 300;
        l.stageIndex = c.stage;
        l.restoredFromSave = c.restored;
        if (c.restored) {
            l.stageLengths = Balance::DayTimesLength;
            l.blendTimes = Balance::DayTimesChangeTime;
            l.stageTimer = 42;
        }
        l.StartLevel();
        EXPECT_EQ(l.stageIndex, c.clamped) << c.stage << (c.restored ? " restored" : "");
        EXPECT_FLOAT_EQ(l.stageTimer, c.timer);
        if (!c.restored) {
            EXPECT_EQ(l.ambientColor.r, c.clamped ? 10 : 200);
            // Light is halfway from ambient to white: 10 + 245 / 2 = 132, and 200 + 55 / 2 = 227.
            EXPECT_EQ(l.lightColor.r, c.clamped ? 132 : 227);
        }
    }
    Balance::DayCycleStages = savedStages;
    Balance::DayColors = savedColors;
    Balance::DayTimesLength = savedLengths;
    Balance::DayTimesChangeTime = savedBlends;
}

TEST_F(LifeCycleTest, RainBringsAThunderstormBelowTheHud)
{
    LevelScreen& l = MakeLevel();
    Root().AddChild(&l);
    // A percentage: 40 becomes an intensity of 0.4.
    l.rainSetting = 40;
    l.decorSetting = 2;
    l.StartLevel();
    ASSERT_NE(l.thunderstorm, nullptr);
    EXPECT_FALSE(l.thunderstorm->rain) << "snow";
    EXPECT_FLOAT_EQ(l.thunderstorm->intensity, 0.4f);
    const auto children = RootChildren();
    // Directly before the HUD among the root's children, with nothing between them.
    EXPECT_EQ(std::find(children.begin(), children.end(), l.thunderstorm) + 1,
              std::find(children.begin(), children.end(), l.hud));
    Root().RemoveChild(&l);
    EXPECT_EQ(l.thunderstorm->GetParent(), nullptr);
}

TEST_F(LifeCycleTest, ResourcesChangeOnlyWhenAffordable)
{
    PlayerProfile profile;
    app.currentProfile = &profile;
    LevelScreen& l = MakeLevel();
    l.counters[1].amount = 40;
    ResourceSet tooDear;
    // 40 - 50 would be below 0, so the whole set is refused, including the gain of 20 for resource
    // 2.
    tooDear.Add(1, -50);
    tooDear.Add(2, 20);
    EXPECT_FALSE(l.ChangeResources(tooDear, nullptr, false));
    EXPECT_EQ(l.counters[2].amount, 0) << "nothing changes";
    EXPECT_EQ(l.flashTimers[2], 0);

    l.counters[6].amount = 3;
    // The result says only that the change can be paid. For type 6 the counter stays at 3, so a
    // caller must not take true to mean that the amount has moved.
    ResourceSet people(6, -1);
    EXPECT_TRUE(l.ChangeResources(people, nullptr, false));
    EXPECT_EQ(l.counters[6].amount, 3) << "affordable, but not applied";

    ResourceSet item(12, -1);
    EXPECT_FALSE(l.CanAfford(item)) << "no counter to pay an item from";

    app.UseAudio(&audio);
    ResourceSet food(0, 5);
    food.Add(1, 2);
    l.levelClock = 10;
    EXPECT_TRUE(l.ChangeResources(food, nullptr, false));
    EXPECT_EQ(l.counters[0].amount, 5);
    EXPECT_EQ(l.counters[1].amount, 42);
    EXPECT_FLOAT_EQ(l.flashTimers[0], 0.45f);
    EXPECT_FLOAT_EQ(l.changeTextTimers[0], 1.6f);
    EXPECT_EQ(l.lastChanges[1], 2);
    EXPECT_EQ(profile.trophies[8], 5) << "food counts for its trophy";
    // Only 0.4 s after the first gain, so the second one is silent. Both sounds in the list come
    // from the first call, one for each resource.
    l.levelClock = 10.4f;
    EXPECT_TRUE(l.ChangeResources(food, nullptr, false));
    EXPECT_EQ(audio.played, (std::vector<std::string>{"sound Sounds/FoodIncome", "sound Sounds/GoldIncome"}))
        << "one gain sound per half second";
    app.currentProfile = nullptr;
}

TEST_F(LifeCycleTest, TheScriptPauseLetsTheHintLayerTakeTheMouse)
{
    LevelScreen& l = MakeLevel();
    EXPECT_TRUE(l.hintArrowLayer->receivesMouse) << "the first second of play is caught too";
    // Called without a script pause before it: resuming still has to take the mouse away from the
    // hint layer.
    l.ResumeFromScript();
    EXPECT_FALSE(l.hintArrowLayer->receivesMouse);
    l.PauseFromScript(3);
    EXPECT_TRUE(l.IsScriptPaused());
    EXPECT_EQ(l.scriptPauseFlag, 3);
    EXPECT_TRUE(l.hintArrowLayer->receivesMouse);
    l.ResumeFromScript();
    EXPECT_FALSE(l.hintArrowLayer->receivesMouse);
}

} // namespace
} // namespace leveltest

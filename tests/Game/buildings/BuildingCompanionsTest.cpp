// What a building brings onto the map besides itself and takes away again: the brands' torches
// with exactly one owner however the level lets go, the Idol's one flock, the floating action
// button and worker icons, its type sound, the loop sounds it raises and lowers, and the
// filter highlight that a click ripple clears.

#include "Engine/runtime/gui/WidgetManager.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Engine/runtime/resources/AudioResource.h"
#include "Game/app/Balance.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/buildings/Building.h"
#include "Game/buildings/BuildingButtons.h"
#include "Game/creatures/Human.h"
#include "Game/effects/AttachedEmitter.h"
#include "Game/effects/decor/ButterflySwarm.h"
#include "Game/effects/decor/DecorDefinition.h"
#include "Game/level/HintArrowLayer.h"
#include "Game/level/LevelScreen.h"
#include "tests/Game/app/TestFiles.h"
#include "tests/Game/support/GameTestApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace {

// A channel that stays playing until the test stops it.
class HeldChannel : public SoundChannel {
public:
    // The counter belongs to the audio object and is shared by its channels, so the total survives
    // a channel being replaced. It must outlive them.
    explicit HeldChannel(int& plays) : plays(plays) {}
    void Play(bool, bool) override
    {
        ++plays;
        stopped = false;
    }
    // Time does not end the sound: apart from Play, only a test writing to stopped changes the
    // answer.
    bool IsStopped() override { return stopped; }
    int& plays;
    bool stopped = true;
};

class ChannelAudio : public gametest::RecordingAudio {
public:
    SoundChannel* CreateSoundChannel(Sound* sound) override
    {
        // A null sound is recorded as an empty name, so created has an entry for each channel
        // asked for.
        created.push_back(sound ? sound->GetName().CStr() : "");
        // Remembers just the newest channel. A test that needs an earlier one must keep its own
        // pointer.
        last = new HeldChannel(plays);
        return last;
    }
    std::vector<std::string> created;
    HeldChannel* last = nullptr;
    int plays = 0;
};

// Workers and constructors as a test gives them.
class StaffedBuilding : public Building {
public:
    using Building::Building;
    // The flag is ignored, so the staffing a test sets is what the building sees whichever way it
    // asks.
    int CountWorkers(bool) override { return workers; }
    int CountConstructors(bool) override { return constructors; }
    int GetMaxWorkers() override { return 3; }
    int workers = 0;
    int constructors = 0;
};

class Companions : public testing::Test {
protected:
    Companions()
    {
        // These types get a single row with a one-square footprint, so buildings a few squares
        // apart do not overlap. Types 0 and 16, which are also placed below, keep the rows the
        // table already has.
        for (int type : {9, 12, 13, 15, 22, 23, 24, 28}) {
            // The rows are stored beside their type before being overwritten, which lets the
            // destructor put each set back in its place.
            saved.emplace_back(type, Balance::GetBuildingSettings(type).upgrades);
            Array<BuildingUpgradeSettings>& rows = Balance::GetBuildingSettings(type).upgrades;
            rows.SetCount(1);
            rows[0] = BuildingUpgradeSettings();
            rows[0].squaresOccupied = IntSize{1, 1};
        }
        app.UseAudio(&audio);
        // A global that the type sound test relies on. The destructor clears it, since the sound
        // comes from this test's resource manager.
        SndBldBath = app.GetResourceManager()->GetSound("Sounds/BLD_Bath", 5, 1.0f);
        level = std::make_unique<LevelScreen>();
    }
    ~Companions() override
    {
        // The level and its deferred deletes go while the audio is still connected, since
        // buildings may hold channels from it. The audio is then disconnected because it is
        // destroyed before the app, members going in reverse order.
        level.reset();
        app.GetWidgetManager()->FlushDeferredDeletes();
        app.UseAudio(nullptr);
        SndBldBath = nullptr;
        for (auto& [type, rows] : saved)
            Balance::GetBuildingSettings(type).upgrades = rows;
    }
    template <class B = Building>
    B* Placed(int type, int x = 8, int y = 8)
    {
        // Registers the building, then sets its square, then places it. Tests that need a field
        // set before placing, or another order, spell these steps out themselves.
        auto* b = new B(type);
        level->AddEntity(b);
        b->SetSquare(x, y);
        b->PlaceOnMap();
        return b;
    }
    bool InLevel(const LevelEntity* e) const
    {
        // Compares addresses and does not look inside the entity, so it can also be asked about
        // one the level has already let go.
        return std::find(level->entities.begin(), level->entities.end(), e) != level->entities.end();
    }

    gametest::GameTestApp app;
    ChannelAudio audio;
    std::vector<std::pair<int, Array<BuildingUpgradeSettings>>> saved;
    std::unique_ptr<LevelScreen> level;
};

TEST_F(Companions, ABrandsTorchJoinsTheLevelOnceAndTheCauldronHoldsItsFire)
{
    Building* brand = Placed(12);
    AttachedEmitter* torch = brand->effectEmitter;
    ASSERT_NE(torch, nullptr);
    EXPECT_TRUE(InLevel(torch));
    EXPECT_EQ(torch->effectKind, 3);
    EXPECT_EQ(torch->kind, EntityPlain);
    EXPECT_FALSE(torch->GetInteractiveFlag());
    EXPECT_TRUE(torch->IsEmitting());
    // A second placing without a removal in between must find the existing torch and not add
    // another.
    brand->PlaceOnMap();
    EXPECT_EQ(brand->effectEmitter, torch) << "made only once";

    Building* decor = new Building(13);
    // Set before placing, because placing decides whether the torch is lit. That is why Placed()
    // is not used here.
    decor->isConstructionRequired = true;
    level->AddEntity(decor);
    decor->SetSquare(12, 12);
    decor->PlaceOnMap();
    ASSERT_NE(decor->effectEmitter, nullptr);
    EXPECT_FALSE(decor->effectEmitter->visible) << "a waiting site's torch is not lit";

    Building* cauldron = Placed(22, 4, 4);
    ASSERT_NE(cauldron->effectEmitter, nullptr);
    EXPECT_EQ(cauldron->effectEmitter->effectKind, 4);
    EXPECT_FALSE(InLevel(cauldron->effectEmitter)) << "held until it cooks";

    // Removal from the map hands the torch to the level, which deletes it.
    brand->RemoveFromMap(false);
    EXPECT_EQ(brand->effectEmitter, nullptr);
    EXPECT_FALSE(InLevel(torch));
}

// Under the sanitizers: whichever the level lets go of first, each torch is freed once.
TEST_F(Companions, ATorchHasOneOwnerWhateverOrderTheLevelLetsGo)
{
    // Runs both orders of joining the level, since the torch and its building are separate entries
    // in the entity list and either could be let go first.
    for (const bool torchFirst : {false, true}) {
        level = std::make_unique<LevelScreen>();
        auto* brand = new Building(12);
        if (torchFirst) {
            // Placed before it joined the level: its torch comes first in the entity list until
            // the building registers.
            brand->SetSquare(6, 6);
            // Placing puts the torch into the level even though the building has not joined it,
            // which leaves the torch at the front of the list.
            brand->PlaceOnMap();
            ASSERT_NE(brand->effectEmitter, nullptr);
            EXPECT_EQ(level->entities.front(), brand->effectEmitter);
            level->AddEntity(brand);
            EXPECT_EQ(level->entities.front(), brand) << "the torch was moved behind its building";
        } else {
            level->AddEntity(brand);
            brand->SetSquare(6, 6);
            brand->PlaceOnMap();
        }
        AttachedEmitter* torch = brand->effectEmitter;
        ASSERT_TRUE(InLevel(torch));
        // The level lets go of everything, the building first.
        level->OnDetached();
        EXPECT_TRUE(level->entities.empty());
        // Reading the torch's level needs the torch to be alive, so this check must come before
        // the flush below.
        EXPECT_EQ(torch->level, nullptr) << "taken out, not deleted";
        app.GetWidgetManager()->FlushDeferredDeletes();
    }
}

TEST_F(Companions, TheIdolGetsOneFlockThatIsNotSaved)
{
    // The flock's definition, as the data's props give it.
    ClearDecorDefinitions();
    // The definitions are shared state outside the fixture, so they are cleared before loading and
    // again at the end of the test.
    LoadDecorDefinitions(WriteTestFile("Props.xml", "<Props><Decor name=\"Common.Effect.Butterfly\" "
                                                    "type=\"lightfly\" offsetFlying=\"12\"/></Props>"));
    Building* idol = Placed(9);
    ButterflySwarm* flock = idol->butterflyEffect;
    ASSERT_NE(flock, nullptr);
    EXPECT_EQ(flock->kind, EntityButterflySwarm);
    EXPECT_EQ(flock->count, 3);
    EXPECT_EQ(flock->halfWidth, 7);
    EXPECT_EQ(flock->halfHeight, 35);
    EXPECT_EQ(flock->speedMin, 20);
    EXPECT_EQ(flock->speedMax, 30);
    EXPECT_TRUE(flock->madeByBuilding);
    EXPECT_FALSE(flock->savedWithLevel);
    EXPECT_TRUE(level->butterflySwarms.Contains(flock));
    // The flock is centred on the building horizontally, at half the width of its rectangle.
    EXPECT_FLOAT_EQ(flock->GetMapPosition().x, idol->rect.x + idol->rect.width / 2);
    // Taking the building off the map does not drop its flock, so placing it again finds the same
    // one and the level's count stays at 1.
    idol->RemoveFromMap(false);
    idol->PlaceOnMap();
    EXPECT_EQ(idol->butterflyEffect, flock) << "a second placing makes no second flock";
    EXPECT_EQ(level->butterflySwarms.GetCount(), 1);

    Building* waiting = new Building(9);
    waiting->isConstructionRequired = true;
    level->AddEntity(waiting);
    waiting->SetSquare(14, 14);
    waiting->PlaceOnMap();
    EXPECT_EQ(waiting->butterflyEffect, nullptr) << "a waiting Idol has none yet";

    // Passing true has the level dispose of the building. The action button test passes false and
    // deletes the building itself.
    level->RemoveEntity(idol, true);
    EXPECT_FALSE(level->butterflySwarms.Contains(flock)) << "the flock leaves with its building";
    app.GetWidgetManager()->FlushDeferredDeletes();
    EXPECT_TRUE(level->butterflySwarms.IsEmpty());
    // Reset by hand here, ahead of the fixture, so the level's entities are gone before the
    // definitions are cleared.
    level.reset();
    ClearDecorDefinitions();
}

TEST_F(Companions, TheMainBuildingAndTheServicesGetAnActionButtonThatPopsUpWithABeacon)
{
    for (int type : {0, 22, 23, 24}) {
        // Spreads the four along row 3: types 0, 22, 23 and 24 land in columns 2, 4, 5 and 6.
        Building* b = Placed(type, 2 + type % 20, 3);
        ASSERT_NE(b->actionButton, nullptr) << type;
        EXPECT_EQ(b->actionButton->GetParent(), b);
        EXPECT_FALSE(b->actionButton->clickable);
        EXPECT_FALSE(b->actionButton->receivesMouse);
    }
    EXPECT_FLOAT_EQ(Placed(23, 20, 20)->actionButton->iconRect.x, 50);
    EXPECT_EQ(Placed(9, 16, 4)->actionButton, nullptr);

    Building* main = level->mainBuilding;
    ASSERT_NE(main, nullptr);
    EXPECT_FLOAT_EQ(main->actionButton->iconRect.x, 250);
    BuildingActionButton* button = main->actionButton;
    // Without fireworks there is nothing to call for, so the beacon stays 0 and the button stays
    // down.
    main->OnUpdate(0.1f);
    EXPECT_EQ(main->beaconKind, 0);
    EXPECT_FLOAT_EQ(button->popupPhase, 0);
    // The main building calls while fireworks are owned and ready.
    level->itemBonuses.fireworks = true;
    // A cooldown below zero counts as ready. Four steps of 0.1 then give the button time to rise
    // past 0.2.
    main->fireworkCooldown = -1;
    for (int i = 0; i < 4; ++i)
        main->OnUpdate(0.1f);
    EXPECT_EQ(main->beaconKind, 1);
    EXPECT_EQ(main->lastBeaconKind, 1);
    EXPECT_GT(button->popupPhase, 0.2f);
    EXPECT_TRUE(button->clickable);
    EXPECT_TRUE(button->receivesMouse);
    level->itemBonuses.fireworks = false;
    // The button sinks over several updates. The limit of 40 keeps the loop from running forever
    // if the phase did not fall; the check below would then fail.
    for (int i = 0; i < 40 && button->popupPhase > 0; ++i)
        main->OnUpdate(0.1f);
    EXPECT_FALSE(button->clickable);
    EXPECT_EQ(main->lastBeaconKind, 1) << "the last beacon is kept";

    // Unregistering detaches the button; the building still owns it.
    level->RemoveEntity(main, false);
    EXPECT_EQ(button->GetParent(), nullptr);
    // Passing false left the building to the caller, so it is deleted here, and the button it owns
    // goes with it.
    delete main;
}

TEST_F(Companions, EachWorkerGetsOneIconInACentredRow)
{
    // These live on the stack, so no level or building may delete them or still refer to them once
    // the test returns.
    Human first(u"A", 0, nullptr), second(u"B", 0, nullptr), third(u"C", 0, nullptr);
    auto* hut = Placed<StaffedBuilding>(15);
    hut->hitRect = Rect(10, 0, 60, 40);
    hut->workers = 1;
    hut->humans = {&first};
    hut->OnUpdate(0.1f);
    ASSERT_EQ(hut->workerIcons.GetCount(), 1);
    EXPECT_EQ(hut->workerIcons[0]->worker, &first);
    EXPECT_EQ(hut->workerIcons[0]->GetParent(), hut);
    // The hit rectangle's centre is 10 + 60 / 2 = 40. One icon takes a slot of 18, so the row
    // starts 9 to the left, and the icon sits another 7 left of that, at 24.
    EXPECT_FLOAT_EQ(hut->workerIcons[0]->rect.x, 40 - 9 - 7);
    EXPECT_FLOAT_EQ(hut->workerIcons[0]->rect.y, -20);
    // The workers count stays at 1 while the list grows to three, so the icons follow the humans
    // in the list. The row is now 54 wide and starts 27 left of the centre, giving 6, 24 and 42.
    hut->humans = {&first, &second, &third};
    hut->OnUpdate(0.1f);
    ASSERT_EQ(hut->workerIcons.GetCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_FLOAT_EQ(hut->workerIcons[i]->rect.x, 40 - 27 + 18 * i - 7) << i;
    hut->OnUpdate(0.1f);
    EXPECT_EQ(hut->workerIcons.GetCount(), 3) << "one icon per worker";

    // A stalled or burning hut, and any other type, makes none.
    auto* pigs = Placed<StaffedBuilding>(16, 14, 14);
    pigs->isBurning = true;
    pigs->humans = {&first};
    pigs->OnUpdate(0.1f);
    EXPECT_TRUE(pigs->workerIcons.IsEmpty());
    auto* bath = Placed<StaffedBuilding>(24, 18, 4);
    bath->humans = {&first};
    bath->OnUpdate(0.1f);
    EXPECT_TRUE(bath->workerIcons.IsEmpty());
    // The humans are destroyed when the test body ends, before the fixture takes the level down,
    // so the lists are emptied to leave no dangling pointers.
    for (Building* b : {static_cast<Building*>(hut), static_cast<Building*>(pigs), static_cast<Building*>(bath)})
        b->humans.clear();
}

TEST_F(Companions, LoopSoundsAreRaisedOnceAndLoweredByWhoeverRaisedThem)
{
    auto* bath = Placed<StaffedBuilding>(24, 4, 4);
    auto* other = Placed<StaffedBuilding>(24, 10, 10);
    ASSERT_EQ(bath->state, StateServing);
    bath->workers = other->workers = 1;
    // Repeated updates must not add up: each building notes its own request in loopSoundRequests,
    // so the level's count stays at 2 and not 6.
    for (int i = 0; i < 3; ++i) {
        bath->OnUpdate(0.1f);
        other->OnUpdate(0.1f);
    }
    EXPECT_EQ(level->loopRequests[5], 2) << "once per building";
    bath->workers = 0;
    // The second update must not lower the sound again, or it would take away the request the
    // other building still holds.
    bath->OnUpdate(0.1f);
    bath->OnUpdate(0.1f);
    EXPECT_EQ(level->loopRequests[5], 1);
    EXPECT_FALSE(bath->loopSoundRequests[5]);

    // Garbage being cleared with a constructor present raises sound 0 until the work stops.
    auto* garbage = Placed<StaffedBuilding>(28, 16, 16);
    garbage->state = StateDemolishing;
    garbage->progress = 0.2f;
    // Long against steps of 0.01, so the clearing cannot finish during these updates and only the
    // constructor's presence changes the sound.
    garbage->actionDuration = 100;
    garbage->constructors = 1;
    garbage->OnUpdate(0.01f);
    EXPECT_EQ(level->loopRequests[0], 1);
    garbage->constructors = 0;
    garbage->OnUpdate(0.01f);
    EXPECT_EQ(level->loopRequests[0], 0);

    // Removal from the map and unregistering lower what is still raised.
    garbage->constructors = 1;
    garbage->OnUpdate(0.01f);
    ASSERT_EQ(level->loopRequests[0], 1);
    // The constructor is still present, so it is the removal itself that has to lower the sound.
    garbage->RemoveFromMap(false);
    EXPECT_EQ(level->loopRequests[0], 0);
    // The other bath still has its worker and its request, the last one for sound 5, so removing
    // it brings the count to 0.
    level->RemoveEntity(other, true);
    EXPECT_EQ(level->loopRequests[5], 0);
}

TEST_F(Companions, TheTypeSoundPlaysOnceAtATimeAndTheBathsWaitsAMoment)
{
    Building* bath = Placed(24);
    // Drops whatever was recorded while the building was being set up, so the counts below start
    // from nothing.
    audio.created.clear();
    audio.plays = 0;
    // Any value above zero sets the wait running. After 0.5 the sound is still held back; after
    // 0.8 in all it has played and the delay is back at 0.
    bath->typeSoundDelay = 0.001f;
    bath->OnUpdate(0.5f);
    EXPECT_TRUE(audio.created.empty());
    bath->OnUpdate(0.3f);
    ASSERT_EQ(audio.created.size(), 1u);
    EXPECT_EQ(audio.created[0], "Sounds/BLD_Bath");
    EXPECT_FLOAT_EQ(bath->typeSoundDelay, 0);
    EXPECT_EQ(audio.plays, 1);
    // Kept because audio.last moves on when the next channel is made.
    HeldChannel* channel = audio.last;
    bath->PlayTypeSound();
    EXPECT_EQ(audio.created.size(), 1u) << "still playing";
    // Ends the sound by hand. The next call then asks for a new channel instead of playing the
    // stopped one again.
    channel->stopped = true;
    bath->PlayTypeSound();
    EXPECT_EQ(audio.created.size(), 2u);
    EXPECT_EQ(audio.plays, 2);
    // A type without a sound keeps no channel.
    Building* idol = Placed(9, 14, 14);
    idol->PlayTypeSound();
    EXPECT_EQ(idol->typeSound, nullptr);
}

TEST_F(Companions, AClickRippleUnderTheInputFilterClearsEveryFilterHighlight)
{
    app.GetWidgetManager()->AddChild(level.get());
    ASSERT_NE(level->hintArrowLayer, nullptr);
    Building* a = Placed(9, 4, 4);
    Building* b = Placed(9, 12, 12);
    a->filterHighlight = b->filterHighlight = true;
    level->hintArrowLayer->AddClickRipple(100, 100);
    // The first ripple is the counter-check: with the filter off it must leave both highlights
    // alone.
    EXPECT_TRUE(a->filterHighlight && b->filterHighlight) << "the filter is off";
    app.GetWidgetManager()->SetInputFilter(true, false, false, false, 0);
    level->hintArrowLayer->AddClickRipple(100, 100);
    // The ripple is made at one point while the buildings stand apart, so the clearing does not
    // depend on which building was clicked.
    EXPECT_FALSE(a->filterHighlight);
    EXPECT_FALSE(b->filterHighlight);
    app.GetWidgetManager()->SetInputFilter(false, false, false, false, 0);
    // The fixture's pointer still owns the level, so it is taken out of the manager before the
    // destructor resets it.
    app.GetWidgetManager()->RemoveChild(level.get());
}

TEST_F(Companions, BurningOutStopsTheFireAndLowersItsSound)
{
    auto* bath = Placed<StaffedBuilding>(24, 6, 6);
    // The emitter and the sound request are set up by hand in place of a real fire, so the test
    // controls exactly what burning out has to undo.
    bath->fireEmitter = new AttachedEmitter(0.4f, 0.4f, 0, level.get());
    level->AddEntity(bath->fireEmitter);
    bath->RaiseLoopSound(2);
    ASSERT_EQ(level->loopRequests[2], 1);
    bath->isBurning = true;
    // Shorter than the 0.1 step that follows, so a single update runs the fire out.
    bath->fireTimer = 0.05f;
    bath->OnUpdate(0.1f);
    EXPECT_TRUE(bath->isBurnOut);
    EXPECT_FALSE(bath->isBurning);
    // The emitter is stopped but kept, and the building goes on moving it below.
    EXPECT_FALSE(bath->fireEmitter->IsEmitting());
    EXPECT_EQ(level->loopRequests[2], 0);
    // The ghost's fire follows the footprint.
    bath->SetSquare(10, 10);
    // Taken after the move, so it is the new centre. The fire sits one unit below it in y, which
    // the last check adds.
    const Vector2 centre = bath->GetFootprintCentreOnScreen();
    EXPECT_FLOAT_EQ(bath->fireEmitter->GetMapPosition().x, centre.x);
    EXPECT_FLOAT_EQ(bath->fireEmitter->GetMapPosition().y, centre.y + 1);
}

}  // namespace

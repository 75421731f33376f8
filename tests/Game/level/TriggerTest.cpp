// Level events and triggers: the words of event texts, which events fire which triggers, the
// listener list's order, and the triggers' record in the level dump.

#include "Engine/foundation/Exception.h"
#include "Engine/foundation/GameStateDump.h"
#include "Game/buildings/Building.h"
#include "Game/creatures/Enemy.h"
#include "Game/creatures/Human.h"
#include "Game/goals/CollectableResources.h"
#include "Game/goals/Goal.h"
#include "Game/level/LevelEvents.h"
#include "Game/level/LevelScreen.h"
#include "Game/level/Trigger.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace {

// One object of every family, each named (or with the id) "Hero".
struct EventObjects {
    // The null pointers are enough here because the objects serve as event subjects: a test passes
    // them to a sender and what matters is the name or id they carry.
    EventObjects() : building(3), human(WString(), 0, nullptr), enemy(0, 0, false), pile(nullptr, nullptr), goal(nullptr, 0)
    {
        // Five of the six share the LevelEntity base, so one loop over base pointers can name
        // them.
        for (LevelEntity* object : std::vector<LevelEntity*>{&entity, &building, &human, &enemy, &pile})
            object->name = "Hero";
        // A goal is matched by its id instead of a name, so it is set apart from the loop.
        goal.id = "Hero";
    }

    LevelEntity entity;
    Building building;
    Human human;
    Enemy enemy;
    CollectableResources pile;
    Goal goal;
};

// Sends the code through the family's sender, with the family's object (or none).
void Fire(LevelScreen& level, LevelEventFamily family, int32_t code, EventObjects* objects)
{
    // Each family has its own sender with its own object type. A Level event carries no object, so
    // objects is not used there; the other families get a null object when objects is null. A new
    // family needs its own case here, since there is no default branch and its events would
    // silently not be sent.
    switch (family) {
    case LevelEventFamily::Level: level.FireLevelEvent(code); break;
    case LevelEventFamily::Entity: level.FireEntityEvent(code, objects ? &objects->entity : nullptr); break;
    case LevelEventFamily::Construction: level.FireConstructionEvent(code, objects ? &objects->building : nullptr); break;
    case LevelEventFamily::Human: level.FireHumanEvent(code, objects ? &objects->human : nullptr); break;
    case LevelEventFamily::Enemy: level.FireEnemyEvent(code, objects ? &objects->enemy : nullptr); break;
    case LevelEventFamily::Item: level.FireItemEvent(code, objects ? &objects->pile : nullptr); break;
    case LevelEventFamily::Goal: level.FireGoalEvent(code, objects ? &objects->goal : nullptr); break;
    }
}

// One row of the table below. When made is false the test returns before it reads family, code and
// nameFilter, so those rows hold plain placeholders.
struct TextCase {
    const char* text;
    bool made;
    LevelEventFamily family;
    int32_t code;
    const char* nameFilter;
};

// The rows fix the rules of the text: family and event words match in any case, while the filter
// keeps the casing it was written with ("entity.CLICKED.hero" gives "hero"). An event word counts
// only within its own family, so "Level.Clicked" makes nothing although "Entity.Clicked" does. A
// number is no substitute for a word, and an empty part or a leading space spoils the match, but
// an empty name after the last dot just means no filter.
const TextCase textCases[] = {
    {"Entity.Clicked.Hero", true, LevelEventFamily::Entity, LevelEvent::Clicked, "Hero"},
    {"entity.CLICKED.hero", true, LevelEventFamily::Entity, LevelEvent::Clicked, "hero"},
    {"Entity.DragStarted", true, LevelEventFamily::Entity, LevelEvent::DragStarted, ""},
    {"Entity.Clicked.", true, LevelEventFamily::Entity, LevelEvent::Clicked, ""},
    // A name with a dot is cut at the dot; further parts are ignored.
    {"Entity.Clicked.Hero.Left.More", true, LevelEventFamily::Entity, LevelEvent::Clicked, "Hero"},
    {"Level.PuzzleSolved", true, LevelEventFamily::Level, LevelEvent::PuzzleSolved, ""},
    {"Level.PuzzleSolved.anything", true, LevelEventFamily::Level, LevelEvent::PuzzleSolved, ""},
    {"Construction.Placing", true, LevelEventFamily::Construction, LevelEvent::Placing, ""},
    {"Construction.Placed", true, LevelEventFamily::Construction, LevelEvent::Placed, ""},
    {"Construction.Constructing", true, LevelEventFamily::Construction, LevelEvent::Constructing, ""},
    {"Construction.Constructed.Hero", true, LevelEventFamily::Construction, LevelEvent::Constructed, "Hero"},
    {"Construction.Destroyed", true, LevelEventFamily::Construction, LevelEvent::Destroyed, ""},
    {"Construction.Upgrading", true, LevelEventFamily::Construction, LevelEvent::Upgrading, ""},
    {"Construction.Upgraded", true, LevelEventFamily::Construction, LevelEvent::Upgraded, ""},
    {"Construction.Broken", true, LevelEventFamily::Construction, LevelEvent::Broken, ""},
    {"Construction.Extinguished", true, LevelEventFamily::Construction, LevelEvent::Extinguished, ""},
    {"Construction.Restored", true, LevelEventFamily::Construction, LevelEvent::Restored, ""},
    {"Construction.Bought", true, LevelEventFamily::Construction, LevelEvent::Bought, ""},
    {"Construction.Selected", true, LevelEventFamily::Construction, LevelEvent::Selected, ""},
    {"Construction.Exhausted", true, LevelEventFamily::Construction, LevelEvent::Exhausted, ""},
    {"Construction.Replenished", true, LevelEventFamily::Construction, LevelEvent::Replenished, ""},
    {"Construction.hoexplored", true, LevelEventFamily::Construction, LevelEvent::HOExplored, ""},
    {"Human.WishWasMet.Hero", true, LevelEventFamily::Human, LevelEvent::WishWasMet, "Hero"},
    {"Human.MoveFinished", true, LevelEventFamily::Human, LevelEvent::MoveFinished, ""},
    {"Enemy.Killed.HERO", true, LevelEventFamily::Enemy, LevelEvent::Killed, "HERO"},
    {"Item.PickingUp.Hero", true, LevelEventFamily::Item, LevelEvent::PickingUp, "Hero"},
    {"Goal.Completed.hero", true, LevelEventFamily::Goal, LevelEvent::Completed, "hero"},
    {"Construction.Foo", false, {}, 0, ""},
    {"Construction.11", false, {}, 0, ""},
    {"Level.Clicked", false, {}, 0, ""},
    {"Goal", false, {}, 0, ""},
    {"Goal.", false, {}, 0, ""},
    {"", false, {}, 0, ""},
    {".Entity.Clicked", false, {}, 0, ""},
    {"Entity..Clicked", false, {}, 0, ""},
    {"Entities.Clicked", false, {}, 0, ""},
    {" Entity.Clicked", false, {}, 0, ""},
};

// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of TextCase. Without it a failing case would be shown as raw bytes instead of its text.
void PrintTo(const TextCase& c, std::ostream* out)
{
    *out << '"' << c.text << '"';
}

// The fixture holds no state of its own; it exists to carry the TextCase parameter.
class EventTexts : public ::testing::TestWithParam<TextCase> {};

// Checks a text in two steps: first what the created trigger stores, then how it reacts. All wrong
// events are sent before the right one, because a trigger stays fired and a later wrong event
// could no longer be told apart.
TEST_P(EventTexts, MakeTheTriggerThatTheirEventAloneFires)
{
    const TextCase& c = GetParam();
    LevelScreen level;
    Trigger* trigger = level.CreateTriggerFromSpec(c.text);
    // A rejected text must also leave the level's list empty, so a half-made trigger may not stay
    // behind.
    if (!c.made) {
        EXPECT_EQ(trigger, nullptr);
        EXPECT_TRUE(level.GetTriggers().IsEmpty());
        return;
    }
    ASSERT_NE(trigger, nullptr);
    // The spec keeps the text whole, even the parts that are ignored:
    // "Entity.Clicked.Hero.Left.More" is stored as it is while the filter is just "Hero".
    EXPECT_STREQ(trigger->spec.CStr(), c.text);
    EXPECT_EQ(trigger->code, c.code);
    EXPECT_STREQ(trigger->nameFilter.CStr(), c.nameFilter);
    // Nobody called AddEventListener, so creating the trigger must also have joined it to the
    // listeners.
    EXPECT_TRUE(level.HasEventListener(trigger));
    ASSERT_EQ(level.GetTriggers().GetCount(), 1);

    EventObjects objects;
    // The cast relies on the families being numbered from 0 to LevelEventFamilyCount - 1 without
    // gaps.
    for (int f = 0; f < LevelEventFamilyCount; ++f) {
        const auto family = static_cast<LevelEventFamily>(f);
        if (family == c.family)
            continue;
        Fire(level, family, c.code, &objects);
    }
    // The object's name would satisfy the filter, so the differing code alone has to hold the
    // trigger back.
    Fire(level, c.family, c.code + 1, &objects);
    EXPECT_FALSE(trigger->IsFired()) << "another family's event or another code fired it";
    // Every object is called "Hero", which is why the filters in the table are spellings of that
    // word or empty.
    Fire(level, c.family, c.code, &objects);
    EXPECT_TRUE(trigger->IsFired());
}

// The empty first argument leaves the suite without a prefix, so the cases run as
// EventTexts.MakeTheTriggerThatTheirEventAloneFires/0 and so on, numbered by their place in the
// table. Inserting a row shifts the numbers after it.
INSTANTIATE_TEST_SUITE_P(, EventTexts, ::testing::ValuesIn(textCases));

TEST(Triggers, NameFiltersMatchTheObjectsNameInAnyCaseAndNeedAnObject)
{
    LevelScreen level;
    Trigger* named = level.CreateTriggerFromSpec("Entity.Clicked.hero");
    Trigger* sameText = level.CreateTriggerFromSpec("Entity.Clicked.hero");
    Trigger* any = level.CreateTriggerFromSpec("Entity.Clicked");
    Trigger* goal = level.CreateTriggerFromSpec("Goal.Completed.g3");
    ASSERT_TRUE(named && sameText && any && goal);
    // Equal texts are not merged: each call makes a trigger of its own with its own id, and one
    // click has to fire both.
    EXPECT_NE(named->id, sameText->id);

    LevelEntity other;
    other.name = "Villain";
    level.FireEntityEvent(LevelEvent::Clicked, &other);
    // Without an object there is no name to compare, so a filtered trigger must stay quiet instead
    // of reading through the null pointer.
    level.FireEntityEvent(LevelEvent::Clicked, nullptr);
    EXPECT_FALSE(named->IsFired());
    EXPECT_TRUE(any->IsFired());

    LevelEntity hero;
    hero.name = "HERO";
    level.FireEntityEvent(LevelEvent::Clicked, &hero);
    EXPECT_TRUE(named->IsFired());
    EXPECT_TRUE(sameText->IsFired());

    // Goals go through the same filter by id: "g3" refuses "G4" and a missing goal, then accepts
    // "G3" because case is ignored.
    Goal g(&level, 0);
    g.id = "G4";
    level.FireGoalEvent(LevelEvent::Completed, &g);
    level.FireGoalEvent(LevelEvent::Completed, nullptr);
    EXPECT_FALSE(goal->IsFired());
    g.id = "G3";
    level.FireGoalEvent(LevelEvent::Completed, &g);
    EXPECT_TRUE(goal->IsFired());
    // Fired for good.
    level.FireGoalEvent(LevelEvent::Completed, nullptr);
    EXPECT_TRUE(goal->IsFired());
}

TEST(Triggers, AClickOnANamedEntityFiresItsTriggerOnPressAndABuildingsOnRelease)
{
    LevelScreen level;
    Trigger* clicked = level.CreateTriggerFromSpec("Entity.Clicked.Totem");
    Trigger* house = level.CreateTriggerFromSpec("Entity.Clicked.House");
    // Neither object is added to the level, so the level pointer set by hand below is the link
    // through which its mouse handlers can report the click.
    LevelEntity totem(5);
    totem.name = "Totem";
    totem.level = &level;
    Building building(1);
    building.name = "House";
    building.level = &level;

    // The press on the totem ends the wait for the first click. The check before it makes sure
    // that creating triggers has not ended it already.
    EXPECT_TRUE(level.IsWaitingForFirstClick());
    totem.OnMouseDown(1, 1, 1);
    EXPECT_TRUE(clicked->IsFired());
    EXPECT_FALSE(level.IsWaitingForFirstClick());

    // A building reports its click on release, so the press alone must leave the trigger unfired.
    // Checking between the two calls is what tells press from release.
    building.OnMouseDown(1, 1, 1);
    EXPECT_FALSE(house->IsFired());
    building.OnMouseUp(1, 1, 1);
    EXPECT_TRUE(house->IsFired());
}

// Events are not stored for later: the first PuzzleSolved has passed by the time the trigger
// joins, and a second one is needed to fire it.
TEST(Triggers, ATriggerMadeAfterItsEventWaitsForTheNextOne)
{
    LevelScreen level;
    level.FireLevelEvent(LevelEvent::PuzzleSolved);
    Trigger* late = level.CreateTriggerFromSpec("Level.PuzzleSolved");
    EXPECT_FALSE(late->IsFired());
    level.FireLevelEvent(LevelEvent::PuzzleSolved);
    EXPECT_TRUE(late->IsFired());
}

// Writes what it hears as "tag:family" plus the code, for example "a:level0". Several listeners
// share one log, so the log shows their order among each other. Families without an override here
// leave no entry.
struct RecordingListener : LevelEventListener {
    RecordingListener(std::vector<std::string>& log, std::string tag) : log(log), tag(std::move(tag)) {}
    void OnLevelEvent(int32_t code) override { log.push_back(tag + ":level" + std::to_string(code)); }
    void OnConstructionEvent(int32_t code, Building*) override { log.push_back(tag + ":construction" + std::to_string(code)); }
    // Held by reference, so the vector must outlive the listener; the test declares it first for
    // that reason.
    std::vector<std::string>& log;
    std::string tag;
};

TEST(LevelEventListeners, HearEventsInJoiningOrderFromTheirJoiningOn)
{
    LevelScreen level;
    std::vector<std::string> log;
    RecordingListener a(log, "a"), b(log, "b");
    level.AddEventListener(&a);
    level.FireLevelEvent(0);
    level.AddEventListener(&b);
    // Joining a second time adds a second entry at the end of the list. With a, b, a in the list,
    // the next event is heard three times in exactly that order.
    level.AddEventListener(&a);
    level.FireConstructionEvent(3, nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"a:level0", "a:construction3", "b:construction3", "a:construction3"}));

    // Leaving takes every entry of the listener; the Level family leaves the first-click wait.
    log.clear();
    // One call removes both entries of a, so the next event reaches b alone.
    level.RemoveEventListener(&a);
    level.FireLevelEvent(7);
    EXPECT_EQ(log, (std::vector<std::string>{"b:level7"}));
    EXPECT_FALSE(level.HasEventListener(&a));
    EXPECT_TRUE(level.IsWaitingForFirstClick());
    level.RemoveEventListener(&b);
    level.FireLevelEvent(0);  // an empty list: nothing
    EXPECT_EQ(log.size(), 1u);
}

// Counts its calls and can then run an action that changes the listener list while the event is
// still being delivered. Counting comes first, so a listener that removes itself has still
// recorded the call.
struct MeddlingListener : LevelEventListener {
    void OnLevelEvent(int32_t) override
    {
        ++heard;
        // Calling an empty std::function throws, and listeners without an action leave it empty.
        if (onEvent)
            onEvent();
    }
    std::function<void()> onEvent;
    int heard = 0;
};

// The delivery must survive a list that changes under it: whoever left before its turn hears
// nothing, whoever joined waits for the next event, and the others are neither skipped nor called
// twice.
TEST(LevelEventListeners, ThatJoinOrLeaveDuringADeliveryHearOnlyWhatFollows)
{
    LevelScreen level;
    MeddlingListener first, second, third, joiner;
    // Made before the listeners join, so it stands ahead of them in the list. Removing it during
    // the delivery thus takes away an entry that was already passed, which must not make the
    // delivery skip third.
    Trigger* trigger = level.CreateTriggerFromSpec("Level.PuzzleSolved");
    for (MeddlingListener* l : {&first, &second, &third})
        level.AddEventListener(l);
    // Runs while first is being called. It removes the current entry, the one after it and one
    // before it, and adds a new one at the end. It runs once, since first no longer hears the
    // second event.
    first.onEvent = [&] {
        level.RemoveEventListener(&first);
        level.RemoveEventListener(&second);
        level.RemoveTrigger(trigger);
        level.AddEventListener(&joiner);
    };
    level.FireLevelEvent(0);
    // Only third is both still listed and there from the start, so it is the one that hears the
    // event after first has acted.
    EXPECT_EQ(first.heard, 1);
    EXPECT_EQ(second.heard, 0);
    EXPECT_EQ(third.heard, 1);
    EXPECT_EQ(joiner.heard, 0);
    EXPECT_TRUE(level.GetTriggers().IsEmpty());

    // The second delivery works on the settled list of third and joiner: third goes from 1 to 2,
    // joiner from 0 to 1, and first stays at 1.
    level.FireLevelEvent(0);
    EXPECT_EQ(first.heard, 1);
    EXPECT_EQ(third.heard, 2);
    EXPECT_EQ(joiner.heard, 1);
    EXPECT_FALSE(level.HasEventListener(&second));
    EXPECT_FALSE(level.HasEventListener(nullptr));
}

TEST(Triggers, AreFoundByIdAndRemovedOnlyFromTheirOwnLevel)
{
    // The id counter is shared by all levels and keeps running between tests, so the exact ids
    // below need a reset first. The two levels then draw 0, 1 and 2 from the same counter.
    Trigger::ResetIdCounter();
    LevelScreen level;
    LevelScreen otherLevel;
    Trigger* first = level.CreateTriggerFromSpec("Entity.Clicked");
    Trigger* second = level.CreateTriggerFromSpec("Entity.Clicked");
    Trigger* foreign = otherLevel.CreateTriggerFromSpec("Entity.Clicked");
    EXPECT_EQ(first->id, 0);
    EXPECT_EQ(second->id, 1);
    EXPECT_EQ(level.FindTriggerById(1), second);
    EXPECT_EQ(level.FindTriggerById(2), nullptr);  // the other level's
    EXPECT_EQ(level.FindTriggerById(-1), nullptr);
    EXPECT_EQ(LevelScreen::GetTriggerId(second), 1);
    EXPECT_EQ(LevelScreen::GetTriggerId(nullptr), -1);

    level.RemoveTrigger(nullptr);
    // The call must have no effect on either side: this level keeps its two triggers and the
    // foreign one stays a listener of its own level.
    level.RemoveTrigger(foreign);
    EXPECT_EQ(level.GetTriggers().GetCount(), 2);
    EXPECT_TRUE(otherLevel.HasEventListener(foreign));

    // From here on first is no longer used, only its id is looked up. The remaining trigger must
    // still hear events.
    level.RemoveTrigger(first);
    EXPECT_EQ(level.GetTriggers().GetCount(), 1);
    EXPECT_EQ(level.FindTriggerById(0), nullptr);
    level.FireEntityEvent(LevelEvent::Clicked, nullptr);
    EXPECT_TRUE(second->IsFired());
}

TEST(TriggerRecords, KeepTheFiredFlagAndTheIdAndRaiseTheCounter)
{
    GameStateDump dump;
    {
        Trigger::ResetIdCounter();
        LevelScreen level;
        // The fillers take ids 0 to 39, so the saved trigger gets 40. The second level below has
        // just 12 fillers, so the same trigger starts there with 12 and the loaded id is clearly a
        // different one.
        for (int i = 0; i < 40; ++i)
            level.CreateTriggerFromSpec("Human.MoveFinished");
        Trigger* saved = level.CreateTriggerFromSpec("Goal.Completed.g1");
        ASSERT_EQ(saved->id, 40);
        Goal goal(&level, 0);
        goal.id = "G1";
        level.FireGoalEvent(LevelEvent::Completed, &goal);
        saved->Save(dump);
    }
    // One byte for the fired flag and four for the id. The record holds neither the text nor the
    // filter, so the trigger must be created from its text before it is loaded.
    EXPECT_EQ(dump.GetBytes().GetCount(), 5);

    Trigger::ResetIdCounter();
    LevelScreen level;
    for (int i = 0; i < 12; ++i)
        level.CreateTriggerFromSpec("Human.MoveFinished");
    Trigger* restored = level.CreateTriggerFromSpec("Goal.Completed.g1");
    EXPECT_FALSE(restored->IsFired());
    // Reading has to start at the first byte, while the writing left off at the end.
    dump.Rewind();
    restored->Load(dump);
    EXPECT_TRUE(restored->IsFired());
    EXPECT_EQ(restored->id, 40);
    EXPECT_EQ(level.FindTriggerById(40), restored);
    // Loading 40 raised the counter from 13 to 41, so the next trigger cannot collide with the
    // restored one. Creating it moves the counter on to 42.
    EXPECT_EQ(level.CreateTriggerFromSpec("Entity.Clicked")->id, 41);

    // A lower id read back leaves the counter where it is.
    GameStateDump low;
    low.WriteUInt8(0);
    low.WriteInt32(int32_t(3));
    low.Rewind();
    // The flag is overwritten as well: a 0 in the record makes a fired trigger unfired again.
    restored->Load(low);
    EXPECT_FALSE(restored->IsFired());
    EXPECT_EQ(Trigger::GetNextId(), 42);
}

TEST(TriggerRecords, TheHighestIdReadBackHoldsTheCounterAtTheTop)
{
    Trigger::ResetIdCounter();
    LevelScreen level;
    Trigger* trigger = level.CreateTriggerFromSpec("Entity.Clicked");
    // After INT32_MAX - 1 the counter can still move one up to INT32_MAX. After INT32_MAX itself,
    // one more would overflow, so the counter stays where it is.
    for (const int32_t id : {INT32_MAX - 1, INT32_MAX}) {
        GameStateDump dump;
        dump.WriteUInt8(1);
        dump.WriteInt32(id);
        dump.Rewind();
        trigger->Load(dump);
        EXPECT_EQ(trigger->id, id);
        EXPECT_EQ(Trigger::GetNextId(), INT32_MAX);
    }
    // New triggers neither wrap to a negative id nor push the counter past the top.
    EXPECT_EQ(level.CreateTriggerFromSpec("Entity.Clicked")->id, INT32_MAX);
    // At the top, ids stop being unique: both new triggers and the loaded one share INT32_MAX.
    EXPECT_EQ(level.CreateTriggerFromSpec("Entity.Clicked")->id, INT32_MAX);
    EXPECT_EQ(Trigger::GetNextId(), INT32_MAX);
}

TEST(TriggerRecords, AShortRecordThrowsTheDumpsErrorAndChangesNothing)
{
    Trigger::ResetIdCounter();
    LevelScreen level;
    Trigger* trigger = level.CreateTriggerFromSpec("Entity.Clicked");
    // A full record has five bytes, so lengths 0 to 4 cover each possible cut, including the one
    // between the flag and the id.
    for (int length = 0; length < 5; ++length) {
        GameStateDump dump;
        // Complete, these bytes would fire the trigger and give it id 64. Both values differ from
        // the current ones, so a partly applied record shows: with length 1 the whole flag can be
        // read, yet the trigger must stay unfired.
        const uint8_t bytes[5] = {1, 0x40, 0, 0, 0};
        dump.Write(bytes, length);
        dump.Rewind();
        try {
            trigger->Load(dump);
            // Reached when Load returns normally. It records the failure without leaving the loop,
            // so the other lengths are still tried.
            ADD_FAILURE() << "no error for " << length << " bytes";
        } catch (const Exception& error) {
            EXPECT_STREQ(error.GetMessage().CStr(), "Error reading game state dump.");
        }
        EXPECT_FALSE(trigger->IsFired());
        EXPECT_EQ(trigger->id, 0);
        // The trigger itself took id 0 and left the counter at 1; a failed load must not raise it.
        EXPECT_EQ(Trigger::GetNextId(), 1);
    }
}

} // namespace

// The NPC script compiler: text lines to steps on the action stack, on a level of the test
// application (createBuilding makes its building at once).

#include "Game/buildings/Building.h"
#include "Game/buildings/BuildingTypes.h"
#include "Game/creatures/Npc.h"
#include "Game/level/LevelScreen.h"
#include "tests/Engine/foundation/LogCapture.h"
#include "tests/Game/support/GameTestApp.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Compiles short scripts with a fresh NPC and compares the steps left on its action stack with the
// text. Compile returns copies in running order, while npc keeps the compiled NPC for tests that
// look at the stack or its goals. Warnings picks the complaints out of the captured log, so a test
// can tell a line dropped silently from one that was reported. The level is there for
// createBuilding, whose buildings wait in its pending list.
class NpcScriptTest : public ::testing::Test {
protected:
    // Frees the NPC while the level, the log capture and the application still exist.
    ~NpcScriptTest() override { npc.reset(); }

    // The stack, top first: the order the script runs in.
    std::vector<CreatureAction> Compile(const std::u16string& text)
    {
        // Replaces the NPC of an earlier call, so no steps carry over from one script to the next.
        npc = std::make_unique<Npc>(2);
        npc->LoadScript(WString(text));
        std::vector<CreatureAction> steps;
        // The top of the stack is the last element, so walking down from it puts the first script
        // line at steps[0].
        for (int i = npc->actions.GetCount() - 1; i >= 0; --i)
            steps.push_back(npc->actions[i]);
        return steps;
    }
    std::vector<std::string> Warnings() const
    {
        std::vector<std::string> found;
        // rfind with position 0 matches only at the start of the line, so log lines of other kinds
        // are left out.
        for (const std::string& line : LogCapture::Taken())
            if (line.rfind("warning: ", 0) == 0 || line.rfind("error: ", 0) == 0)
                found.push_back(line);
        return found;
    }

    // Members are built in this order and destroyed in reverse, so the application outlives the
    // level and the capture is already running when the level is built.
    gametest::GameTestApp app;
    LogCapture log;
    LevelScreen level;
    std::unique_ptr<Npc> npc;
};

std::string S(const String& text)
{
    return text.CStr();
}

std::u16string W(const WString& text)
{
    return text.Std();
}

TEST_F(NpcScriptTest, EachLineBecomesOneStepInTextOrderFromTheTop)
{
    // Mixes all three line ends: CR LF, a lone LF and a lone CR. Six lines give four steps, since
    // the blank line and the comment add nothing.
    const std::vector<CreatureAction> steps = Compile(u"popup !\r\nwaitclick\r\n\r\n; a comment\nshowDialogLeft Hero\rwait 2.5");
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_EQ(steps[0].stepCode, Npc::CodePopup);
    EXPECT_EQ(steps[1].stepCode, Npc::WaitClick);
    EXPECT_EQ(steps[2].stepCode, Npc::CodeShowDialogLeft);
    EXPECT_EQ(steps[3].stepCode, Npc::CodeWait);
    EXPECT_EQ(steps[3].duration, 2.5f);
    // With four steps the top is index 3, the popup of the first line.
    EXPECT_EQ(&npc->GetCurrentAction(), &npc->actions[3]);
    EXPECT_TRUE(Warnings().empty());
    // Nothing but comments and blanks leaves the stack empty, also without the idle step.
    EXPECT_TRUE(Compile(u"; only\n\n   \r\n;comments").empty());
}

TEST_F(NpcScriptTest, CommandsAndTheirArguments)
{
    using Check = std::function<void(const CreatureAction&)>;
    // A row without a check tests only the step code.
    struct Case {
        const char16_t* line;
        int code;  // -1: no step
        Check check;
    };
    // Each row is compiled as a script of its own. Command words match in any letter case. A
    // missing number and an unreadable one differ: "wait" gives -1, "wait soon" gives 0.
    const Case cases[] = {
        {u"wait", 0, [](const CreatureAction& s) { EXPECT_EQ(s.duration, -1.0f); }},
        {u"wait -1", 0, [](const CreatureAction& s) { EXPECT_EQ(s.duration, -1.0f); }},
        {u"wait 0", 0, [](const CreatureAction& s) { EXPECT_EQ(s.duration, 0.0f); }},
        {u"wait soon", 0, [](const CreatureAction& s) { EXPECT_EQ(s.duration, 0.0f); }},
        {u"WAITCLICK", Npc::WaitClick, nullptr},
        {u"WaitClick", Npc::WaitClick, nullptr},
        {u"  waithouse  ", Npc::WaitHouse, nullptr},
        {u"activategoal", -1, nullptr},
        {u"activategoal  g1", -1, nullptr},
        {u"activategoal g1", 56, [](const CreatureAction& s) { EXPECT_EQ(S(s.strArgs[0]), "g1"); }},
        {u"runto  3 4", 62,
         [](const CreatureAction& s) {
             // Words are split at every single blank, so the second blank makes an empty first
             // argument. It reads as 0 and moves the 3 to index 1. For the same reason
             // "activategoal  g1" has an empty goal name and gives no step.
             EXPECT_EQ(s.floatArgs[0], 0.0f);
             EXPECT_EQ(s.floatArgs[1], 3.0f);
         }},
        {u"patrol 1 2 5 5", 60,
         [](const CreatureAction& s) {
             EXPECT_EQ(s.floatArgs[2], 5.0f);
             EXPECT_EQ(s.floatArgs[3], 5.0f);
         }},
        {u"panic", 59, [](const CreatureAction& s) { EXPECT_EQ(s.floatArgs[2], 0.0f); }},
        {u"popup text", 61, [](const CreatureAction& s) { EXPECT_EQ(s.param, 0); }},
        {u"popup HELP", 61, [](const CreatureAction& s) { EXPECT_EQ(s.param, 4); }},
        {u"popup :(", 61, [](const CreatureAction& s) { EXPECT_EQ(s.param, 3); }},
        {u"popup nohome", 61, [](const CreatureAction& s) { EXPECT_EQ(s.param, 7); }},
        {u"popup wave", 61, [](const CreatureAction& s) { EXPECT_EQ(s.param, 0); }},
        {u"popup redtext Tutorial.Hello there", 61,
         [](const CreatureAction& s) {
             // Everything after the style word is one key, blanks included. The style word itself
             // is kept as written, so "TEXT" in the next row stays in capitals. With no key after
             // it, "popup text" above falls back to param 0.
             EXPECT_EQ(s.param, Npc::PopupBubble);
             EXPECT_EQ(S(s.strArgs[0]), "Tutorial.Hello there");
             EXPECT_EQ(S(s.strArgs[1]), "redtext");
         }},
        {u"popup TEXT Bubble.Key", 61,
         [](const CreatureAction& s) {
             EXPECT_EQ(s.param, Npc::PopupBubble);
             EXPECT_EQ(S(s.strArgs[1]), "TEXT");
         }},
        {u"setdir Left", 65, [](const CreatureAction& s) { EXPECT_EQ(Npc::GetStepAngle(s), 180.0f); }},
        {u"setdir down", 65, [](const CreatureAction& s) { EXPECT_EQ(Npc::GetStepAngle(s), 270.0f); }},
        {u"setdir 45.5", 65, [](const CreatureAction& s) { EXPECT_EQ(Npc::GetStepAngle(s), 45.5f); }},
        {u"setdir north", 65, [](const CreatureAction& s) { EXPECT_EQ(Npc::GetStepAngle(s), 0.0f); }},
        {u"showDialogRight Hero 0x10", 74,
         [](const CreatureAction& s) {
             // A 0x prefix is read as hexadecimal, so 0x10 is 16.
             EXPECT_EQ(S(s.strArgs[0]), "Hero");
             EXPECT_EQ(s.param, 16);
         }},
        {u"showDialogLeft Hero", 75, [](const CreatureAction& s) { EXPECT_EQ(s.param, 0); }},
        {u"addDialogText Hero", -1, nullptr},
        {u"addDialogText Hero Intro.One Wait.Construction.Placed waitingDialog", 77,
         [](const CreatureAction& s) {
             // The "Wait." prefix is cut off and the rest names the event to wait for; the closing
             // waitingDialog word sets param to 1.
             EXPECT_EQ(S(s.strArgs[0]), "Hero");
             EXPECT_EQ(W(s.textArgs[0]), u"Intro.One");
             EXPECT_EQ(S(s.strArgs[1]), "Construction.Placed");
             EXPECT_EQ(s.param, 1);
         }},
        {u"addDialogText Hero Intro.One Event.Placed.Any WAITINGDIALOG", 77,
         [](const CreatureAction& s) {
             // Without the "Wait." prefix the word is not taken as an event, yet the flag after it
             // still counts, in any letter case.
             EXPECT_TRUE(s.strArgs[1].IsEmpty());
             EXPECT_EQ(s.param, 1);
         }},
        {u"addDialogText Hero Intro.One wait.Trigger.Entity.Clicked.main", 77,
         [](const CreatureAction& s) {
             // The prefix also matches in lower case, and only the prefix is removed: the dots
             // further on stay.
             EXPECT_EQ(S(s.strArgs[1]), "Trigger.Entity.Clicked.main");
             EXPECT_EQ(s.param, 0);
         }},
        {u"waitDialog All", 78,
         [](const CreatureAction& s) {
             EXPECT_EQ(S(s.strArgs[0]), "All");
             EXPECT_EQ(s.param, 0);
         }},
        {u"showHint Hero", -1, nullptr},
        {u"showHint Hero Hint.Build", 84, [](const CreatureAction& s) { EXPECT_EQ(W(s.textArgs[0]), u"Hint.Build"); }},
        {u"levelCommand Command", 86, [](const CreatureAction& s) { EXPECT_TRUE(s.textArgs[1].IsEmpty()); }},
        {u"setLevelVar canDemolish false", 87, [](const CreatureAction& s) { EXPECT_EQ(W(s.textArgs[1]), u"false"); }},
        {u"setEntityVar main var", -1, nullptr},
        {u"setEntityVar main var 3", 88,
         [](const CreatureAction& s) {
             // The value stays text. All three arguments are needed, as the row before shows by
             // giving no step.
             EXPECT_EQ(S(s.strArgs[1]), "var");
             EXPECT_EQ(W(s.textArgs[0]), u"3");
         }},
        {u"ignoreTalkIdle TRUE", 95, [](const CreatureAction& s) { EXPECT_EQ(s.intArgs[0], 1); }},
        {u"ignoreTalkIdle yes", 95, [](const CreatureAction& s) { EXPECT_EQ(s.intArgs[0], 0); }},
        {u"dropItems Food:3,Gold:2", 96, [](const CreatureAction& s) { EXPECT_EQ(W(s.textArgs[0]), u"Food:3,Gold:2"); }},
        {u"waitFlag", -1, nullptr},
        {u"setDecorVisible Tree01 true 1.5", 101,
         [](const CreatureAction& s) {
             // Seconds are stored as whole milliseconds, so 1.5 becomes 1500.
             EXPECT_EQ(S(s.strArgs[0]), "Tree01");
             EXPECT_EQ(s.intArgs[0], 1);
             EXPECT_EQ(s.intArgs[1], 1500);
         }},
        {u"setDecorVisible Tree01 no -0.0019", 101,
         [](const CreatureAction& s) {
             // A word other than true reads as false. The time is cut towards zero, not rounded:
             // -0.0019 s is -1.9 ms and is stored as -1. At the other end, 1e30 in the last row
             // stops at the largest int.
             EXPECT_EQ(s.intArgs[0], 0);
             EXPECT_EQ(s.intArgs[1], -1);
         }},
        {u"setDecorVisible  true", -1, nullptr},
        {u"growWheat field", 105, [](const CreatureAction& s) { EXPECT_EQ(S(s.strArgs[0]), "field"); }},
        {u"setSquaresVar lock 3 4 2 2", 107,
         [](const CreatureAction& s) {
             // The integers follow the name in text order. Here a bare command still gives a step,
             // with zeros, and a leading zero means octal, so 010 below is 8.
             EXPECT_EQ(W(s.textArgs[0]), u"lock");
             EXPECT_EQ(s.intArgs[0], 3);
             EXPECT_EQ(s.intArgs[1], 4);
             EXPECT_EQ(s.intArgs[2], 2);
             EXPECT_EQ(s.intArgs[3], 2);
         }},
        {u"setSquaresVar", 107, [](const CreatureAction& s) { EXPECT_EQ(s.intArgs[2], 0); }},
        {u"setSquaresVar unlock 010 0 1 1", 107, [](const CreatureAction& s) { EXPECT_EQ(s.intArgs[0], 8); }},
        // Numbers that are not finite read as 0, like words that are no number.
        {u"setpos nan inf", 66,
         [](const CreatureAction& s) {
             EXPECT_EQ(s.floatArgs[0], 0.0f);
             EXPECT_EQ(s.floatArgs[1], 0.0f);
         }},
        {u"kickAwayHumans -inf 1 infinity 2", 63,
         [](const CreatureAction& s) {
             // Only the values that are not finite turn into 0; the 2 after them keeps its place
             // at index 3.
             EXPECT_EQ(s.floatArgs[0], 0.0f);
             EXPECT_EQ(s.floatArgs[2], 0.0f);
             EXPECT_EQ(s.floatArgs[3], 2.0f);
         }},
        {u"wait nan", 0, [](const CreatureAction& s) { EXPECT_EQ(s.duration, 0.0f); }},
        {u"setDecorVisible Tree01 true 1e30", 101, [](const CreatureAction& s) { EXPECT_EQ(s.intArgs[1], 2147483647); }},
    };
    for (const Case& c : cases) {
        const std::vector<CreatureAction> steps = Compile(c.line);
        // Narrows the line for the failure messages; the rows hold only ASCII, so no character is
        // lost.
        const std::string line(c.line, c.line + std::char_traits<char16_t>::length(c.line));
        if (c.code < 0) {
            EXPECT_TRUE(steps.empty()) << line;
            continue;
        }
        ASSERT_EQ(steps.size(), 1u) << line;
        EXPECT_EQ(steps[0].stepCode, c.code) << line;
        // None of these commands sets a target; createBuilding, tested below, does.
        EXPECT_EQ(steps[0].target, nullptr) << line;
        if (c.check) {
            // Names the row in failures raised inside the check, which does not know its line.
            SCOPED_TRACE(line);
            c.check(steps[0]);
        }
    }
    // The message is built only on failure, so Warnings()[0] is not evaluated on an empty list.
    // Known commands that lack arguments must therefore be dropped without a warning.
    EXPECT_TRUE(Warnings().empty()) << Warnings()[0];
}

TEST_F(NpcScriptTest, UnknownWordsWarnAndTheRestCompiles)
{
    // Four lines fail. A semicolon after blanks does not start a comment, a longer word is not
    // matched by its beginning, and a tab does not separate words, so "waitclick", tab, "now" is
    // one unknown word.
    const std::vector<CreatureAction> steps = Compile(u"say hello\n   ;not a comment\nwaitclicks\nwaitclick\tnow\nshow");
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].stepCode, Npc::CodeShow);
    EXPECT_EQ(Warnings(), std::vector<std::string>(4, "warning: Unknown script command.\n"));
}

TEST_F(NpcScriptTest, CreateBuildingMakesItsBuildingAtOnceOutsideTheMap)
{
    // The third line lacks its y and leaves neither a step nor a building.
    const std::vector<CreatureAction> steps =
        Compile(u"createBuilding Hut 10 12 notConstructed\ncreateBuilding Well 3 4 isBurnOut\ncreateBuilding Hut 10");
    ASSERT_EQ(steps.size(), 2u);
    ASSERT_EQ(level.pendingBuildings.GetCount(), 2);
    // The step points at the very building that waits in the level's pending list, so both must
    // name the same object.
    Building* hut = AsBuilding(steps[0].target);
    ASSERT_NE(hut, nullptr);
    EXPECT_EQ(hut, level.pendingBuildings[0]);
    EXPECT_EQ(hut->type, ParseBuildingType(u"Hut"));
    EXPECT_TRUE(hut->isConstructionRequired);
    EXPECT_FALSE(hut->isBurnOut);
    // Until its step runs, the building is in none of the level's other lists.
    EXPECT_FALSE(hut->IsLinked());
    EXPECT_TRUE(level.buildingList.empty());
    EXPECT_TRUE(level.entities.empty());
    ASSERT_NE(AsBuilding(steps[1].target), nullptr);
    EXPECT_TRUE(AsBuilding(steps[1].target)->isBurnOut);
    // Creating buildings may log other warnings; only those that speak of the Script fail the
    // test.
    for (const std::string& warning : Warnings())
        EXPECT_EQ(warning.find("Script"), std::string::npos) << warning;
}

TEST_F(NpcScriptTest, CreateBuildingOfNoTypeOrOffTheGridIsDroppedWithAWarning)
{
    // Columns run from 0 to width - 1, so the width itself is the first one off the grid.
    // 0x7fffffff is the largest 32-bit int, where adding a footprint to the column would overflow.
    const std::string width = std::to_string(level.GetGridWidth());
    const std::u16string script = u"createBuilding Castle 1 1\ncreateBuilding Hut -1 2\ncreateBuilding Hut " +
                                  std::u16string(width.begin(), width.end()) + u" 0\ncreateBuilding Hut 0x7fffffff 0";
    EXPECT_TRUE(Compile(script).empty());
    EXPECT_EQ(level.pendingBuildings.GetCount(), 0);
    const std::vector<std::string> warnings = Warnings();
    // One warning for each line, in text order; the count has to hold before the list is indexed.
    ASSERT_EQ(warnings.size(), 4u);
    EXPECT_EQ(warnings[0], "warning: Script building type 'Castle' is unknown; the line is skipped.\n");
    EXPECT_EQ(warnings[1], "warning: Script building 'Hut' at (-1, 2) lies off the grid; the line is skipped.\n");
}

TEST_F(NpcScriptTest, ActivateGoalStepsLinkTheirGoalIgnoringCase)
{
    // Only the goal of the activategoal line is reported as linked, whatever its letter case; the
    // name on the linknpctogoal line and an empty name are not.
    Compile(u"wait 1\nactivategoal FirstGoal\nlinknpctogoal Other");
    EXPECT_TRUE(npc->LinksGoal("firstgoal"));
    EXPECT_FALSE(npc->LinksGoal("Other"));
    EXPECT_FALSE(npc->LinksGoal(""));
}

} // namespace

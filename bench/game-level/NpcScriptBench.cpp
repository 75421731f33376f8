// Compiling an NPC's script: 500 lines that use every command word, on a level of the bench's
// application (createBuilding makes its buildings at once; they are deleted untimed). Reported
// beside the whole load of a map (BM_LoadTest2).

#include "Game/buildings/Building.h"
#include "Game/creatures/Npc.h"
#include "Game/level/LevelScreen.h"
#include "tests/Game/support/GameTestApp.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// Joins these lines into one long script, then times a new Npc turning that text into its action
// list, once per pass. The Npc is never handed the level, yet the buildings its script creates
// turn up in the level's pendingBuildings, so each pass empties that list before the next begins.
const char16_t* const EveryCommand[] = {
    u"wait 2.5", u"activategoal Talk", u"panic 1 2 5 5", u"patrol 3 4 6 6", u"popup redtext Bubble.Key more words",
    u"runto 5 6", u"kickAwayHumans 2 2 4 4", u"hide", u"setdir left", u"setpos 7 8", u"show", u"spawn",
    u"waitclick", u"waithouse", u"waitgoal Talk", u"WaitTrigger Entity.Clicked.main", u"walkto 9 10",
    u"showDialogRight Hero 300", u"showDialogLeft farmer", u"hideDialog All",
    u"addDialogText farmer Dialog.Key wait.Event.Placed.Any waitingDialog", u"waitDialog All",
    u"showhiddenobject", u"hidehiddenobject", u"pauseGame", u"resumeGame", u"fixedConstructArea 1 1 10 10",
    u"showHint Hero Hint.Key", u"allowUserActions All", u"levelCommand Command Argument",
    u"setLevelVar canDemolish false", u"setEntityVar main var 3", u"showArrow Entity.main", u"hideArrow Entity.main",
    u"showHighlightRing Entity.main", u"hideHighlightRing Entity.main", u"activateItem berries",
    u"deactivateItem berries", u"ignoreTalkIdle true", u"dropItems Food:3,Gold:2", u"setFlag ready",
    u"unsetFlag ready", u"waitFlag ready", u"linknpctogoal Talk", u"setDecorVisible Tree01 true 1.5",
    u"SetInteractiveEntities main,hut1", u"createsphinx", u"createBuilding Hut 10 12 notConstructed",
    u"growWheat field", u"panicAllEnemy", u"setSquaresVar lock 3 4 2 2",
};

void BM_CompileScriptOf500Lines(benchmark::State& state)
{
    // Declared before the level so that it is also destroyed after it.
    gametest::GameTestApp app;
    LevelScreen level;
    std::u16string script;
    // The 51 entries repeat in order: 500 = 9 * 51 + 41, so the first 41 occur ten times and the
    // last ten, createBuilding among them, nine times.
    for (int line = 0; line < 500; ++line)
        script += std::u16string(EveryCommand[line % std::size(EveryCommand)]) + u"\r\n";
    // Converted once, outside the loop, so the timing leaves the conversion out.
    const WString text(script);
    int steps = 0;
    for (auto _ : state) {
        // A new Npc per pass keeps the action count from growing; its construction and destruction
        // are both timed.
        Npc npc(2);
        npc.LoadScript(text);
        state.PauseTiming();
        steps = npc.actions.GetCount();
        for (Building* building : level.pendingBuildings)
            delete building;
        // The pointers are dangling by now; left in the list, they would be deleted again on the
        // next pass.
        level.pendingBuildings.Clear();
        state.ResumeTiming();
    }
    state.counters["steps"] = steps;
}
BENCHMARK(BM_CompileScriptOf500Lines)->Unit(benchmark::kMicrosecond);

} // namespace

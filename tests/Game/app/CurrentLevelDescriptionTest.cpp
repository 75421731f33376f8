// Which level description the running level reads: the default record for the two special
// levels, the profile's career or sandbox entry when it is in its list, else career entry 0, and
// the default record again when there is no career list at all.

#include "Game/app/LevelsDescription.h"
#include "Game/app/PlayerProfile.h"
#include "tests/Game/support/GameTestApp.h"

#include <gtest/gtest.h>

namespace {

// Builds a record that differs from a default one in its name alone, so each list entry can be
// told apart by that name.
LevelDescription Named(const char* name)
{
    LevelDescription level;
    level.name = name;
    return level;
}

TEST(CurrentLevelDescription, FollowsTheModeAndTheProfilesIndexWithinItsList)
{
    // Both lists and the default name are globals that other tests read too. They are copied here
    // and put back after the loop; the checks inside are EXPECTs, which do not leave the function,
    // so a failing case still reaches the restore.
    const Array<LevelDescription> savedCareer = CareerLevels;
    const Array<LevelDescription> savedSandbox = SandboxLevels;
    const String savedDefault = DefaultLevelDescription.name;
    DefaultLevelDescription.name = "menu";
    struct Case {
        const char* what;
        int careerCount, sandboxCount;
        bool career, menu, gameEnd, profile;
        int careerIndex, sandboxIndex;
        const char* expected;
    } cases[] = {
        {"career entry", 3, 0, true, false, false, true, 2, 0, "c2"},
        {"career index past the list", 3, 0, true, false, false, true, 3, 0, "c0"},
        {"negative career index", 3, 0, true, false, false, true, -1, 0, "c0"},
        {"sandbox entry", 3, 2, false, false, false, true, 0, 1, "s1"},
        {"sandbox list empty", 3, 0, false, false, false, true, 0, 0, "c0"},
        {"menu level", 3, 2, true, true, false, true, 1, 0, "menu"},
        {"game end, no profile", 3, 0, true, false, true, false, 0, 0, "menu"},
        {"no profile", 3, 0, true, false, false, false, 0, 0, "c0"},
        {"no career list", 0, 0, true, false, false, true, 4, 0, "menu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CareerLevels.Clear();
        SandboxLevels.Clear();
        // A name is added only while the list is shorter than the case asks for: a count of 3
        // gives c0, c1, c2, and a count of 0 leaves the list empty.
        for (const char* name : {"c0", "c1", "c2"})
            if (CareerLevels.GetCount() < c.careerCount)
                CareerLevels.Add(Named(name));
        for (const char* name : {"s0", "s1"})
            if (SandboxLevels.GetCount() < c.sandboxCount)
                SandboxLevels.Add(Named(name));
        gametest::GameTestApp app;
        PlayerProfile profile;
        profile.currentCareerLevel = c.careerIndex;
        profile.currentSandboxLevel = c.sandboxIndex;
        // The profile is declared after the app and so is destroyed before it. The pointer is
        // cleared at the end of the pass to keep the app's destructor from seeing a dead profile.
        app.currentProfile = c.profile ? &profile : nullptr;
        app.careerMode = c.career;
        app.menuLevelRunning = c.menu;
        app.gameEndRunning = c.gameEnd;
        // With careerMode off and an empty sandbox list, the lookup lands on career entry 0, "c0".
        // The menu case has a valid career index of 1 and still yields "menu", so the special
        // level is decided before the index.
        EXPECT_EQ(app.GetCurrentLevelDescription().name, String(c.expected));
        app.currentProfile = nullptr;
    }
    CareerLevels = savedCareer;
    SandboxLevels = savedSandbox;
    DefaultLevelDescription.name = savedDefault;
}

} // namespace

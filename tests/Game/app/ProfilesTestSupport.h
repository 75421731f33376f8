#pragma once
// What the profile tests share: a test application whose window-mode switches are written down
// instead of made, its user data folder in a fresh scratch folder, and a career list of known
// levels in place for the test.

#include "Engine/foundation/Array.h"
#include "Engine/foundation/FormatString.h"
#include "Game/app/LevelsDescription.h"
#include "tests/Game/support/GameTestApp.h"
#include "tests/Platform/system/ScratchFolder.h"

#include <string>
#include <utility>
#include <vector>

namespace profiletest {

class ProfilesTestApp : public gametest::GameTestApp {
public:
    explicit ProfilesTestApp(const ScratchFolder& scratch)
    {
        userDataFolder = String((scratch.Root() + "/").c_str());
    }

    // The shell's switch needs a window; the tests only look at what was asked.
    void SetWindowed(bool wanted) override
    {
        windowModeRequests.push_back(wanted);
        windowed = wanted;
    }
    void SetShellWindowed(bool value) { windowed = value; }

    std::vector<bool> windowModeRequests;
};

// Career levels "level0" .. "level<n-1>" and a loaded level list, as they were afterwards.
class CareerListForTest {
public:
    explicit CareerListForTest(int count)
        : savedCareer_(std::move(CareerLevels)), savedSandbox_(std::move(SandboxLevels)), savedLoaded_(LevelsLoaded)
    {
        CareerLevels.Clear();
        SandboxLevels.Clear();
        for (int i = 0; i < count; ++i) {
            LevelDescription level;
            level.name = FormatString("level%i", i);
            CareerLevels.Add(level);
        }
        LevelsLoaded = true;
    }
    ~CareerListForTest()
    {
        CareerLevels = std::move(savedCareer_);
        SandboxLevels = std::move(savedSandbox_);
        LevelsLoaded = savedLoaded_;
    }

private:
    Array<LevelDescription> savedCareer_;
    Array<LevelDescription> savedSandbox_;
    bool savedLoaded_;
};

} // namespace profiletest

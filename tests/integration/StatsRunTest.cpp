// The play statistics through the real game on the headless window backend, with submitStats:
// two runs, each winning test1 and leaving test2 by closing the window, append two sessions of
// two level records to stats.xml, write html/stats.js in the user folder and open the report's
// page once per run through the system layer.

#include "tests/integration/GameRun.h"

#include "Game/app/LevelsDescription.h"
#include "Game/app/PlayStats.h"
#include "Game/app/PlayerProfile.h"
#include "Game/effects/ScreenFade.h"
#include "Game/level/LevelScreen.h"
#include "Game/ui/controls/TextInputDialog.h"
#include "Game/ui/frontend/MainMenuScreen.h"
#include "Game/ui/globalmap/GlobalMapScreen.h"
#include "Platform/system/WinProcess.h"
#include "Platform/system/WinShell.h"
#include "Platform/window/VirtualKeys.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>

namespace fs = std::filesystem;

namespace gamerun {
namespace {

bool Attached(const Widget* widget)
{
    return widget && widget->GetParent();
}

std::string ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class StatsRunTest : public HeadlessGameTest {
protected:
    void SetUp() override
    {
        HeadlessGameTest::SetUp();
        plat::RecordShellOpens(true);
        static const char* const argv[] = {"StoneVillage"};
        plat::SetProcessArguments(1, argv);
    }
    void TearDown() override
    {
        plat::SetProcessArguments(0, nullptr);
        plat::RecordShellOpens(false);
        HeadlessGameTest::TearDown();
    }

    // Play from the main menu (a new player names herself first) runs test1, or shows the map,
    // whose first pin does; test1 is won; the map's next pin runs test2, left by closing the
    // window once it has faded in.
    static int WinOneLeaveOne(int& step)
    {
        // The level list lives for the process; each run reads it as a new process would.
        CareerLevels.Clear();
        LevelsLoaded = false;
        step = 0;
        bool typed = false;
        ScriptedGame game(25000, [&](ScriptedGame& g) {
            MainMenuScreen* menu = g.mainMenuScreen;
            GlobalMapScreen* map = g.globalMapScreen;
            const bool mapReady = !g.currentLevel && Attached(map) && map->state == 0;
            const std::string level = g.currentLevel ? g.GetCurrentLevelDescription().name.CStr() : "";
            if (step == 0 && Attached(menu)) {
                TextInputDialog* name = menu->GetNameDialog();
                if (!typed && Attached(name) && name->GetPhase() >= 1.2f) {
                    g.Type("Tester");
                    typed = true;
                } else if (typed && Attached(name) && name->GetText() == WString(u"Tester")) {
                    g.PressKey(VK_RETURN);
                } else if (!Attached(name) && g.currentProfile && !menu->GetFade()->GetParent()) {
                    g.Click(816 + 90, 498 + 60);  // Play
                    step = 1;
                }
            } else if (step == 1 && level == "test1") {
                step = 2;
            } else if (step == 1 && mapReady) {
                ClickPin(g, 0);
                step = 11;  // the pin once
            } else if (step == 11 && level == "test1") {
                step = 2;
            } else if (step == 2 && Attached(map)) {
                step = 3;  // up as the won level fades out
            } else if (step == 2 && g.currentLevel && g.currentLevel->completionStarted) {
                if (g.PlayedFrames() % 20 == 0)
                    g.PressKey(VK_RETURN);  // Next, once the score has counted up
            } else if (step == 3 && mapReady) {
                ClickPin(g, 1);
                step = 4;
            } else if (step == 4 && level == "test2" && !g.currentLevel->IsFadeShown() &&
                       g.currentLevel->levelClock > 1.1f) {
                step = 5;
                g.Close();
            }
        }, ScriptedGame::StepOf(step));
        return game.Run();
    }
    static void ClickPin(ScriptedGame& g, int index)
    {
        const IntPoint pin = CareerLevels[index].mapPos;
        g.Click(pin.x - static_cast<int>(g.globalMapScreen->scrollX), pin.y - 30);
    }
};

TEST_F(StatsRunTest, TwoRunsRecordTwoSessionsAndOpenTheReportOncePerRun)
{
    GameFolder folder(fs::path(ZV_TEST_SCRATCH) / "StatsRun", [](std::string xml) {
        return SetVersionAttribute(xml, "product", "submitStats", "true");
    });
    const fs::path user = folder.UserFolder();
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run == 0 ? "first run" : "second run");
        int step = 0;
        EXPECT_EQ(WinOneLeaveOne(step), 0);
        EXPECT_EQ(step, 5);
        const std::vector<plat::ShellOpenCall> opens = plat::TakeRecordedShellOpens();
        ASSERT_EQ(opens.size(), 1u);
        EXPECT_EQ(fs::path(opens[0].target), user / "html" / "index.html");
        EXPECT_TRUE(fs::is_regular_file(opens[0].target)) << "the page copied from the game's folder";
    }

    const std::string stats = ReadBytes(user / "stats.xml");
    ASSERT_EQ(stats.rfind("\xEF\xBB\xBF<session id=\"", 0), 0u) << stats.substr(0, 40);
    EXPECT_EQ(stats.find("\xEF\xBB\xBF", 3), std::string::npos) << "one byte-order mark";
    std::vector<std::string> sessions;
    static const std::regex session("<session id=\"[0-9A-F]{16}\"[^>]*>([\\s\\S]*?)\r\n</session>");
    for (std::sregex_iterator at(stats.begin(), stats.end(), session); at != std::sregex_iterator(); ++at)
        sessions.push_back((*at)[1].str());
    ASSERT_EQ(sessions.size(), 2u) << stats;
    static const std::regex level("<level player=\"Tester\" exitReason=\"([A-Z]+)\" levelName=\"(\\w+)\"");
    for (const std::string& body : sessions) {
        std::vector<std::string> levels;
        for (std::sregex_iterator at(body.begin(), body.end(), level); at != std::sregex_iterator(); ++at)
            levels.push_back((*at)[2].str() + " " + (*at)[1].str());
        EXPECT_EQ(levels, (std::vector<std::string>{"test1 VICTORY", "test2 QUITGAME"})) << body;
    }

    EXPECT_EQ(ReadBytes(user / "html" / "stats.js"),
              MakeStatsScript(reinterpret_cast<const uint8_t*>(stats.data()), stats.size(), u"Tester"));
    EXPECT_EQ(ProblemLines(folder.ReadLog()), std::vector<std::string>());
}

} // namespace
} // namespace gamerun

// The living village drawn by the real game on OpenGL (SDL's offscreen driver), the frames saved
// under test-scratch for a person to look at: the village at its start and 30 s later
// (village-start.png, village-30s.png), a human carried over it with its shadow
// (village-carried.png), and the prints a snowy village leaves (winter-prints.png).

#include "tests/integration/FrontEndRunSupport.h"

#include "Game/creatures/Human.h"

namespace gamerun {
namespace {

bool Inside(const Human& human)
{
    const Vector2 at = human.GetMapPosition();
    return at.x > 120 && at.x < 900 && at.y > 150 && at.y < 600;
}

TEST_F(FrontEndFramesTest, TheVillageLivesAndAHumanIsCarriedOverIt)
{
    GameFolder folder(Scratch("frames-village"), Product({{"cheatsEnabled", "true"}}));
    Arguments({"-level", "village"});
    std::map<std::string, Image> frames;
    Human* carried = nullptr;
    Steps steps;
    EnterTheLevel(steps, "village");
    steps.Do([&](ScriptedGame& g) { frames["village-start"] = Capture(g); })
        .Then([](ScriptedGame& g) { return g.currentLevel->levelClock >= 30; })
        .Do([&](ScriptedGame& g) {
            frames["village-30s"] = Capture(g);
            for (LevelEntity* entity : g.currentLevel->humans) {
                auto* human = static_cast<Human*>(entity);
                if (human->visible && human->GetCurrentAction().taskKind == 0 && Inside(*human))
                    carried = human;
            }
            ASSERT_NE(carried, nullptr);
            const Rect& r = carried->rect;
            g.DispatchMouseMove(static_cast<int>(r.x + r.width / 2), static_cast<int>(r.y + r.height / 2));
        })
        .Do([&](ScriptedGame& g) {
            const Rect& r = carried->rect;
            g.DispatchMouseDown(static_cast<int>(r.x + r.width / 2), static_cast<int>(r.y + r.height / 2), 1);
        })
        .Do([&](ScriptedGame& g) {
            const Rect& r = carried->rect;
            g.DispatchMouseMove(static_cast<int>(r.x + r.width / 2 + 40), static_cast<int>(r.y + r.height / 2 - 30));
        })
        .Then([&](ScriptedGame&) { return carried->IsDragging() && carried->liftScale > 1.2f; })
        .Do([&](ScriptedGame& g) {
            frames["village-carried"] = Capture(g);
            const Rect& r = carried->rect;
            g.DispatchMouseUp(static_cast<int>(r.x + r.width / 2), static_cast<int>(r.y + r.height / 2), 1);
        })
        .Then([&](ScriptedGame&) { return !carried->IsHeld(); });
    // About 35 s of game time.
    EXPECT_EQ(Run(steps, 8000), 0);
    EXPECT_EQ(ProblemLines(folder.ReadLog()), std::vector<std::string>());
    Save(frames);
    ASSERT_EQ(frames.size(), 3u);
    // The village changed in 30 s: its people are elsewhere and its huts' piles lie beside them.
    int changed = 0;
    for (int y = 100; y < 700; y += 4)
        for (int x = 0; x < 1024; x += 4)
            changed += rendertest::RgbAt(frames["village-start"], x, y) != rendertest::RgbAt(frames["village-30s"], x, y);
    EXPECT_GT(changed, 100);
}

TEST_F(FrontEndFramesTest, ASnowyVillageLeavesPrints)
{
    GameFolder folder(Scratch("frames-winter"), Product({{"cheatsEnabled", "true"}}));
    Arguments({"-level", "winter"});
    std::map<std::string, Image> frames;
    Steps steps;
    EnterTheLevel(steps, "winter");
    steps.Then([](ScriptedGame& g) { return g.currentLevel->levelClock >= 12; })
        .Do([&](ScriptedGame& g) {
            EXPECT_GT(g.currentLevel->footprints.GetCount(), 4);
            frames["winter-prints"] = Capture(g);
        });
    EXPECT_EQ(Run(steps, 4000), 0);
    EXPECT_EQ(ProblemLines(folder.ReadLog()), std::vector<std::string>());
    Save(frames);
}

} // namespace
} // namespace gamerun

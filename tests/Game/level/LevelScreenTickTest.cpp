// The level's tick list: every listener ticks once per update, and one that leaves during the
// walk, itself or another, is skipped without disturbing the rest.

#include "Game/level/LevelScreen.h"
#include "Game/level/TickListener.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

struct Recorder : TickListener {
    std::vector<int>* log = nullptr;
    int id = 0;
    std::function<void()> onTick;
    void Tick(float) override
    {
        log->push_back(id);
        if (onTick)
            onTick();
    }
};

TEST(LevelScreenTick, ListenersLeavingDuringTheWalkAreSkipped)
{
    LevelScreen level;
    std::vector<int> log;
    Recorder a, b, c;
    int id = 0;
    for (Recorder* r : {&a, &b, &c}) {
        r->log = &log;
        r->id = ++id;
        level.AddTickListener(r);
    }
    a.onTick = [&] { level.RemoveTickListener(&a); level.RemoveTickListener(&b); };
    level.Update(0.016f);
    level.Update(0.016f);
    EXPECT_EQ(log, (std::vector<int>{a.id, c.id, c.id}));
    EXPECT_FALSE(level.HasTickListener(&a));
    EXPECT_TRUE(level.HasTickListener(&c));
    level.RemoveTickListener(&a);  // absent: nothing
    level.AddTickListener(nullptr);
    level.Update(0.016f);
    EXPECT_EQ(log.size(), 4u);
}

} // namespace

#pragma once
// What the creature tests share: a creature whose body clip the test sets and which writes down
// its frame events, finished steps and status removals; clips built in code; and a level on the
// game's test application with its grid, where buildings are placed by hand.

#include "Engine/runtime/resources/Animation.h"
#include "Game/creatures/Creature.h"
#include "tests/Game/level/GridTestSupport.h"
#include "tests/Game/support/GameTestApp.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace creaturetest {

// frames x (width x height) at fps, each with its feet at the point: offset (-width/2, -height).
inline std::unique_ptr<AnimationSequence> MakeClip(int frames, int fps, int width = 20, int height = 40)
{
    auto clip = std::make_unique<AnimationSequence>();
    clip->name = "Clip";
    clip->fps = fps;
    for (int i = 0; i < frames; ++i) {
        AnimationFrame frame;
        frame.rectangle = IntRect(i * width, 0, width, height);
        frame.offset = Vector2(-width / 2.0f, static_cast<float>(-height));
        frame.bounds = Rect(frame.offset.x, frame.offset.y, static_cast<float>(width), static_cast<float>(height));
        clip->frames.Add(frame);
    }
    return clip;
}

class TestCreature : public Creature {
public:
    explicit TestCreature(int kind = EntityFarmAnimal) : Creature(kind, WString(u"Dolly"), true) {}

    AnimationSequence* GetBodyAnimation() override { return body; }
    AnimationSequence* GetLightAnimation() override { return light; }
    void OnAnimationFrame(int frame) override { events.push_back(frame); }
    void OnActionFinished(const CreatureAction& action) override
    {
        finished.push_back(action.stepCode);
        Creature::OnActionFinished(action);
    }
    void RemoveStatus(int32_t kind, bool byTime, bool silent) override
    {
        removals.push_back({kind, byTime, silent});
        for (int i = 0; i < statuses.GetCount(); ++i) {
            if (statuses[i].kind == kind) {
                statuses.RemoveAt(i);
                return;
            }
        }
    }
    bool LeavesFootprints() override { return footprints; }
    // Easing back to a far point after a refused drop, set by hand.
    void SetReturning(bool on)
    {
        returning = on;
        origin = Vector2(5000, 5000);
    }
    const Vector2& ReturnPoint() const { return origin; }

    struct Removal {
        int32_t kind;
        bool byTime;
        bool silent;
    };
    AnimationSequence* body = nullptr;
    AnimationSequence* light = nullptr;
    bool footprints = false;
    std::vector<int> events;
    std::vector<int32_t> finished;
    std::vector<Removal> removals;
};

// A step of the code, otherwise blank; a move step walks to (x, y).
inline CreatureAction Step(int32_t code, float duration = -1.0f)
{
    return CreatureAction(0, nullptr, false, code, duration, 0, false, 0, 0);
}
inline CreatureAction Move(float x, float y, int32_t code = 4)
{
    return CreatureAction(0, nullptr, false, code, -1.0f, 0, true, x, y);
}

// A level on the test application, with the creatures the test makes on it.
class CreatureLevelTest : public ::testing::Test {
protected:
    ~CreatureLevelTest() override
    {
        for (auto& creature : creatures)
            if (creature->level)
                creature->Unregister();
    }
    // A creature of the level at the point, registered but not its child: the test owns it.
    TestCreature& Make(const Vector2& at = Vector2(500, 400))
    {
        creatures.push_back(std::make_unique<TestCreature>());
        TestCreature& creature = *creatures.back();
        creature.level = &level;
        creature.Register();
        creature.SetMapPosition(at);
        return creature;
    }
    // A screen point at the grid point (x, y).
    Vector2 At(float x, float y) { return level.GridToScreen(x, y); }

    gametest::GameTestApp app;
    gridtest::GridLevel level;
    std::vector<std::unique_ptr<TestCreature>> creatures;
};

} // namespace creaturetest

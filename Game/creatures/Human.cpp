#include "Game/creatures/Human.h"

#include "Game/level/LevelScreen.h"

namespace {

constexpr int HumanKind = 1;

} // namespace

Human::Human(const WString& name, int gender, Building* home)
    : Creature(HumanKind, name, true), gender(gender), home(home)
{
}

void Human::Register()
{
    Creature::Register();
    if (level) {
        level->humans.Add(this);
        level->AddEventListener(this);
    }
}

void Human::Unregister()
{
    Creature::Unregister();
    if (level) {
        level->humans.Remove(this);
        level->RemoveEventListener(this);
    }
}

void Human::PlanTask(int32_t /*kind*/, Building* /*target*/)
{
    // The task planner comes with the human's jobs and needs; until then a human stays on its
    // bottom step.
}

#include "Game/creatures/Npc.h"

#include "Game/level/LevelScreen.h"

namespace {

constexpr int NpcKind = EntityNpc;

}  // namespace

Npc::Npc(int npcClass) : Creature(NpcKind, WString(), false), npcClass(npcClass) {}

void Npc::Register()
{
    Creature::Register();
    if (level)
        level->npcs.Add(this);
}

void Npc::Unregister()
{
    Creature::Unregister();
    if (level)
        level->npcs.Remove(this);
}

// The script and its waits come with the script interpreter; until then an NPC waits for
// nothing, makes nobody and links no goal.
int Npc::GetPendingWait() const
{
    return NoWait;
}

Human* Npc::SpawnHuman()
{
    return nullptr;
}

bool Npc::LinksGoal(const String& /*goalId*/) const
{
    return false;
}

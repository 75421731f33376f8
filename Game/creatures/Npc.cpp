#include "Game/creatures/Npc.h"

#include "Game/app/ResourceCatalog.h"
#include "Game/level/LevelScreen.h"

namespace {

constexpr int NpcKind = EntityNpc;
constexpr int AnimationlessClass = 14;

const char16_t* const ClassWords[Npc::ClassCount] = {
    u"farmer",      u"woman",      u"oldmanLantern", u"oldManSpear",  u"shamanStone",
    u"anchoret",    u"shamanMask", u"bullSpear",     u"headFamily1",  u"headFamily2",
    u"greedyLeader", u"businessman", u"believer",    u"ninja",        u"enemy",
};

}  // namespace

Npc::Npc(int npcClass) : Creature(NpcKind, WString(), false), npcClass(npcClass)
{
    if (IsCatalogMemoryEfficient() && npcClass != AnimationlessClass)
        LoadNpcAnimation(npcClass);
}

int Npc::ParseClassWord(const WString& word)
{
    for (int index = 0; index < ClassCount; ++index) {
        if (word.CompareNoCase(ClassWords[index]) == 0)
            return index;
    }
    return -1;
}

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

#pragma once
// A scripted character of the level: it talks, waits and acts through its script.

#include "Engine/foundation/String.h"
#include "Game/creatures/Creature.h"

class Human;

class Npc : public Creature {
public:
    // The wait codes a script can be held in.
    static constexpr int NoWait = -1;
    static constexpr int WaitHouse = 70;

    explicit Npc(int npcClass);

    // Joins the level's NPCs; leaving takes it out.
    void Register() override;
    void Unregister() override;

    // The code of the script's pending wait, NoWait when it waits for nothing.
    int GetPendingWait() const;
    // A new human at the NPC that ends the wait; null when none is made.
    Human* SpawnHuman();
    // Whether a step of the script links the NPC to the goal of that id, ignoring case.
    bool LinksGoal(const String& goalId) const;

    int npcClass = 0;
};

#pragma once
// A scripted character of the level: it talks, waits and acts through its script.

#include "Engine/foundation/String.h"
#include "Engine/foundation/WString.h"
#include "Game/creatures/Creature.h"

class Human;

class Npc : public Creature {
public:
    // The wait codes a script can be held in.
    static constexpr int NoWait = -1;
    static constexpr int WaitHouse = 70;

    static constexpr int ClassCount = 15;

    // With memory-efficient loading the class's animation is fetched first.
    explicit Npc(int npcClass);

    // The class of a map's class word, ignoring case; -1 for a word not in the table.
    static int ParseClassWord(const WString& word);

    // Joins the level's NPCs; leaving takes it out.
    void Register() override;
    void Unregister() override;
    // Its clips come with its own behaviour; until then it draws nothing.
    AnimationSequence* GetBodyAnimation() override { return nullptr; }

    // The code of the script's pending wait, NoWait when it waits for nothing.
    int GetPendingWait() const;
    // A new human at the NPC that ends the wait; null when none is made.
    Human* SpawnHuman();
    // Whether a step of the script links the NPC to the goal of that id, ignoring case.
    bool LinksGoal(const String& goalId) const;

    // Takes the script's text; the commands are compiled from it with the script interpreter.
    void LoadScript(const WString& text) { scriptText = text; }

    // The class word as the map wrote it; also the NPC's name in the dialog panel.
    String classWord;
    int npcClass = 0;
    WString scriptText;
};

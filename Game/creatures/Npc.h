#pragma once
// A scripted character of the level: it talks, waits and acts through its script.

#include "Engine/foundation/String.h"
#include "Engine/foundation/WString.h"
#include "Game/creatures/Creature.h"

class Human;
class Label;

class Npc : public Creature {
public:
    // Step codes of the script's commands. The waits end only by their condition.
    static constexpr int NoWait = -1;
    static constexpr int CodeWait = 0;
    static constexpr int CodeActivateGoal = 56;
    static constexpr int CodeWanderWalking = 57;
    static constexpr int CodeWanderRunning = 58;
    static constexpr int CodePanic = 59;
    static constexpr int CodePatrol = 60;
    static constexpr int CodePopup = 61;
    static constexpr int CodeRunTo = 62;
    static constexpr int CodeKickAwayHumans = 63;
    static constexpr int CodeHide = 64;
    static constexpr int CodeSetDirection = 65;
    static constexpr int CodeSetPosition = 66;
    static constexpr int CodeShow = 67;
    static constexpr int CodeSpawn = 68;
    static constexpr int WaitClick = 69;
    static constexpr int WaitHouse = 70;
    static constexpr int WaitGoal = 71;
    static constexpr int WaitTrigger = 72;
    static constexpr int CodeWalkTo = 73;
    static constexpr int CodeShowDialogRight = 74;
    static constexpr int CodeShowDialogLeft = 75;
    static constexpr int CodeHideDialog = 76;
    static constexpr int CodeAddDialogText = 77;
    static constexpr int WaitDialog = 78;
    static constexpr int CodeShowHiddenObject = 79;
    static constexpr int CodeHideHiddenObject = 80;
    static constexpr int CodePauseGame = 81;
    static constexpr int CodeResumeGame = 82;
    static constexpr int CodeFixedConstructArea = 83;
    static constexpr int CodeShowHint = 84;
    static constexpr int CodeAllowUserActions = 85;
    static constexpr int CodeLevelCommand = 86;
    static constexpr int CodeSetLevelVar = 87;
    static constexpr int CodeSetEntityVar = 88;
    static constexpr int CodeShowArrow = 89;
    static constexpr int CodeHideArrow = 90;
    static constexpr int CodeShowHighlightRing = 91;
    static constexpr int CodeHideHighlightRing = 92;
    static constexpr int CodeActivateItem = 93;
    static constexpr int CodeDeactivateItem = 94;
    static constexpr int CodeIgnoreTalkIdle = 95;
    static constexpr int CodeDropItems = 96;
    static constexpr int CodeSetFlag = 97;
    static constexpr int CodeUnsetFlag = 98;
    static constexpr int WaitFlag = 99;
    static constexpr int CodeLinkToGoal = 100;
    static constexpr int CodeSetDecorVisible = 101;
    static constexpr int CodeSetInteractiveEntities = 102;
    static constexpr int CodeCreateSphinx = 103;
    static constexpr int CodeCreateBuilding = 104;
    static constexpr int CodeGrowWheat = 105;
    static constexpr int CodePanicAllEnemy = 106;
    static constexpr int CodeSetSquaresVar = 107;

    static constexpr int ClassCount = 15;

    // Popup kinds shown above the head.
    static constexpr int PopupNone = 0;
    static constexpr int PopupWantsTalk = 1;
    static constexpr int PopupTalking = 8;
    static constexpr int PopupBubble = 9;

    // With memory-efficient loading the class's animation is fetched first.
    explicit Npc(int npcClass);
    ~Npc() override;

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

    // A new kind closes the popup shown first; a bubble takes the localized text of the key and
    // red (clamped to 0..1) picks its red images.
    void ShowPopup(int kind, const String& textKey, int red);
    // The bubble's size from the width of its one-line text: 0 small, 1 medium, 2 large.
    void FitBubble(const WString& text);

    // Compiles the script into the action stack, which it empties first: the first command
    // ends on top. Unknown command words are logged, lines with too few words are lost.
    void LoadScript(const WString& text);
    // setdir keeps its angle in the step's four value bytes.
    static void SetStepAngle(CreatureAction& step, float degrees);
    static float GetStepAngle(const CreatureAction& step);

    // The class word as the map wrote it; also the NPC's name in the dialog panel.
    String classWord;
    int npcClass = 0;

    int32_t popupKind = PopupNone;
    // Still closing after the kind changed; 0 none.
    int32_t previousPopupKind = PopupNone;
    // The speech bubble's text, made at the first bubble and kept; owned.
    Label* bubble = nullptr;
    int32_t bubbleRed = 0;
    int32_t bubbleSize = 0;
    bool popupBlinking = false;
    bool popupBlinkOn = false;
    float popupBlinkTimer = 0;
    // 0 closed, rising to 1.2 when open.
    float popupPhase = 0;
};

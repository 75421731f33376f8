#pragma once
// The portrait dialog panel: story and tutorial lines of the scripted characters, one after
// another, each ending by a click or by what it waits for (a level event, a trigger, a tutorial
// step) while the player plays on; and short hints with a portrait. A level owns one and the
// global map another, made without a level. Its queue travels in the level dump.

#include "Engine/foundation/Array.h"
#include "Engine/foundation/Color.h"
#include "Engine/foundation/String.h"
#include "Engine/foundation/WString.h"
#include "Engine/runtime/gui/Widget.h"
#include "Game/level/LevelEventListener.h"

#include <deque>
#include <list>

class Bitmap;
class GameStateDump;
class Label;
class LevelScreen;
class Npc;
class Trigger;

// One laid-out piece of the current text, relative to the text origin.
struct DialogLine {
    float x = 0;
    float y = 0;
    Color32 colour;
    WString text;
};

// A talk step: the mouth frame (-1 none) and how long it stays (negative: for good).
struct IntFloatPair {
    int first = 0;
    float second = 0;
};

struct DialogQueueEntry {
    String character;
    WString text;  // localized
    String eventKey;  // empty for a line that ends by click
    bool waitingDots = false;
};

enum DialogWaitKind {
    DialogWaitClick = 0,
    DialogWaitToolActivated = 1,
    DialogWaitPlaced = 2,
    DialogWaitConstructed = 3,
    DialogWaitSelected = 4,
    DialogWaitGoalCompleted = 5,
    DialogWaitTriggerFired = 6,
    DialogWaitTutorialHO = 7,
    DialogWaitTutorialGM = 8,
};

struct DialogCharacter {
    static constexpr int ImageCount = 12;
    static constexpr int ClosedEyesImage = 5;
    static constexpr int FirstTalkImage = 6;

    // Also the folder under "Images/Characters/".
    String name;
    // 0 portrait (never null); 1..4 the moods; 5 closed eyes; 6..11 talk frames 1..6.
    Bitmap* images[ImageCount] = {};
    int talkFrame = -1;
    int emotion = -1;
    int y = 650;  // bottom edge on the screen
    bool side = false;  // true: right
    int talkCount = 0;
    float blinkTimer = 0;  // eyes closed at or below 0
    bool active = false;
    float alpha = 0;
};

class CharacterDialogPanel : public Widget, public LevelEventListener {
    ZV_DECLARE_CLASS(CharacterDialogPanel)

public:
    using CharacterList = std::list<DialogCharacter>;

    // The text box the lines are laid out in.
    static constexpr float TextWidth = 330;
    static constexpr float TextHeight = 115;

    // Without a level (the global map) nothing listens to level events and no NPC is linked.
    explicit CharacterDialogPanel(LevelScreen* level);
    ~CharacterDialogPanel() override;

    void OnUpdate(float dt) override;
    void OnDraw(Canvas& canvas) override;
    void OnAttached() override;
    void OnDetached() override;
    void OnMouseDown(float x, float y, int button) override;
    // Ends a line that waits for this tutorial step (the exact key); false when none does.
    virtual bool OnTutorialEvent(const String& key);

    void OnConstructionEvent(int32_t code, Building* building) override;
    void OnGoalEvent(int32_t code, Goal* goal) override;

    // Names ignore case unless said otherwise. A y of 0 stacks the portrait at the default
    // height; side 1 is the right.
    void ShowCharacter(const String& name, int y, int side);
    // Dismisses the character; its line, when it is the speaker's, ends.
    void CancelCharacter(const String& name);
    // Dismisses everyone and ends the line; queued lines wait for their character to be shown.
    void CancelAll();
    void AddLine(const String& character, const WString& text);
    void AddWaitingLine(const String& character, const WString& text, const String& eventKey, bool waitingDots);
    // Replaces a hint that has not come up yet.
    void ShowHint(const String& character, const WString& text);
    // From the start of a line until the queue has run empty.
    bool IsBusy() const { return !speaker.IsEmpty(); }
    bool IsSpeaking(const String& name) const;
    bool IsCharacterShown(const String& name) const;
    CharacterList::iterator FindCharacter(const String& name);
    // Ends the current line.
    void FinishWaiting();

    // Lines and shown characters; an idle panel, or one saved under a hidden-object scene, is
    // one int32 0.
    void SaveToDump(GameStateDump& dump) const;
    // A damaged record throws the dump's read error.
    void LoadFromDump(GameStateDump& dump);

    // Strips the mood prefix from the text, fills the talk steps and answers the mood (-1 none).
    int BuildTalkScript(WString& text, int talkCount);
    // Removes the highlight signs from the text and lays it out in the box.
    void SetText(WString& text, float width, float height);
    static DialogWaitKind ClassifyWaitKey(const String& eventKey, String& rest);

    // The level's NPC whose class word is the name (the last of the list); null without one.
    Npc* FindNpc(const String& name) const;

    LevelScreen* level;
    String speaker;
    CharacterList characters;  // the most recently loaded first
    std::deque<DialogQueueEntry> queue;
    Array<DialogLine> lines;
    // The line being shown as it was queued.
    DialogQueueEntry currentLine;
    float releaseTimer = 0.3f;
    bool lineShown = false;
    float textAlpha = 0;
    DialogWaitKind waitKind = DialogWaitClick;
    String waitKey;
    Trigger* trigger = nullptr;
    String pendingHintCharacter;
    WString pendingHintText;
    WString clickText;
    Bitmap* hintImage = nullptr;
    Label* hintLabel;
    bool hintShown = false;
    float hintAlpha = 0;
    float hintTimer = 0;
    float textSpeed;
    float portraitSpeed;
    std::deque<IntFloatPair> talkSteps;
    float clock = 0;

protected:
    CharacterList::iterator LoadCharacter(const String& name);
    void NextLine();
    void ClearCharacters() { characters.clear(); }
    // The speaker's record, or the end of the list.
    CharacterList::iterator FindSpeaker() { return FindCharacter(speaker); }
    // The portrait file in the folder, or the Unknown picture when there is none.
    static String PortraitPath(const String& name, const String& folder);
    // The speaker's NPC stops showing that it talks, and its mouth and mood go.
    void ReleaseSpeaker();
    // Whether an active portrait was already fully shown.
    bool UpdatePortraits(float dt, float speed);
    void UpdateText(float dt, float speed, bool anyFull);
    void UpdateHint(float dt, float speed);
    void UpdateTalk(float dt);
    bool IsFastDialogs() const;
    // The clock that makes the click text pulse and the dots swell.
    float PulseClock() const;

    void DrawPortrait(Canvas& canvas, const DialogCharacter& character) const;
    void DrawCloud(Canvas& canvas, const DialogCharacter& speaking) const;
    void DrawClickText(Canvas& canvas, float tx, float ty, Color32 colour) const;
    void DrawWaitingDots(Canvas& canvas, float tx, float ty, uint8_t alpha) const;
    // Splits the laid-out segments at the highlight positions.
    void ApplyHighlights(const Array<int>& positions);
};

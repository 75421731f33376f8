/*
 * Runs character conversations: portraits fade in, queued lines appear one after another, and a
 * line ends by a click or by an awaited game event. OnUpdate raises the portraits first and then
 * the text, and NextLine takes the next entry once the old text has faded out. FinishWaiting is
 * the common end of a line, reached from clicks, level events, a fired trigger or a cancelled
 * speaker. A character must be active when its line comes up, or the line is dropped. Hints run
 * beside this with their own label, alpha and timer. An unfinished conversation goes into the game
 * state dump and is queued again on loading.
 */
#include "Game/ui/hud/CharacterDialogPanel.h"

#include "Engine/foundation/Exception.h"
#include "Engine/foundation/FormatString.h"
#include "Engine/foundation/GameStateDump.h"
#include "Engine/foundation/LocalizedText.h"
#include "Engine/foundation/Log.h"
#include "Engine/foundation/MathUtils.h"
#include "Engine/foundation/OsServices.h"
#include "Engine/foundation/StringUtils.h"
#include "Engine/runtime/gui/Label.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/app/Balance.h"
#include "Game/app/DataPaths.h"
#include "Game/app/MyGameApp.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/buildings/Building.h"
#include "Game/buildings/BuildingTypes.h"
#include "Game/creatures/Npc.h"
#include "Game/goals/Goal.h"
#include "Game/level/LevelScreen.h"
#include "Game/level/Trigger.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

ZV_IMPLEMENT_CLASS(CharacterDialogPanel, Widget)

namespace {

constexpr const char* CharactersGroup = "CHARACTERS";
constexpr const char* UnknownPortrait = "Images/Characters/Unknown.png";
constexpr float ReleaseTime = 0.3f;
// At 20 per second a full fade takes 0.05 s, against 0.2 s for text and 0.5 s for portraits at the
// default speeds.
constexpr float FastSpeed = 20;
constexpr float HintTime = 5;
constexpr float BlinkTime = 0.3f;
// A line accepts a click only from this alpha on, so a click while it is still fading in does not
// end it.
constexpr float ShownAlpha = 0.99f;
constexpr float DefaultTextSpeed = 5;
constexpr float DefaultPortraitSpeed = 2;

// A line record holds three texts of at least their length field and a byte; a character at
// least its active byte.
constexpr int MinLineRecordBytes = 2 + 2 + 2 + 1;
constexpr int MinCharacterRecordBytes = 1;

// The order is fixed by its users: BuildTalkScript returns an index into this table, and
// LoadCharacter stores entry i in images[1 + i], after the portrait in slot 0. Mood 2 is therefore
// Smile.png, held in images[3].
const char* const MoodImages[] = {"Sad.png", "Happy.png", "Smile.png", "Wonder.png", "ClosedEyes.png"};

struct WaitPrefix {
    const char* prefix;
    DialogWaitKind kind;
};

// What follows the prefix becomes the wait key: "Event.Placed.Any" gives DialogWaitPlaced and
// "Any". No prefix begins another one, so the order of the entries does not matter.
const WaitPrefix WaitPrefixes[] = {
    {"Trigger.", DialogWaitTriggerFired},
    {"Event.ToolActivated.", DialogWaitToolActivated},
    {"Event.Placed.", DialogWaitPlaced},
    {"Event.Constructed.", DialogWaitConstructed},
    {"Event.Selected.", DialogWaitSelected},
    {"Event.GoalCompleted.", DialogWaitGoalCompleted},
    {"Event.TutorialHO.", DialogWaitTutorialHO},
    {"Event.TutorialGM.", DialogWaitTutorialGM},
};

// The construction event that ends each building wait.
int32_t ConstructionCodeOf(DialogWaitKind kind)
{
    switch (kind) {
    case DialogWaitToolActivated:
        return 0;
    case DialogWaitPlaced:
        return 1;
    case DialogWaitConstructed:
        return 3;
    case DialogWaitSelected:
        return 12;
    default:
        // Waits that no building can end give -1, which works as long as no construction event
        // carries that code.
        return -1;
    }
}

// A fade speed that could never bring the text or a portrait up would leave the full-screen
// panel swallowing every click for good.
float UsableSpeed(float value, float fallback, const char* key)
{
    // Zero, negative, infinite and NaN values all fall through to the default.
    if (std::isfinite(value) && value > 0)
        return value;
    Log("warning: balance value %s must be a positive number; the default %g is used.\n", key,
        static_cast<double>(fallback));
    return fallback;
}

ResourceManager* Resources()
{
    return MyGameApp::Instance ? MyGameApp::Instance->GetResourceManager() : nullptr;
}

void Play(Sound* sound)
{
    if (MyGameApp::Instance)
        MyGameApp::Instance->PlaySound(sound);
}

} // namespace

// The level may be null; the panel then runs on its own clock, without NPCs, triggers or level
// events. The label is created here but joins the panel only in OnAttached.
CharacterDialogPanel::CharacterDialogPanel(LevelScreen* level)
    : level(level), hintLabel(new Label()),
      textSpeed(UsableSpeed(Balance::DialogTextAppearSpeed, DefaultTextSpeed, "DialogTextAppearSpeed")),
      portraitSpeed(UsableSpeed(Balance::DialogPortretAppearSpeed, DefaultPortraitSpeed, "DialogPortretAppearSpeed"))
{
    // No line is shown yet, so clicks must pass through to what lies below. NextLine turns this on
    // for a line that ends by click.
    receivesMouse = false;
    focusable = false;
    ignoresInputFilter = true;
}

CharacterDialogPanel::~CharacterDialogPanel()
{
    // The label leaves the child list before it is deleted, so the container keeps no pointer to a
    // deleted widget.
    if (hintLabel->GetParent())
        RemoveChild(hintLabel);
    delete hintLabel;
}

// ---------------------------------------------------------------------------------------------
// Characters

void CharacterDialogPanel::ShowCharacter(const String& name, int y, int side)
{
    // Cancelling only clears the active flag, so showing a character again finds the same record
    // with its pictures already loaded.
    auto found = FindCharacter(name);
    if (found == characters.end())
        found = LoadCharacter(name);
    if (found == characters.end())
        return;
    found->side = side != 0;
    found->active = true;
    // A given y is used as it stands and skips the stacking below; zero asks for the default
    // place.
    if (y != 0) {
        found->y = y;
        return;
    }
    found->y = Balance::DialogPortretBottomY;
    // Hero and Rainbow keep the bottom place; of two others on one side the later loaded moves up.
    for (DialogCharacter& a : characters) {
        if (!a.active || a.name.CompareNoCase("Hero") == 0 || a.name.CompareNoCase("Rainbow") == 0)
            continue;
        // This loop takes in Hero and Rainbow too, so another character at their height on their
        // side moves up. New records go to the front of the list: with A loaded first and B
        // second, both at the bottom, B is reached first and moves up, and A then finds nobody at
        // its height and stays.
        for (const DialogCharacter& b : characters) {
            if (b.active && !b.name.Equals(a.name) && a.side == b.side && a.y == b.y)
                a.y = Balance::DialogPortretUpperY;
        }
    }
}

// The record stays in the list while UpdatePortraits fades it out. Lines still queued for the
// character are dropped by NextLine, unless it is shown again before they come up.
void CharacterDialogPanel::CancelCharacter(const String& name)
{
    auto found = FindCharacter(name);
    if (found == characters.end())
        return;
    found->active = false;
    // Only the speaker's own leaving ends the line on screen; another character can go without
    // cutting it short.
    if (IsSpeaking(name))
        FinishWaiting();
}

void CharacterDialogPanel::CancelAll()
{
    // The queue is not emptied here: with nobody active, NextLine discards the remaining lines as
    // it meets them.
    for (DialogCharacter& character : characters)
        character.active = false;
    FinishWaiting();
    // The speaker's NPC stops showing that it talks, as when its line gives way to the next.
    ReleaseSpeaker();
    // ReleaseSpeaker needs this name to find the NPC, so it is cleared only afterwards.
    speaker.Clear();
}

bool CharacterDialogPanel::IsSpeaking(const String& name) const
{
    return !speaker.IsEmpty() && speaker.CompareNoCase(name) == 0;
}

bool CharacterDialogPanel::IsCharacterShown(const String& name) const
{
    for (const DialogCharacter& character : characters) {
        if (character.name.CompareNoCase(name) == 0)
            return character.active;
    }
    return false;
}

CharacterDialogPanel::CharacterList::iterator CharacterDialogPanel::FindCharacter(const String& name)
{
    for (auto it = characters.begin(); it != characters.end(); ++it) {
        if (it->name.CompareNoCase(name) == 0)
            return it;
    }
    return characters.end();
}

Npc* CharacterDialogPanel::FindNpc(const String& name) const
{
    // When several NPCs share the class word, the last one in the level's list is taken.
    Npc* found = nullptr;
    if (!level || name.IsEmpty())
        return nullptr;
    for (LevelEntity* entity : level->npcs) {
        auto* npc = static_cast<Npc*>(entity);
        if (npc->classWord.CompareNoCase(name) == 0)
            found = npc;
    }
    return found;
}

String CharacterDialogPanel::PortraitPath(const String& name, const String& folder)
{
    const String portrait = folder + "Portrait.png";
    ResourceManager* resources = Resources();
    // The file test needs the base path in front, while the returned path stays relative for the
    // resource manager.
    const String root = resources ? resources->GetBasePath() : String("./");
    if (FileExists(root + portrait))
        return portrait;
    Log("No image found for character '%s'\n", EscapeControlCharacters(name).CStr());
    return UnknownPortrait;
}

CharacterDialogPanel::CharacterList::iterator CharacterDialogPanel::LoadCharacter(const String& name)
{
    if (name.IsEmpty())
        return characters.end();
    const String folder = FormatString("Images/Characters/%s/", name.CStr());
    // A name that cannot be a folder gets the Unknown picture without looking for files.
    const bool usable = IsSafeDataName(name, "character name");
    // The place at the front matters: the stacking in ShowCharacter and the restore order in
    // LoadFromDump both rely on the newest record coming first.
    characters.emplace_front();
    DialogCharacter& character = characters.front();
    if (ResourceManager* resources = Resources()) {
        const String portrait = usable ? PortraitPath(name, folder) : String(UnknownPortrait);
        character.images[0] = resources->GetBitmapInGroup(portrait, CharactersGroup, false);
        for (int i = 0; usable && i < 5; ++i)
            character.images[1 + i] = resources->GetBitmapInGroup(folder + MoodImages[i], CharactersGroup, true);
        // Talk pictures should be numbered from 1 without gaps, since talkCount ends as the
        // highest number that loaded, 6 at most.
        for (int n = 1; usable && n <= 6; ++n) {
            Bitmap* frame = resources->GetBitmapInGroup(folder + FormatString("Talk%i.png", n), CharactersGroup, true);
            character.images[DialogCharacter::FirstTalkImage - 1 + n] = frame;
            if (frame)
                character.talkCount = n;
        }
    }
    character.name = name;
    // A random first wait keeps several characters from blinking in step.
    character.blinkTimer = RandomFloat(0.5f, 5.0f);
    return characters.begin();
}

// ---------------------------------------------------------------------------------------------
// Lines

void CharacterDialogPanel::AddLine(const String& character, const WString& text)
{
    // The empty event key makes ClassifyWaitKey choose DialogWaitClick, so a plain line ends by
    // click.
    AddWaitingLine(character, text, String(), false);
}

void CharacterDialogPanel::AddWaitingLine(const String& character, const WString& text, const String& eventKey,
                                          bool waitingDots)
{
    DialogQueueEntry entry;
    entry.character = character;
    entry.text = text;
    entry.eventKey = eventKey;
    entry.waitingDots = waitingDots;
    queue.push_back(std::move(entry));
}

void CharacterDialogPanel::ShowHint(const String& character, const WString& text)
{
    // There is one slot for a pending hint: a second call before the first is taken up replaces
    // it. A hint already on display runs its full time first.
    pendingHintCharacter = character;
    pendingHintText = text;
}

DialogWaitKind CharacterDialogPanel::ClassifyWaitKey(const String& eventKey, String& rest)
{
    rest.Clear();
    if (eventKey.IsEmpty())
        return DialogWaitClick;
    for (const WaitPrefix& entry : WaitPrefixes) {
        const int length = static_cast<int>(std::char_traits<char>::length(entry.prefix));
        if (eventKey.GetLength() >= length && eventKey.CompareNoCase(entry.prefix, length) == 0) {
            rest = eventKey.Mid(length);
            return entry.kind;
        }
    }
    // A key with no known prefix also ends by click, so it cannot hold the conversation up.
    return DialogWaitClick;
}

void CharacterDialogPanel::ReleaseSpeaker()
{
    auto speaking = FindSpeaker();
    if (speaker.IsEmpty() || speaking == characters.end())
        return;
    if (Npc* npc = FindNpc(speaker))
        npc->ShowPopup(Npc::PopupNone, String(), 0);
    speaking->talkFrame = -1;
    speaking->emotion = -1;
}

// UpdateText calls this when the text alpha falls below zero. With no line shown that happens at
// every update in which time passes, which is how a newly queued line gets noticed.
void CharacterDialogPanel::NextLine()
{
    ReleaseSpeaker();
    for (;;) {
        if (queue.empty()) {
            // The emptied current line tells others that nothing is being said: the map's
            // EndConversationWhenSpoken looks for an empty text, and SaveToDump for an empty
            // character.
            speaker.Clear();
            currentLine.character.Clear();
            currentLine.text = WString();
            currentLine.eventKey.Clear();
            currentLine.waitingDots = false;
            waitKey.Clear();
            waitKind = DialogWaitClick;
            return;
        }
        currentLine = queue.front();
        auto character = FindCharacter(currentLine.character);
        if (character != characters.end() && character->active)
            break;
        // The speaker is unknown or inactive, so the line is skipped. ShowCharacter must therefore
        // be called before the line is reached.
        queue.pop_front();
    }
    auto character = FindCharacter(currentLine.character);
    // BuildTalkScript cuts the mood mark from this copy. The current line keeps its full text, so
    // a saved line still carries its mood when it is restored.
    WString text = currentLine.text;
    character->emotion = BuildTalkScript(text, character->talkCount);
    SetText(text, TextWidth, TextHeight);
    lineShown = true;
    Play(SndSpeechAppear);
    if (Npc* npc = FindNpc(currentLine.character))
        npc->ShowPopup(Npc::PopupTalking, String(), 0);
    speaker = currentLine.character;
    waitKind = ClassifyWaitKey(currentLine.eventKey, waitKey);
    if (level && waitKind == DialogWaitTriggerFired) {
        trigger = level->CreateTriggerFromSpec(waitKey);
        // Without a trigger nothing could end this wait, so the line falls back to ending by
        // click.
        if (!trigger) {
            waitKind = DialogWaitClick;
            waitKey.Clear();
        }
    }
    // A line that ends by click catches every click; a waiting line lets them through.
    receivesMouse = waitKind == DialogWaitClick;
    if (level)
        level->CancelDrag();
    // The current line holds its own copy by now. Leaving the entry queued would play it twice and
    // write it twice to the dump.
    queue.pop_front();
}

void CharacterDialogPanel::FinishWaiting()
{
    // The text does not vanish at once: UpdateText fades it out and then calls NextLine.
    lineShown = false;
    if (waitKind == DialogWaitClick)
        return;
    // With the kind reset and the key cleared, a later event of the same sort no longer matches
    // this line.
    waitKind = DialogWaitClick;
    waitKey.Clear();
    // The trigger is taken back however the wait ended, by firing or by the speaker being
    // cancelled.
    if (trigger && level) {
        level->RemoveTrigger(trigger);
        trigger = nullptr;
    }
}

// Fills the steps that UpdateTalk plays, each a picture number and its seconds, where picture -1
// means no talk picture. Returns the mood, or -1 for none. For ":) Hi there" the mood is 2 and the
// text becomes "Hi there". The steps are the 0.3 s lead-in, the emotion pause, and at the space a
// pause followed by the frames for "Hi": with a letter share of 0.4, ceil(2 * 0.4) = 1 frame.
int CharacterDialogPanel::BuildTalkScript(WString& text, int talkCount)
{
    talkSteps.clear();
    talkSteps.push_back({-1, 0.3f});
    text = TrimWString(text);
    if (text.GetLength() < 2)
        return -1;
    int mood = -1;
    if (text[0] == u':') {
        switch (text[1]) {
        case u')':
            mood = 2;
            break;
        case u'(':
            mood = 0;
            break;
        case u'D':
            mood = 1;
            break;
        case u'0':
        case u'O':
            mood = 3;
            break;
        // A colon before another character is ordinary text and stays in the line.
        default:
            break;
        }
    }
    if (mood >= 0) {
        text = TrimWString(WString(text.Std().substr(2)));
        talkSteps.push_back({-1, Balance::PortretEmotionDuration});
    }
    int letters = 0;
    for (char16_t c : text.Std()) {
        if (c != u' ') {
            // Without talk pictures the count stays zero, so no frames are made and RandomInt is
            // not called with zero.
            if (talkCount > 0)
                ++letters;
            continue;
        }
        talkSteps.push_back({-1, Balance::PortretSpaceDuration});
        const int frames = static_cast<int>(std::ceil(static_cast<float>(letters) * Balance::PortretLettersPercent));
        for (int i = 0; i < frames; ++i)
            talkSteps.push_back({DialogCharacter::FirstTalkImage - 1 + RandomInt(talkCount), Balance::PortretLetterDuration});
        letters = 0;
    }
    // The negative time marks the end: UpdateTalk stops at this step, with the talk picture
    // already set to none.
    talkSteps.push_back({-1, -1.0f});
    return mood;
}

// ---------------------------------------------------------------------------------------------
// Events

void CharacterDialogPanel::OnMouseDown(float /*x*/, float /*y*/, int /*button*/)
{
    if (!lineShown || textAlpha < ShownAlpha || waitKind != DialogWaitClick)
        return;
    FinishWaiting();
    Play(SndClick);
}

void CharacterDialogPanel::OnConstructionEvent(int32_t code, Building* building)
{
    if (!building || ConstructionCodeOf(waitKind) != code)
        return;
    // "Any" accepts every building; otherwise the key may be the building's own name or its type
    // name. An empty name is not compared, so an unnamed building cannot match an empty key
    // through it.
    const bool matches = waitKey.CompareNoCase("Any") == 0 ||
                         (!building->name.IsEmpty() && waitKey.CompareNoCase(building->name) == 0) ||
                         waitKey.CompareNoCase(GetBuildingTypeName(building->type)) == 0;
    if (matches)
        FinishWaiting();
}

void CharacterDialogPanel::OnGoalEvent(int32_t code, Goal* goal)
{
    if (waitKind == DialogWaitGoalCompleted && code == 0 && goal && goal->id.CompareNoCase(waitKey) == 0)
        FinishWaiting();
}

bool CharacterDialogPanel::OnTutorialEvent(const String& key)
{
    // Case matters here, unlike in the building and goal events. The result tells the caller
    // whether the key ended a line.
    if (waitKind != DialogWaitTutorialHO || !key.Equals(waitKey))
        return false;
    FinishWaiting();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Frames

bool CharacterDialogPanel::IsFastDialogs() const
{
    return MyGameApp::Instance && MyGameApp::Instance->debugFlags.fastDialogs;
}

float CharacterDialogPanel::PulseClock() const
{
    return level ? level->levelClock : clock;
}

void CharacterDialogPanel::OnUpdate(float dt)
{
    clock += dt;
    // After the last text has gone, the panel goes on catching the mouse for 0.3 s. A line queued
    // in that time starts the count over.
    if (!lineShown && receivesMouse && speaker.IsEmpty() && queue.empty()) {
        if (releaseTimer <= 0) {
            receivesMouse = false;
            releaseTimer = ReleaseTime;
        } else {
            releaseTimer -= dt;
        }
    } else {
        releaseTimer = ReleaseTime;
    }
    const bool fast = IsFastDialogs();
    // Portraits come before the text, because the text may appear only once an active portrait is
    // full.
    const bool anyFull = UpdatePortraits(dt, fast ? FastSpeed : portraitSpeed);
    UpdateText(dt, fast ? FastSpeed : textSpeed, anyFull);
    UpdateHint(dt, fast ? FastSpeed : textSpeed);
    UpdateTalk(dt);
    for (DialogCharacter& character : characters) {
        if (!character.active)
            continue;
        // The timer runs on below zero for 0.3 s before a new wait of 0.5 to 5 s is drawn.
        character.blinkTimer -= dt;
        if (character.blinkTimer < -BlinkTime)
            character.blinkTimer = RandomFloat(0.5f, 5.0f);
    }
    // A trigger is polled at each update, while the other waits end through the event methods.
    if (waitKind == DialogWaitTriggerFired && trigger && trigger->IsFired())
        FinishWaiting();
    // Fast dialogs end click lines by themselves once they are readable; lines that wait for an
    // event still wait.
    if (fast && lineShown && textAlpha >= ShownAlpha && waitKind == DialogWaitClick)
        FinishWaiting();
    hintLabel->color.a = static_cast<uint8_t>(Clamp(static_cast<int>(hintAlpha * 255.0f), 0, 255));
}

bool CharacterDialogPanel::UpdatePortraits(float dt, float speed)
{
    bool anyActive = false;
    for (const DialogCharacter& character : characters)
        anyActive = anyActive || character.active;
    // With nobody left on screen the portraits wait for the text to go first.
    const bool fadeOk = textAlpha <= 0 || anyActive;
    bool anyFull = false;
    for (DialogCharacter& character : characters) {
        if (character.active) {
            // The alpha is tested before it is raised, so the text starts in the update after a
            // portrait becomes full. Any active portrait counts, not just the speaker's.
            anyFull = anyFull || character.alpha >= 1;
            character.alpha = std::min(1.0f, character.alpha + speed * dt);
        } else if (fadeOk) {
            character.alpha = std::max(0.0f, character.alpha - speed * dt);
        }
    }
    return anyFull;
}

void CharacterDialogPanel::UpdateText(float dt, float speed, bool anyFull)
{
    if (lineShown) {
        if (anyFull)
            textAlpha = std::min(1.0f, textAlpha + speed * dt);
        return;
    }
    textAlpha -= speed * dt;
    if (textAlpha < 0) {
        textAlpha = 0;
        NextLine();
    }
}

void CharacterDialogPanel::UpdateHint(float dt, float speed)
{
    if (hintShown) {
        // The hold time counts only in updates that push the alpha past 1. At the default text
        // speed a hint takes 0.2 s to appear, stays 5 s and fades for 0.2 s.
        hintAlpha += speed * dt;
        if (hintAlpha > 1) {
            hintAlpha = 1;
            hintTimer -= dt;
            if (hintTimer <= 0) {
                hintTimer = 0;
                hintShown = false;
            }
        }
        return;
    }
    hintAlpha -= speed * dt;
    if (hintAlpha >= 0)
        return;
    hintAlpha = 0;
    hintImage = nullptr;
    if (pendingHintText.IsEmpty()) {
        if (hintLabel->visible)
            hintLabel->SetVisible(false);
        return;
    }
    // The hint needs only the character's picture, so the character is loaded if necessary but not
    // activated here.
    auto character = FindCharacter(pendingHintCharacter);
    if (character == characters.end())
        character = LoadCharacter(pendingHintCharacter);
    float portraitWidth = 0;
    if (character != characters.end()) {
        hintImage = character->images[0];
        portraitWidth = hintImage ? static_cast<float>(hintImage->GetWidth()) : 0;
    }
    hintLabel->alignment = AlignCenter;
    hintLabel->SetText(pendingHintText);
    hintLabel->SetSize(300, static_cast<float>(hintLabel->GetTextHeight()));
    // The height is read again now that the width is 300, because the position depends on it.
    const float height = static_cast<float>(hintLabel->GetTextHeight());
    // The bottom edge is held at 240: a text 60 high beside a portrait 120 wide is placed at 130,
    // 180.
    hintLabel->SetPosition(portraitWidth + 10, 240 - height);
    hintShown = true;
    hintTimer = HintTime;
    hintLabel->SetVisible(true);
    pendingHintCharacter.Clear();
    pendingHintText = WString();
}

void CharacterDialogPanel::UpdateTalk(float dt)
{
    if (!lineShown || speaker.IsEmpty() || talkSteps.empty() || (level && level->IsPaused()))
        return;
    IntFloatPair& front = talkSteps.front();
    if (front.second < 0)
        return;
    // At most one step ends per update and the time left over is not carried on, so a long frame
    // slows the talk rather than skipping pictures.
    front.second -= dt;
    if (front.second > 0)
        return;
    talkSteps.pop_front();
    auto speaking = FindSpeaker();
    if (!talkSteps.empty() && speaking != characters.end())
        speaking->talkFrame = talkSteps.front().first;
}

// ---------------------------------------------------------------------------------------------
// Attachment and the dump

void CharacterDialogPanel::OnAttached()
{
    if (const WidgetContainer* parent = GetParent())
        SetSize(parent->rect.width, parent->rect.height);
    // The queue is left alone, so lines added before the panel was attached still play. With the
    // alpha at zero, the first update that passes time picks one up.
    lineShown = false;
    textAlpha = 0;
    waitKind = DialogWaitClick;
    waitKey.Clear();
    hintShown = false;
    hintAlpha = 0;
    hintTimer = 0;
    hintLabel->SetSize(300, 100);
    hintLabel->SetVisible(false);
    hintLabel->color.a = 0;
    hintLabel->SetFont(FontTrebuchetMSBold10);
    if (!hintLabel->GetParent())
        AddChild(hintLabel);
    clickText = LocalizedText::Get("Dialog.ClickToContinue");
    if (level)
        level->AddEventListener(this);
}

void CharacterDialogPanel::OnDetached()
{
    if (level) {
        level->RemoveEventListener(this);
        // A trigger left behind would go on listening for a line that is gone.
        if (trigger)
            level->RemoveTrigger(trigger);
    }
    trigger = nullptr;
    if (hintLabel->GetParent())
        RemoveChild(hintLabel);
    // Characters and queued lines go with the panel; a conversation that must survive has to be
    // saved to the dump before this.
    ClearCharacters();
    queue.clear();
}

void CharacterDialogPanel::SaveToDump(GameStateDump& dump) const
{
    const bool underScene = MyGameApp::Instance && MyGameApp::Instance->hiddenObjectScreen;
    // Between a restore and the first update no line is current yet: an empty one would be
    // dropped when read back, so it is not written and a second save gives the same record.
    const bool current = !currentLine.character.IsEmpty();
    if (underScene || (queue.empty() && !current)) {
        // The zero is the whole record: no character list follows it, and LoadFromDump stops
        // reading at a count below one.
        dump.WriteInt32(0);
        return;
    }
    // The current line has already left the queue, so it is counted and written separately, ahead
    // of the rest: with two more queued the count is 3. When restored, it starts again from its
    // beginning.
    dump.WriteInt32(static_cast<int32_t>(queue.size() + (current ? 1 : 0)));
    auto writeLine = [&dump](const DialogQueueEntry& entry) {
        dump.WriteString(entry.character);
        dump.WriteWString(entry.text);
        dump.WriteString(entry.eventKey);
        dump.WriteUInt8(entry.waitingDots ? 1 : 0);
    };
    if (current)
        writeLine(currentLine);
    for (const DialogQueueEntry& entry : queue)
        writeLine(entry);
    dump.WriteInt32(static_cast<int32_t>(characters.size()));
    for (const DialogCharacter& character : characters) {
        // An inactive character takes up just this byte, which is why the smallest character
        // record is one byte long. The order of the fields must match LoadFromDump.
        dump.WriteUInt8(character.active ? 1 : 0);
        if (!character.active)
            continue;
        dump.WriteString(character.name);
        dump.WriteInt32(static_cast<int32_t>(character.y));
        dump.WriteUInt8(character.side ? 1 : 0);
    }
}

void CharacterDialogPanel::LoadFromDump(GameStateDump& dump)
{
    const int32_t lineCount = dump.ReadCount(MinLineRecordBytes);
    if (lineCount < 1)
        return;
    // The whole record is read before anything changes, so a damaged one leaves the panel as it was.
    std::vector<DialogQueueEntry> read;
    for (int32_t i = 0; i < lineCount; ++i) {
        DialogQueueEntry entry;
        entry.character = dump.ReadString();
        entry.text = dump.ReadWString();
        entry.eventKey = dump.ReadString();
        entry.waitingDots = dump.ReadUInt8() != 0;
        read.push_back(std::move(entry));
    }
    struct Shown {
        String name;
        int32_t y;
        int side;
    };
    std::vector<Shown> shown;
    const int32_t characterCount = dump.ReadCount(MinCharacterRecordBytes);
    for (int32_t i = 0; i < characterCount; ++i) {
        if (dump.ReadUInt8() == 0)
            continue;
        Shown character;
        character.name = dump.ReadString();
        character.y = dump.ReadInt32();
        const uint8_t side = dump.ReadUInt8();
        // A side is 0 or 1; another value means a damaged record, and throwing here still leaves
        // the queue and the characters untouched.
        if (side > 1)
            throw Exception("Error reading game state dump.");
        character.side = side;
        shown.push_back(std::move(character));
    }
    // Restored lines go behind those already queued. Their speakers are shown in this same call,
    // before an update could drop the lines for want of an active speaker.
    for (DialogQueueEntry& entry : read)
        queue.push_back(std::move(entry));
    // Each character loaded comes first, so the last saved is shown first: the list keeps its order.
    for (auto it = shown.rbegin(); it != shown.rend(); ++it)
        ShowCharacter(it->name, it->y, it->side);
}

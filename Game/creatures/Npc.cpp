/*
 * Sets up a scripted character, enters it in the level's NPC list and keeps the popup over its
 * head. The script lies on the action stack, which LinksGoal searches. ShowPopup records the kind
 * shown, the one still closing and the blinking; for a bubble it passes the localized text to
 * FitBubble, which makes the label once and sizes it anew for each text. The destructor frees that
 * label.
 */
#include "Game/creatures/Npc.h"

#include "Engine/foundation/LocalizedText.h"
#include "Engine/foundation/MathUtils.h"
#include "Engine/runtime/gui/Label.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/level/LevelScreen.h"

namespace {

constexpr int NpcKind = EntityNpc;
constexpr int AnimationlessClass = 14;

// The two widths a bubble's text wraps at, for the small and the larger bubble images.
constexpr int SmallBubbleWidth = 97;
constexpr int LargeBubbleWidth = 196;
const Color32 BubbleTextColour{97, 63, 15, 255};

const char16_t* const ClassWords[Npc::ClassCount] = {
    u"farmer",      u"woman",      u"oldmanLantern", u"oldManSpear",  u"shamanStone",
    u"anchoret",    u"shamanMask", u"bullSpear",     u"headFamily1",  u"headFamily2",
    u"greedyLeader", u"businessman", u"believer",    u"ninja",        u"enemy",
};

}  // namespace

Npc::Npc(int npcClass) : Creature(NpcKind, WString(), false), npcClass(npcClass)
{
    // Class 14 is left out, so nothing is loaded for it here.
    if (IsCatalogMemoryEfficient() && npcClass != AnimationlessClass)
        LoadNpcAnimation(npcClass);
}

Npc::~Npc()
{
    delete bubble;
}

int Npc::ParseClassWord(const WString& word)
{
    for (int index = 0; index < ClassCount; ++index) {
        // The position in ClassWords is the class number, so the order of the table must stay:
        // "woman" gives 1.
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

// The script's waits come with the script's execution; until then an NPC holds no wait aside
// and makes nobody.
int Npc::GetPendingWait() const
{
    return NoWait;
}

Human* Npc::SpawnHuman()
{
    return nullptr;
}

bool Npc::LinksGoal(const String& goalId) const
{
    for (const CreatureAction& step : actions) {
        if (step.stepCode == CodeActivateGoal && step.strArgs[0].CompareNoCase(goalId) == 0)
            return true;
    }
    return false;
}

void Npc::ShowPopup(int kind, const String& textKey, int red)
{
    // A kind still closing is not replaced. If 4 gives way to 5 and then to 9 before the closing
    // ends, 4 stays the previous one.
    if (kind != popupKind && previousPopupKind == PopupNone)
        previousPopupKind = popupKind;
    popupKind = kind;
    popupBlinking = false;
    // Help, hurry and alarm blink.
    if (kind >= 4 && kind <= 6) {
        popupBlinking = true;
        popupBlinkOn = true;
        popupBlinkTimer = RandomFloat(1.0f, 2.0f);
    }
    if (kind == PopupBubble) {
        FitBubble(LocalizedText::Get(textKey));
        bubbleRed = Clamp(red, 0, 1);
    }
}

void Npc::FitBubble(const WString& text)
{
    if (!bubble) {
        bubble = new Label();
        bubble->alignment = AlignCenter;
        bubble->SetFont(FontTrebuchetMSBold10);
        bubble->color = BubbleTextColour;
    }
    // Measured on one unwrapped line first.
    bubble->SetSize(100000, 10);
    bubble->SetText(text);
    const int width = bubble->GetTextWidth();
    // A width of 97 is still small, 150 gives size 1 and 197 gives size 2; both larger sizes wrap
    // at 196.
    bubbleSize = width > LargeBubbleWidth ? 2 : (width > SmallBubbleWidth ? 1 : 0);
    const float wrapWidth = static_cast<float>(bubbleSize == 0 ? SmallBubbleWidth : LargeBubbleWidth);
    // The wrap width has to be set first, because the text height read next depends on it.
    bubble->SetSize(wrapWidth, 10);
    bubble->SetSize(wrapWidth, static_cast<float>(bubble->GetTextHeight()));
}

// The map's conversations after a new level is reached: a portrait speaks a line or two through
// the map's dialog panel while the panel's arrows point at what the line talks about, and some
// lift the fog over the place they mention. Also the trophy levels, recomputed at every
// showing, and the expert trophy's award, which waits for the map to be idle.

#include "Game/ui/globalmap/GlobalMapScreen.h"

#include "Engine/foundation/LocalizedText.h"
#include "Engine/foundation/MathUtils.h"
#include "Engine/foundation/TextEncoding.h"
#include "Game/app/Balance.h"
#include "Game/app/LevelsDescription.h"
#include "Game/app/MyGameApp.h"
#include "Game/app/PlayerProfile.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/ui/frontend/AwardPopup.h"
#include "Game/ui/globalmap/GlobalMapHudPanel.h"
#include "Game/ui/hud/CharacterDialogPanel.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr int FlagConversationDone = 3;
constexpr int FlagArrowTimedOut = 4;
constexpr int ExpertTrophy = 11;
constexpr int VillagersTrophy = 5;
constexpr float LargeLiftRadius = 400;
// The bottom edge of a speaking portrait on the screen.
constexpr int SpeakerBottom = 660;

PlayerProfile* Profile()
{
    return MyGameApp::Instance ? MyGameApp::Instance->currentProfile : nullptr;
}

// One step of a conversation: a line, or an arrow at a screen or a map point.
struct ConversationStep {
    enum Kind { Line, ScreenArrow, MapArrow, Blank } kind;
    const char* speaker = nullptr;
    const char* text = nullptr;
    float x = 0;  // screen point, or the offset from the level's pin
    float y = 0;
    int level = -1;  // the pin a map arrow points at
    float angle = 270;
};

ConversationStep Say(const char* speaker, const char* text)
{
    return {ConversationStep::Line, speaker, text};
}

ConversationStep ArrowAt(float x, float y, float angle)
{
    return {ConversationStep::ScreenArrow, nullptr, nullptr, x, y, -1, angle};
}

ConversationStep ArrowToLevel(int level, float dx = 0)
{
    return {ConversationStep::MapArrow, nullptr, nullptr, dx, 0, level};
}

ConversationStep Blank()
{
    return {ConversationStep::Blank};
}

// The steps for n levels won; empty when n brings none.
std::vector<ConversationStep> ConversationFor(int n, bool arrowTimedOut)
{
    switch (n) {
    case 1:
        return {ArrowAt(941, 685, 270), Say("Rainbow", "TutorialGM.Start"), Blank()};
    case 2:
        return {Say("Rainbow", "TutorialGM.Reputation"), ArrowAt(274, 39, 180)};
    case 3:
        if (arrowTimedOut)
            return {};
        return {Say("Hero", "TutorialGM.Shoes1"), ArrowAt(268, 660, 270), Say("Hero", "TutorialGM.Shoes2"), Blank()};
    case 6:
        return {Say("BullSpear", "BullSpearGM.PirateShip"), ArrowToLevel(8), Say("Hero", "HeroGM.Clothes"), Blank()};
    case 10:
        return {Say("Rainbow", "RainbowGM.Carnivale"), ArrowToLevel(12, -56), Say("Hero", "HeroGM.Mushrooms"), Blank()};
    case 19:
        return {Say("Rainbow", "RainbowGM.Wedding"), ArrowToLevel(20)};
    case 21:
        return {Say("HeadFamily2", "HeadFamily2GM.Observation"), ArrowToLevel(24), Say("Hero", "HeroGM.Wish"), Blank()};
    default:
        return {};
    }
}

// The level whose surroundings a conversation uncovers; -1 for none.
int RevealTargetFor(int n)
{
    switch (n) {
    case 6:
        return 8;
    case 10:
        return 12;
    case 19:
        return 20;
    case 21:
        return 24;
    default:
        return -1;
    }
}

} // namespace

void GlobalMapScreen::QueueConversation()
{
    const PlayerProfile* profile = Profile();
    const int n = levelsCompleted;
    const std::vector<ConversationStep> steps = ConversationFor(n, profile && profile->HasFlag(FlagArrowTimedOut));
    if (steps.empty())
        return;
    conversationLevel = n;
    tutorialActive = true;
    hudPanel->arrowsHidden = false;
    firstLineShown = false;
    for (const ConversationStep& step : steps) {
        switch (step.kind) {
        case ConversationStep::Line:
            speakerQueue.Add(String(step.speaker));
            textQueue.Add(WidenString(String(step.text)));
            break;
        case ConversationStep::ScreenArrow:
            hudPanel->AddTutorialArrow(step.x, step.y, step.angle, 0, false);
            break;
        case ConversationStep::MapArrow:
            // A list too short for the level has no pin to point at.
            if (step.level < LevelCount()) {
                const IntPoint& at = CareerLevels[step.level].mapPos;
                hudPanel->AddTutorialArrow(static_cast<float>(at.x) + step.x, static_cast<float>(at.y), step.angle, 0, true);
            }
            break;
        case ConversationStep::Blank:
            hudPanel->AddTutorialArrow(0, 0, 0, 0, false);
            break;
        }
    }
}

void GlobalMapScreen::UpdateTutorial(float dt)
{
    if (state == 0 && pendingTrophyAward) {
        pendingTrophyAward = false;
        const PlayerProfile* profile = Profile();
        const bool gold = profile && ExpertTrophy < profile->trophyLevels.GetCount() &&
                          profile->trophyLevels[ExpertTrophy] == 2;
        awardPopup->ShowTrophy(ExpertTrophy, gold);
    }
    if (!tutorialActive)
        return;
    const int n = levelsCompleted;
    if (state == 0 && (pinHopTime >= 1.6f || n > 1) && !IsTrophiesDialogShown() && !IsAwardShown())
        tutorialTimer += dt;
    if (ConversationWaits())
        EndConversationWhenSpoken();
    else
        ShowNextLine();
    LiftFog();
}

bool GlobalMapScreen::ConversationWaits() const
{
    const float start = Balance::TimeAtBeginningDialogGM;
    return dialogPanel->IsBusy() || speakerQueue.IsEmpty() || tutorialTimer < start ||
           (levelsCompleted == 1 && tutorialTimer <= start + 7) || IsTrophiesDialogShown();
}

void GlobalMapScreen::ShowNextLine()
{
    const String speaker = speakerQueue[0];
    // Hero speaks from the right.
    const int side = speaker.Equals("Hero") ? 1 : 0;
    if (!dialogPanel->IsCharacterShown(speaker))
        dialogPanel->ShowCharacter(speaker, SpeakerBottom, side);
    if (firstLineShown) {
        // The previous line's arrow leaves with it.
        hudPanel->arrowsHidden = true;
        firstLineShown = false;
    }
    if (!speaker.Equals(currentSpeaker)) {
        if (!currentSpeaker.IsEmpty())
            dialogPanel->CancelCharacter(currentSpeaker);
        currentSpeaker = speaker;
        dialogPanel->ShowCharacter(speaker, SpeakerBottom, side);
    }
    dialogPanel->AddLine(speaker, LocalizedText::Get(textQueue[0]));
    speakerQueue.RemoveAt(0);
    textQueue.RemoveAt(0);
    firstLineShown = true;
}

void GlobalMapScreen::EndConversationWhenSpoken()
{
    if (!dialogPanel->currentLine.text.IsEmpty() || !speakerQueue.IsEmpty() || currentSpeaker.IsEmpty() ||
        !dialogPanel->IsCharacterShown(currentSpeaker))
        return;
    dialogPanel->CancelCharacter(currentSpeaker);
    hudPanel->arrowsHidden = true;
    receivesMouse = true;
    tutorialActive = false;
    if (PlayerProfile* profile = Profile())
        profile->SetFlag(FlagConversationDone, true);
}

void GlobalMapScreen::LiftFog()
{
    if (revealTarget == -1)
        revealTarget = RevealTargetFor(levelsCompleted);
    if (revealTarget <= 0 || revealTarget >= LevelCount())
        return;
    const Vector2 fog = AverageFogSize();
    const float a = 0.75f * fog.x;
    const float b = 0.75f * fog.y;
    const IntPoint& at = CareerLevels[revealTarget].mapPos;
    const float radius = revealTarget == 24 ? LargeLiftRadius : static_cast<float>(Balance::LevelRadiusFogWar);
    for (AmbientSprite* sprite : ownedSprites) {
        if (!sprite->IsFog())
            continue;
        const float dx = sprite->x + a - static_cast<float>(at.x);
        const float dy = sprite->y + b - static_cast<float>(at.y);
        if (std::trunc(std::sqrt(dx * dx + dy * dy)) < radius)
            sprite->StartDissolving();
    }
}

void GlobalMapScreen::EndConversationByBack()
{
    // Rainbow leads the first conversations; whoever else speaks leaves too.
    dialogPanel->CancelCharacter(String("Rainbow"));
    if (!currentSpeaker.IsEmpty())
        dialogPanel->CancelCharacter(currentSpeaker);
    tutorialActive = false;
    receivesMouse = true;
    hudPanel->arrowsHidden = true;
    if (PlayerProfile* profile = Profile())
        profile->SetFlag(FlagConversationDone, true);
}

void GlobalMapScreen::EndConversationByPlay()
{
    if (dialogPanel->IsBusy())
        dialogPanel->CancelAll();
    tutorialActive = false;
    hudPanel->arrowsHidden = true;
}

void GlobalMapScreen::RecomputeTrophyLevels()
{
    PlayerProfile* profile = Profile();
    if (!profile)
        return;
    const int count = std::min({AwardPopup::TrophyCount, profile->trophies.GetCount(), profile->trophyLevels.GetCount()});
    for (int i = 0; i < count; ++i) {
        const int c = profile->trophies[i];
        if (c >= Balance::GetTrophyThreshold(i, 1))
            profile->trophyLevels[i] = 2;
        else if (c >= Balance::GetTrophyThreshold(i, 0))
            profile->trophyLevels[i] = 1;
    }
    // The villagers' trophy follows its count alone.
    if (VillagersTrophy < count)
        profile->trophyLevels[VillagersTrophy] = Clamp(profile->trophies[VillagersTrophy], 0, 2);
}

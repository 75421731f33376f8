// The level's resource counters and the script's pause, with the economy's and the ambience's
// per-frame steps.

#include "Game/level/LevelScreen.h"

#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/app/Balance.h"
#include "Game/app/MyGameApp.h"
#include "Game/app/PlayerProfile.h"
#include "Game/goals/ResourceTypes.h"
#include "Game/level/HintArrowLayer.h"

#include <algorithm>

namespace {

constexpr float FlashTime = 0.45f;
constexpr float ChangeTextTime = 1.6f;
constexpr float GainSoundGap = 0.5f;

bool IsCounterType(int type)
{
    return type >= 0 && type < LevelScreen::ResourceTypeCount;
}

void PlayNamedSound(const char* name)
{
    MyGameApp* app = MyGameApp::Instance;
    if (app && app->GetResourceManager())
        app->PlaySound(app->GetResourceManager()->GetSound(name, 1, 1.0f));
}

int BlendChannel(int from, int to, float fraction)
{
    return static_cast<int>(static_cast<float>(from) - static_cast<float>(from - to) * fraction);
}

}  // namespace

int LevelScreen::GetResource(int type) const
{
    return IsCounterType(type) ? counters[type].amount : 0;
}

bool LevelScreen::CanAfford(const ResourceSet& changes) const
{
    for (int i = 0; i < changes.GetCount(); ++i) {
        const ResourceAmount& entry = changes[i];
        // A type without a counter has nothing to pay from.
        if (!IsCounterType(entry.type)) {
            if (entry.amount < 0)
                return false;
            continue;
        }
        if (static_cast<long long>(counters[entry.type].amount) + entry.amount < 0)
            return false;
    }
    return true;
}

bool LevelScreen::ChangeResources(const ResourceSet& changes, LevelEntity* /*source*/, bool /*fromHuman*/)
{
    if (!CanAfford(changes))
        return false;
    bool gained = false;
    for (int i = 0; i < changes.GetCount(); ++i) {
        const ResourceAmount& entry = changes[i];
        if (!IsCounterType(entry.type) || (entry.type == ResourcePeople && entry.amount < 0))
            continue;
        counters[entry.type].amount += entry.amount;
        if (entry.type == ResourceFood && !menuLevel && MyGameApp::Instance && MyGameApp::Instance->currentProfile)
            MyGameApp::Instance->currentProfile->AddTrophyProgress(8, entry.amount);
        if (entry.amount > 0) {
            gained = true;
            flashTimers[entry.type] = FlashTime;
            lastChanges[entry.type] = entry.amount;
            changeTextTimers[entry.type] = ChangeTextTime;
        }
    }
    if (gained && levelClock - lastGainSoundTime >= GainSoundGap) {
        lastGainSoundTime = levelClock;
        for (int i = 0; i < changes.GetCount(); ++i) {
            const int type = changes[i].type;
            if (type == ResourceGold)
                PlayNamedSound("Sounds/GoldIncome");
            else if (type == ResourceWood)
                PlayNamedSound("Sounds/WoodIncome");
            else if (type == ResourceFood)
                PlayNamedSound("Sounds/FoodIncome");
        }
    }
    // The floating "+N" notices are queued at the source (the main building by default) here
    // once buildings keep their notices.
    return true;
}

void LevelScreen::PauseFromScript(uint8_t flag)
{
    scriptPaused = true;
    scriptPauseFlag = flag;
    // The hint-arrow layer takes the mouse, so the map cannot be clicked.
    if (hintArrowLayer)
        hintArrowLayer->receivesMouse = true;
}

void LevelScreen::ResumeFromScript()
{
    scriptPaused = false;
    if (hintArrowLayer)
        hintArrowLayer->receivesMouse = false;
}

void LevelScreen::UpdateAmbientSounds(float /*dt*/) {}

ResourceSet LevelScreen::GetTotalProduction()
{
    return ResourceSet();
}

void LevelScreen::UpdateDaylight(float dt)
{
    if (!dayCycleOn || scriptPaused || waitingForFirstClick || menuLevel || stageLengths.IsEmpty())
        return;
    stageTimer -= dt;
    const int last = stageLengths.GetCount() - 1;
    if (stageTimer <= 0) {
        // The last stage lasts on; its timer restarts with its own length.
        stageIndex = std::min(stageIndex + 1, last);
        ClampDayStage();
        return;
    }
    // A restored level may bring fewer colours or blend times than stage lengths.
    if (stageIndex >= blendTimes.GetCount() || last >= dayColors.GetCount())
        return;
    // The timer is above 0 here, so a blend time of 0 or less (or not a number) never blends.
    const float blendTime = blendTimes[stageIndex];
    if (!(stageTimer <= blendTime))
        return;
    const float fraction = 1.0f - stageTimer / blendTime;
    const Color32& from = dayColors[stageIndex];
    const Color32& to = dayColors[std::min(stageIndex + 1, last)];
    ambientColor = Color32(BlendChannel(from.r, to.r, fraction), BlendChannel(from.g, to.g, fraction),
                           BlendChannel(from.b, to.b, fraction), ambientColor.a);
    lightColor = LightFrom(ambientColor);
}

void LevelScreen::UpdateGoals(float /*dt*/) {}

void LevelScreen::UpdateRandomFires(float /*dt*/) {}

void LevelScreen::OnNewDay()
{
    // Each building's daily income and upkeep are paid here once buildings keep their day step.
    PlayNamedSound("Sounds/GoldIncome");
}

Footprint& LevelScreen::AddFootprint(float x, float y, float angle, bool leftFoot, int imageKind)
{
    Footprint print;
    print.x = x;
    print.y = y;
    print.angle = angle;
    print.leftFoot = leftFoot ? 1 : 0;
    print.imageKind = imageKind;
    return footprints[footprints.Add(print)];
}

void LevelScreen::UpdateFootprints(float dt)
{
    for (int i = 0; i < footprints.GetCount(); ++i) {
        Footprint& print = footprints[i];
        print.age += dt;
        // The fade is a step per update, whatever the frame time.
        if (print.age > Balance::FootStepsLivingTime)
            print.alpha -= 1.5f * Balance::FootStepsVisibleSpeed;
        if (print.alpha > 0)
            continue;
        // The last one takes the place; it is looked at again in the next update.
        const int lastIndex = footprints.GetCount() - 1;
        if (i < lastIndex)
            footprints[i] = footprints[lastIndex];
        footprints.RemoveAt(lastIndex);
    }
}

void LevelScreen::AddResidents(int /*count*/, LevelEntity* /*home*/, bool /*placeInside*/) {}

void LevelScreen::ApplyItemBonuses()
{
    itemBonuses = ItemBonuses();
}

void LevelScreen::SetUpVillageDecor() {}

void LevelScreen::RemoveUnlinkedNpcGoals() {}

void LevelScreen::StartLevelMusic() {}

Color32 LevelScreen::LightFrom(const Color32& ambient)
{
    return Color32(ambient.r + (255 - ambient.r) / 2, ambient.g + (255 - ambient.g) / 2,
                   ambient.b + (255 - ambient.b) / 2, 255);
}

// The level's resource counters and the script's pause, with the economy's and the ambience's
// per-frame steps.

#include "Game/level/LevelScreen.h"

#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/app/MyGameApp.h"
#include "Game/app/PlayerProfile.h"
#include "Game/goals/ResourceTypes.h"
#include "Game/level/HintArrowLayer.h"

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

void LevelScreen::UpdateDaylight(float /*dt*/) {}

void LevelScreen::UpdateGoals(float /*dt*/) {}

void LevelScreen::UpdateRandomFires(float /*dt*/) {}

void LevelScreen::OnNewDay() {}

void LevelScreen::UpdateFootprints(float /*dt*/) {}

void LevelScreen::AddResidents(int /*count*/, LevelEntity* /*home*/, bool /*placeInside*/) {}

void LevelScreen::ApplyItemBonuses()
{
    itemBonuses = ItemBonuses();
}

void LevelScreen::SetUpVillageDecor() {}

void LevelScreen::RemoveUnlinkedNpcGoals() {}

void LevelScreen::StartLevelMusic() {}

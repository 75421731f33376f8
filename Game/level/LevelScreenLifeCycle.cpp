// A level's life: what it builds, what joins the GUI root with it, the start-up once its content
// is loaded, the fades that open and close it, the won-level sequence, the looped sounds and the
// timers that run while paused, and what it deletes.

#include "Game/level/LevelScreen.h"

#include "Engine/foundation/Log.h"
#include "Engine/foundation/MathUtils.h"
#include "Engine/runtime/audio/AudioInterface.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/app/Balance.h"
#include "Game/app/LevelsDescription.h"
#include "Game/app/MyGameApp.h"
#include "Game/app/PlayerProfile.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/buildings/Building.h"
#include "Game/creatures/Human.h"
#include "Game/effects/FallingFlowers.h"
#include "Game/effects/ParticleEmitter.h"
#include "Game/effects/ScreenFade.h"
#include "Game/effects/Thunderstorm.h"
#include "Game/goals/Goal.h"
#include "Game/hiddenobjects/HiddenObjectScreen.h"
#include "Game/level/HintArrowLayer.h"
#include "Game/level/LevelBackground.h"
#include "Game/level/LevelEntity.h"
#include "Game/level/LevelTopLayer.h"
#include "Game/ui/controls/GameMenu.h"
#include "Game/ui/frontend/AwardPopup.h"
#include "Game/ui/frontend/CreditsDialog.h"
#include "Game/ui/frontend/LevelEndScreen.h"
#include "Game/ui/frontend/MainMenuScreen.h"
#include "Game/ui/globalmap/GlobalMapScreen.h"
#include "Game/ui/hud/CharacterDialogPanel.h"
#include "Game/ui/hud/GoalProgressListener.h"
#include "Game/ui/hud/Hud.h"

#include <algorithm>
#include <list>
#include <vector>

namespace {

constexpr int FingerprintValues[24] = {5, 25, 3, 4, 15, 68, 7, 22, 19, 29, 44, 108,
                                       24, 8, 24, 25, 10, 16, 5, 9, 11, 16, 16, 16};

// Indexed by loop slot, in step with loopRequests, loopVolumes and loopChannels. Moving a name
// changes which sound a slot plays, and UpdateLoopSound gives slots 5 and 7 a faster rise by
// number.
const char* const LoopSoundNames[LevelScreen::LoopSoundCount] = {
    "Sounds/DemolishGarbage", "Sounds/Bonfire",       "Sounds/Fire",           "Sounds/Extinction",
    "Sounds/Plucking",        "Sounds/BLD_Bath",      "Sounds/BLD_Bar",        "Sounds/BLD_Theatre",
    "Sounds/GoldField",       "Sounds/HumanEat",      "Sounds/HumanCelebrate", "Sounds/BackgroundWaterfall",
    "Sounds/BackgroundRain",  "Sounds/BackgroundSea", "Sounds/BackgroundRiver", "Sounds/LevelComplete",
};

constexpr float ShortFade = 0.7f;
constexpr float GlobalMapFade = 1.2f;

MyGameApp* App()
{
    return MyGameApp::Instance;
}

PlayerProfile* Profile()
{
    // Null stands both for no app and for no profile, so callers need a single test.
    return App() ? App()->currentProfile : nullptr;
}

Sound* GetNamedSound(const char* name)
{
    ResourceManager* resources = App() ? App()->GetResourceManager() : nullptr;
    return resources ? resources->GetSound(name, 1, 1.0f) : nullptr;
}

// The placed buildings with room for tenants, or those without, start producing.
void StartProduction(const std::list<Building*>& placed, bool withTenants)
{
    // Works on a copy, so a building that joins or leaves the placed list while production starts
    // cannot upset the loop.
    const std::vector<Building*> buildings(placed.begin(), placed.end());
    for (Building* building : buildings)
        if ((building->GetMaxTenants() > 0) == withTenants)
            building->StartProduction();
}

// A decor site of types 7 to 14 still to be built wakes only near the homes it serves; until
// then it is hidden.
void HideSitesWithoutDwellings(LevelScreen& level)
{
    for (Building* site : level.buildingList) {
        if (site->type < 7 || site->type > 14 || !site->isConstructionRequired || !site->originCell)
            continue;
        bool served = false;
        const int ox = site->originCell->x, oy = site->originCell->y;
        // Searches the footprint widened by range on every side: a site at column 10, 2 wide with
        // range 3, covers columns 7 to 14. The served flag in both conditions ends the search at
        // the first match.
        for (int x = ox - site->range; x < ox + site->footprintWidth + site->range && !served; ++x) {
            for (int y = oy - site->range; y < oy + site->footprintHeight + site->range && !served; ++y) {
                if (x < 0 || y < 0 || x >= level.GetGridWidth() || y >= level.GetGridHeight())
                    continue;
                const Building* other = level.GetCell(x, y)->building;
                if (!other || other == site || other->isConstructionRequired)
                    continue;
                const int t = other->type;
                // Finished buildings of types 1 to 5 serve any of these sites. A site of type 7
                // also accepts types 15, 16 and 22 to 26.
                served = (t >= 1 && t <= 5) || (site->type == 7 && (t == 15 || t == 16 || (t >= 22 && t <= 26)));
            }
        }
        if (!served) {
            site->isDormant = true;
            site->SetHidden(true);
        }
    }
}

}  // namespace

LevelScreen::LevelScreen()
{
    for (LevelEntity*& head : layerHeads)
        head = new LevelEntity(EntityPlain);
    // Reset after the layer heads are made, so the entities that follow count from 0 whatever the
    // heads used.
    LevelEntity::nextEntityId = 0;
    Trigger::ResetIdCounter();
    // Set before the companions are built, so code they run can already find this level through
    // the app.
    if (App())
        App()->currentLevel = this;
    for (LevelEntity* head : layerHeads)
        head->level = this;
    menuLevel = App() && App()->menuLevelRunning;
    inputGroup = 4;
    expertTime = Balance::DefaultExpertTime;
    randomFireTimer = RandomFloat(Balance::RandomFireAppearPeriod.min, Balance::RandomFireAppearPeriod.max);
    seagullCountdown = RandomFloat(10, 20);
    forestCountdown = RandomFloat(10, 20);
    birdsCountdown = RandomFloat(10, 20);
    for (int value : FingerprintValues)
        fingerprint.Add(value);
    BuildGrid();

    hintArrowLayer = new HintArrowLayer(this);
    background = new LevelBackground(this);
    // Takes the hint arrow layer as an argument, so that layer has to be made first.
    topLayer = new LevelTopLayer(hintArrowLayer);
    hud = new Hud(this);
    awardPopup = new AwardPopup();
    levelEndScreen = new LevelEndScreen();
    fade = new ScreenFade(this);
    dialogPanel = new CharacterDialogPanel(this);
    gameMenu = new GameMenu();
    goalProgressListener = new GoalProgressListener(this);

    for (int type = 0; type < ResourceTypeCount; ++type) {
        counters[type].type = type;
        counters[type].amount = 0;
    }
    workStartChannel = App() ? App()->CreateSoundChannel(GetNamedSound("Sounds/WorkStart")) : nullptr;
    if (App())
        App()->AddInputListener(this);
    if (!menuLevel)
        PrepareTrophies();
}

// Brings the stored trophy states up to date with the counters and clears the progress of the
// attempt. The clearing matters to a restart, which subtracts that progress from the counters
// again.
void LevelScreen::PrepareTrophies()
{
    PlayerProfile* profile = Profile();
    if (!profile)
        return;
    // The shortest of the three lengths is used, so a profile with fewer entries is not read past
    // its end.
    const int count = std::min({PlayerProfile::TrophyCount, profile->trophies.GetCount(),
                                profile->trophyLevels.GetCount()});
    for (int t = 0; t < count; ++t) {
        const int counter = profile->trophies[t];
        int& state = profile->trophyLevels[t];
        // Trophy 5 has no thresholds: counters 0, 1 and 2 give states 0, 1 and 2, and higher ones
        // stay at 2. For the others a counter below the first threshold leaves the stored state as
        // it was.
        if (t == 5)
            state = counter > 1 ? 2 : counter;
        else if (counter >= Balance::GetTrophyThreshold(t, 1))
            state = 2;
        else if (counter >= Balance::GetTrophyThreshold(t, 0))
            state = 1;
    }
    for (int& progress : profile->levelTrophyProgress)
        progress = 0;
}

// Takes the level apart from the outside in: first off the GUI root, then entities, overlays,
// companions, sounds and layer lists, and the app's pointers last. Code run by the earlier steps
// can thus still reach the level through the app.
LevelScreen::~LevelScreen()
{
    // Leaving the GUI root runs OnDetached while the companions still exist; a level that was
    // never shown still hands its entities over for deletion.
    Detach(this);
    while (!entities.empty())
        RemoveEntity(entities.front(), true);
    // Buildings a script made and nobody placed never joined the level's entities.
    for (Building* building : pendingBuildings)
        delete building;
    pendingBuildings.Clear();
    // What lies on the top layer leaves it before the layer goes.
    for (ParticleEmitter*& emitter : celebrationEmitters) {
        Detach(emitter);
        delete emitter;
        emitter = nullptr;
    }
    Detach(wonOverlay);
    delete wonOverlay;
    wonOverlay = nullptr;
    for (Widget* companion : {static_cast<Widget*>(hintArrowLayer), static_cast<Widget*>(topLayer),
                              static_cast<Widget*>(background), static_cast<Widget*>(hud),
                              static_cast<Widget*>(awardPopup), static_cast<Widget*>(levelEndScreen),
                              static_cast<Widget*>(dialogPanel), static_cast<Widget*>(fade),
                              static_cast<Widget*>(gameMenu), static_cast<Widget*>(creditsDialog),
                              static_cast<Widget*>(thunderstorm)}) {
        // The dialog and the thunderstorm are made on demand and may be null here, which both
        // Detach and delete accept.
        Detach(companion);
        delete companion;
    }
    delete goalProgressListener;
    for (SoundChannel*& channel : loopChannels) {
        delete channel;
        channel = nullptr;
    }
    for (LevelEntity*& head : layerHeads) {
        // Whatever is still linked loses its list rather than pointing at a freed head.
        while (head->next)
            head->next->UnlinkFromLayer();
        delete head;
        head = nullptr;
    }
    for (Goal* goal : goals)
        delete goal;
    goals.Clear();
    delete workStartChannel;
    if (App()) {
        App()->RemoveInputListener(this);
        // A newer level may have put itself here already, since the constructor does so. Its
        // pointer must not be cleared.
        if (App()->currentLevel == this)
            App()->currentLevel = nullptr;
    }
}

void LevelScreen::Detach(Widget* widget)
{
    // Does nothing for null or for a widget without a parent, so OnDetached and the destructor can
    // both call it for the same companion.
    if (widget && widget->GetParent())
        widget->GetParent()->RemoveChild(widget);
}

Thunderstorm* LevelScreen::MakeThunderstorm()
{
    // At most one storm exists per level; later calls get the same one back.
    if (thunderstorm)
        return thunderstorm;
    thunderstorm = new Thunderstorm(this, decorSetting != 2, rainSetting);
    if (WidgetManager* root = App() ? App()->GetWidgetManager() : nullptr) {
        root->AddChild(thunderstorm);
        // Moved under the HUD only when both hang on the same root, as the order is set among that
        // root's children.
        if (hud && hud->GetParent() == root)
            root->PlaceBelow(thunderstorm, hud);
    }
    return thunderstorm;
}

// An unknown setting returns false and leaves speed untouched. OnAttached relies on this: without
// an app it passes 0, and gameSpeed keeps its value.
bool LevelScreen::SpeedOfSetting(int setting, float& speed)
{
    switch (setting) {
    case 1:
        speed = Balance::GameSpeedMultiplierSlow;
        return true;
    case 2:
        speed = Balance::GameSpeedMultiplierNormal;
        return true;
    case 3:
        speed = Balance::GameSpeedMultiplierFast;
        return true;
    case 4:
        speed = Balance::GameSpeedMultiplierVeryFast;
        return true;
    default:
        return false;
    }
}

bool LevelScreen::IsFadeShown() const
{
    return fade && fade->GetParent() != nullptr;
}

// Puts the companions on the GUI root around the level and starts the opening fade. A menu level
// gets only its background, without HUD, hints or dialogs.
void LevelScreen::OnAttached()
{
    for (Goal* goal : goals)
        goal->OnLevelAttached();
    hintArrowLayer->SetRect(0, 0, 1024, 768);
    background->SetRect(0, 0, 1024, 768);
    WidgetManager* root = App() ? App()->GetWidgetManager() : GetManager();
    if (root) {
        root->AddChild(background);
        root->PlaceBelow(background, this);
        if (!menuLevel) {
            root->AddChild(hintArrowLayer);
            root->AddChild(hud);
            root->AddChild(topLayer);
            root->AddChild(dialogPanel);
        }
    }
    selectedEntity = draggedEntity = dropTargetEntity = nullptr;
    // The first building recalculates its bonuses here once the level keeps buildings.
    SpeedOfSetting(App() ? App()->gameSpeedIndex : 0, gameSpeed);
    // If the app is inactive at this moment, the level must not run unseen: a played level opens
    // its menu, and the menu level, which has no HUD, just pauses.
    if (App() && App()->IsInactive()) {
        if (menuLevel)
            Pause();
        else
            OpenGameMenu();
    }
    StartFade(FadeLevelShown, nullptr);
}

// Takes the companions off the root without deleting them, since the destructor still owns them.
// The entities, in contrast, are removed for deletion here.
void LevelScreen::OnDetached()
{
    ReleaseResourceGroups();
    for (Widget* companion :
         {wonOverlay, static_cast<Widget*>(hintArrowLayer), static_cast<Widget*>(topLayer),
          static_cast<Widget*>(creditsDialog), static_cast<Widget*>(background), static_cast<Widget*>(hud),
          static_cast<Widget*>(dialogPanel), static_cast<Widget*>(gameMenu), static_cast<Widget*>(fade),
          static_cast<Widget*>(awardPopup), static_cast<Widget*>(levelEndScreen),
          static_cast<Widget*>(thunderstorm)})
        Detach(companion);
    while (!entities.empty())
        RemoveEntity(entities.front(), true);
    RemoveAllChildren(false, false);
    for (ParticleEmitter* emitter : celebrationEmitters)
        Detach(emitter);
}

void LevelScreen::ReleaseResourceGroups()
{
    if (ResourceManager* resources = App() ? App()->GetResourceManager() : nullptr) {
        resources->UnloadGroup("LVL_BACKGROUND");
        resources->UnloadGroup("HIDDENOBJECT");
    }
}

// Runs once the level's content is in place, for new and restored levels alike. The order matters:
// cells are unblocked, then regions computed, then production started, and the totals are taken at
// the end.
void LevelScreen::StartLevel()
{
    const char* roads = "Images/Grid/RoadsForest";
    if (roadsSetting == 0 || roadsSetting == 3)
        roads = "Images/Grid/RoadsRock";
    else if (roadsSetting == 2)
        roads = "Images/Grid/RoadsSnow";
    else if (roadsSetting == 4)
        roads = "Images/Grid/RoadsDesert";
    if (ResourceManager* resources = App() ? App()->GetResourceManager() : nullptr)
        roadsBitmap = resources->GetBitmapInGroup(roads, "LVL_BACKGROUND", false);

    if (rainSetting > 0)
        MakeThunderstorm();
    for (const IntPoint& point : unblockedCells)
        GetCell(point.x, point.y)->forbidden = 0;
    for (LevelEntity* emitter : enemyEmitters)
        GetCellAtScreenPoint(emitter->GetMapPosition())->forbidden = 0;
    // Cell 0 stands for every point off the grid and stays forbidden.
    cells[0].forbidden = 1;
    // Forbidden cells count as blocked in the regions, so this has to follow the unblocking above.
    UpdateReachableArea();
    ApplyItemBonuses();
    // A restored level skips this block, which would pick new road variants, settle residents
    // again and set the day stage anew over the saved state.
    if (!restoredFromSave) {
        PickRoadTileVariants();
        // Buildings with room for tenants start first, then the named residents take their places,
        // and only then do the remaining buildings begin.
        StartProduction(buildingList, true);
        SettleNamedResidents();
        StartProduction(buildingList, false);
        for (Building* building : buildingList)
            building->UpdateHappinessLevel(false);
        HideSitesWithoutDwellings(*this);
        for (LevelEntity* creature : creatures)
            static_cast<Creature*>(creature)->OnLevelStarted();
        SetUpDayCycle();
    }
    if (menuLevel)
        SetUpVillageDecor();
    else
        RemoveUnlinkedNpcGoals();
    productionTotals = GetTotalProduction();
    if (inputFilterSaved) {
        if (WidgetManager* root = App() ? App()->GetWidgetManager() : nullptr)
            root->SetInputFilter(true, savedFilterButtons[0], savedFilterButtons[1], savedFilterButtons[2],
                                 savedFilterMask);
    }
    if (!menuLevel)
        StartLevelMusic();
}

// Gives each start point one human: first the main building's tenants in order, then newly added
// residents. With 2 tenants and 3 points, the third point gets a new resident.
void LevelScreen::SettleNamedResidents()
{
    // Without a main building this iterator belongs to no list, so it may be compared only after
    // the mainBuilding test in the loop.
    auto next = mainBuilding ? mainBuilding->tenants.begin() : std::list<Human*>::iterator();
    for (const NamedCell& record : humanStartPoints) {
        Human* human = nullptr;
        if (mainBuilding && next != mainBuilding->tenants.end()) {
            human = *next++;
        } else {
            const int before = humans.GetCount();
            AddResidents(1, mainBuilding, true);
            // AddResidents may add nobody. The count tells, and the new human is then the last in
            // humans; without one the point is skipped.
            if (humans.GetCount() > before)
                human = static_cast<Human*>(humans[humans.GetCount() - 1]);
        }
        if (!human)
            continue;
        if (!record.name.IsEmpty())
            human->LevelEntity::name = record.name;
        human->SetMapPosition(static_cast<float>(record.point.x), static_cast<float>(record.point.y));
        human->PlanTask(0, nullptr);
        human->actions.Add(CreatureAction(0, nullptr, false, 0, RandomFloat(0.5f, 3.0f), 0, false, 0, 0));
    }
}

void LevelScreen::SetUpDayCycle()
{
    dayColors.Clear();
    stageLengths.Clear();
    blendTimes.Clear();
    const int stages = Balance::DayCycleStages;
    if (stages <= 0) {
        // No complete stage in the balance lists: no day cycle to run.
        if (!menuLevel)
            Log("warning: the balance lists give no day-cycle stage; the day cycle is off on this level.\n");
        dayCycleOn = false;
        stageIndex = 0;
        return;
    }
    for (int i = 0; i < stages; ++i) {
        // The colours lie in one flat list, three numbers per stage: stage 2 reads entries 6, 7
        // and 8.
        dayColors.Add(Color32(Balance::DayColors[3 * i], Balance::DayColors[3 * i + 1], Balance::DayColors[3 * i + 2],
                              255));
        stageLengths.Add(Balance::DayTimesLength[i]);
        blendTimes.Add(Balance::DayTimesChangeTime[i]);
    }
    // An ambient colour given by the map replaces that of the first stage only; later stages keep
    // the balance colours.
    if (mapAmbientGiven)
        dayColors[0] = ambientColor;
    ClampDayStage();
    if (dayCycleOn) {
        ambientColor = dayColors[stageIndex];
        lightColor = LightFrom(ambientColor);
    }
}

void LevelScreen::ClampDayStage()
{
    if (stageLengths.IsEmpty()) {
        dayCycleOn = false;
        stageIndex = 0;
        return;
    }
    stageIndex = std::clamp(stageIndex, 0, stageLengths.GetCount() - 1);
    // The lengths are running percentages of expertTime, so the previous one is subtracted. With
    // lengths 30 and 70 and an expertTime of 600, stage 0 lasts 180 and stage 1 lasts 420 - 180 =
    // 240.
    stageTimer = stageLengths[stageIndex] / 100.0f * expertTime;
    if (stageIndex > 0)
        stageTimer -= stageLengths[stageIndex - 1] / 100.0f * expertTime;
}

// Starts the fade for one kind of transition, after any work that has to come first. Its end is
// reported to OnFadeFinished with the kind used here, which for a won last level differs from the
// kind passed in.
void LevelScreen::StartFade(int kind, Building* building)
{
    MyGameApp* app = App();
    // With memory-efficient loading the map waits until FinishFadeOut, when the fade has ended;
    // otherwise it is brought up now.
    if (kind == FadeToGlobalMap && !levelComplete && app && !app->productSettings.memoryEfficientLoading)
        ShowGlobalMap(true, false);
    if (kind == FadeToGlobalMap && levelComplete && app) {
        PlayerProfile* profile = Profile();
        // Levels are indexed from 0, so with 40 career levels the last one is 39.
        const bool lastCareerLevel = profile && profile->currentCareerLevel == CareerLevels.GetCount() - 1;
        if (lastCareerLevel) {
            kind = app->productSettings.showNagScreen ? FadeQuitToClosingScreen : FadeFinalWon;
        } else {
            // The win is recorded at the start of the fade, which is why FinishFadeOut only closes
            // a complete level for this kind. The newLevel test below reads the profile after this
            // call.
            app->OnLevelWon(true, true);
            if (!app->productSettings.memoryEfficientLoading) {
                const bool newLevel = profile && profile->currentCareerLevel <= profile->numCareerLevelsCompleted;
                ShowGlobalMap(true, newLevel);
            }
        }
    }
    const Color32 black = Color32::Black(255);
    const Color32 clear = Color32::Black(0);
    switch (kind) {
    case FadeLevelShown:
        fade->FadeIn(black, ShortFade, kind, true);
        break;
    case FadeContinuedFromSave:
        fade->FadeIn(clear, ShortFade, kind, true);
        break;
    case FadeRestart:
    case FadeQuit:
    case FadeQuitToClosingScreen:
    case FadeFinalWon:
        fade->FadeOut(black, ShortFade, kind, true);
        break;
    case FadeToGlobalMap:
        fade->FadeOut(clear, GlobalMapFade, kind, true);
        break;
    case FadeZoomIn:
        zoomTarget = building;
        zooming = true;
        zoomFactor = 0;
        // Without a building the fade still runs, and zoomCentre keeps its earlier value.
        if (building) {
            // The centre of the building's picture, in level coordinates.
            const Rect& picture = building->hitRect;
            zoomCentre = Vector2(building->rect.x + picture.x + picture.width / 2,
                                 building->rect.y + picture.y + picture.height / 2);
        }
        if (app)
            app->PlaySound(SndHOZoomIn);
        fade->FadeOut(black, Balance::HiddenObjectZoomTime, kind, true);
        break;
    case FadeZoomOut:
        fade->FadeIn(black, Balance::HiddenObjectZoomTime, kind, true);
        break;
    default:
        break;
    }
}

void LevelScreen::OnFadeProgress(int direction, int kind, float /*dt*/, float fraction)
{
    // Zooming in, the factor follows the fade; zooming out, it runs backwards, so a fraction of
    // 0.25 gives 0.75. Other fades leave it alone.
    if (kind == FadeZoomIn && direction == FadeModeOut)
        zoomFactor = fraction;
    else if (kind == FadeZoomOut && direction == FadeModeIn)
        zoomFactor = 1.0f - fraction;
}

void LevelScreen::OnFadeFinished(int direction, int kind)
{
    // Only fades that cover the screen have work waiting at their end.
    if (direction != FadeModeOut)
        return;
    MyGameApp* app = App();
    // The range test depends on the order of the fade kinds: one placed between FadeRestart and
    // FadeFinalWon is treated as leaving the level too.
    if (app && app->hiddenObjectScreen && kind >= FadeRestart && kind <= FadeFinalWon)
        app->hiddenObjectScreen->RecordQuitExit();
    if (kind == FadeZoomIn) {
        zooming = false;
        // The zoom target opens its hidden-object scene here once sites exist.
        return;
    }
    if (app)
        FinishFadeOut(kind);
}

void LevelScreen::FinishFadeOut(int kind)
{
    // Closing the level may delete it: everything needed afterwards is read first.
    MyGameApp* app = App();
    PlayerProfile* profile = Profile();
    // Read into a local because the calls below may delete the level, and its members cannot be
    // used after that.
    const bool complete = levelComplete;
    switch (kind) {
    case FadeRestart: {
        if (profile) {
            const int count = std::min(profile->trophies.GetCount(), profile->levelTrophyProgress.GetCount());
            // Takes back what this attempt added to the trophy counters, so the restarted level
            // does not count it twice.
            for (int t = 0; t < count; ++t)
                profile->trophies[t] -= profile->levelTrophyProgress[t];
        }
        // A complete level is recorded as won, in the statistics too: one line per attempt.
        if (!complete)
            app->WriteLevelStats("RESTART");
        const bool career = app->careerMode;
        // The index is fixed before the old level closes, as winning or closing may change the
        // profile. Without a profile it is -1.
        const int index = profile ? (career ? profile->currentCareerLevel : profile->currentSandboxLevel) : -1;
        if (complete)
            app->OnLevelWon(true, false);
        else
            app->CloseLevel();
        app->StartLevel(index, career, false, false);
        break;
    }
    case FadeQuit:
    case FadeQuitToClosingScreen:
        if (complete) {
            app->OnLevelWon(true, false);
        } else {
            app->WriteLevelStats("QUITGAME");
            app->SaveAll();
        }
        ShowMainMenu();
        if (kind == FadeQuitToClosingScreen && app->mainMenuScreen)
            app->mainMenuScreen->CreateNagScreen();
        break;
    case FadeToGlobalMap:
        if (complete) {
            app->CloseLevel();
        } else {
            app->WriteLevelStats("QUITGAME");
            app->SaveAll();
        }
        // The counterpart of the early call in StartFade: in this mode the map is made only after
        // the level has been closed or saved.
        if (app->productSettings.memoryEfficientLoading)
            ShowGlobalMap(true, false);
        break;
    case FadeFinalWon:
        app->OnLevelWon(false, false);
        break;
    default:
        break;
    }
}

// Begins the won-level sequence once. It can be called repeatedly: while the final dialog or the
// end screen is still up it returns without setting completionStarted, and so tries again on the
// next call.
void LevelScreen::UpdateLevelCompletion()
{
    if (!levelComplete || completionStarted)
        return;
    const bool finalLevel = App() && App()->gameEndRunning;
    if (finalLevel ? creditsDialog != nullptr : levelEndScreen->GetParent() != nullptr)
        return;
    completionStarted = true;
    // Buildings hide their info bubbles, finish what they do and put out their fires here once
    // the level keeps buildings.
    PauseFromScript(1);
    // Every human plans its celebration here once humans plan tasks.
    if (finalLevel)
        creditsDialog = new CreditsDialog();
    levelEndScreen->Show(finalLevel);
    // This slot is exempt from the pause in UpdateLoopSound, so it is heard although the level has
    // just been paused.
    RequestLoopSound(CompletionLoopSlot, true);
    if (App() && App()->GetAudio())
        App()->GetAudio()->PlayMusic(nullptr, 3.0f, 0);
    // An expertTime of 0 means no expert time can be kept; finishing exactly on the limit still
    // earns the trophy progress.
    const bool expertKept = expertTime > 0 && elapsedPlayTime <= expertTime;
    if (expertKept && Profile())
        Profile()->AddTrophyProgress(11, 1);
    StartCelebration();
}

// Adds the overlay and the firework emitters to the top layer. Those that already exist are kept,
// so a second call fills only the gaps.
void LevelScreen::StartCelebration()
{
    if (!wonOverlay) {
        wonOverlay = new FallingFlowers(FallingFlowers::DimsOnlyFor(elapsedPlayTime, expertTime));
        topLayer->AddChild(wonOverlay);
    }
    const float width = App() ? static_cast<float>(App()->GetVirtualWidth()) : 1024.0f;
    const float height = App() ? static_cast<float>(App()->GetVirtualHeight()) : 768.0f;
    for (int i = 0; i < CelebrationEmitterCount; ++i) {
        if (celebrationEmitters[i])
            continue;
        auto* emitter = new ParticleEmitter(4, nullptr);
        celebrationEmitters[i] = emitter;
        emitter->SetPosition(RandomFloat(100, width - 100), RandomFloat(100, height - 100));
        topLayer->AddChild(emitter);
        emitter->Start();
        // A negative elapsed time delays the burst, more so for later emitters: number 0 starts at
        // once, number 3 between 0.6 and 4.5 seconds later.
        emitter->SetElapsed(-RandomFloat(0.2f, 1.5f) * static_cast<float>(i));
        emitter->SetColor(RandomFireworkColor());
        emitter->SetRepeat(100, 0.1f);
    }
}

Color32 LevelScreen::RandomFireworkColor()
{
    int channels[3] = {100 + RandomInt(150), 100 + RandomInt(150), 100 + RandomInt(150)};
    // One channel is always cleared, which rules out white and grey. The second clearing happens
    // in one case of three and may hit the same channel; at least one channel of 100 or more
    // remains, so the colour is never black.
    channels[RandomInt(3)] = 0;
    if (RandomInt(3) == 0)
        channels[RandomInt(3)] = 0;
    return Color32(channels[0], channels[1], channels[2], 255);
}

// Counts requests instead of keeping a flag: when two buildings ask for the same loop, it goes on
// until both have let go. The count stops at 0, so an extra release does no harm to later
// requests.
void LevelScreen::RequestLoopSound(int slot, bool on)
{
    if (slot < 0 || slot >= LoopSoundCount)
        return;
    if (on)
        ++loopRequests[slot];
    else if (loopRequests[slot] > 0)
        --loopRequests[slot];
}

void LevelScreen::UpdateTimersAndLoopSounds(float dt)
{
    presentationClock += dt;
    timeSinceCreated += dt;
    if (waterfallFlag)
        waterfallClock += dt;
    for (int type = 0; type < ResourceTypeCount; ++type) {
        // Held at 0, so a timer that has run out does not go negative.
        flashTimers[type] = std::max(0.0f, flashTimers[type] - dt);
        changeTextTimers[type] = std::max(0.0f, changeTextTimers[type] - dt);
    }
    for (int slot = 0; slot < LoopSoundCount; ++slot)
        UpdateLoopSound(slot, dt);
}

// Moves one loop's volume toward its goal and keeps a channel only while it can be heard. A pause
// fades the loop out but leaves its request count, so the sound returns by itself afterwards.
void LevelScreen::UpdateLoopSound(int slot, float dt)
{
    const bool completion = slot == CompletionLoopSlot;
    const bool paused = IsPaused() && !completion;
    float& volume = loopVolumes[slot];
    if (loopRequests[slot] > 0 && volume < 1.0f && !paused) {
        // The normal rise takes 2 seconds from silence. Slots 5 and 7 and the completion loop add
        // dt again, a rate of 1.5 per second, and are full after about 0.67 seconds.
        volume += 0.5f * dt;
        if (slot == 5 || slot == 7 || completion)
            volume += dt;
        volume = std::min(volume, 1.0f);
    } else if ((loopRequests[slot] == 0 || paused) && volume > 0) {
        volume = std::max(0.0f, volume - 0.5f * dt);
        if (completion)
            volume = std::max(0.0f, volume - dt);
    }
    SoundChannel*& channel = loopChannels[slot];
    // A silent loop gives up its channel, and the reference stores the null, so the next request
    // makes a new one.
    if (volume <= 0) {
        delete channel;
        channel = nullptr;
        return;
    }
    if (!channel && App() && App()->GetAudio()) {
        const char* name = LoopSoundNames[slot];
        // The name is chosen when the channel is made, so a running completion loop does not
        // change its sound.
        if (completion && expertTime > elapsedPlayTime)
            name = "Sounds/LevelCompleteExpert";
        channel = App()->CreateSoundChannel(GetNamedSound(name));
    }
    if (!channel)
        return;
    // Covers both a new channel and one that has stopped on its own while the loop is still
    // wanted.
    if (channel->IsStopped())
        channel->Play(true, true);
    channel->SetVolume(volume);
}

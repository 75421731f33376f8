// Entities joining and leaving the level, finding them, what scripts set on them, and the
// level's keys and game menu.

#include "Game/level/LevelScreen.h"

#include "Engine/foundation/StringUtils.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Game/app/MyGameApp.h"
#include "Game/buildings/Building.h"
#include "Game/creatures/EnemyEmitter.h"
#include "Game/goals/CollectableResources.h"
#include "Game/goals/CollectableResourcesEmitter.h"
#include "Game/level/HintArrowLayer.h"
#include "Game/level/LevelEntity.h"
#include "Game/ui/controls/GameMenu.h"

#include <algorithm>

// Keeps the level's entity list in step with its child widgets, and applies what scripts and keys
// ask of the entities in it. AddEntity and RemoveEntity mirror each other: one sets the back
// pointer, parents, lists and registers, the other undoes this and may delete. Name lookups and
// script setters walk that list or the per-class arrays and compare names without regard to case.
// Key presses pass through OnKeyDown to OpenGameMenu, which has its own conditions for showing the
// menu.
void LevelScreen::AddEntity(LevelEntity* entity)
{
    if (!entity)
        return;
    entity->level = this;
    AddChild(entity);
    entities.push_back(entity);
    // Registration comes last, when the entity already has its level, parent and place in the
    // list.
    entity->Register();
}

// Drops the level's references to the entity before detaching it; with deleteIt false the caller
// keeps the object.
void LevelScreen::RemoveEntity(LevelEntity* entity, bool deleteIt)
{
    if (!entity)
        return;
    if (hintArrowLayer) {
        hintArrowLayer->DetachArrowsFromEntity(entity);
        hintArrowLayer->RemoveHighlightsOfEntity(entity);
    }
    if (selectedEntity == entity)
        entity->Deselect();
    // Losing the dragged entity ends the whole drag, so its target goes too. Losing just the
    // target, handled next, leaves the drag running.
    if (draggedEntity == entity)
        draggedEntity = dropTargetEntity = nullptr;
    if (dropTargetEntity == entity)
        dropTargetEntity = nullptr;
    const bool wasChild = entity->GetParent() == this;
    if (wasChild)
        RemoveChild(entity);
    const auto at = std::find(entities.begin(), entities.end(), entity);
    const bool listed = at != entities.end();
    if (listed)
        entities.erase(at);
    // Unregister runs while the level pointer is still set; clearing it first would leave the
    // entity without its level during the call.
    entity->Unregister();
    entity->level = nullptr;
    // An entity that was neither child nor listed is not deleted here, so a repeated removal
    // before a deferred delete happens does not queue it twice.
    if (!deleteIt || (!wasChild && !listed))
        return;
    // Deletion is deferred through the widget manager when there is one; without it the entity is
    // destroyed at once.
    WidgetManager* root = MyGameApp::Instance ? MyGameApp::Instance->GetWidgetManager() : nullptr;
    if (root)
        root->DeleteLater(entity);
    else
        delete entity;
}

namespace {

constexpr int KeyPause = 19;
constexpr int KeyEscape = 27;
constexpr int KeyP = 80;

bool IsAll(const String& text)
{
    return text.CompareNoCase("All") == 0;
}

bool NameIs(const LevelEntity* entity, const String& name)
{
    // Unnamed entities never match, even when the name sought is empty.
    return !entity->name.IsEmpty() && entity->name.CompareNoCase(name) == 0;
}

// Every member of a class array, whatever the array's element type.
template <class Members>
void SetAcceptsMouse(Members& members, bool on)
{
    for (auto* member : members)
        member->receivesMouse = on;
}

}  // namespace

LevelEntity* LevelScreen::FindEntityByName(const String& name) const
{
    for (LevelEntity* entity : entities)
        if (NameIs(entity, name))
            return entity;
    return nullptr;
}

LevelEntity* LevelScreen::FindEntityByNameForHint(const String& name) const
{
    // Unlike FindEntityByName, an empty name here returns the first unnamed entity.
    for (LevelEntity* entity : entities)
        if (entity->name.CompareNoCase(name) == 0)
            return entity;
    return nullptr;
}

void LevelScreen::SetEntityVariable(const String& name, const String& variable, const String& value)
{
    if (name.IsEmpty() || variable.IsEmpty())
        return;
    // "All" also reaches unnamed entities, which NameIs would reject.
    const bool all = IsAll(name);
    for (LevelEntity* entity : entities)
        if (all || NameIs(entity, name))
            entity->SetVar(variable, value);
}

void LevelScreen::SetInteractiveEntities(const String& list)
{
    if (list.IsEmpty())
        return;
    // "All" counts only as the entire list: in "All,Barn" it is compared as an ordinary entity
    // name.
    if (IsAll(list)) {
        for (LevelEntity* entity : entities)
            entity->SetInteractive(true);
        return;
    }
    Array<String> names;
    SplitString(list, ",", names);
    // The list replaces the earlier state: after "Barn,Well", entities with other names stop being
    // interactive. An empty list changes nothing.
    for (LevelEntity* entity : entities) {
        bool named = false;
        for (const String& item : names)
            named = named || (!item.IsEmpty() && NameIs(entity, item));
        entity->SetInteractive(named);
    }
}

void LevelScreen::SetEntitiesAcceptMouse(int group, bool on)
{
    switch (group) {
    case EntityHuman:
        SetAcceptsMouse(humans, on);
        break;
    case EntityFarmAnimal:
        SetAcceptsMouse(livestock, on);
        break;
    case EntityEnemy:
        SetAcceptsMouse(enemies, on);
        break;
    case EntityBuilding:
        SetAcceptsMouse(buildingArray, on);
        break;
    case EntityCollectable:
        SetAcceptsMouse(collectables, on);
        break;
    default:
        break;
    }
}

void LevelScreen::OnKeyDown(int virtualKey)
{
    const bool hiddenObjectsRunning = MyGameApp::Instance && MyGameApp::Instance->hiddenObjectScreen;
    // A running hidden object screen bypasses these three checks, though OpenGameMenu still
    // refuses to show the menu when menuLevel is set.
    if (!hiddenObjectsRunning && (menuLevel || IsFadeShown() || IsPaused()))
        return;
    if (virtualKey == KeyPause || virtualKey == KeyEscape || virtualKey == KeyP)
        OpenGameMenu();
}

void LevelScreen::OpenGameMenu()
{
    // A menu that already has a parent is not shown again. The drag is cancelled whether or not
    // the menu opens.
    if (gameMenu && !gameMenu->GetParent() && !menuLevel && gameMenuAllowed)
        gameMenu->Show();
    CancelDrag();
}

namespace {

// Every pile, resource emitter and enemy emitter of that name, ignoring case.
template <class Visit>
void ForEachWaitingItem(LevelScreen& level, const String& name, Visit visit)
{
    // No check for empty names, so an empty name selects the unnamed items.
    auto named = [&name](const LevelEntity* entity) { return entity->name.CompareNoCase(name) == 0; };
    // The casts are unchecked and rely on each array holding only its own class; they give the
    // generic visitor the concrete type.
    for (LevelEntity* entity : level.collectables)
        if (named(entity))
            visit(static_cast<CollectableResources*>(entity));
    for (LevelEntity* entity : level.collectableEmitters)
        if (named(entity))
            visit(static_cast<CollectableResourcesEmitter*>(entity));
    for (LevelEntity* entity : level.enemyEmitters)
        if (named(entity))
            visit(static_cast<EnemyEmitter*>(entity));
}

}  // namespace

void LevelScreen::ActivateItems(const String& name)
{
    // The flag is inverted: activating an item means it no longer needs activation.
    ForEachWaitingItem(*this, name, [](auto* item) { item->SetNeedActivate(false); });
}

void LevelScreen::DeactivateItems(const String& name)
{
    ForEachWaitingItem(*this, name, [](auto* item) { item->SetNeedActivate(true); });
}

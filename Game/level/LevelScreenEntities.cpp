// Entities joining and leaving the level, and the level's keys and game menu.

#include "Game/level/LevelScreen.h"

#include "Engine/runtime/gui/WidgetManager.h"
#include "Game/app/MyGameApp.h"
#include "Game/level/HintArrowLayer.h"
#include "Game/level/LevelEntity.h"
#include "Game/ui/controls/GameMenu.h"

#include <algorithm>

void LevelScreen::AddEntity(LevelEntity* entity)
{
    if (!entity)
        return;
    entity->level = this;
    AddChild(entity);
    entities.push_back(entity);
    entity->Register();
}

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
    entity->Unregister();
    entity->level = nullptr;
    if (!deleteIt || (!wasChild && !listed))
        return;
    WidgetManager* root = MyGameApp::Instance ? MyGameApp::Instance->GetWidgetManager() : nullptr;
    if (root)
        root->DeleteLater(entity);
    else
        delete entity;
}

void LevelScreen::OnKeyDown(int /*virtualKey*/) {}

void LevelScreen::OpenGameMenu()
{
    if (gameMenu && !gameMenu->GetParent() && !menuLevel && gameMenuAllowed)
        gameMenu->Show();
    CancelDrag();
}

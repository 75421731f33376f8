/*
 * Points the global handles in ResHud, ResInGame and the loose Img and Snd variables at bitmaps
 * and sounds for a HUD to draw and play. Each bitmap comes from MakeOwnedImage, which is given the
 * caller's vector, so that vector has to live as long as anything draws through the handles. The
 * sounds come from the resource manager instead. HudTest runs this in its constructor, before any
 * HUD is put on screen.
 */
#include "tests/Game/ui/HudCatalog.h"

#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/app/ResourceCatalog.h"
#include "tests/Game/ui/UiCatalog.h"

namespace uitest {

void FillHudCatalog(ResourceManager& resources, std::vector<std::unique_ptr<Bitmap>>& owned)
{
    // The path is also the name by which tests find drawn quads, as in
    // QuadsOf("Images/Hud/GoalTip"). If the two differ, a check that no such quad was drawn passes
    // for the wrong reason.
    const auto image = [&owned](const char* name, int width, int height) {
        return MakeOwnedImage(owned, name, width, height);
    };
    HudResources& hud = ResHud;
    hud.hud = image("Images/Hud/Hud", 1024, 225);
    hud.menuButton = image("Images/Hud/MenuButton", 144, 168);
    hud.gameSpeedButtons = image("Images/Hud/GameSpeedButtons", 160, 80);
    hud.dayProgressBarFull = image("Images/Hud/DayProgressBarFull", 106, 106);
    hud.expertBarEmptyTop = image("Images/Hud/ExpertBarEmpty_Top", 84, 90);
    hud.expertBarEmptyBottom = image("Images/Hud/ExpertBarEmpty_Bottom", 32, 270);
    hud.expertBarFull = image("Images/Hud/ExpertBarFull", 26, 212);
    hud.expertBarFullHead = image("Images/Hud/ExpertBarFull_Head", 26, 8);
    hud.expertStar = image("Images/Hud/ExpertStar", 48, 48);
    hud.expertBarEmptyTopWide = image("Images/Hud/ExpertBarEmpty_Top_wide", 64, 62);
    hud.hudBottomWideLeft = image("Images/Hud/HudBottom_wideLeft", 64, 162);
    hud.hudBottomWideRight = image("Images/Hud/HudBottom_wideRight", 64, 162);
    hud.goalButton = image("Images/Hud/GoalButton", 112, 108);
    hud.goalTip = image("Images/Hud/GoalTip", 340, 70);
    hud.goalStar = image("Images/Hud/GoalStar", 12, 12);
    hud.goalIconHumans = image("Images/Hud/GoalIcon_Humans", 90, 70);
    ImgConstructionTipSmall = image("Images/Hud/ConstructionTipSmall", 160, 75);
    ImgConstructionTipMedium = image("Images/Hud/ConstructionTipMedium", 220, 75);
    ImgItemStars = image("Images/Particles/ItemStars", 128, 32);
    InGameResources& game = ResInGame;
    // Entries follow the resource index: 0 food, 1 gold, 2 wood.
    game.panelIcons[0] = image("Images/Items/Food_Panel", 40, 40);
    game.panelIcons[1] = image("Images/Items/Gold_Panel", 40, 40);
    game.panelIcons[2] = image("Images/Items/Wood_Panel", 40, 40);
    game.bigIcons[0] = image("Images/Items/Food_Big", 80, 60);
    game.bigIcons[1] = image("Images/Items/Gold_Big", 80, 60);
    game.bigIcons[2] = image("Images/Items/Wood_Big", 80, 60);
    // Only entry 1 is set here; the others keep what they held.
    game.packWood[1] = image("Images/Items/Pack/Wood1", 70, 50);
    game.packCheckMark = image("Images/Items/Pack/CheckMark", 40, 40);
    game.lightCompleted2 = image("Images/Particles/LightCompleted2", 32, 32);
    SndGoalNew = resources.GetSound("Sounds/goalNew", 5, 1.0f);
    SndGoalChecked = resources.GetSound("Sounds/goalChecked", 5, 1.0f);
}

} // namespace uitest

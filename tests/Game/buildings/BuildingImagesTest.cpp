// Which images a building picks: the season's array, the upgrade level, the stage, the next
// image, the ruin of a special site, out-of-range indices; the size, anchor and hit rectangle
// they give it; and where arrows attach.

#include "Engine/runtime/gui/WidgetManager.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Engine/runtime/resources/Image.h"
#include "Game/app/Balance.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/buildings/Building.h"
#include "Game/buildings/BuildingButtons.h"
#include "Game/buildings/BuildingFactory.h"
#include "Game/level/GridCell.h"
#include "Game/level/LevelScreen.h"
#include "tests/Game/support/GameTestApp.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The Hut's image record and rows, replaced for a test and put back after it.
class Images : public testing::Test {
protected:
    static constexpr int Type = 1;

    // Saves the globals before overwriting them. Three rows stand for upgrade levels 0 to 2, and
    // just the first gets a footprint.
    Images()
    {
        savedInfo = info;
        savedRows = rows;
        info = BuildingTypeInfo();
        rows.SetCount(3);
        for (int i = 0; i < 3; ++i)
            rows[i] = BuildingUpgradeSettings();
        rows[0].squaresOccupied = IntSize{2, 2};
        level = std::make_unique<LevelScreen>();
    }
    // Buildings are gone before the records are restored, and the records let go of the test
    // bitmaps before those are freed with the fixture.
    ~Images() override
    {
        level.reset();
        app.GetWidgetManager()->FlushDeferredDeletes();
        info = savedInfo;
        rows = savedRows;
    }
    Bitmap* Make(int width, int height)
    {
        Image image;
        image.width = width;
        image.height = height;
        image.pixelFormat = PixelFormatA8R8G8B8;
        image.pixels.SetCount(width * height * 4);
        bitmaps.push_back(std::make_unique<Bitmap>(image, false));
        return bitmaps.back().get();
    }
    // Widths rise by one from image to image, so members of a set differ in size as well as in
    // address.
    Array<Bitmap*> MakeSet(int count, int width = 100)
    {
        Array<Bitmap*> set;
        for (int i = 0; i < count; ++i)
            set.Add(Make(width + i, 80));
        return set;
    }
    // The building is not added to the level; the caller owns it. It picks its images while being
    // created, so records and season must be set beforehand.
    std::unique_ptr<Building> New(int type = Type)
    {
        return std::unique_ptr<Building>(CreateBuilding(type));
    }

    gametest::GameTestApp app;
    BuildingTypeInfo& info = BuildingTypeInfos[Type];
    Array<BuildingUpgradeSettings>& rows = Balance::GetBuildingSettings(Type).upgrades;
    BuildingTypeInfo savedInfo;
    Array<BuildingUpgradeSettings> savedRows;
    std::vector<std::unique_ptr<Bitmap>> bitmaps;
    std::unique_ptr<LevelScreen> level;
};

TEST_F(Images, TheSeasonChoosesItsArrayWhenTheTypeHasOne)
{
    info.frames = MakeSet(3);
    info.winterFrames = MakeSet(1, 200);
    struct Case {
        int decor;
        bool fall;
        Bitmap* expected;
    };
    Array<Bitmap*> fall = MakeSet(2, 300);
    // Decor 2 takes the winter array and decor 0 the fall array, but an empty fall array falls
    // back to the plain frames. Decor 1 and the unlisted 4 use the plain frames even when other
    // arrays are filled.
    for (const Case c : {Case{2, false, info.winterFrames[0]}, Case{0, false, info.frames[0]},
                         Case{0, true, fall[0]}, Case{1, true, info.frames[0]}, Case{4, false, info.frames[0]}}) {
        info.fallFrames = c.fall ? fall : Array<Bitmap*>();
        level->decorSetting = c.decor;
        EXPECT_EQ(New()->image, c.expected) << c.decor;
    }
    level->decorSetting = 2;
    auto hut = New();
    // Level 2 would be past the end of the one-image winter array, so index 0 is used instead of
    // no image.
    hut->upgradeLevel = 2;
    hut->UpdateImages();
    EXPECT_EQ(hut->image, info.winterFrames[0]) << "a single winter image at every level";
}

TEST_F(Images, UpgradeLevelStageAndNextImage)
{
    info.frames = MakeSet(6);
    const Array<Bitmap*>& f = info.frames;
    struct Case {
        int level, stage;
        Bitmap* image;
        Bitmap* next;
    };
    // A stage above 0 moves the image but not the next image: level 0 at stage 1 shows f[1], and
    // its next is still f[1]. Level 3 has no next image although f[4] exists, as there are just
    // three upgrade rows. An index past the six images, from level 9 or stage 7, falls back to
    // f[0].
    for (const Case c : {Case{0, -1, f[0], f[1]}, Case{1, 0, f[1], f[2]}, Case{0, 1, f[1], f[1]},
                         Case{3, -1, f[3], nullptr}, Case{9, -1, f[0], nullptr}, Case{0, 7, f[0], f[1]}}) {
        auto hut = New();
        // Cleared so that a value left from creation cannot pass for one set by UpdateImages.
        hut->nextImage = nullptr;
        hut->upgradeLevel = c.level;
        hut->stage = c.stage;
        hut->UpdateImages();
        EXPECT_EQ(hut->image, c.image) << c.level << " " << c.stage;
        EXPECT_EQ(hut->nextImage, c.next) << c.level << " " << c.stage;
    }
}

TEST_F(Images, AnimationFramesAndTheRuinOfASpecialSite)
{
    info.animationFrames = MakeSet(3, 50);
    auto animated = New();
    EXPECT_EQ(animated->image, info.animationFrames[0]) << "no base image: the frame is the body";
    animated->frameIndex = 7;
    animated->UpdateImages();
    EXPECT_EQ(animated->image, nullptr) << "a frame out of range is none";
    info.frames = MakeSet(2);
    // Once a base image exists, the animation frame moves from the body to the overlay.
    animated->frameIndex = 2;
    animated->UpdateImages();
    EXPECT_EQ(animated->image, info.frames[0]);
    EXPECT_EQ(animated->overlayImage, info.animationFrames[2]);

    info.constructionFrames = MakeSet(2, 70);
    auto ruin = New();
    // With this flag set, the first construction frame wins over frames[1], which level 1 would
    // otherwise pick.
    ruin->keepsSiteOnCancel = true;
    ruin->upgradeLevel = 1;
    ruin->UpdateImages();
    EXPECT_EQ(ruin->image, info.constructionFrames[0]);
}

TEST_F(Images, SizeAnchorAndHitRectangleFollowTheImageAndTheRow)
{
    info.frames = MakeSet(1, 120);
    auto hut = New();
    EXPECT_FLOAT_EQ(hut->rect.width, 120);
    EXPECT_FLOAT_EQ(hut->rect.height, 80);
    EXPECT_FLOAT_EQ(hut->anchorOffset.x, 60) << "the image centre";
    EXPECT_FLOAT_EQ(hut->anchorOffset.y, 40);
    // One nonzero coordinate is enough to replace the default centre of (60, 40).
    rows[0].origin = IntPoint(0, 5);
    rows[0].interfaceRect = Rect(10, 20, 30, 40);
    hut->UpdateImages();
    EXPECT_FLOAT_EQ(hut->anchorOffset.x, 0) << "(0, 5) is an origin";
    EXPECT_FLOAT_EQ(hut->anchorOffset.y, 5);
    EXPECT_FLOAT_EQ(hut->hitRect.x, 10);
    EXPECT_FLOAT_EQ(hut->hitRect.height, 40);
    ASSERT_NE(hut->hitMask, nullptr);
    EXPECT_EQ(hut->hitMask->width, 120);
}

TEST_F(Images, AWaitingSiteIsHitOnItsSignInSelectMode2)
{
    info.frames = MakeSet(1, 120);
    rows[0].interfaceRect = Rect(0, 0, 120, 80);
    // The sign is 40 wide, but the expected 120 / 3.3 = 36.4 comes from the width of 120, not from
    // the sign's bitmap.
    info.toBuild = Make(40, 40);
    const int savedMode = Balance::NotConstructedBuildingSelectMode;
    auto site = New();
    site->isConstructionRequired = true;
    for (int mode : {1, 2}) {
        Balance::NotConstructedBuildingSelectMode = mode;
        site->UpdateImages();
        if (mode == 1)
            EXPECT_FLOAT_EQ(site->hitRect.width, 120) << "the whole interface rectangle";
        else
            EXPECT_NEAR(site->hitRect.width, 120 / 3.3f, 1e-3);
    }
    // A global the fixture does not restore.
    Balance::NotConstructedBuildingSelectMode = savedMode;
}

TEST_F(Images, ATypeWithoutArtTakesItsFootprintsBox)
{
    // With no image, the size is the bounding box of the slanted footprint. Both axes add their
    // absolute extents: 2 * 54 + 2 * 25 = 158 wide and 2 * 15 + 2 * 31 = 92 high.
    auto hut = New();
    EXPECT_EQ(hut->image, nullptr);
    // 2 x 2 cells of the basis (54, 15) and (-25, 31).
    EXPECT_NEAR(hut->rect.width, 2 * 54 + 2 * 25, 1.0f);
    EXPECT_NEAR(hut->rect.height, 2 * 15 + 2 * 31, 1.0f);
}

TEST_F(Images, ArrowsAttachOnTheEllipseOrAboveAWaitingSite)
{
    info.frames = MakeSet(1, 100);
    auto hut = New();
    level->AddEntity(hut.get());
    hut->SetSquare(5, 5);
    // Read after SetSquare, because moving the building moves its rectangle.
    const Rect r = hut->rect;
    // Angle 0 is the top of the ellipse and 180 the bottom, so on a 100 x 80 image this is 50
    // across and 80 down.
    const Vector2 bottom = hut->GetAnchorPoint(180);
    EXPECT_NEAR(bottom.x, r.x + 50, 1e-3);
    EXPECT_NEAR(bottom.y, r.y + 80, 1e-3);
    const Vector2 top = hut->GetAnchorPoint(0);
    EXPECT_NEAR(top.y, r.y, 1e-3);
    hut->activityIcon = 3;
    EXPECT_NEAR(hut->GetAnchorPoint(0).y, r.y - 35, 1e-3) << "above the activity icon";
    // Reset first, so that the next lift of 35 can come from the button alone.
    hut->activityIcon = 0;
    BuildingActionButton button(hut.get());
    hut->actionButton = &button;
    button.popupPhase = 0.1f;
    EXPECT_NEAR(hut->GetAnchorPoint(0).y, r.y - 35, 1e-3) << "above the action button's pop-up";
    button.popupPhase = 0;
    EXPECT_NEAR(hut->GetAnchorPoint(0).y, r.y, 1e-3);
    // The button is a local that is destroyed before the building, so the pointer to it is cleared
    // here.
    hut->actionButton = nullptr;
    hut->isConstructionRequired = true;
    // The centre of a 2 x 2 footprint at (5, 5) is one cell further along each axis. A waiting
    // site's arrow attaches 40 above it, regardless of the image rectangle.
    const Vector2 centre = level->GridToScreen(6, 6);
    EXPECT_NEAR(hut->GetAnchorPoint(0).x, centre.x, 1e-3);
    EXPECT_NEAR(hut->GetAnchorPoint(0).y, centre.y - 40, 1e-3);
    // The unique_ptr gives the building up here, so it does not delete it a second time.
    level->RemoveEntity(hut.release(), true);
}

TEST_F(Images, ABuildingMadeWithoutACurrentLevelTakesItsSeasonWhenRegistered)
{
    info.frames = MakeSet(1);
    info.winterFrames = MakeSet(1, 200);
    level->decorSetting = 2;
    // Without a current level there is no season to read, so creation uses the plain frames;
    // AddEntity then has to choose the images again.
    app.currentLevel = nullptr;
    Building* hut = CreateBuilding(Type);
    EXPECT_EQ(hut->level, nullptr);
    EXPECT_EQ(hut->image, info.frames[0]);
    level->AddEntity(hut);
    EXPECT_EQ(hut->image, info.winterFrames[0]);
    level->RemoveEntity(hut, true);
}

}  // namespace

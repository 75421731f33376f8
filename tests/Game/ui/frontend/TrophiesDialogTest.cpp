// The trophies dialog and its tooltip: the cells of the grid, the tooltip's text by the trophy's
// level (its count through the text's placeholder), pointing from trophy to trophy and away,
// a touch screen's press and release, the pop-up phase, and OK.

#include "tests/Game/ui/GlobalMapTestSupport.h"

#include "Engine/foundation/LocalizedText.h"
#include "Game/app/Balance.h"
#include "Game/app/PlayerProfile.h"
#include "Game/ui/controls/PushButton.h"
#include "Game/ui/frontend/TrophiesDialog.h"

namespace {

// The thresholds are shared by the whole program, so the destructor puts back the copy taken in
// saved. That member is initialised before the constructor's body changes them.
class TrophiesDialogTest : public maptest::GlobalMapTest {
protected:
    TrophiesDialogTest()
    {
        LocalizedText::Add("Trophies.Bar", u"Serve %ls cocktails");
        LocalizedText::Add("Trophies.Bar.None", u"Serve cocktails");
        LocalizedText::Add("Trophies.Expert", u"Win %ls levels");
        LocalizedText::Add("Trophies.Expert.None", u"Win levels");
        Balance::TrophyThresholds.SetCount(24, 0);
        // Trophy 0 needs 10 for its first level and, 12 entries on, 1500 for its second; trophy 11
        // needs 3 and 12.
        Balance::TrophyThresholds[0] = 10;
        Balance::TrophyThresholds[12] = 1500;
        Balance::TrophyThresholds[11] = 3;
        Balance::TrophyThresholds[23] = 12;
        Player(1);
        MakeMap();
    }
    ~TrophiesDialogTest() override { Balance::TrophyThresholds = saved; }

    // The cell of trophy i, in the dialog's own coordinates.
    static Vector2 CellOf(int i) { return Vector2(245 + 155 * (i % 4) + 30, 106.5f + 155 * (i / 4) + 60); }

    Array<int> saved = Balance::TrophyThresholds;
    TrophiesDialog dialog;
};

TEST_F(TrophiesDialogTest, TheGridsCellsGiveTheirTrophyAndNothingElseDoes)
{
    Rect cell;
    // Twelve trophies in four columns, 155 apart both ways. Trophy 5 is in column 1 of row 1: its
    // cell starts at x 400, and the point tried is (430, 321.5).
    for (int i = 0; i < 12; ++i) {
        const Vector2 at = CellOf(i);
        EXPECT_EQ(TrophiesDialog::HitTrophy(at.x, at.y, cell), i);
        EXPECT_EQ(cell.x, 245 + 155 * (i % 4));
        EXPECT_EQ(cell.width, 68);
        EXPECT_EQ(cell.height, 123);
    }
    // Just left of the first cell, which spans 245 to 313; in the gap before the next one at 400;
    // above the top row at 106.5; and beyond the last column, which ends at 778.
    for (const Vector2& at : {Vector2(240, 150), Vector2(320, 150), Vector2(260, 100), Vector2(900, 600)})
        EXPECT_EQ(TrophiesDialog::HitTrophy(at.x, at.y, cell), -1) << at.x << ", " << at.y;
}

TEST_F(TrophiesDialogTest, TheTooltipTellsWhatTheNextLevelNeeds)
{
    TrophyTooltip& tip = *dialog.tooltip;
    const struct {
        int trophy, level;
        const char16_t* text;
    } cases[] = {{0, 0, u"Serve cocktails"},
                 {0, 1, u"Serve 10 cocktails"},
                 {0, 2, u"Serve 1500 cocktails"},
                 {11, 2, u"Win 12 levels"},
                 {11, 1, u"Win 3 levels"}};
    for (const auto& c : cases) {
        // Level 0 takes the .None text, which has no number. Level 1 shows the entry at the
        // trophy's own index and level 2 the one 12 further on.
        app.currentProfile->trophyLevels[c.trophy] = c.level;
        tip.Show(c.trophy);
        EXPECT_EQ(tip.text, WString(c.text)) << c.trophy << " at level " << c.level;
        EXPECT_TRUE(tip.showing);
        EXPECT_EQ(tip.GetParent(), &Root());
    }
    // Hidden first, so that the checks below can tell that an index outside 0 to 11 neither opens
    // the tooltip nor touches its text.
    tip.Hide();
    for (const int outside : {-1, 12, 100}) {
        tip.text = WString(u"kept");
        tip.Show(outside);
        EXPECT_EQ(tip.text, WString(u"kept")) << outside;
        EXPECT_FALSE(tip.showing);
    }
}

TEST_F(TrophiesDialogTest, ThePointerMovesTheTooltipFromTrophyToTrophyAndLeavingHidesIt)
{
    dialog.Show();
    // Lets the pop-up phase finish before pointing at the cells.
    Run(1);
    ASSERT_EQ(dialog.GetParent(), &Root());
    EXPECT_EQ(dialog.GetHeight(), 660);
    dialog.OnMouseMove(CellOf(0).x, CellOf(0).y);
    EXPECT_EQ(dialog.hovered, 0);
    EXPECT_TRUE(dialog.tooltip->showing);
    const float firstX = dialog.tooltip->rect.x;
    // The cell's left edge 245 plus half its width of 68, less 110, plus 10 gives 179. The casts
    // mirror the cut to a whole pixel.
    EXPECT_EQ(firstX, static_cast<float>(static_cast<int>(245 + 34 - 110 + 10)));
    dialog.OnMouseMove(CellOf(1).x, CellOf(1).y);
    EXPECT_TRUE(dialog.tooltip->showing) << "moved, not hidden";
    // One column further on, the tooltip follows by the same 155 pixels, to 334.
    EXPECT_EQ(dialog.tooltip->rect.x, firstX + 155);
    dialog.OnMouseMove(100, 100);
    EXPECT_EQ(dialog.hovered, -1);
    EXPECT_FALSE(dialog.tooltip->showing);
}

TEST_F(TrophiesDialogTest, OnATouchScreenAPressShowsTheTooltipAndTheReleaseHidesIt)
{
    Root().SetTouchMode(true);
    dialog.Show();
    Run(1);
    dialog.OnMouseMove(CellOf(2).x, CellOf(2).y);
    EXPECT_FALSE(dialog.tooltip->showing) << "no pointing without a touch";
    // A press does what pointing does with a mouse: it marks the trophy and opens the tooltip. The
    // release has to undo both, since no later movement would.
    dialog.OnMouseDown(CellOf(2).x, CellOf(2).y, 1);
    EXPECT_EQ(dialog.hovered, 2);
    EXPECT_TRUE(dialog.tooltip->showing);
    dialog.OnMouseUp(CellOf(2).x, CellOf(2).y, 1);
    EXPECT_EQ(dialog.hovered, -1);
    EXPECT_FALSE(dialog.tooltip->showing);
    Root().SetTouchMode(false);
}

TEST_F(TrophiesDialogTest, OkClosesTheDialogWhichShrinksAwayAndGivesTheMapTheMouseBack)
{
    // Switched off by hand, so that finding it on again after OK proves that closing the dialog
    // did it.
    map->receivesMouse = false;
    dialog.Show();
    // The dialog starts small, at phase 0.2, and grows past 1.1. Closing brings the phase back to
    // 0.2, ready for the next show.
    EXPECT_EQ(dialog.phase, 0.2f);
    Run(1);
    EXPECT_GT(dialog.phase, 1.1f);
    EXPECT_EQ(dialog.okButton->GetParent(), &dialog);
    // Opens a tooltip first. It hangs on the root and not on the dialog, so closing has to hide it
    // separately.
    dialog.OnMouseMove(CellOf(3).x, CellOf(3).y);
    dialog.OnClick(0);
    EXPECT_FALSE(dialog.showing);
    EXPECT_TRUE(map->receivesMouse);
    EXPECT_FALSE(dialog.tooltip->showing);
    Run(1);
    EXPECT_EQ(dialog.GetParent(), nullptr);
    EXPECT_EQ(dialog.phase, 0.2f);
    // One more frame after the dialog is detached, to draw the map without it.
    DrawFrame();
}

} // namespace

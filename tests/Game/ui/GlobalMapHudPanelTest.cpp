// The global map's panel: the item strip and its arrows, the rank of a score and its bar, the
// count-up with its rank-up, the rank lists that cannot be used, the Trophy button, the pointed
// level's tooltip, the items shown by pointing, the loading text, Play on an empty career, and
// the HUD's side pieces following the zoom.

#include "tests/Game/ui/GlobalMapTestSupport.h"

#include "Engine/foundation/LocalizedText.h"
#include "Game/app/Balance.h"
#include "Game/app/Formatting.h"
#include "Game/app/PlayerProfile.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/app/SideBorderPainter.h"
#include "Game/app/UiTextTable.h"
#include "Engine/runtime/graphics/Canvas.h"
#include "Game/ui/controls/PushButton.h"
#include "Game/ui/frontend/AwardPopup.h"
#include "Game/ui/frontend/ItemsInfoDialog.h"
#include "Game/ui/frontend/SplashScreen.h"
#include "Game/ui/frontend/TrophiesDialog.h"
#include "Game/ui/globalmap/GlobalMapHudPanel.h"
#include "Game/ui/hud/Hud.h"
#include "Game/hiddenobjects/HiddenObjectScreen.h"

#include <algorithm>

namespace {

// Each test sets the thresholds, the player and the score first, brings the map up with
// ShowIdleMap, and then reads or drives the panel's members directly through Panel(). The rank
// thresholds are a global list in Balance, so the fixture copies them when it is built and puts
// them back in its destructor; without that, one test's ranks would reach the next.
class GlobalMapHudPanelTest : public maptest::GlobalMapTest {
protected:
    GlobalMapHudPanelTest()
    {
        // The texts are added before UiTextTable::Load runs. Their lengths matter too, as tests
        // count drawn glyphs: "Total %ls" with 1,000 filled in must give 11.
        for (const auto& [key, text] : {std::pair<const char*, const char16_t*>{"PlayerRank.Name0", u"Rank0"},
                                        {"PlayerRank.Name1", u"Rank1"},
                                        {"PlayerRank.Name2", u"Rank2"},
                                        {"PlayerRank.Name3", u"Rank3"},
                                        {"PlayerRank.Name4", u"Rank4"},
                                        {"PlayerRank.Name5", u"Rank5"},
                                        {"PlayerRank.TotalScore", u"Total %ls"},
                                        {"PlayerRank.NextRank", u"Next %ls"},
                                        {"PlayerRank.MaximumRank", u"Top"},
                                        {"LoadingScreen.Loading", u"Loading"}})
            LocalizedText::Add(key, text);
        UiTextTable::Load();
    }
    ~GlobalMapHudPanelTest() override { Balance::GlobalMapScoreUpgradeValues = savedRanks; }

    // The values are the widths of the ranks, not running totals: {100, 200, 400} puts the
    // thresholds at 100, 300 and 700. Call it before the map is shown.
    void Ranks(std::initializer_list<int> values)
    {
        Balance::GlobalMapScoreUpgradeValues.Clear();
        for (int v : values)
            Balance::GlobalMapScoreUpgradeValues.Add(v);
    }
    // Total scores by career results: one level of that score.
    void Score(int64_t total)
    {
        // Clearing every record first makes the total exactly the one score set below. A current
        // profile with at least one career record must exist, so Player comes before this.
        for (ProfileLevelRecord& record : app.currentProfile->careerRecords)
            record.result.scores = 0;
        app.currentProfile->careerRecords[0].result.scores = static_cast<uint64_t>(total);
    }
    GlobalMapHudPanel& Panel() { return *map->hudPanel; }
    // The test font's glyphs drawn on the text row at y.
    int GlyphsOnRow(float y) const
    {
        int count = 0;
        // One quad is one glyph, spaces included, so the count can be compared with the length of
        // the expected text. The row takes in y - 1 up to but not including y + 1, which leaves
        // room for rounding.
        for (const uitest::DrawnQuad& quad : QuadsOf("Fonts/TrebuchetMSBold10"))
            count += quad.screen.y >= y - 1 && quad.screen.y < y + 1 ? 1 : 0;
        return count;
    }

    Array<int> savedRanks = Balance::GlobalMapScoreUpgradeValues;
};

TEST_F(GlobalMapHudPanelTest, TheItemArrowsFollowHowManyItemsThereAreAndWhereTheStripStands)
{
    // Five items fit in the strip, so the next arrow is usable from the sixth on.
    const struct {
        int items;
        bool nextFirst;
    } cases[] = {{0, false}, {5, false}, {6, true}, {7, true}};
    const int order[] = {8, 10, 29, 9, 11, 12, 13, 14, 23};
    for (const auto& c : cases) {
        PlayerProfile& player = Player(1);
        // Cleared so that a case starts without items left from the one before.
        player.itemsAcquired = 0;
        // 18, 25 and 26 never show.
        player.SetItemAcquired(18, true);
        // Items are acquired from the back of the list, for six of them 12, 11, 9, 29, 10, 8, so a
        // strip that merely kept the order of acquiring would fail the check below.
        for (int i = 0; i < c.items; ++i)
            player.SetItemAcquired(order[c.items - 1 - i], true);
        ShowIdleMap();
        GlobalMapHudPanel& panel = Panel();
        ASSERT_EQ(panel.items.GetCount(), c.items);
        for (int i = 0; i < c.items; ++i)
            EXPECT_EQ(panel.items[i], order[i]) << "in the strip's fixed order";
        EXPECT_EQ(!panel.nextButton->disabled, c.nextFirst) << c.items;
        EXPECT_TRUE(panel.previousButton->disabled);
        if (c.nextFirst) {
            panel.OnClick(GlobalMapHudPanel::NextButtonId);
            EXPECT_EQ(panel.firstItem, 1);
            // One step on, the strip covers items 1 to 5. With six items that is the end and the
            // arrow goes off; with seven, one more is still to come.
            EXPECT_EQ(panel.nextButton->disabled, c.items == 6) << c.items;
            EXPECT_FALSE(panel.previousButton->disabled);
            panel.OnClick(GlobalMapHudPanel::PreviousButtonId);
            EXPECT_EQ(panel.firstItem, 0);
            EXPECT_TRUE(panel.previousButton->disabled);
            EXPECT_FALSE(panel.nextButton->disabled);
        }
        HideGlobalMap();
    }
}

TEST_F(GlobalMapHudPanelTest, AScoreIsInTheRankWhoseStartLiesStrictlyBelowIt)
{
    Array<int> values;
    for (int v : {100, 200, 400})
        values.Add(v);
    // The widths 100, 200 and 400 add up to thresholds of 100, 300 and 700. A score equal to a
    // threshold stays in the lower rank, so 100 is rank 0 and 101 is rank 1. The last rank has no
    // end: 700 and 100000 both give 2.
    const struct {
        int64_t score;
        int rank;
    } cases[] = {{0, 0}, {100, 0}, {101, 1}, {300, 1}, {301, 2}, {700, 2}, {100000, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(GlobalMapHudPanel::RankOfScore(c.score, values), c.rank) << c.score;
    EXPECT_EQ(GlobalMapHudPanel::RankOfScore(5000, Array<int>()), 0);
    // Titles stop at the sixth name, so ranks 5, 6 and 40 share "Rank5". The expected value is
    // this simple only because 0 is the one rank below 5 in the list.
    for (int rank : {0, 5, 6, 40})
        EXPECT_EQ(GlobalMapHudPanel::RankTitle(rank), WString(rank < 5 ? u"Rank0" : u"Rank5")) << rank;
}

TEST_F(GlobalMapHudPanelTest, BeyondEveryThresholdTheTopRankAndItsTooltipShow)
{
    // Eight steps of 10 end at 80, far below the score of 1000. The rank index still goes up to 7,
    // the last step, while the title stays at the last name.
    Ranks({10, 10, 10, 10, 10, 10, 10, 10});
    Player(1);
    Score(1000);
    GlobalMapScreen& m = ShowIdleMap();
    GlobalMapHudPanel& panel = Panel();
    EXPECT_EQ(panel.rankIndex, 7);
    EXPECT_EQ(panel.rankTitle, WString(u"Rank5"));
    EXPECT_EQ(panel.barFill, 1);
    EXPECT_EQ(panel.shownScore, 1000) << "the first showing counts nothing up";
    // Set by hand so that the tooltip is drawn without the pointer being moved onto the bar.
    panel.rankTipAlpha = 1;
    SetNumberFormatTexts(WString(u","), WString(u"$%s"), WString(u"-$%s"));
    DrawFrame();
    // The empty separator goes back at once, as the later "Next 2070" is counted without a comma.
    SetNumberFormatTexts(WString(), WString(u"$%s"), WString(u"-$%s"));
    EXPECT_EQ(GlyphsOnRow(65), static_cast<int>(std::string("Total 1,000").size())) << "the score, grouped";
    EXPECT_EQ(GlyphsOnRow(87), 3) << "\"Top\": no next rank";
    // Short of the end the tooltip names the next threshold.
    Ranks({10, 10, 10, 10, 10, 10, 10, 2000});
    // Hidden and shown again so that the panel takes up the new list. Seven steps of 10 and one of
    // 2000 end at 2070, and the score of 1000 lies inside the last one.
    HideGlobalMap();
    ShowIdleMap();
    panel.rankTipAlpha = 1;
    DrawFrame();
    EXPECT_EQ(GlyphsOnRow(87), static_cast<int>(std::string("Next 2070").size()));
    (void)m;
}

TEST_F(GlobalMapHudPanelTest, ARankUpStopsTheCountAtTheThresholdEmptiesTheBarThenCountsOn)
{
    Ranks({100, 200, 400});
    Player(1);
    Score(50);
    // This first showing settles the shown score at 50. Only a later showing with a higher score
    // has something to count up, here from 50 to 350.
    ShowIdleMap();
    HideGlobalMap();
    Score(350);
    GlobalMapScreen& m = *map;
    ShowGlobalMap(false, false);
    GlobalMapHudPanel& panel = Panel();
    EXPECT_EQ(panel.shownScore, 50);
    // Up through the fade: the count waits for the idle map.
    Run(0.7f);
    EXPECT_EQ(panel.shownScore, 50);
    int64_t previous = panel.shownScore;
    std::vector<int64_t> flashes;  // where each rank-up stopped the count
    bool wasFlashing = false;
    float flashStart = 0, elapsed = 0;
    bool popupSeen = false;
    while (elapsed < 10) {
        Frame(0.01f);
        elapsed += 0.01f;
        // The count waits while a rank's pop-up is up; the player closes each.
        if (m.awardPopup->active && m.awardPopup->showing) {
            popupSeen = true;
            m.awardPopup->Hide();
        }
        EXPECT_GE(panel.shownScore, previous);
        previous = panel.shownScore;
        // Only the first frame of a flash is recorded, which also ensures that flashes.back()
        // below has an element to read.
        if (panel.rankFlash && !wasFlashing) {
            flashes.push_back(panel.shownScore);
            flashStart = elapsed;
        }
        if (panel.rankFlash) {
            // The bar must run empty in about 0.3 seconds. The 0.011 allows for one frame of delay
            // and the 0.05 for slack: 0.15 seconds into the flash the bar may be at most about
            // 0.59 full.
            EXPECT_LE(panel.barFill, 1 - (elapsed - flashStart - 0.011f) / 0.3f + 0.05f) << "the bar empties";
            EXPECT_EQ(panel.shownScore, flashes.back()) << "while the count stands";
        }
        wasFlashing = panel.rankFlash;
    }
    // The thresholds lie at 100, 300 and 700, so the way from 50 to 350 crosses just the first
    // two.
    const bool flashed = flashes == std::vector<int64_t>{100, 300};
    EXPECT_TRUE(flashed);
    EXPECT_TRUE(popupSeen) << "the new rank's pop-up";
    EXPECT_EQ(panel.rankIndex, 2) << "and the next threshold, 300, crossed on the way to 350";
    EXPECT_EQ(panel.shownScore, 350);
}

TEST_F(GlobalMapHudPanelTest, RankListsThatCannotBeUsedGiveOneOpenRankOrSkipTheirSteps)
{
    // Steps of zero or less are dropped and the rest close up. {0, -5, 100} leaves one rank from 0
    // to 100, half full at 50; {100, 0, 100} leaves two, and 150 is halfway through the second. An
    // empty list is accepted without a warning and leaves the bar empty.
    const struct {
        std::vector<int> values;
        int64_t score;
        int rank;
        float fill;
        bool warns;
    } cases[] = {
        {{}, 500, 0, 0, false},
        {{0, -5, 100}, 50, 0, 0.5f, true},
        {{100, 0, 100}, 150, 1, 0.5f, true},
    };
    for (const auto& c : cases) {
        Balance::GlobalMapScoreUpgradeValues.Clear();
        for (int v : c.values)
            Balance::GlobalMapScoreUpgradeValues.Add(v);
        const size_t mark = LogMark();
        Player(1);
        Score(c.score);
        // A player made current starts the bar afresh at the score.
        app.SetCurrentProfile(app.currentProfile);
        ShowIdleMap();
        GlobalMapHudPanel& panel = Panel();
        EXPECT_EQ(panel.rankIndex, c.rank);
        EXPECT_FLOAT_EQ(panel.barFill, c.fill);
        // Long enough for a count-up or a rank-up to show itself if one had wrongly been started.
        Run(3);
        EXPECT_FALSE(map->awardPopup->active) << "no rank-up";
        const std::vector<std::string> problems = ProblemsSince(mark);
        // One problem is expected for a whole list, even for the one with two unusable values.
        EXPECT_EQ(problems.size(), c.warns ? 1u : 0u);
        panel.rankTipAlpha = 1;
        DrawFrame();
        HideGlobalMap();
    }
}

TEST_F(GlobalMapHudPanelTest, TrophyShowsThenHidesTheDialogAndTheMapIgnoresTheMouseMeanwhile)
{
    Player(1);
    GlobalMapScreen& m = ShowIdleMap();
    GlobalMapHudPanel& panel = Panel();
    TrophiesDialog& dialog = *panel.trophiesDialog;
    // The screen's origin in the button's own coordinates is the button's position negated, so
    // negating it back and adding 50 and 30 gives a screen point on the button.
    const Vector2 at = panel.trophyButton->ScreenToLocal(0, 0);
    const int x = static_cast<int>(-at.x + 50), y = static_cast<int>(-at.y + 30);
    ClickAt(x, y);
    EXPECT_TRUE(dialog.showing);
    EXPECT_EQ(dialog.GetParent(), &Root());
    EXPECT_FALSE(m.receivesMouse);
    Run(1);
    ClickAt(x, y);
    EXPECT_FALSE(dialog.showing) << "the button stays within reach above the dialog";
    EXPECT_TRUE(m.receivesMouse);
    // The dialog leaves the root only after its hiding has played out, so its parent is checked
    // after a wait.
    Run(1);
    EXPECT_EQ(dialog.GetParent(), nullptr);
}

TEST_F(GlobalMapHudPanelTest, PointingFromOnePinToAnotherFadesTheFirstTipOutBeforeTheSecondComes)
{
    Player(2);
    GlobalMapScreen& m = ShowIdleMap();
    GlobalMapHudPanel& panel = Panel();
    // Pins are placed in map coordinates; taking off the scroll gives the screen position to point
    // at.
    const int sx = static_cast<int>(m.scrollX);
    MoveMouse(600 - sx, 380);
    ASSERT_EQ(m.hoveredPin, 1);
    Run(0.2f);
    EXPECT_EQ(panel.levelTipLevel, 1);
    EXPECT_EQ(panel.levelTipAlpha, 1);
    MoveMouse(900 - sx, 380);
    ASSERT_EQ(m.hoveredPin, 2);
    Frame(0.05f);
    EXPECT_EQ(panel.levelTipLevel, 1) << "the first fades out";
    EXPECT_LT(panel.levelTipAlpha, 1);
    Run(0.2f);
    Frame(0.01f);
    EXPECT_EQ(panel.levelTipLevel, 2);
    Run(0.2f);
    EXPECT_EQ(panel.levelTipAlpha, 1);
    DrawFrame();
}

TEST_F(GlobalMapHudPanelTest, PointingAtAnItemShowsItsPanelAndLeavingItHidesIt)
{
    PlayerProfile& player = Player(1);
    player.SetItemAcquired(8, true);
    player.SetItemAcquired(10, true);
    ShowIdleMap();
    GlobalMapHudPanel& panel = Panel();
    TakeSounds();
    // Button ids in the strip are places, not items: place 1 holds item 10, the second in the
    // fixed order.
    panel.OnButtonDown(1);
    EXPECT_FALSE(panel.itemsInfoDialog->showing) << "a press points only on a touch screen";
    Root().SetTouchMode(true);
    panel.OnButtonDown(1);
    EXPECT_TRUE(panel.itemsInfoDialog->showing);
    EXPECT_EQ(panel.itemsInfoDialog->item, 10);
    EXPECT_EQ(panel.pressedItem, 1);
    // The sum is 244.5, cut to 244 by the cast.
    EXPECT_EQ(panel.itemsInfoDialog->rect.x, static_cast<int>(222 + 110 + 47.5f - 135));
    EXPECT_EQ(panel.itemsInfoDialog->rect.y, 535);
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"sound Sounds/MouseEnter"});
    panel.OnButtonUp(1);
    EXPECT_FALSE(panel.itemsInfoDialog->showing);
    EXPECT_EQ(panel.pressedItem, -1);
    Root().SetTouchMode(false);
}

TEST_F(GlobalMapHudPanelTest, TheLoadingTextIsCentredUntilTheSharedPlaceIsKnown)
{
    Player(1);
    GlobalMapScreen& m = ShowIdleMap();
    GlobalMapHudPanel& panel = Panel();
    // With the level data marked as not loaded, Play has to wait, which keeps the loading text up
    // to be measured.
    app.inGameLoaded = false;
    panel.OnClick(GlobalMapHudPanel::PlayButtonId);
    Run(0.6f);
    ASSERT_EQ(panel.loadingAlpha, 1);
    const int kept = LoadingProgressTextX;
    // A negative place means not yet known, and the text is then centred on 512. A known place is
    // used as the text's left edge.
    for (const int shared : {-1, 300}) {
        LoadingProgressTextX = shared;
        DrawFrame();
        const std::string text = "Loading 0%";
        float left = -1;
        for (const uitest::DrawnQuad& quad : QuadsOf("Fonts/TrebuchetMSBold10")) {
            if (quad.screen.y >= 650 && quad.screen.y <= 660 && (left < 0 || quad.screen.x < left))
                left = quad.screen.x;
        }
        const float width = static_cast<float>(text.size() * uitest::GlyphWidth);
        EXPECT_NEAR(left, shared < 0 ? 512 - width / 2 : shared, 1) << shared;
    }
    LoadingProgressTextX = kept;
    (void)m;
}

TEST_F(GlobalMapHudPanelTest, EachZoomIntoALevelPlaysItsSoundOnceAtATenth)
{
    Player(1);
    GlobalMapScreen& m = ShowIdleMap();
    GlobalMapHudPanel& panel = Panel();
    TakeSounds();
    // The second round shows that the sound is armed again for a new zoom. A tenth of the zoom
    // must fall between 0.15 and 0.2 seconds, and the whole must end within 1.8.
    for (int zoom = 0; zoom < 2; ++zoom) {
        panel.BeginZoomIn(300, 300);
        Run(0.15f);
        EXPECT_TRUE(TakeSounds().empty());
        Run(0.05f);
        EXPECT_EQ(TakeSounds(), std::vector<std::string>{"sound Sounds/HOZoomIn"});
        Run(1.6f);
        EXPECT_EQ(panel.GetParent(), nullptr) << "the panel leaves at the zoom's end";
        EXPECT_EQ(m.state, 0);
        EXPECT_TRUE(TakeSounds().empty());
        HideGlobalMap();
        ShowIdleMap();
    }
}

TEST_F(GlobalMapHudPanelTest, PlayOnAnEmptyCareerIsDisabled)
{
    Career(0);
    Player(0);
    GlobalMapScreen& m = ShowIdleMap();
    GlobalMapHudPanel& panel = Panel();
    EXPECT_TRUE(panel.playButton->disabled);
    // The handler is called directly, past the disabled button, so it must itself refuse to start
    // a level that does not exist.
    panel.OnClick(GlobalMapHudPanel::PlayButtonId);
    EXPECT_FALSE(panel.transitionRunning);
    EXPECT_EQ(m.chosenLevel, 0);
    Run(1);
    EXPECT_EQ(m.state, 0);
}

TEST_F(GlobalMapHudPanelTest, TheHudsSidePiecesFollowTheZoomWhileThePanelIsUp)
{
    Player(1);
    GlobalMapScreen& m = ShowIdleMap();
    GlobalMapHudPanel& panel = Panel();
    Hud& hud = Make<Hud>(nullptr);
    ResHud.expertBarEmptyTopWide = MakeImage("Images/Hud/ExpertBarEmpty_Top_wide", 100, 50);
    const auto sideAlpha = [&] {
        device.ForgetCalls();
        Canvas canvas(&app);
        hud.DrawSideBorders(canvas, IntRect(0, 0, 128, 768), IntRect(1152, 0, 128, 768));
        canvas.Finish();
        const std::vector<uitest::DrawnQuad> quads = QuadsOf("Images/Hud/ExpertBarEmpty_Top_wide");
        // The -1 tells a piece that was not drawn from one drawn fully transparent, which is what
        // the cases with alpha 0 expect.
        return quads.empty() ? -1 : static_cast<int>(quads[0].color.a);
    };
    // The pieces stay invisible through the first half of the zoom and then come in evenly: 0.75
    // is halfway through the second half, so 127.5, rounded to 128.
    const struct {
        float zoom;
        int alpha;
    } cases[] = {{0, 0}, {0.5f, 0}, {0.75f, 128}, {1, 255}};
    for (const auto& c : cases) {
        panel.zoom = c.zoom;
        EXPECT_EQ(sideAlpha(), c.alpha) << c.zoom;
    }
    HideGlobalMap();
    EXPECT_EQ(sideAlpha(), 255) << "without the panel";
    (void)m;
}

} // namespace

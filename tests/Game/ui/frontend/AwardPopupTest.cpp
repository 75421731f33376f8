// The award pop-up on the test clock: the new item's pulse, curved flight and trail, the hang
// and its click window, the fade; a second show replacing the first in place; the level's and
// the hidden-object screen's pause counts; the texts with their one number; the trophy's frame
// and keys; and the profile's trophies reaching the level's pop-up.

#include "Game/ui/frontend/AwardPopup.h"

#include "Engine/foundation/LocalizedText.h"
#include "Engine/foundation/TextEncoding.h"
#include "Engine/runtime/resources/Animation.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/app/Balance.h"
#include "Game/app/Formatting.h"
#include "Game/app/PlayerProfile.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/app/UiTextTable.h"
#include "Game/goals/ResourceSet.h"
#include "Game/hiddenobjects/HiddenObjectScreen.h"
#include "tests/Game/ui/LevelUiTest.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

namespace {

using uitest::DrawnQuad;
using uitest::LevelUiTest;

constexpr float P = 0.7f;  // the default pulse, flight and hang times
constexpr float F = 1.0f;
constexpr float H = 5.0f;
// The part of the hang, in seconds, during which a click is still ignored: below, a click at 0.5 s
// does nothing and one at 1.05 s closes the pop-up.
constexpr float N = 1.0f;
constexpr const char* SawPicture = "Images/Interface/NewItemDialog/ItemSaw";

// The sample data's trophy sheet, as the global map's group loads it.
std::unique_ptr<Animation> LoadTrophySheet()
{
    std::ifstream file(std::string(ZV_SAMPLE_DATA_DIR) + "/Animation/Interface/Trophies.apk", std::ios::binary);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    auto sheet = std::make_unique<Animation>();
    // An unreadable file leaves the sheet empty instead of failing here. The test that needs the
    // frames asserts that the sheet is not empty.
    if (!bytes.empty())
        sheet->LoadArchive(bytes.data(), bytes.size(), "Trophies.apk");
    return sheet;
}

// A hidden-object screen that is not shown, for its pause count.
struct HiddenObjectScene {
    HiddenObjectScreen screen{String("Data/HiddenObjects/Ship.xml"), nullptr};
};

class AwardPopupTest : public LevelUiTest {
protected:
    AwardPopupTest()
    {
        for (const auto& [key, text] : {std::pair<const char*, const char16_t*>{"Trophies.Caption", u"New trophy!"},
                                        {"Trophies.Chest", u"Open %ls chests"},
                                        {"Trophies.Tovan", u"Grow %ls times"},
                                        {"Trophies.UNKNOWN", u"Unknown %ls"},
                                        {"PlayerRank.Changed", u"New rank!"},
                                        {"ItemsInfo.ReceiveNewItem.Saw", u"A saw!"},
                                        {"ItemsInfo.Info.Saw", u"Cuts at %ls%%"},
                                        {"Dialog.ClickToContinue", u"Click"}})
            LocalizedText::Add(key, text);
        UiTextTable::Load();
        // The sizes matter to the tests: the dialog's width of 400 and the saw's 96 are compared
        // with the quads drawn.
        ImgTrophyReceiveDialog = MakeImage("Images/Interface/Trophies/ReceiveDialog", 400, 230);
        ImgNewItemDialog = MakeImage("Images/Interface/NewItemDialog/Dialog", 400, 230);
        ImgNewItemCaption = MakeImage("Local/english/Images/Interface/NewItemDialog/Caption", 230, 44);
        ImgNewItemGlow = MakeImage("Images/Interface/NewItemDialog/Glow", 128, 128);
        ImgNewItemGlow2 = MakeImage("Images/Interface/NewItemDialog/Glow2", 256, 256);
        ImgHumanStarHappy = MakeImage("Images/Particles/HumanStarHappy", 32, 32);
        ImgActionIcons = MakeImage("Images/Constructions/ActionIcons", 960, 180);
        // The picture table starts at the first item type, so item 12, the saw, is found at 12 -
        // FirstItemType.
        ImgItemPictures[12 - FirstItemType] = MakeImage(SawPicture, 96, 96);
        ResGlobalMapScreen.rankPortret = MakeImage("Images/Interface/GlobalMap/RankPortret", 96, 96);
        ResourceManager& resources = *app.GetResourceManager();
        SndFoundBonusObject = resources.GetSound("Sounds/FoundBonusObject", 5, 1.0f);
        SndHOFlyingStars = resources.GetSound("Sounds/HOFlyingStars", 5, 1.0f);
        // The catalog gets a plain pointer; the sheet stays owned by the fixture. Member
        // initialisers run before this body, so it is already loaded.
        ResGlobalMapScreen.trophies = trophySheet.get();
        Balance::GetItemValue(12) = 1.25f;
        app.currentProfile = &profile;
        // Empties the sound log, so that the first check in a test sees just the sounds of its own
        // calls.
        TakeSounds();
    }
    ~AwardPopupTest() override
    {
        // The profile is a member of this class and is destroyed before the base class's
        // application, which must not be left pointing at it.
        app.currentProfile = nullptr;
        Balance::GetItemValue(12) = 1.0f;
        Balance::TrophyThresholds = savedThresholds;
    }

    AwardPopup& Popup() { return *level.awardPopup; }
    // Counts how often the pop-up stands among the root's children: 0 when it is gone, 1 while it
    // is up. A 2 would mean that a second show attached it again.
    int Attachments() const
    {
        const std::vector<Widget*>& children = app.GetWidgetManager()->GetChildren();
        return static_cast<int>(std::count(children.begin(), children.end(), level.awardPopup));
    }
    // The icon's quad (the last of its picture; the first is its shadow).
    DrawnQuad Icon(const char* picture = SawPicture)
    {
        // Draws first, so that the quads belong to the current state. If the picture was not
        // drawn, the empty quad's zero width fails the caller's size check instead of reading past
        // the end.
        DrawFrame();
        const std::vector<DrawnQuad> quads = QuadsOf(picture);
        return quads.empty() ? DrawnQuad{} : quads.back();
    }
    static Vector2 CentreOf(const DrawnQuad& quad)
    {
        return Vector2(quad.screen.x + quad.screen.width / 2, quad.screen.y + quad.screen.height / 2);
    }

    std::unique_ptr<Animation> trophySheet = LoadTrophySheet();
    // Taken before any test body changes the table, and put back by the destructor.
    Array<int> savedThresholds = Balance::TrophyThresholds;
    PlayerProfile profile;
};

TEST_F(AwardPopupTest, ANewItemPulsesWhereItWasFoundFliesInAlongItsCurveAndRestsInTheDialog)
{
    const Vector2 from(100, 200);
    Popup().ShowNewItem(12, from);
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"sound Sounds/FoundBonusObject"});
    EXPECT_EQ(Attachments(), 1);
    // An item's dialog has its corner at (337, 547), and its well is centred 81 right and 82 down:
    // (418, 629).
    const Vector2 centre(337 + 81, 547 + 82);
    EXPECT_EQ(Popup().center, centre);

    // The pulse: in place, swelling to 1.5 at a third of it and back to 1 at two thirds.
    struct PulseCase {
        float dt;
        float scale;
    };
    // The steps add up: a third of the pulse, then a half, then two thirds. The 96-pixel picture
    // is then 144, 120 and 96 wide; the middle value is halfway back from the peak.
    for (const PulseCase& c : {PulseCase{P / 3, 1.5f}, PulseCase{P / 6, 1.25f}, PulseCase{P / 6, 1.0f}}) {
        Frame(c.dt);
        const DrawnQuad icon = Icon();
        EXPECT_NEAR(icon.screen.width, 96 * c.scale, 0.05f) << Popup().flightTime;
        EXPECT_NEAR(CentreOf(icon).x, from.x, 1);
        EXPECT_NEAR(CentreOf(icon).y, from.y, 1);
        EXPECT_TRUE(Popup().trail.IsEmpty());
    }
    // Two thirds into the pulse the dialog has finished fading in, with its own sound, but the
    // flight sound still has to wait for the icon to leave.
    EXPECT_FALSE(Popup().flightSoundPlayed);
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"sound Sounds/dialogAppear"}) << "fully shown";

    // Halfway along the curve: the control point is 30% of the way back in x, at the start's
    // height (the start lies above the dialog), and 300 further right for a start near the
    // left edge.
    Frame(P / 3 - 0.001f);
    // The step before stopped 1 ms short of the pulse's end. This one crosses that end and lands
    // at P + F / 2, exactly half of the flight.
    Frame(0.001f + F / 2);
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"sound Sounds/HOFlyingStars"});
    // With the start at (100, 200) and the centre at (418, 629), x is -318 * 0.3 + 418 + 300 =
    // 622.6 and y stays 200.
    const Vector2 control((from.x - centre.x) * 0.3f + centre.x + 300, from.y);
    // A quadratic curve at its half weighs end, control and start by 1/4, 1/2 and 1/4: x is 104.5
    // + 311.3 + 25 = 440.8, y is 157.25 + 100 + 50 = 307.25.
    const Vector2 mid(0.25f * centre.x + 0.5f * control.x + 0.25f * from.x,
                      0.25f * centre.y + 0.5f * control.y + 0.25f * from.y);
    EXPECT_NEAR(Popup().iconPos.x, mid.x, 0.5f);
    EXPECT_NEAR(Popup().iconPos.y, mid.y, 0.5f);
    // cos(45°) is about 0.707, so the scale is about 1.354 and the icon about 130 pixels wide: it
    // flies enlarged and is back at 96 once it rests.
    EXPECT_NEAR(Icon().screen.width, 96 * (1 + 0.5f * std::cos(0.25f * 3.14159265f)), 0.1f);
    Run(0.3f);
    ASSERT_FALSE(Popup().trail.IsEmpty()) << "stars trail behind the flying icon";
    for (const AwardTrailPoint& point : Popup().trail) {
        EXPECT_GT(point.age, 0);
        EXPECT_LE(point.age, 1);
    }
    EXPECT_TRUE(TakeSounds().empty()) << "the flight sound plays once";

    // At rest: in the dialog's well, at full size, with the rays and stars started.
    Run(F / 2);
    // Half the flight, 0.3 s and another half have passed since the pulse ended, so the icon
    // landed about 0.3 s ago.
    EXPECT_GT(Popup().flightTime, P + F);
    EXPECT_EQ(Popup().iconPos, centre);
    const DrawnQuad rest = Icon();
    EXPECT_FLOAT_EQ(rest.screen.width, 96);
    EXPECT_FLOAT_EQ(CentreOf(rest).x, centre.x);
    EXPECT_FLOAT_EQ(CentreOf(rest).y, centre.y);
    EXPECT_TRUE(Popup().glow.started);
    EXPECT_TRUE(Popup().stars.started);
    // About 1.3 s after the landing no trail point is left, while the stars of the dialog keep
    // going.
    Run(1.0f);
    EXPECT_TRUE(Popup().trail.IsEmpty()) << "the trail has burnt out";
    EXPECT_FALSE(QuadsOf("Images/Particles/HumanStarHappy").empty());
}

TEST_F(AwardPopupTest, TheHangEndsByItselfOrByAClickInsideItsWindowAndThePopupFadesAway)
{
    // The cases in turn: no click; a click before the window opens; a left click just after it
    // opens; another button at the same moment; a left click in the middle of the hang. Just the
    // third and the last end the hang early.
    struct Case {
        float clickAfter;  // seconds after the show; < 0: no click
        int button;
        float closesAfter;  // when the fade-out starts
    };
    // A trophy rests at once: its hang runs from the show.
    for (const Case& c : {Case{-1, 1, H}, Case{0.5f, 1, H}, Case{N + 0.05f, 1, N + 0.05f},
                          Case{N + 0.05f, 2, H}, Case{3.0f, 1, 3.0f}}) {
        SCOPED_TRACE(std::to_string(c.clickAfter) + " button " + std::to_string(c.button));
        Popup().ShowTrophy(10, false);
        TakeSounds();
        float t = 0;
        bool clicked = false;
        // The second condition ends the loop one second after the latest expected close, so a
        // pop-up that stays up fails the time check instead of hanging the test.
        while (Popup().showing && t < H + 1) {
            if (c.clickAfter >= 0 && !clicked && t >= c.clickAfter) {
                Press(500, 400, c.button);
                Release(500, 400, c.button);
                clicked = true;
            }
            Frame(0.01f);
            t += 0.01f;
        }
        // Time moves in steps of 0.01 s, so the close may be seen a few steps late; the tolerance
        // allows three.
        EXPECT_NEAR(t, c.closesAfter, 0.03f);
        const std::vector<std::string> sounds = TakeSounds();
        const bool clickSound = std::find(sounds.begin(), sounds.end(), "sound Sounds/Click") != sounds.end();
        // A click that is ignored must also be silent: the sound is expected just where the click
        // closed the pop-up before its hang ran out.
        EXPECT_EQ(clickSound, c.closesAfter < H);
        // showing drops as soon as the fade-out starts, but active holds until it ends. The pop-up
        // is still attached after 0.3 s and gone by 0.35 s, which also leaves it detached for the
        // next case.
        EXPECT_TRUE(Popup().active) << "still fading";
        Run(0.3f);
        EXPECT_TRUE(Popup().active);
        EXPECT_EQ(Attachments(), 1);
        Run(0.05f);
        EXPECT_FALSE(Popup().active);
        EXPECT_EQ(Attachments(), 0) << "gone once faded out";
    }
}

TEST_F(AwardPopupTest, AClickDuringTheFlightIsIgnored)
{
    Popup().ShowNewItem(12, Vector2(900, 100));
    // Clicks before every step of 0.05 s, through the pulse as well as the flight.
    for (float t = 0; t < P + F - 0.01f; t += 0.05f) {
        ClickAt(500, 400);
        Frame(0.05f);
    }
    EXPECT_FALSE(Popup().FlightOver());
    EXPECT_TRUE(Popup().showing);
    // The hang still has its full five seconds: it does not run down while the icon is flying.
    EXPECT_FLOAT_EQ(Popup().hangTime, H) << "no click took the hang away";
    EXPECT_TRUE(std::ranges::none_of(TakeSounds(), [](const std::string& s) { return s == "sound Sounds/Click"; }));
}

TEST_F(AwardPopupTest, AnItemFromNowhereRestsAtOnceWithoutPulseFlightOrTrail)
{
    // An x of 0 is enough to mean that there is no starting point, although y is set here.
    Popup().ShowNewItem(12, Vector2(0, 300));
    // The clock starts beyond pulse and flight, so the icon is in the well before a single frame
    // has run.
    EXPECT_GT(Popup().flightTime, P + F);
    EXPECT_EQ(Popup().iconPos, Popup().center);
    Run(1.0f);
    EXPECT_TRUE(Popup().trail.IsEmpty());
    const std::vector<std::string> sounds = TakeSounds();
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "sound Sounds/HOFlyingStars"), 0);
    EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "sound Sounds/dialogAppear"), 1);
    // The profile started without the item, so showing the award is also what hands it over.
    EXPECT_TRUE(profile.HasItem(12)) << "the player owns it";
    EXPECT_EQ(Popup().caption, u"A saw!");
    // The item value 1.25 becomes 125 percent, and the doubled percent sign in the text comes out
    // as one.
    EXPECT_EQ(Popup().body, u"Cuts at 125%");
    // The saw's action icon, its cell of the sheet at 0.8 about the dialog's corner.
    DrawFrame();
    const std::vector<DrawnQuad> icons = QuadsOf("Images/Constructions/ActionIcons");
    ASSERT_EQ(icons.size(), 1u);
    // At a scale of 0.8 a width of 48 means a cell 60 pixels wide, and 660 is the left edge of the
    // twelfth such cell.
    EXPECT_EQ(icons[0].texel, Vector2(660, 0));
    EXPECT_FLOAT_EQ(icons[0].screen.width, 48);
    const std::vector<DrawnQuad> dialog = QuadsOf("Images/Interface/NewItemDialog/Dialog");
    ASSERT_EQ(dialog.size(), 1u);
    // The picture is larger than the dialog's layout and starts 25 left and 35 above its corner,
    // at (312, 512).
    EXPECT_FLOAT_EQ(dialog[0].screen.x, 337 - 25);
    EXPECT_FLOAT_EQ(dialog[0].screen.y, 547 - 35);
    EXPECT_FLOAT_EQ(dialog[0].screen.width, 400);
}

TEST_F(AwardPopupTest, ASecondShowReplacesTheFirstInPlaceAndThePauseIsTakenOnce)
{
    HiddenObjectScene scene;
    // Run once with nothing else pausing and once with two pauses held by others. The pop-up may
    // add and remove just its own one; setting the counter to 1 or 0 would fail the second round.
    for (int otherPauses : {0, 2}) {
        SCOPED_TRACE(otherPauses);
        level.pauseCounter = otherPauses;
        scene.screen.pauseCount = otherPauses;
        app.hiddenObjectScreen = &scene.screen;

        Popup().ShowTrophy(10, false);
        EXPECT_EQ(level.pauseCounter, otherPauses + 1);
        EXPECT_EQ(scene.screen.pauseCount, otherPauses + 1);
        Run(0.2f);
        // Kept to compare exactly: the second show must leave the dialog as visible as it was, not
        // restart it from nothing.
        const float alpha = Popup().alpha;
        ASSERT_GT(alpha, 0.5f);

        Popup().ShowNewItem(12, Vector2(100, 200));
        EXPECT_EQ(Attachments(), 1) << "not attached again";
        EXPECT_EQ(Popup().alpha, alpha) << "the dialog does not fade in anew";
        EXPECT_EQ(level.pauseCounter, otherPauses + 1) << "paused once for both";
        EXPECT_EQ(scene.screen.pauseCount, otherPauses + 1);
        EXPECT_EQ(Popup().caption, u"A saw!");
        EXPECT_FALSE(Popup().trophy);
        EXPECT_EQ(Popup().trophyFrame, nullptr);
        // The trophy was already at rest, with its clock past the flight. The item has a start
        // point, so the clock goes back to 0 for its pulse.
        EXPECT_FLOAT_EQ(Popup().flightTime, 0) << "the new award's timers";
        EXPECT_FLOAT_EQ(Popup().hangTime, H);
        Popup().ShowRankChange(u"Hunter");
        EXPECT_EQ(Popup().body, u"Hunter");
        EXPECT_EQ(Popup().iconImage, ResGlobalMapScreen.rankPortret);
        EXPECT_EQ(level.pauseCounter, otherPauses + 1);

        Popup().Hide();
        // The second call finds the pop-up already closing and must not give the pause back again.
        Popup().Hide();
        EXPECT_EQ(level.pauseCounter, otherPauses) << "resumed once";
        EXPECT_EQ(scene.screen.pauseCount, otherPauses);

        // Shown again while fading out: a new pause, and its own resume.
        Run(0.1f);
        // The fade-out takes over 0.3 s, so after 0.1 s the pop-up is still attached but has
        // already resumed the level. Showing it now has to take a fresh pause.
        Popup().ShowTrophy(10, true);
        EXPECT_EQ(level.pauseCounter, otherPauses + 1);
        // Long enough for the five-second hang and the fade-out of at most 0.35 s after it.
        Run(H + 0.5f);
        EXPECT_EQ(level.pauseCounter, otherPauses);
        EXPECT_EQ(scene.screen.pauseCount, otherPauses);
        EXPECT_EQ(Attachments(), 0);
    }
    // The screen is a local of this test, so the application has to let go of it before it is
    // destroyed.
    app.hiddenObjectScreen = nullptr;
}

TEST_F(AwardPopupTest, OnlyWhatIsStillRunningIsResumed)
{
    HiddenObjectScene scene;
    app.hiddenObjectScreen = &scene.screen;
    Popup().ShowTrophy(10, false);
    ASSERT_EQ(scene.screen.pauseCount, 1);
    // The scene closed while the award was up: another one that runs now keeps its count.
    HiddenObjectScene other;
    // This count belongs to the other screen itself. The pop-up paused the first one, so hiding it
    // must not lower the count here, even though this screen is now the current one.
    other.screen.pauseCount = 1;
    app.hiddenObjectScreen = &other.screen;
    Popup().Hide();
    EXPECT_EQ(other.screen.pauseCount, 1);
    EXPECT_EQ(level.pauseCounter, 0);
    app.hiddenObjectScreen = nullptr;

    // Taken off the screen while up (its level went away): the pause goes with it.
    Popup().ShowTrophy(10, false);
    ASSERT_EQ(level.pauseCounter, 1);
    // Removed directly, without Hide and without a fade: detaching alone has to return the pause,
    // or the level would stay paused with nothing on the screen.
    Root().RemoveChild(&Popup());
    EXPECT_EQ(level.pauseCounter, 0);
    EXPECT_FALSE(Popup().active);
}

TEST_F(AwardPopupTest, TheTextsTakeTheirOneNumberAndAnyOtherTextShowsAsItStands)
{
    // A text is warned about once and then remembered. Forgetting the earlier ones keeps the
    // counts below independent of which tests ran before.
    ForgetPlaceholderWarnings();
    Balance::TrophyThresholds.SetCount(24, 0);
    // Trophy 10 takes 5 for silver and, 12 entries further on, 20 for gold.
    Balance::TrophyThresholds[10] = 5;
    Balance::TrophyThresholds[22] = 20;
    // A text is filled in when it holds exactly one %s or %ls; a doubled percent sign does not
    // count as a placeholder. With another kind, a second placeholder or none, it is shown
    // unchanged and a warning is logged.
    struct Case {
        const char16_t* text;
        bool gold;
        const char16_t* body;
        bool warns;
    };
    for (const Case& c : {Case{u"Open %ls chests", false, u"Open 5 chests", false},
                          Case{u"Open %s chests", true, u"Open 20 chests", false},
                          Case{u"100%% of %ls", false, u"100% of 5", false},
                          Case{u"Open %n chests", false, u"Open %n chests", true},
                          Case{u"%s and %s", false, u"%s and %s", true},
                          Case{u"Open %i chests", false, u"Open %i chests", true},
                          Case{u"%ls%n", false, u"%ls%n", true},
                          Case{u"No number", false, u"No number", true}}) {
        SCOPED_TRACE(WStringToUtf8(c.text).CStr());
        // The text is replaced under the same key, and the next show picks it up without reloading
        // any table.
        LocalizedText::Add("Trophies.Chest", c.text);
        const size_t before = Complaints().size();
        Popup().ShowTrophy(10, c.gold);
        // The same text is shown a second time, so a warning given per show would be counted
        // twice.
        Popup().ShowTrophy(10, c.gold);
        EXPECT_EQ(Popup().body, c.body);
        EXPECT_EQ(Complaints().size() - before, c.warns ? 1u : 0u) << "one warning for the text, however often shown";
        Popup().Hide();
    }
}

TEST_F(AwardPopupTest, ATrophyShowsItsFrameOfTheGoldOrSilverSheetAndItsOwnText)
{
    ASSERT_FALSE(trophySheet->IsEmpty()) << "the sample data's trophy sheet";
    struct Case {
        int trophy;
        bool gold;
        const char* key;
    };
    for (const Case& c : {Case{5, false, "Trophies.Tovan"}, Case{10, true, "Trophies.Chest"},
                          Case{12, false, "Trophies.UNKNOWN"}, Case{-1, true, "Trophies.UNKNOWN"}}) {
        SCOPED_TRACE(c.trophy);
        // Trophies without a text of their own, here 12 and -1, fall back to the UNKNOWN key
        // instead of failing.
        EXPECT_STREQ(AwardPopup::TrophyTextKey(c.trophy), c.key);
        Popup().ShowTrophy(c.trophy, c.gold);
        EXPECT_TRUE(Popup().trophy);
        EXPECT_EQ(Popup().caption, u"New trophy!");
        EXPECT_EQ(Popup().dialogImage, ImgTrophyReceiveDialog);
        const AnimationSequence* sequence = trophySheet->FindSequence(c.gold ? "Gold/Normal" : "Silver/Normal", true);
        ASSERT_NE(sequence, nullptr);
        // The sheet's frames are used for 0 to 11. Outside that range the frame stays null, so the
        // list is not read past its ends, but the pop-up still opens with its caption and text.
        if (c.trophy >= 0 && c.trophy < 12)
            EXPECT_EQ(Popup().trophyFrame, &sequence->frames[c.trophy]);
        else
            EXPECT_EQ(Popup().trophyFrame, nullptr);
        // The trophy dialog stands higher than the item's, at y 320 and not 547, and the icon is
        // in its well at once.
        EXPECT_EQ(Popup().iconPos, Vector2(337 + 81, 320 + 82));
        Popup().Hide();
    }
}

TEST_F(AwardPopupTest, NoTrophyWithoutTheTrophySheetAndNoItemOutsideTheItemTypes)
{
    // The fixture has set the sheet, so it is taken away here to stand for a map group that is not
    // loaded.
    ResGlobalMapScreen.trophies = nullptr;
    const size_t before = Complaints().size();
    Popup().ShowTrophy(3, true);
    Popup().ShowNewItem(7, Vector2(100, 100));
    Popup().ShowNewItem(30, Vector2(100, 100));
    EXPECT_FALSE(Popup().active);
    EXPECT_EQ(Attachments(), 0);
    EXPECT_EQ(level.pauseCounter, 0);
    EXPECT_TRUE(TakeSounds().empty());
    // Three calls but two complaints: the trophy without its sheet is skipped silently, while
    // items 7 and 30 are logged.
    EXPECT_EQ(Complaints().size() - before, 2u) << "each refused item is logged";
}

TEST_F(AwardPopupTest, TheProfilesTrophyReachesTheLevelsPopup)
{
    // The other trophies get a threshold that cannot be reached, so just the food trophy can open
    // the pop-up. Its silver needs 500 and its gold, at 8 + 12, needs 2000.
    Balance::TrophyThresholds.SetCount(24, Balance::TrophyUnreachable);
    Balance::TrophyThresholds[8] = 500;
    Balance::TrophyThresholds[20] = 2000;
    LocalizedText::Add("Trophies.Food", u"Gather %ls food");
    // Food the level gains counts for the food trophy, as the developer key's does.
    level.ChangeResources(ResourceSet(ResourceFood, 400), nullptr, false);
    EXPECT_FALSE(Popup().active);
    // 400 + 100 is exactly 500: reaching the threshold is enough, it need not be passed.
    level.ChangeResources(ResourceSet(ResourceFood, 100), nullptr, false);
    ASSERT_TRUE(Popup().active);
    EXPECT_EQ(Popup().body, u"Gather 500 food");
    EXPECT_EQ(level.pauseCounter, 1);
    Popup().Hide();
    // The total is now 2000, so the gold level opens the pop-up a second time and the stored level
    // goes to 2.
    level.ChangeResources(ResourceSet(ResourceFood, 1500), nullptr, false);
    EXPECT_EQ(Popup().body, u"Gather 2000 food");
    EXPECT_EQ(profile.trophyLevels[8], 2);
}

TEST_F(AwardPopupTest, TheScreenAndItsBordersDarkenWithTheDialog)
{
    Popup().ShowTrophy(10, false);
    Run(0.5f);
    ASSERT_FLOAT_EQ(Popup().alpha, 1);
    DrawFrame();
    // Quads without a picture are recorded as "null". The first one drawn is the darkening, which
    // covers the whole 1024 by 768 screen at alpha 100 of 255.
    const std::vector<DrawnQuad> plain = QuadsOf("null");
    ASSERT_FALSE(plain.empty());
    EXPECT_FLOAT_EQ(plain[0].screen.width, 1024);
    EXPECT_FLOAT_EQ(plain[0].screen.height, 768);
    EXPECT_EQ(plain[0].color.a, 100);
    EXPECT_EQ(app.sideBorderPainters.Contains(&Popup()), true);
    Popup().Hide();
    Run(0.5f);
    // Half a second is longer than the fade-out, so the pop-up is detached and must no longer be
    // registered to paint the borders.
    EXPECT_FALSE(app.sideBorderPainters.Contains(&Popup()));
}

} // namespace

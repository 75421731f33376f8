// The portrait dialog panel on the test application: a level that is the current one with its
// panel in the GUI root (or a panel without a level, as the global map makes it), portraits as
// files of a scratch data folder, the test font and the recording devices.

#include "Engine/foundation/Exception.h"
#include "Engine/foundation/GameStateDump.h"
#include "Engine/foundation/LocalizedText.h"
#include "Engine/runtime/gui/Label.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/app/Balance.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/buildings/Building.h"
#include "Game/buildings/BuildingTypes.h"
#include "Game/creatures/Npc.h"
#include "Game/goals/Goal.h"
#include "Game/level/LevelScreen.h"
#include "Game/ui/hud/CharacterDialogPanel.h"
#include "tests/Game/app/TestFiles.h"
#include "tests/Game/ui/UiTestSupport.h"

#include <algorithm>
#include <cmath>
#include <ostream>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace uitest {
namespace {

// Tests for CharacterDialogPanel: portraits, queued lines, talk animation, text layout, waits,
// hints and save records. Most tests follow one path: attach the panel, show a character, add a
// line, run frames until the text is fully up, then end the line by a click, an event or a cancel
// and look at the panel's fields. A line begins on a frame after it was added and its speaker must
// be shown by then, so the order of those calls matters. Tests of loading, parsing and layout
// build a panel of their own on the stack instead and call it directly.
constexpr int PortraitWidth = 165;
constexpr int PortraitHeight = 260;

// Below the panel: whatever clicks the panel lets through.
class ClickCatcher : public Widget {
public:
    void OnMouseDown(float, float, int) override { ++presses; }
    int presses = 0;
};

// The panel under test belongs to the level member, so it exists before the constructor's body
// registers the pictures. Portraits have two halves, a file in the scratch folder and a picture in
// the resource manager, and AddPortrait supplies both.
class DialogPanelTest : public UiTest {
protected:
    DialogPanelTest()
    {
        folder = TestFolder();
        // The base path ends in a slash because resource names such as
        // Images/Characters/Hero/Portrait.png are relative to it. It has to be the same folder
        // AddPortrait writes to, or the panel would find no portrait file and fall back to the
        // Unknown picture.
        app.GetResourceManager()->SetBasePath(String((folder.string() + "/").c_str()));
        LocalizedText::Add("Dialog.ClickToContinue", u"Click to continue");
        ImgDialogCloud = MakeImage("Images/Characters/DialogCloud", 434, 170);
        ImgFrameLeft = MakeImage("Images/Characters/FrameLeft", PortraitWidth, PortraitHeight);
        ImgFrameRight = MakeImage("Images/Characters/FrameRight", PortraitWidth, PortraitHeight);
        ImgWaitingPoint = MakeImage("Images/Characters/WaitingPoint", 10, 10);
        SndSpeechAppear = app.GetResourceManager()->GetSound("Sounds/speechAppear", 5, 1.0f);
        AddImage("Images/Characters/Unknown.png", "CHARACTERS", PortraitWidth, PortraitHeight);
        for (const char* name : {"Hero", "Rainbow", "Farmer", "Shaman"})
            AddPortrait(name, {});
    }
    // The body of a destructor runs before the members are destroyed, so the level's panel is out
    // of the GUI root by the time the level goes.
    ~DialogPanelTest() override { Root().RemoveAllChildren(false, false); }

    // The portrait file (its existence is what the panel tests) and its pictures.
    void AddPortrait(const std::string& name, const std::vector<std::string>& extras)
    {
        const std::filesystem::path characterFolder = folder / "Images/Characters" / name;
        std::filesystem::create_directories(characterFolder);
        std::ofstream(characterFolder / "Portrait.png") << "";
        const std::string prefix = "Images/Characters/" + name + "/";
        AddImage((prefix + "Portrait.png").c_str(), "CHARACTERS", PortraitWidth, PortraitHeight);
        // Extras get a picture but no file on disk, unlike the portrait itself.
        for (const std::string& extra : extras)
            AddImage((prefix + extra + ".png").c_str(), "CHARACTERS", PortraitWidth, PortraitHeight);
    }

    CharacterDialogPanel& Panel() { return *level.dialogPanel; }
    void Attach() { Root().AddChild(level.dialogPanel); }
    // Frames of 0.01 s until the predicate holds, at most the seconds given.
    template <class Predicate>
    bool RunUntil(Predicate done, float seconds = 5)
    {
        for (float t = 0; t < seconds; t += 0.01f) {
            if (done())
                return true;
            Frame(0.01f);
        }
        // The last frame may have made the predicate true after its check in the loop, so it is
        // asked once more when the time is up.
        return done();
    }
    // Both conditions are needed: a line that was just ended has lineShown false while its text is
    // still opaque, and a line that has just begun is shown while its text is still coming up.
    bool TextShown() { return RunUntil([this] { return Panel().lineShown && Panel().textAlpha >= 1; }); }
    // Ending a line leaves the panel busy while the text fades, so tests call this before they
    // start the next step.
    bool Idle() { return RunUntil([this] { return !Panel().IsBusy(); }); }
    std::string Speaker() const { return level.dialogPanel->speaker.CStr(); }
    std::u16string Text() const { return level.dialogPanel->currentLine.text.Std(); }
    // The recording device logs a played sound as the word sound, a blank and the resource name,
    // hence the prefix in the comparison.
    int Count(const std::vector<std::string>& sounds, const std::string& name) const
    {
        int count = 0;
        for (const std::string& sound : sounds)
            count += sound == "sound " + name ? 1 : 0;
        return count;
    }

    std::filesystem::path folder;
    // Declared after folder and before nothing else, it goes first when the members are destroyed.
    // Its dialogPanel is the one Panel() hands out.
    LevelScreen level;
};

// ---------------------------------------------------------------------------------------------
// Portraits

TEST_F(DialogPanelTest, PortraitsStackOnASideWithHeroKeepingTheBottom)
{
    // Serves as input and as expectation. As input, y 0 asks the panel to choose the height; as
    // expectation, y is the height it chose.
    struct Shown {
        const char* name;
        int y, side;
    };
    struct Case {
        std::vector<Shown> shows;
        // name, expected y and side
        std::vector<Shown> expected;
    };
    // The free choice of height is 680 for the bottom place and 280 for the raised one, 400 pixels
    // further up. Hero takes 680 whether loaded first or second, and the other one goes to 280.
    // Rainbow is not moved up by Hero either, so those two share 680. Different sides do not
    // affect each other.
    const Case cases[] = {
        {{{"Hero", 0, 0}, {"Farmer", 0, 0}}, {{"Hero", 680, 0}, {"Farmer", 280, 0}}},
        {{{"Farmer", 0, 0}, {"Hero", 0, 0}}, {{"Hero", 680, 0}, {"Farmer", 280, 0}}},
        // Of two others the one loaded later moves up.
        {{{"Farmer", 0, 1}, {"Shaman", 0, 1}}, {{"Farmer", 680, 1}, {"Shaman", 280, 1}}},
        {{{"Farmer", 0, 0}, {"Shaman", 0, 1}}, {{"Farmer", 680, 0}, {"Shaman", 680, 1}}},
        // An explicit height takes no part until another comes without one.
        {{{"Hero", 700, 1}, {"Farmer", 0, 1}}, {{"Hero", 700, 1}, {"Farmer", 680, 1}}},
        {{{"Rainbow", 0, 1}, {"Hero", 0, 1}}, {{"Rainbow", 680, 1}, {"Hero", 680, 1}}},
    };
    for (const Case& c : cases) {
        // A fresh panel for each case, so that no portrait of the case before takes part in the
        // stacking.
        CharacterDialogPanel panel(&level);
        for (const Shown& show : c.shows)
            panel.ShowCharacter(show.name, show.y, show.side);
        for (const Shown& expected : c.expected) {
            auto found = panel.FindCharacter(expected.name);
            ASSERT_NE(found, panel.characters.end()) << expected.name;
            EXPECT_EQ(found->y, expected.y) << c.shows[0].name << " then " << c.shows[1].name << ": " << expected.name;
            EXPECT_EQ(found->side, expected.side != 0) << expected.name;
            EXPECT_TRUE(panel.IsCharacterShown(expected.name));
        }
    }
}

TEST_F(DialogPanelTest, ACharacterLoadsItsMoodAndTalkPicturesAndCountsItsTalkFrames)
{
    // Of the mood pictures only Happy is given, and the talk pictures stop at 3, so the checks
    // below can tell filled slots from empty ones.
    AddPortrait("Talker", {"Happy", "ClosedEyes", "Talk1", "Talk2", "Talk3"});
    CharacterDialogPanel panel(&level);
    panel.ShowCharacter("Talker", 0, 0);
    const DialogCharacter& talker = *panel.FindCharacter("Talker");
    EXPECT_EQ(talker.talkCount, 3);
    EXPECT_EQ(talker.images[0]->GetName(), String("Images/Characters/Talker/Portrait.png"));
    // Slot 2 holds the Happy picture, the same number BuildTalkScript returns for a line that
    // begins with a smile. Slot 1 belongs to a picture this character lacks and stays null.
    EXPECT_NE(talker.images[2], nullptr);
    EXPECT_EQ(talker.images[1], nullptr);
    EXPECT_NE(talker.images[DialogCharacter::ClosedEyesImage], nullptr);
    // Talk pictures fill consecutive slots from FirstTalkImage, so with three of them offsets 0 to
    // 2 are taken and offset 3 is the first empty one.
    EXPECT_EQ(talker.images[DialogCharacter::FirstTalkImage + 3], nullptr);
    // Pictures other than the portrait are optional: their absence must not produce a log line
    // that names the character.
    for (const std::string& line : LogCapture::Taken())
        EXPECT_EQ(line.find("Talker"), std::string::npos) << line;
}

TEST_F(DialogPanelTest, NamesThatCannotBeAFolderOrHaveNoPortraitGetTheUnknownPictureWithOneLogLine)
{
    struct Case {
        const char* name;
        const char* logged;
    };
    // The first two names hold path separators and are refused before a portrait is looked for.
    // The third passes as a name but has no portrait; its control byte must appear in the log as
    // the four characters \x01 and not raw.
    const Case cases[] = {
        {"../x", "error: character name '../x' refused"},
        {"a\\b", "error: character name 'a\\b' refused"},
        {"Nobody\x01", "No image found for character 'Nobody\\x01'"},
    };
    for (const Case& c : cases) {
        // One capture per case, so the count of exactly one line below belongs to this name alone.
        LogCapture capture;
        CharacterDialogPanel panel(&level);
        panel.ShowCharacter(c.name, 0, 0);
        auto found = panel.FindCharacter(c.name);
        ASSERT_NE(found, panel.characters.end());
        EXPECT_EQ(found->images[0]->GetName(), String("Images/Characters/Unknown.png")) << c.name;
        EXPECT_EQ(found->talkCount, 0);
        const std::vector<std::string> lines = LogCapture::Taken();
        ASSERT_EQ(lines.size(), 1u) << c.name;
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test; the rest of the log line is left open.
        EXPECT_EQ(lines[0].rfind(c.logged, 0), 0u) << lines[0];
    }
    // An empty name is not given the Unknown picture: no character is added at all.
    CharacterDialogPanel panel(&level);
    panel.ShowCharacter("", 0, 0);
    EXPECT_TRUE(panel.characters.empty());
}

// ---------------------------------------------------------------------------------------------
// Lines

TEST_F(DialogPanelTest, ALineShowsOnlyForAShownCharacterAndEndsByAClickOnceFullyShown)
{
    Attach();
    // Hero is not shown yet, so the next frame drops this line instead of keeping it until Hero
    // appears.
    Panel().AddLine("Hero", u"Never shown");
    Frame(0.01f);
    EXPECT_FALSE(Panel().IsBusy());
    EXPECT_TRUE(Panel().queue.empty());

    Panel().ShowCharacter("Hero", 0, 0);
    Panel().AddLine("Hero", u"Hello there");
    // Takes what has been recorded up to here, so that the count below covers only the frame in
    // which the line starts.
    TakeSounds();
    Frame(0.01f);
    EXPECT_EQ(Speaker(), "Hero");
    EXPECT_EQ(Text(), u"Hello there");
    EXPECT_TRUE(Panel().receivesMouse);
    EXPECT_EQ(Count(TakeSounds(), "Sounds/speechAppear"), 1);
    // Still appearing: the click is swallowed and ignored.
    ASSERT_TRUE(RunUntil([this] { return Panel().textAlpha > 0.2f; }));
    // The text is above 0.2 but not yet full, so this click must not end the line.
    ClickAt(500, 400);
    EXPECT_TRUE(Panel().lineShown);
    ASSERT_TRUE(TextShown());
    ClickAt(500, 400);
    EXPECT_FALSE(Panel().lineShown);
    // Both clicks fall into this record, so a count of one also shows that the ignored click made
    // no click sound.
    EXPECT_EQ(Count(TakeSounds(), "Sounds/Click"), 1);
    // The line has ended but its text is still fading, and the panel counts as busy until that is
    // over.
    EXPECT_TRUE(Panel().IsBusy());
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(Text().empty());
    // The last line gone, clicks are still caught for 0.3 s.
    ClickCatcher& below = Make<ClickCatcher>();
    below.SetRect(0, 0, 1024, 768);
    Root().AddChild(&below);
    // The catcher has to lie under the panel: above it, it would take the clicks itself and show
    // nothing about what the panel lets through.
    Root().PlaceBelow(&below, level.dialogPanel);
    Run(0.2f);
    ClickAt(500, 400);
    EXPECT_EQ(below.presses, 0);
    // The first click came 0.2 s after the panel went idle, inside the 0.3 s. These further 0.2 s
    // make 0.4 s, so the next click reaches the catcher.
    Run(0.2f);
    ClickAt(500, 400);
    EXPECT_EQ(below.presses, 1);
}

TEST_F(DialogPanelTest, TwoLinesOfOneCharacterFollowWithoutThePortraitFading)
{
    Attach();
    Panel().ShowCharacter("Hero", 0, 0);
    Panel().AddLine("Hero", u"One");
    Panel().AddLine("Hero", u"Two");
    ASSERT_TRUE(TextShown());
    ClickAt(10, 10);
    // The text fades out at 5 per second before the next line starts.
    Run(0.15f);
    EXPECT_EQ(Text(), u"One");
    // At 5 per second a full fade takes 0.2 s. After 0.15 s the alpha is about 0.25 and the old
    // line is still there; after 0.25 s the fade is over and the second line has taken its place.
    Run(0.1f);
    EXPECT_EQ(Text(), u"Two");
    // The speaker has not changed, so the portrait stays opaque between the two lines instead of
    // fading and coming up again.
    EXPECT_FLOAT_EQ(Panel().FindCharacter("Hero")->alpha, 1.0f);
}

TEST_F(DialogPanelTest, BuildTalkScriptGivesTheMoodAndTheMouthSteps)
{
    CharacterDialogPanel panel(&level);
    // The call edits the text in place. The blanks at both ends, the mood sign and the blank after
    // the sign go, and the single blanks between words stay.
    WString text(u"  :) ab abcde abc ");
    EXPECT_EQ(panel.BuildTalkScript(text, 3), 2);
    EXPECT_EQ(text.Std(), u"ab abcde abc");
    std::vector<float> durations;
    for (const IntFloatPair& step : panel.talkSteps) {
        durations.push_back(step.second);
        if (step.second == Balance::PortretLetterDuration) {
            // Talk pictures are numbered from 5, so a character with three of them uses frames 5
            // to 7. The test holds a letter step to that range and does not fix which picture it
            // gets.
            EXPECT_GE(step.first, 5);
            EXPECT_LE(step.first, 7);
        } else {
            // Frame -1 stands for no talk picture, here during the steps that are not letter
            // steps.
            EXPECT_EQ(step.first, -1);
        }
    }
    // The script closes with a step of duration -1, which does not run out. It is the one step
    // left when the mouth has come to rest.
    EXPECT_EQ(durations, (std::vector<float>{0.3f, 0.7f, 0.24f, 0.1f, 0.24f, 0.1f, 0.1f, 0.1f, -1.0f}));

    struct Case {
        const char16_t* text;
        int talkCount;
        int mood;
        const char16_t* shown;
        size_t steps;
    };
    // The sign needs no blank behind it, and the letter O and the digit 0 give the same mood. A
    // sign that is not known, such as the one with a nose, gives -1 and stays in the text. Without
    // talk pictures a script is still built.
    const Case cases[] = {
        {u":DGreat", 2, 1, u"Great", 3},
        {u":O Oh", 2, 3, u"Oh", 3},
        {u":0 zero", 2, 3, u"zero", 3},
        {u":( so sad", 2, 0, u"so sad", 5},
        {u":-) no mood", 2, -1, u":-) no mood", 7},
        {u"nospace", 6, -1, u"nospace", 2},
        {u"a b c", 0, -1, u"a b c", 4},
        {u"x", 2, -1, u"x", 1},
    };
    for (const Case& c : cases) {
        WString line(c.text);
        // The message shows the first two characters of the case. For the text x the second of
        // them is the terminator, so the range stays inside the array.
        EXPECT_EQ(panel.BuildTalkScript(line, c.talkCount), c.mood) << std::string(c.text, c.text + 2);
        EXPECT_EQ(line.Std(), c.shown);
        EXPECT_EQ(panel.talkSteps.size(), c.steps) << line.GetLength();
    }
}

TEST_F(DialogPanelTest, TheMouthMovesWhileTheLineIsUpAndStopsWhileTheLevelIsPaused)
{
    AddPortrait("Talker", {"Talk1", "Talk2"});
    Attach();
    Panel().ShowCharacter("Talker", 0, 0);
    Panel().AddLine("Talker", u"Hello my friends, hello again");
    Frame(0.01f);
    const DialogCharacter& talker = *Panel().FindCharacter("Talker");
    // Frames from 5 up are talk pictures, so this waits until the mouth has really moved before
    // the level is paused.
    ASSERT_TRUE(RunUntil([&] { return talker.talkFrame >= 5; }));
    level.Pause();
    // Steps leave the script as they are played, so a count that is the same after one second of
    // frames means the mouth stood still.
    const size_t left = Panel().talkSteps.size();
    Run(1.0f);
    EXPECT_EQ(Panel().talkSteps.size(), left);
    level.Resume();
    // One step left means that only the closing step remains; with it the mouth goes back to frame
    // -1 although the line is still up.
    ASSERT_TRUE(RunUntil([this] { return Panel().talkSteps.size() == 1; }));
    EXPECT_EQ(talker.talkFrame, -1);
    ClickAt(10, 10);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(talker.emotion, -1);
}

// ---------------------------------------------------------------------------------------------
// Layout and drawing

// The pieces of a laid-out text: text, x, line and whether green.
struct Piece {
    std::u16string text;
    float x;
    int line;
    bool green;
    // Positions are compared exactly. With glyphs 10 wide and a width of 330, centring gives whole
    // numbers, so no rounding gets in the way.
    bool operator==(const Piece& o) const { return text == o.text && x == o.x && line == o.line && green == o.green; }
};

// Lets the test framework print a piece when a comparison fails; it is found because it stands in
// the same namespace as Piece. The narrowing of the characters is harmless for the plain ASCII
// texts used here.
std::ostream& operator<<(std::ostream& out, const Piece& piece)
{
    return out << std::string(piece.text.begin(), piece.text.end()) << "@" << piece.x << "/" << piece.line
               << (piece.green ? " green" : "");
}

TEST_F(DialogPanelTest, SetTextCentresTheLinesAndColoursTheWordsBetweenSigns)
{
    // Takes 280 of the 330 pixels, so a blank and a three-letter word still fit, 32 glyphs in all,
    // and whatever follows must go to a second line.
    const std::u16string as(28, u'a');
    struct Case {
        std::u16string text;
        std::u16string stripped;
        std::vector<Piece> pieces;
    };
    // Glyphs are 10 wide and lines 16 high: a 330-pixel line holds 32 of them.
    const Case cases[] = {
        {u"#Hi# there", u"Hi there", {{u"Hi", 125, 0, true}, {u" there", 145, 0, false}}},
        {u"a # b", u"a  b", {{u"a  b", 145, 0, false}}},
        {u"##ab", u"ab", {{u"ab", 155, 0, false}}},
        {u"ab #cd#", u"ab cd", {{u"ab ", 140, 0, false}, {u"cd", 170, 0, true}}},
        {u"#ab", u"ab", {{u"ab", 155, 0, false}}},
        {as + u" #bbb ccc# dd", as + u" bbb ccc dd",
         {{as + u" ", 5, 0, false}, {u"bbb", 295, 0, true}, {u"ccc", 135, 1, true}, {u" dd", 165, 1, false}}},
        // Blanks dropped at a break do not shift the highlight after them.
        {as + u" bbb   #ccc# d", as + u" bbb   ccc d", {{as + u" bbb", 5, 0, false}, {u"ccc", 140, 1, true}, {u" d", 170, 1, false}}},
        {u"#", u"", {}},
    };
    for (const Case& c : cases) {
        CharacterDialogPanel panel(&level);
        WString text(c.text);
        panel.SetText(text, 330, 115);
        EXPECT_EQ(text.Std(), c.stripped);
        std::vector<Piece> pieces;
        for (int i = 0; i < panel.lines.GetCount(); ++i) {
            const DialogLine& line = panel.lines[i];
            // Whatever is not at the height of the first piece counts as the second line, which is
            // enough because no case here takes three.
            const int row = panel.lines[0].y == line.y ? 0 : 1;
            pieces.push_back({line.text.Std(), line.x, row, line.colour == Color32(17, 127, 2, 255)});
            // A piece that is not green has to be the ordinary text brown; a third colour would
            // otherwise pass as not green.
            if (line.colour != Color32(17, 127, 2, 255)) {
                EXPECT_EQ(line.colour, Color32(97, 63, 15, 255));
            }
        }
        EXPECT_EQ(pieces, c.pieces) << std::string(c.text.begin(), c.text.end());
        if (!pieces.empty()) {
            // The block is centred in the height of 115 and the half pixel dropped: one line gives
            // (115 - 16) / 2 = 49.5, so 49, and two lines give (115 - 32) / 2 = 41.5, so 41.
            EXPECT_FLOAT_EQ(panel.lines[0].y, pieces.back().line == 0 ? 49.0f : 41.0f);
        }
    }
}

TEST_F(DialogPanelTest, TheCloudStandsBesideItsSpeakerMirroredOnTheRightAndPopsIn)
{
    Attach();
    struct Case {
        int side;
        float textAlpha;
        bool dots;
        // The cloud's corners and the scale it is drawn at.
        float left, top, scale;
        bool mirrored;
    };
    // The scale follows the text's alpha but not in proportion: 0.8 at alpha 0.2, 1.1 at 0.8 and
    // back to 1 at full alpha, so the cloud overshoots its size before it settles. The corners are
    // those of the unscaled cloud.
    const Case cases[] = {
        {0, 1.0f, false, 177, 494, 1.0f, false},
        {1, 1.0f, true, 502, 494, 1.0f, true},
        {0, 0.2f, true, 177, 494, 0.8f, false},
        {0, 0.8f, false, 177, 494, 1.1f, false},
    };
    for (const Case& c : cases) {
        // The line is over at once, but its text may still be visible; waiting for alpha 0 lets
        // the next case start from nothing.
        Panel().CancelAll();
        ASSERT_TRUE(RunUntil([this] { return Panel().textAlpha == 0; }));
        Panel().ShowCharacter("Farmer", 0, c.side);
        if (c.dots)
            Panel().AddWaitingLine("Farmer", u"Waiting", "Event.Placed.Any", true);
        else
            Panel().AddLine("Farmer", u"Hello");
        ASSERT_TRUE(TextShown());
        // Set by hand once the line is fully up, so that the drawing shows exactly this moment of
        // the pop.
        Panel().textAlpha = c.textAlpha;
        DrawFrame();
        const std::vector<DrawnQuad> clouds = QuadsOf("Images/Characters/DialogCloud");
        ASSERT_EQ(clouds.size(), 1u);
        // Scaled about the tail's point, 26 pixels in from the tail's edge and 84 down.
        const float pivotX = c.mirrored ? c.left + 434 - 26 : c.left + 26;
        EXPECT_NEAR(clouds[0].screen.width, 434 * c.scale, 0.01f);
        // For the left cloud at scale 0.8 the pivot is 177 + 26 = 203, so the left edge is at 203
        // - 26 * 0.8 = 182.2. The top edge is at 578 - 84 * 0.8 = 510.8.
        EXPECT_NEAR(clouds[0].screen.x, pivotX + (c.left - pivotX) * c.scale, 0.01f);
        EXPECT_NEAR(clouds[0].screen.y, 578 + (c.top - 578) * c.scale, 0.01f);
        EXPECT_EQ(clouds[0].color.a, static_cast<uint8_t>(c.textAlpha * 255));
        bool mirrored = false;
        // The rectangle checked above does not tell which way the picture faces, so the raw
        // corners are read: corner 0 to the right of corner 2 means it is drawn mirrored.
        for (const graphicstest::RecordingGraphics::Call* call : device.Draws()) {
            if (graphicstest::NameOf(call->texture0) == "Images/Characters/DialogCloud")
                mirrored = call->quads[0].corners[0].x > call->quads[0].corners[2].x;
        }
        EXPECT_EQ(mirrored, c.mirrored);
        const std::vector<DrawnQuad> frames = QuadsOf(c.side ? "Images/Characters/FrameRight" : "Images/Characters/FrameLeft");
        ASSERT_EQ(frames.size(), 1u);
        // Both frames stand 10 pixels from their edge of the screen: on the right 1024 - 10 - 165
        // = 849. The top is the character's height of 680 less the picture's 260, which gives 420.
        EXPECT_FLOAT_EQ(frames[0].screen.x, c.side ? 849.0f : 10.0f);
        EXPECT_FLOAT_EQ(frames[0].screen.y, 420.0f);
        EXPECT_EQ(QuadsOf("Images/Characters/WaitingPoint").size(), c.dots ? 6u : 0u);
    }
}

TEST_F(DialogPanelTest, TheDotsSwellOneAfterAnotherAndTheHintStandsOnItsBackdrop)
{
    Attach();
    Panel().ShowCharacter("Hero", 0, 0);
    Panel().AddWaitingLine("Hero", u"Waiting", "Event.Placed.Any", true);
    ASSERT_TRUE(TextShown());
    // At phase 2.5 (level clock 5/6 s) dots 2 and 3 are halfway swollen.
    level.levelClock = 2.5f / 3;
    DrawFrame();
    std::vector<float> widths;
    // Rounded to two decimals so that the widths can be compared exactly with the list below.
    for (const DrawnQuad& dot : QuadsOf("Images/Characters/WaitingPoint"))
        widths.push_back(std::round(dot.screen.width * 100) / 100);
    EXPECT_EQ(widths, (std::vector<float>{10, 10, 14.5f, 14.5f, 10, 10}));

    Panel().ShowHint("Hero", u"A hint");
    Run(0.5f);
    DrawFrame();
    const Rect label = Panel().hintLabel->rect;
    bool backdrop = false;
    // The backdrop is a quad without a texture, recorded under the name null. It reaches 10 pixels
    // past the label on both sides, hence the 20 added to its width.
    for (const DrawnQuad& quad : QuadsOf("null")) {
        backdrop = backdrop || (quad.screen.x == label.x - 10 && quad.screen.width == label.width + 20 &&
                                quad.color == Color32(255, 255, 0, 127));
    }
    EXPECT_TRUE(backdrop);
    const std::vector<DrawnQuad> portraits = QuadsOf("Images/Characters/Hero/Portrait.png");
    // The speaker's and the hint's.
    ASSERT_EQ(portraits.size(), 2u);
    // The hint's portrait is drawn after the speaker's, so it is the second one, and it stands
    // with its lower edge at 680.
    EXPECT_FLOAT_EQ(portraits[1].screen.y, 680.0f - PortraitHeight);
}

// ---------------------------------------------------------------------------------------------
// Waits

TEST_F(DialogPanelTest, ClassifyWaitKeyReadsThePrefixIgnoringCase)
{
    struct Case {
        const char* key;
        DialogWaitKind kind;
        const char* rest;
    };
    // Only the prefix ignores case; what follows it is handed over as written. Event.Placed
    // without a further part is not a wait for a building but an ordinary click line, as is a key
    // with an unknown prefix.
    const Case cases[] = {
        {"", DialogWaitClick, ""},
        {"Construction.Placed", DialogWaitClick, ""},
        {"trigger.Entity.Clicked.main", DialogWaitTriggerFired, "Entity.Clicked.main"},
        {"Event.ToolActivated.Hut", DialogWaitToolActivated, "Hut"},
        {"EVENT.PLACED.Any", DialogWaitPlaced, "Any"},
        {"Event.Constructed.Hut", DialogWaitConstructed, "Hut"},
        {"Event.Selected.MainBuilding", DialogWaitSelected, "MainBuilding"},
        {"Event.GoalCompleted.g1", DialogWaitGoalCompleted, "g1"},
        {"Event.TutorialHO.Hint", DialogWaitTutorialHO, "Hint"},
        {"Event.TutorialGM.Map", DialogWaitTutorialGM, "Map"},
        {"Event.Placed", DialogWaitClick, ""},
    };
    for (const Case& c : cases) {
        // Starts out filled, so the cases that expect an empty rest show that the call clears it
        // and does not merely leave it alone.
        String rest("left over");
        EXPECT_EQ(CharacterDialogPanel::ClassifyWaitKey(c.key, rest), c.kind) << c.key;
        EXPECT_EQ(std::string(rest.CStr()), c.rest) << c.key;
    }
}

TEST_F(DialogPanelTest, BuildingWaitsEndOnTheirEventForAMatchingBuildingAndLetClicksThrough)
{
    Attach();
    ClickCatcher& below = Make<ClickCatcher>();
    below.SetRect(0, 0, 1024, 768);
    Root().AddChild(&below);
    Root().PlaceBelow(&below, level.dialogPanel);
    // The building can be matched in three ways, and the cases use each: by Any, by its type Hut
    // or by its name home1, the last two in any case of letters.
    Building hut(ParseBuildingType(u"Hut"));
    hut.name = "home1";
    struct Case {
        const char* key;
        int32_t wrongCode;
        int32_t code;
    };
    // Each key reacts to one event code: 1 for placed, 0 for an activated tool, 3 for constructed
    // and 12 for selected. The wrong code is fired first with the same building, so a line that
    // ended there would have looked at the building alone.
    const Case cases[] = {
        {"Event.Placed.Any", 3, 1},
        {"Event.Placed.hut", 0, 1},
        {"Event.Placed.HOME1", 3, 1},
        {"Event.ToolActivated.Hut", 1, 0},
        {"Event.Constructed.Any", 1, 3},
        {"Event.Selected.Any", 3, 12},
    };
    Panel().ShowCharacter("Hero", 0, 0);
    for (const Case& c : cases) {
        Panel().AddWaitingLine("Hero", u"Wait", c.key, true);
        ASSERT_TRUE(TextShown()) << c.key;
        // A line that waits for the player to act on the level must not take the mouse, or the
        // player could not reach what it asks for.
        EXPECT_FALSE(Panel().receivesMouse);
        ClickAt(500, 400);
        level.FireConstructionEvent(c.wrongCode, &hut);
        EXPECT_TRUE(Panel().lineShown) << c.key;
        level.FireConstructionEvent(c.code, &hut);
        EXPECT_FALSE(Panel().lineShown) << c.key;
        ASSERT_TRUE(Idle());
    }
    // One click was made in each case while its line was up, and every one of them has to arrive
    // below the panel.
    EXPECT_EQ(below.presses, static_cast<int>(std::size(cases)));
    // A building of another type and name leaves the line up.
    Panel().AddWaitingLine("Hero", u"Wait", "Event.Placed.MainBuilding", false);
    ASSERT_TRUE(TextShown());
    level.FireConstructionEvent(1, &hut);
    EXPECT_TRUE(Panel().lineShown);
}

TEST_F(DialogPanelTest, GoalTutorialAndTriggerWaitsEndOnlyOnTheirOwnEvent)
{
    Attach();
    Panel().ShowCharacter("Hero", 0, 0);
    Goal goal(&level, GoalCollectResources);
    goal.id = "FirstGoal";
    // The id is written in other letter case than the goal's own, so the match has to ignore case.
    Panel().AddWaitingLine("Hero", u"Goal", "Event.GoalCompleted.firstgoal", false);
    ASSERT_TRUE(TextShown());
    // Code 1 is another event of the same goal; code 0 is the one that counts as completed.
    level.FireGoalEvent(1, &goal);
    EXPECT_TRUE(Panel().lineShown);
    level.FireGoalEvent(0, &goal);
    EXPECT_FALSE(Panel().lineShown);
    ASSERT_TRUE(Idle());

    Panel().AddWaitingLine("Hero", u"Tutorial", "Event.TutorialHO.Hint", false);
    ASSERT_TRUE(TextShown());
    // Unlike building and goal names, the tutorial's name must match in letter case. The result
    // tells whether a line was ended by the call, so the second call with the right name gives
    // false: the line is already gone.
    EXPECT_FALSE(Panel().OnTutorialEvent("hint"));
    EXPECT_TRUE(Panel().lineShown);
    EXPECT_TRUE(Panel().OnTutorialEvent("Hint"));
    EXPECT_FALSE(Panel().OnTutorialEvent("Hint"));
    ASSERT_TRUE(Idle());

    const int triggersBefore = level.GetTriggers().GetCount();
    Panel().AddWaitingLine("Hero", u"Trigger", "Trigger.Entity.Clicked.oldmanLantern", false);
    // The trigger is made when the line begins, not when it is added, so a frame has to pass
    // before it can be seen in the level.
    Frame(0.01f);
    ASSERT_NE(Panel().trigger, nullptr);
    EXPECT_EQ(level.GetTriggers().GetCount(), triggersBefore + 1);
    LevelEntity other;
    other.name = "someone";
    level.FireEntityEvent(0, &other);
    // After an entity event the test runs a frame before it looks, whereas the building and goal
    // events above end the line within the call itself.
    Frame(0.01f);
    EXPECT_TRUE(Panel().lineShown);
    LevelEntity lantern;
    lantern.name = "oldmanLantern";
    level.FireEntityEvent(0, &lantern);
    Frame(0.01f);
    EXPECT_FALSE(Panel().lineShown);
    EXPECT_EQ(Panel().trigger, nullptr);
    // The panel takes its trigger out of the level again when the line ends, so the level's count
    // is back where it was.
    EXPECT_EQ(level.GetTriggers().GetCount(), triggersBefore);
    ASSERT_TRUE(Idle());

    // A spec the level cannot read makes the line end by click; GM tutorial waits only end by
    // cancelling.
    Panel().AddWaitingLine("Hero", u"Broken", "Trigger.Nothing", false);
    Frame(0.01f);
    EXPECT_EQ(Panel().waitKind, DialogWaitClick);
    ASSERT_TRUE(TextShown());
    ClickAt(10, 10);
    ASSERT_TRUE(Idle());
    Panel().AddWaitingLine("Hero", u"Map", "Event.TutorialGM.Map", false);
    ASSERT_TRUE(TextShown());
    ClickAt(10, 10);
    Run(1.0f);
    EXPECT_TRUE(Panel().lineShown);
    Panel().CancelAll();
    // CancelAll ends even a line no event would end, and the panel is idle straight after it,
    // without a frame in between.
    EXPECT_FALSE(Panel().IsBusy());
}

TEST_F(DialogPanelTest, DetachingForgetsTheLinesAndTheTriggerOfAWaitingLine)
{
    Attach();
    Panel().ShowCharacter("Hero", 0, 0);
    Panel().AddWaitingLine("Hero", u"Trigger", "Trigger.Entity.Clicked.main", false);
    Panel().AddLine("Hero", u"Later");
    // Starts the first line, which puts the trigger into the level. The second one is still in the
    // queue, so the detaching below has both a current and a waiting line to forget.
    Frame(0.01f);
    ASSERT_NE(Panel().trigger, nullptr);
    const int held = level.GetTriggers().GetCount();
    Root().RemoveChild(level.dialogPanel);
    EXPECT_EQ(Panel().trigger, nullptr);
    // One less than before: the panel removes its own trigger and leaves the level's others in
    // place.
    EXPECT_EQ(level.GetTriggers().GetCount(), held - 1);
    EXPECT_FALSE(level.HasEventListener(level.dialogPanel));
    EXPECT_TRUE(Panel().characters.empty());
    EXPECT_TRUE(Panel().queue.empty());
    // Attaching registers the panel as a listener again, but the old lines do not come back and it
    // is idle.
    Attach();
    EXPECT_TRUE(level.HasEventListener(level.dialogPanel));
    EXPECT_TRUE(Idle());
}

TEST_F(DialogPanelTest, CancellingTheSpeakerEndsItsLineAndTheQueueWaitsForItsCharacter)
{
    Attach();
    Panel().ShowCharacter("Hero", 0, 0);
    Panel().ShowCharacter("Farmer", 0, 1);
    Panel().AddLine("Hero", u"First");
    Panel().AddLine("Farmer", u"Second");
    Panel().AddLine("Hero", u"Third");
    ASSERT_TRUE(TextShown());
    // A name that is not shown changes nothing, not even the current line.
    Panel().CancelCharacter("Nobody");
    EXPECT_TRUE(Panel().lineShown);
    // The name is matched without regard to letter case. Dismissing the speaker ends the line at
    // once, while the lines behind it stay queued.
    Panel().CancelCharacter("hero");
    EXPECT_FALSE(Panel().lineShown);
    ASSERT_TRUE(RunUntil([this] { return Speaker() == "Farmer"; }));
    // The dismissed speaker fades at once while another stays.
    ASSERT_TRUE(RunUntil([this] { return Panel().FindCharacter("Hero")->alpha == 0; }, 1));
    ASSERT_TRUE(TextShown());
    ClickAt(10, 10);
    // Hero's line is dropped: Hero is not shown.
    ASSERT_TRUE(Idle());
    EXPECT_TRUE(Panel().queue.empty());
}

// ---------------------------------------------------------------------------------------------
// NPCs, hints, fast dialogs

TEST_F(DialogPanelTest, TheSpeakersNpcShowsTheTalkingIconUntilItsLineGivesWayOrEveryoneIsDismissed)
{
    Attach();
    auto* farmer = new Npc(0);
    // Two NPCs share the class word in different letter case, and neither spells it as the
    // character does, so finding one at all requires a match that ignores case.
    farmer->classWord = "farmer";
    level.AddEntity(farmer);
    auto* twin = new Npc(0);
    twin->classWord = "FARMER";
    level.AddEntity(twin);
    Panel().ShowCharacter("Farmer", 0, 0);
    Panel().ShowCharacter("Hero", 0, 1);
    Panel().AddLine("Farmer", u"Mine");
    Panel().AddLine("Hero", u"Yours");
    Panel().AddLine("Farmer", u"Again");
    ASSERT_TRUE(TextShown());
    // The last NPC of that class word is the character's.
    EXPECT_EQ(twin->popupKind, Npc::PopupTalking);
    EXPECT_EQ(farmer->popupKind, Npc::PopupNone);
    ClickAt(10, 10);
    ASSERT_TRUE(RunUntil([this] { return Speaker() == "Hero"; }));
    EXPECT_EQ(twin->popupKind, Npc::PopupNone);
    // Taking the icon away leaves a trace of it in previousPopupKind, which the test uses to show
    // that it had been the talking icon.
    EXPECT_EQ(twin->previousPopupKind, Npc::PopupTalking);
    ASSERT_TRUE(TextShown());
    ClickAt(10, 10);
    ASSERT_TRUE(RunUntil([this] { return Speaker() == "Farmer"; }));
    EXPECT_EQ(twin->popupKind, Npc::PopupTalking);
    Panel().CancelAll();
    EXPECT_EQ(twin->popupKind, Npc::PopupNone);
    EXPECT_FALSE(Panel().IsBusy());

    // An NPC that leaves the level mid-line is no longer reached through its character.
    Panel().ShowCharacter("Farmer", 0, 0);
    Panel().AddLine("Farmer", u"Once more");
    ASSERT_TRUE(TextShown());
    EXPECT_EQ(twin->popupKind, Npc::PopupTalking);
    // From here on twin must not be read any more, and the rest of the test does not. Ending the
    // line afterwards has to work without the NPC, and the other farmer must not get the icon in
    // its place.
    level.RemoveEntity(twin, true);
    Root().FlushDeferredDeletes();
    ClickAt(10, 10);
    ASSERT_TRUE(Idle());
    EXPECT_EQ(farmer->popupKind, Npc::PopupNone);
}

TEST_F(DialogPanelTest, AHintComesUpAfterTheOneShowingHasStoodFiveSecondsAndFaded)
{
    Attach();
    Panel().ShowHint("Hero", u"First hint");
    Frame(0.01f);
    EXPECT_TRUE(Panel().hintShown);
    EXPECT_EQ(Panel().hintLabel->GetText().Std(), u"First hint");
    // The text begins 10 pixels to the right of the portrait, at 165 + 10 = 175.
    EXPECT_FLOAT_EQ(Panel().hintLabel->rect.x, PortraitWidth + 10.0f);
    EXPECT_FLOAT_EQ(Panel().hintLabel->rect.y, 240.0f - LineHeight);
    EXPECT_NE(Panel().hintImage, nullptr);
    // A hint brings its own picture and does not put its speaker among the shown characters, so
    // lines for Hero would still be dropped.
    EXPECT_FALSE(Panel().IsCharacterShown("Hero"));
    // Just one hint can be pending, and a later one replaces it: after the first has gone the
    // third comes up and the second is skipped.
    Panel().ShowHint("Hero", u"Second hint");
    Panel().ShowHint("Hero", u"Third hint");
    Run(4.0f);
    EXPECT_EQ(Panel().hintLabel->GetText().Std(), u"First hint");
    EXPECT_EQ(Panel().hintLabel->color.a, 255);
    // This makes about 5.5 s since the first hint came up, enough for its five seconds and its
    // fade. Had the second hint been kept, it would be standing now.
    Run(1.5f);
    EXPECT_EQ(Panel().hintLabel->GetText().Std(), u"Third hint");
    Run(6.0f);
    EXPECT_FALSE(Panel().hintShown);
    EXPECT_FALSE(Panel().hintLabel->visible);
}

TEST_F(DialogPanelTest, FastDialogsShowAtSpeedTwentyAndEndClickLinesByThemselves)
{
    // Set before the first frame, so that the portrait and the text appear at the fast speed from
    // the start.
    app.debugFlags.fastDialogs = true;
    Attach();
    Panel().ShowCharacter("Hero", 0, 0);
    Panel().AddLine("Hero", u"Quick");
    Panel().AddWaitingLine("Hero", u"Waits", "Event.Placed.Any", false);
    Frame(0.01f);
    Frame(0.01f);
    // Two frames of 0.01 s at speed 20 give 2 * 0.01 * 20 = 0.4.
    EXPECT_NEAR(Panel().FindCharacter("Hero")->alpha, 0.4f, 1e-4f);
    // Nothing clicks here: the first line has to end by itself within half a second. The second
    // one waits for an event, and the fast mode does not shorten that.
    ASSERT_TRUE(RunUntil([this] { return Text() == u"Waits"; }, 0.5f));
    Run(1.0f);
    EXPECT_TRUE(Panel().lineShown);
}

TEST_F(DialogPanelTest, SpeedsThatCouldNeverShowTheTextFallBackToTheDefaults)
{
    struct Case {
        float text, portrait;
        size_t logged;
    };
    // The last number is how many of the two speeds are unusable, since each one is logged on its
    // own. Zero, negative, not a number and infinite are all refused; 7 and 3 are kept as they
    // are.
    const Case cases[] = {{0, 0, 2}, {-1, 2, 1}, {NAN, INFINITY, 2}, {7, 3, 0}};
    // The speeds are shared by the whole program, so they are put back at the end. The loop uses
    // only checks that carry on after a failure, so a failed one does not skip this.
    const float savedText = Balance::DialogTextAppearSpeed;
    const float savedPortrait = Balance::DialogPortretAppearSpeed;
    for (const Case& c : cases) {
        LogCapture capture;
        Balance::DialogTextAppearSpeed = c.text;
        Balance::DialogPortretAppearSpeed = c.portrait;
        // The panel reads the speeds while it is built, so they have to be set before this line.
        // No level is needed for that.
        CharacterDialogPanel panel(nullptr);
        EXPECT_EQ(panel.textSpeed, std::isfinite(c.text) && c.text > 0 ? c.text : 5.0f);
        EXPECT_EQ(panel.portraitSpeed, std::isfinite(c.portrait) && c.portrait > 0 ? c.portrait : 2.0f);
        EXPECT_EQ(Complaints().size(), c.logged);
    }
    Balance::DialogTextAppearSpeed = savedText;
    Balance::DialogPortretAppearSpeed = savedPortrait;
}

// ---------------------------------------------------------------------------------------------
// Without a level

TEST_F(DialogPanelTest, APanelWithoutALevelWaitsOnTriggersForGoodAndTalksOnItsOwnClock)
{
    CharacterDialogPanel& panel = Make<CharacterDialogPanel>(nullptr);
    Root().AddChild(&panel);
    // Adding the panel to the root is enough to give it the width of the screen.
    EXPECT_FLOAT_EQ(panel.rect.width, 1024.0f);
    panel.ShowCharacter("Hero", 660, 1);
    panel.AddWaitingLine("Hero", u"Look at the map", "Trigger.Entity.Clicked.main", true);
    ASSERT_TRUE(RunUntil([&] { return panel.textAlpha >= 1; }));
    EXPECT_EQ(panel.waitKind, DialogWaitTriggerFired);
    // With no level there is nowhere to put a trigger, yet the line keeps its kind and does not
    // turn into a click line. So it stays until it is cancelled.
    EXPECT_EQ(panel.trigger, nullptr);
    EXPECT_FALSE(panel.receivesMouse);
    Run(2.0f);
    EXPECT_TRUE(panel.lineShown);
    EXPECT_EQ(panel.currentLine.text.Std(), u"Look at the map");
    panel.CancelCharacter("Hero");
    ASSERT_TRUE(RunUntil([&] { return !panel.IsBusy(); }));

    AddPortrait("Talker", {"Talk1"});
    panel.ShowCharacter("Talker", 660, 0);
    panel.AddLine("Talker", u"Talking on the map");
    // With a single talk picture the only talk frame is 5. Reaching it shows that the mouth moves
    // without a level clock.
    ASSERT_TRUE(RunUntil([&] { return panel.FindCharacter("Talker")->talkFrame == 5; }));
    // The click text pulses with the panel's clock.
    ASSERT_TRUE(RunUntil([&] { return panel.textAlpha >= 1; }));
    // Draws one frame and returns the height of the tallest glyph in the font of the click text,
    // which grows and shrinks with the pulse.
    auto clickTextHeight = [&] {
        DrawFrame();
        float height = 0;
        for (const DrawnQuad& quad : QuadsOf("Fonts/TrebuchetMSBold10"))
            height = std::max(height, quad.screen.height);
        return height;
    };
    panel.clock = 0.36f;  // the pulse at its widest
    const float wide = clickTextHeight();
    panel.clock = 1.08f;  // and narrowest
    EXPECT_GT(wide, clickTextHeight());
    // The panel was added by this test, so it is taken out here too.
    Root().RemoveChild(&panel);
}

// ---------------------------------------------------------------------------------------------
// The dump record

TEST_F(DialogPanelTest, ASaveDuringTheSecondOfThreeLinesShowsItAgainFromItsStartThenTheThird)
{
    Attach();
    Panel().ShowCharacter("Hero", 0, 0);
    Panel().ShowCharacter("Farmer", 0, 0);
    Panel().ShowCharacter("Shaman", 0, 0);
    // A dismissed character must not be shown again after loading, so one is dismissed before the
    // save.
    Panel().CancelCharacter("Shaman");
    Panel().AddLine("Hero", u"One");
    Panel().AddWaitingLine("Farmer", u":) #Two# lines", "Trigger.Entity.Clicked.main", true);
    Panel().AddLine("Hero", u"Three");
    ASSERT_TRUE(TextShown());
    ClickAt(10, 10);
    ASSERT_TRUE(RunUntil([this] { return Speaker() == "Farmer"; }));
    GameStateDump dump;
    Panel().SaveToDump(dump);
    dump.Rewind();
    // The record starts with the number of lines. The first line is over, so the current one and
    // the one queued behind it are left, which makes 2.
    EXPECT_EQ(dump.ReadInt32(), 2);
    dump.Rewind();

    LevelScreen restored;
    restored.dialogPanel->LoadFromDump(dump);
    // Loading has to use up the record exactly, since whatever else is read from the same dump
    // begins where the panel stops.
    EXPECT_EQ(dump.GetRemaining(), 0);
    Root().AddChild(restored.dialogPanel);
    CharacterDialogPanel& panel = *restored.dialogPanel;
    EXPECT_TRUE(panel.IsCharacterShown("Hero"));
    EXPECT_TRUE(panel.IsCharacterShown("Farmer"));
    EXPECT_FALSE(panel.IsCharacterShown("Shaman"));
    // Farmer was moved up to 280 by Hero when first shown, and the height comes from the record.
    EXPECT_EQ(panel.FindCharacter("Farmer")->y, 280);
    ASSERT_TRUE(RunUntil([&] { return panel.lineShown; }));
    // The text is saved as it was added, with its mood sign and colour signs, so the restored line
    // works out the mood again and arrives at 2.
    EXPECT_EQ(panel.currentLine.text.Std(), u":) #Two# lines");
    EXPECT_EQ(panel.FindCharacter("Farmer")->emotion, 2);
    EXPECT_EQ(panel.waitKind, DialogWaitTriggerFired);
    // The trigger itself is not carried over: the line makes a new one in the restored level when
    // it starts.
    EXPECT_NE(panel.trigger, nullptr);
    panel.FinishWaiting();
    ASSERT_TRUE(RunUntil([&] { return panel.currentLine.text == u"Three"; }));
    // The restored level is a local of this test and the root outlives it, so its panel must leave
    // the root first.
    Root().RemoveChild(restored.dialogPanel);

    GameStateDump idle;
    CharacterDialogPanel(&level).SaveToDump(idle);
    // With no lines and no characters the record is a single 32-bit count; no character count
    // follows it.
    EXPECT_EQ(idle.GetBytes().GetCount(), 4);
}

TEST_F(DialogPanelTest, ARestoredPanelSavesTheRecordItWasRestoredFrom)
{
    Attach();
    Panel().ShowCharacter("Hero", 0, 0);
    Panel().ShowCharacter("Farmer", 0, 0);
    // An explicit height on the other side, so that the record has to carry a place the stacking
    // would not have chosen.
    Panel().ShowCharacter("Rainbow", 620, 1);
    Panel().AddLine("Hero", u"One");
    Panel().AddLine("Farmer", u"Two");
    ASSERT_TRUE(TextShown());
    GameStateDump saved;
    Panel().SaveToDump(saved);
    saved.Rewind();

    // Before its first update the restored panel has no current line, and its characters stand
    // in the order they were saved in.
    CharacterDialogPanel restored(&level);
    restored.LoadFromDump(saved);
    GameStateDump again;
    restored.SaveToDump(again);
    EXPECT_EQ(again.GetBytes().GetCount(), saved.GetBytes().GetCount());
    EXPECT_TRUE(std::equal(again.GetBytes().GetData(), again.GetBytes().GetData() + again.GetBytes().GetCount(),
                           saved.GetBytes().GetData()));
    std::vector<std::string> order;
    for (const DialogCharacter& character : restored.characters)
        order.push_back(character.name.CStr());
    // The reverse of the order in which they were shown. Loading must keep it, or the second
    // record would differ from the first.
    EXPECT_EQ(order, (std::vector<std::string>{"Rainbow", "Farmer", "Hero"}));
}

TEST_F(DialogPanelTest, ADamagedRecordIsTheDumpsReadErrorAndChangesNothing)
{
    // Builds a record by hand: the line count and the lines, then the character count and the
    // characters, each character ending in its side. At most one of each is written whatever the
    // count says, so a count above 1 promises more than the bytes hold.
    auto record = [](int32_t lines, uint8_t side, int32_t characters) {
        GameStateDump dump;
        dump.WriteInt32(lines);
        for (int32_t i = 0; i < std::min(lines, 1); ++i) {
            dump.WriteString("Hero");
            dump.WriteWString(u"Hi");
            dump.WriteString("");
            dump.WriteUInt8(0);
        }
        dump.WriteInt32(characters);
        for (int32_t i = 0; i < std::min(characters, 1); ++i) {
            dump.WriteUInt8(1);
            dump.WriteString("Hero");
            dump.WriteInt32(0);
            dump.WriteUInt8(side);
        }
        dump.Rewind();
        return dump;
    };
    struct Case {
        const char* what;
        GameStateDump dump;
    };
    // A side may only be 0 or 1. The count of 1 << 30 is far more than the remaining bytes could
    // hold. The last case claims two characters and holds one, so the data ends in the middle of
    // the reading.
    Case cases[] = {
        {"side 2", record(1, 2, 1)},
        {"negative line count", record(-1, 0, 1)},
        {"more lines than bytes", record(1 << 30, 0, 1)},
        {"more characters than bytes", record(1, 0, 1 << 30)},
        {"cut short", record(1, 0, 2)},
    };
    // Not const, because loading moves the read position of the dump.
    for (Case& c : cases) {
        CharacterDialogPanel panel(&level);
        EXPECT_THROW(panel.LoadFromDump(c.dump), Exception) << c.what;
        // In the cases with a bad character part the line before it was readable. It must still
        // not be queued, so a record is taken over only once it has been read to the end.
        EXPECT_TRUE(panel.queue.empty()) << c.what;
        EXPECT_TRUE(panel.characters.empty()) << c.what;
    }
    // The same builder with sound values loads, which shows that the failures above come from the
    // damaged values and not from the way the record is built.
    GameStateDump good = record(1, 1, 1);
    CharacterDialogPanel panel(&level);
    panel.LoadFromDump(good);
    EXPECT_EQ(panel.queue.size(), 1u);
    EXPECT_TRUE(panel.FindCharacter("Hero")->side);
}

} // namespace
} // namespace uitest

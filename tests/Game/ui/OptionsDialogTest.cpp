// The options dialog: volumes apply while the sliders move (as whole percentages), the sound
// slider previews at most once per 0.2 s, the arrows step by 5, OK, Enter and Escape close it,
// and the full-screen box switches the window mode, showing ticked again after a refusal and
// taking no clicks until the dialog opens anew.

#include "Game/ui/controls/OptionsDialog.h"
#include "tests/Engine/runtime/graphics/RendererFixtures.h"
#include "tests/Game/ui/UiTestSupport.h"

#include "Engine/foundation/LocalizedText.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/ui/controls/IconButton.h"
#include "Game/ui/controls/PushButton.h"
#include "Platform/window/VirtualKeys.h"
#include "Platform/window/WinUser.h"
#include "Platform/window/WindowConfig.h"

#include <algorithm>

namespace {

// Left and top edge of the panel. The expected places and the click points are offsets from these
// two, so a dialog moved as a whole needs no other change here.
constexpr int PanelX = 333;
constexpr int PanelY = 156;
// Screen points on the controls.
constexpr int MusicY = PanelY + 73 + 14;
constexpr int SoundY = PanelY + 124 + 14;
// Left edge of the sliders, 541. The bar is 92 wide and the pin 32, so the pin's middle travels
// from offset 16 to 76, and a mouse at offset x means (x - 16) * 100 / 60 percent, kept within 0
// and 100.
constexpr int SliderX = PanelX + 208;
constexpr int BoxX = PanelX + 281 + 20;
constexpr int BoxY = PanelY + 166 + 20;

// Opens an OptionsDialog over stand-alone images and texts and works its controls by mouse and
// keys. A slider or arrow changes the volume held by app, which passes the music volume on to
// audio, so the tests read the result there and not just on the slider.
class OptionsDialogTest : public uitest::UiTest {
protected:
    OptionsDialogTest()
    {
        // The sizes count in the tests: bar less pin, 92 - 32, gives the 60 pixels of slider
        // travel, and the caption's 260 by 44 gives the area of the sparkles.
        ImgOptionDialog = MakeImage("Images/Interface/OptionDialog/Dialog", 400, 380);
        ImgOptionDialogCaption = MakeImage("Local/english/Images/Interface/OptionDialog/Caption", 260, 44);
        ImgOptionSliderBar = MakeImage("Images/Interface/OptionDialog/SliderBar", 92, 8);
        ImgOptionSliderPinActive = MakeImage("Images/Interface/OptionDialog/SliderPin_active", 32, 34);
        ImgOptionSliderPinInactive = MakeImage("Images/Interface/OptionDialog/SliderPin_inactive", 32, 34);
        ImgOptionSliderButtons = MakeImage("Images/Interface/OptionDialog/SliderButtons", 80, 160);
        ImgCheckBoxNormal = MakeImage("Images/Interface/CheckBox_normal", 42, 45);
        ImgCheckBoxChecked = MakeImage("Images/Interface/CheckBox_checked", 42, 45);
        ImgCheckBoxNormalOver = MakeImage("Images/Interface/CheckBox_normal_over", 42, 45);
        ImgCheckBoxCheckedOver = MakeImage("Images/Interface/CheckBox_checked_over", 42, 45);
        // The percent signs are there to show that a label is drawn as it stands and is not used
        // as a format string.
        LocalizedText::Add("Options.MusicVolume", u"Music %s%n%%");
        LocalizedText::Add("Options.SoundVolume", u"Sound");
        LocalizedText::Add("Options.Fullscreen", u"Full screen");
        // At 50 percent both pins start in the middle of their travel, at SliderX + 46.
        app.SetMusicVolume(50);
        app.SetSoundVolume(50);
    }
    // The override lives outside the fixture, so it is cleared here for the tests that follow,
    // even when an ASSERT ends a test early.
    ~OptionsDialogTest() override { plat::ClearDesktopModeOverride(); }

    // Returns a new dialog that is fully open. Its appear sound is taken off the list, so that
    // later checks find only what the test itself causes.
    OptionsDialog& OpenDialog()
    {
        OptionsDialog& dialog = Make<OptionsDialog>(&app);
        dialog.Show();
        Run(1.0f);
        TakeSounds();
        return dialog;
    }

    // Counts the preview sounds since the last call. It takes the whole list, so other sounds
    // played in between are dropped as well.
    int Previews()
    {
        const std::vector<std::string> played = TakeSounds();
        return static_cast<int>(std::count(played.begin(), played.end(), "sound Sounds/MouseEnter"));
    }
};

TEST_F(OptionsDialogTest, OpeningShowsTheVolumesAndTheControlsTakeTheMouseFromPhaseOne)
{
    app.SetMusicVolume(80);
    app.SetSoundVolume(30);
    OptionsDialog& dialog = Make<OptionsDialog>(&app);
    dialog.Show();
    EXPECT_EQ(dialog.GetParent(), &Root());
    EXPECT_FLOAT_EQ(dialog.GetMusicSlider()->GetValue(), 0.8f);
    EXPECT_FLOAT_EQ(dialog.GetSoundSlider()->GetValue(), 0.3f);
    EXPECT_EQ(dialog.GetMusicSlider()->rect.x, SliderX);
    EXPECT_EQ(dialog.GetOkButton()->rect.x, PanelX + 103);
    EXPECT_EQ(dialog.GetOkButton()->rect.y, PanelY + 211);
    Run(1.0f);
    EXPECT_GE(dialog.GetPhase(), 1.2f - 1e-4f);
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"sound Sounds/dialogAppear"});
    // Ticked in full screen, the application's mode at construction.
    EXPECT_FALSE(app.IsWindowed());
    EXPECT_TRUE(dialog.GetFullscreenCheckBox()->IsTicked());

    // After a close the controls wait for phase 1 of the next opening.
    Key(VK_ESCAPE);
    // Escape ends the shown state at once, but the dialog stays attached until its closing
    // animation has run.
    EXPECT_FALSE(dialog.IsShown());
    Run(1.0f);
    EXPECT_EQ(dialog.GetParent(), nullptr);
    dialog.Show();
    EXPECT_FALSE(dialog.GetMusicSlider()->receivesMouse);
    // Offset 80 is past the end of the travel, so a slider that took this press would set the
    // volume to 100 instead of leaving it at 80.
    Press(SliderX + 80, MusicY);
    Release(SliderX + 80, MusicY);
    EXPECT_EQ(app.GetMusicVolume(), 80);
    Run(1.0f);
    EXPECT_TRUE(dialog.GetMusicSlider()->receivesMouse);
}

TEST_F(OptionsDialogTest, OkEnterAndEscapeCloseTheDialog)
{
    // The 0 stands for a click on OK. Each round opens a new dialog, so no way of closing depends
    // on the one before.
    const int keys[] = {0, VK_RETURN, VK_ESCAPE};
    for (int key : keys) {
        OptionsDialog& dialog = OpenDialog();
        if (key == 0)
            ClickAt(PanelX + 103 + 60, PanelY + 211 + 40);
        else
            Key(key);
        EXPECT_FALSE(dialog.IsShown()) << key;
        Run(1.0f);
        EXPECT_EQ(dialog.GetParent(), nullptr) << key;
    }
}

TEST_F(OptionsDialogTest, DraggingTheMusicSliderChangesTheMusicVolumeAtEveryStep)
{
    OpenDialog();
    // Offset 46 is where the pin already stands at 50 percent, so the press alone changes nothing.
    Press(SliderX + 46, MusicY);
    EXPECT_EQ(app.GetMusicVolume(), 50);
    // Mouse offset and expected volume while the button is held: 52 gives (52 - 16) * 100 / 60 =
    // 60. Offset 90 lies past the end at 76 and stays at 100.
    const int steps[][2] = {{52, 60}, {58, 70}, {70, 90}, {90, 100}, {16, 0}};
    for (const auto& [x, volume] : steps) {
        MoveMouse(SliderX + x, MusicY);
        Frame(0.01f);
        EXPECT_EQ(app.GetMusicVolume(), volume) << x;
        EXPECT_FLOAT_EQ(audio.musicVolume, volume / 100.0f) << x;
    }
    Release(SliderX + 16, MusicY);
    EXPECT_EQ(app.GetMusicVolume(), 0);
    EXPECT_EQ(app.GetSoundVolume(), 50);
    EXPECT_EQ(Previews(), 0);
}

TEST_F(OptionsDialogTest, AVolumeIsTheSlidersPercentageWithTheFractionDropped)
{
    OptionsDialog& dialog = OpenDialog();
    // Cutting, not rounding: 0.999 gives 99 and 0.0099, just under one percent, gives 0.
    const std::pair<float, int> cases[] = {{0.999f, 99}, {0.5f, 50}, {0.0099f, 0}, {1.0f, 100}, {0.2551f, 25}};
    for (const auto& [value, volume] : cases) {
        // The value is set and the dialog's handler called by hand, which allows values that whole
        // mouse pixels cannot reach. The sound volume is checked through the release, the music
        // volume through the change.
        dialog.GetSoundSlider()->SetValue(value);
        dialog.OnReleased(dialog.GetSoundSlider());
        EXPECT_EQ(app.GetSoundVolume(), volume) << value;
        dialog.GetMusicSlider()->SetValue(value);
        dialog.OnValueChanged(dialog.GetMusicSlider());
        EXPECT_EQ(app.GetMusicVolume(), volume) << value;
    }
}

TEST_F(OptionsDialogTest, AnArrowStepsTheSoundByFive)
{
    OpenDialog();
    // The right arrow begins at offset 79 and the left one at -27; 20 more lands inside either.
    // One step up gives 55, two steps down from there 45.
    ClickAt(SliderX + 79 + 20, SoundY);
    EXPECT_EQ(app.GetSoundVolume(), 55);
    ClickAt(SliderX - 27 + 20, SoundY);
    ClickAt(SliderX - 27 + 20, SoundY);
    EXPECT_EQ(app.GetSoundVolume(), 45);
    EXPECT_EQ(app.GetMusicVolume(), 50);
}

TEST_F(OptionsDialogTest, DraggingTheSoundSliderPreviewsAtMostOncePerFifthOfASecond)
{
    OpenDialog();
    Press(SliderX + 46, SoundY);
    EXPECT_EQ(Previews(), 1);  // more than 0.2 s since the dialog opened
    std::vector<float> previewTimes;
    float t = 0;
    for (int i = 0; i < 40; ++i) {
        // Forty steps of 0.05 s make 2 s of dragging. The mouse moves one pixel after every frame,
        // so the slider keeps changing and the time limit alone holds the previews back.
        Frame(0.05f);
        t += 0.05f;
        MoveMouse(SliderX + 20 + i, SoundY);
        // Previews() empties the sound list at every step, so a preview is booked at the time of
        // the move that caused it.
        if (Previews() > 0)
            previewTimes.push_back(t);
    }
    Release(SliderX + 59, SoundY);
    ASSERT_GE(previewTimes.size(), 6u);
    // Two seconds hold at most ten gaps of 0.2 s. The lower bound of six leaves room for gaps
    // stretched to whole frames.
    EXPECT_LE(previewTimes.size(), 10u);
    // The small tolerance absorbs the rounding of the summed frame times.
    for (size_t i = 1; i < previewTimes.size(); ++i)
        EXPECT_GT(previewTimes[i] - previewTimes[i - 1], 0.2f - 1e-4f);
    // The last move was to offset 59: 43 * 100 / 60 is 71 in whole numbers.
    EXPECT_EQ(app.GetSoundVolume(), (59 - 16) * 100 / 60);
}

TEST_F(OptionsDialogTest, ARefusedSwitchShowsTheBoxTickedAgainAndItTakesNoClicksUntilTheDialogOpensAnew)
{
    // A window of its own, so that switching modes needs no application window.
    HWND window = rendertest::CreateTestWindow(1024, 768);
    ASSERT_NE(window, nullptr);
    app.AttachWindow(window);
    // The test relies on starting in full screen, because the first click on the box then asks for
    // windowed mode.
    ASSERT_FALSE(app.IsWindowed());
    OptionsDialog& dialog = Make<OptionsDialog>(&app);
    dialog.Show();
    IconButton& box = *dialog.GetFullscreenCheckBox();
    EXPECT_TRUE(box.IsTicked());
    EXPECT_FALSE(box.receivesMouse);
    Run(1.0f);
    EXPECT_TRUE(box.receivesMouse);

    // The desktop is smaller than the window: windowed mode is refused.
    plat::SetDesktopModeOverride({800, 600, 32, 60});
    ClickAt(BoxX, BoxY);
    EXPECT_FALSE(app.IsWindowed());
    // The box is checked after a frame has run, not straight after the click.
    Frame(0.01f);
    EXPECT_TRUE(box.IsTicked());
    EXPECT_FALSE(box.receivesMouse);
    // Windowed mode would now fit the desktop, so if the mode still does not change, it is because
    // the box ignores the click.
    plat::SetDesktopModeOverride({1920, 1080, 32, 60});
    ClickAt(BoxX, BoxY);
    EXPECT_FALSE(app.IsWindowed());

    // Opened again, the box switches.
    Key(VK_RETURN);
    Run(1.0f);
    dialog.Show();
    Run(1.0f);
    EXPECT_TRUE(box.receivesMouse);
    // A switch that succeeds leaves the box usable, so the second click can go back to full screen
    // within the same opening.
    ClickAt(BoxX, BoxY);
    EXPECT_TRUE(app.IsWindowed());
    Frame(0.01f);
    EXPECT_FALSE(box.IsTicked());
    ClickAt(BoxX, BoxY);
    EXPECT_FALSE(app.IsWindowed());
    Frame(0.01f);
    EXPECT_TRUE(box.IsTicked());
    EXPECT_TRUE(box.receivesMouse);
    // The application lets go of the window before it is destroyed, so that it does not keep a
    // dead handle.
    app.AttachWindow(nullptr);
    DestroyWindow(window);
}

TEST_F(OptionsDialogTest, TheLabelsAreDrawnAsTheyAreAtTheirPlaces)
{
    OpenDialog();
    DrawFrame();
    const std::vector<uitest::DrawnQuad> dialogQuads = QuadsOf("Images/Interface/OptionDialog/Dialog");
    ASSERT_EQ(dialogQuads.size(), 1u);
    EXPECT_EQ(dialogQuads[0].screen.x, PanelX - 25);
    EXPECT_EQ(dialogQuads[0].screen.y, PanelY - 38);
    const std::vector<uitest::DrawnQuad> caption = QuadsOf("Local/english/Images/Interface/OptionDialog/Caption");
    ASSERT_EQ(caption.size(), 1u);
    // The caption is centred on PanelX + 175: half its width of 260 is 130, which puts its left
    // edge at 378.
    EXPECT_EQ(caption[0].screen.x, PanelX + 175 - 130);
    // Four stars twinkle over the caption, inside its margins.
    const DialogSparkles& sparkles = Make<OptionsDialog>(&app).GetSparkles();
    EXPECT_EQ(sparkles.sparkles.GetCount(), 4);
    EXPECT_EQ(sparkles.area.x, PanelX + 175 - 130 + 10);
    EXPECT_EQ(sparkles.area.y, PanelY + 25);
    // A margin of 10 on every side of the 260 by 44 caption leaves 240 by 24.
    EXPECT_EQ(sparkles.area.width, 240);
    EXPECT_EQ(sparkles.area.height, 24);
    // "Music %s%n%%" is 12 glyphs drawn on one line from the label's place.
    int musicGlyphs = 0;
    // Counts glyphs whose top lies within 4 pixels below the label's line, which leaves out the
    // other labels in the same font and anything wrapped onto a second line.
    for (const uitest::DrawnQuad& quad : QuadsOf("Fonts/TrebuchetMSBold10"))
        musicGlyphs += quad.screen.y >= PanelY + 71 && quad.screen.y < PanelY + 71 + 4 ? 1 : 0;
    // Five letters, the space and six more characters. Formatting the text would turn "%%" into a
    // single sign and change the count.
    EXPECT_EQ(musicGlyphs, 12);
}

} // namespace

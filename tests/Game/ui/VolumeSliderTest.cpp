// The options dialog's volume slider and check box: pressing on and beside the pin, dragging,
// the arrow steps, the drawn pin, and the check box's tick.

#include "Game/ui/controls/IconButton.h"
#include "Game/ui/controls/VolumeSlider.h"
#include "tests/Game/ui/UiTestSupport.h"

#include "Game/app/ResourceCatalog.h"

#include <cmath>

namespace {

class SliderJournal : public VolumeSliderListener {
public:
    void OnValueChanged(VolumeSlider* slider) override { lines.push_back("changed " + Percent(slider)); }
    void OnReleased(VolumeSlider* slider) override { lines.push_back("released " + Percent(slider)); }
    // The number is in thousandths, not hundredths: 0.55 gives 550. Rounding takes out the float
    // error, so that the lines can be compared as exact text.
    static std::string Percent(VolumeSlider* slider)
    {
        return std::to_string(static_cast<int>(std::lround(slider->GetValue() * 1000)));
    }
    std::vector<std::string> Take()
    {
        std::vector<std::string> taken;
        taken.swap(lines);
        return taken;
    }
    std::vector<std::string> lines;
};

class VolumeSliderTest : public uitest::UiTest {
protected:
    // Runs after the UiTest constructor, which does not fill these handles. The sizes set the
    // geometry for the tests: with a bar of 92 and a pin of 32 the pin's centre travels from 16 to
    // 76, so 60 pixels cover the range 0 to 1.
    VolumeSliderTest()
    {
        ImgOptionSliderBar = MakeImage("Images/Interface/OptionDialog/SliderBar", 92, 8);
        ImgOptionSliderPinActive = MakeImage("Images/Interface/OptionDialog/SliderPin_active", 32, 34);
        ImgOptionSliderPinInactive = MakeImage("Images/Interface/OptionDialog/SliderPin_inactive", 32, 34);
        ImgOptionSliderButtons = MakeImage("Images/Interface/OptionDialog/SliderButtons", 80, 160);
        ImgCheckBoxNormal = MakeImage("Images/Interface/CheckBox_normal", 42, 45);
        ImgCheckBoxChecked = MakeImage("Images/Interface/CheckBox_checked", 42, 45);
        ImgCheckBoxNormalOver = MakeImage("Images/Interface/CheckBox_normal_over", 42, 45);
        ImgCheckBoxCheckedOver = MakeImage("Images/Interface/CheckBox_checked_over", 42, 45);
    }

    // SetValue makes no report, so the journal is still empty when the test's first input comes. A
    // test that needs several sliders removes each before attaching the next, since they all sit
    // at the same place.
    VolumeSlider& AttachedSlider(float value)
    {
        VolumeSlider& slider = Make<VolumeSlider>(&journal);
        slider.SetPosition(Left, Top);
        Root().AddChild(&slider);
        slider.SetValue(value);
        Frame(0);
        return slider;
    }

    static constexpr int Left = 300;
    static constexpr int Top = 200;
    SliderJournal journal;
};

TEST_F(VolumeSliderTest, APressOnThePinKeepsItsPlaceAndOneBesideItMovesItUnderTheCursor)
{
    // At 0.5 the centre is at 46. A press beside the pin gives (x - 16) / 60: 26 gives 167 and 30
    // gives 233, while 0 and 92 fall outside the travel and are clamped. The pin's left edge, 30,
    // counts as beside it, but its right edge, 62, as on it.
    struct Case {
        float value;
        int pressX;  // local
        int expected;  // thousandths
    } cases[] = {
        {0.5f, 46 - 10, 500},   // on the pin: no jump
        {0.5f, 46 + 16, 500},   // still on it: 16 to the right is its edge
        {0.5f, 46 - 20, 167},   // beside it: the centre goes to the press
        {0.5f, 46 - 16, 233},   // 16 to the left is beside it
        {0.5f, 0, 0},
        {0.5f, 92, 1000},
    };
    for (const Case& c : cases) {
        VolumeSlider& slider = AttachedSlider(c.value);
        // Below the arrows' hit areas, which reach over the bar's ends.
        Press(Left + c.pressX, Top + 28);
        // A press is reported even when it leaves the value as it was, as on the pin at 500.
        EXPECT_EQ(journal.Take(), std::vector<std::string>{"changed " + std::to_string(c.expected)}) << c.pressX;
        EXPECT_TRUE(slider.HoldsCapture());
        Release(Left + c.pressX, Top + 28);
        EXPECT_EQ(journal.Take(), std::vector<std::string>{"released " + std::to_string(c.expected)}) << c.pressX;
        EXPECT_FALSE(slider.HoldsCapture());
        Root().RemoveChild(&slider);
    }
}

TEST_F(VolumeSliderTest, ADragFollowsTheGrabPointReportsEveryStepAndEndsAtTheRelease)
{
    VolumeSlider& slider = AttachedSlider(0.5f);
    // The grab keeps its offset of 6, so a move to 52 puts the centre at 58 and the value at (58 -
    // 16) / 60 = 0.7. The next move ends far outside the slider and still counts, clamped to 1,
    // because the press took the capture.
    Press(Left + 40, Top + 14);  // 6 pixels left of the centre
    MoveMouse(Left + 52, Top + 14);
    MoveMouse(Left + 500, Top + 300);
    EXPECT_EQ(journal.Take(), (std::vector<std::string>{"changed 500", "changed 700", "changed 1000"}));
    Release(Left + 500, Top + 300);
    EXPECT_EQ(journal.Take(), std::vector<std::string>{"released 1000"});
    MoveMouse(Left + 10, Top + 14);
    EXPECT_TRUE(journal.Take().empty());

    // The owner's SetValue ends a drag without telling anyone.
    Press(Left + 20, Top + 14);
    // The press at 20 is beside the pin, whose centre is at 76 by now, so it moves the pin and is
    // reported. That line is dropped here so that the last check sees only what follows SetValue.
    journal.Take();
    slider.SetValue(0.25f);
    EXPECT_FALSE(slider.HoldsCapture());
    MoveMouse(Left + 80, Top + 14);
    EXPECT_FLOAT_EQ(slider.GetValue(), 0.25f);
    EXPECT_TRUE(journal.Take().empty());
}

TEST_F(VolumeSliderTest, TheArrowsStepByAFifthOfATenthWithinTheRange)
{
    // One step is 0.05: 0.5 becomes 0.55 or 0.45. From 0.98 the step stops at 1, and from 0 a step
    // down stays at 0 but is still reported. The arrow centres, 99 and -7, lie beyond the bar's
    // ends.
    struct Case {
        float value;
        int arrowX;  // local centre of the arrow's hit area
        int expected;
    } cases[] = {{0.98f, 79 + 20, 1000}, {0.5f, 79 + 20, 550}, {0.5f, -27 + 20, 450}, {0, -27 + 20, 0}};
    for (const Case& c : cases) {
        VolumeSlider& slider = AttachedSlider(c.value);
        ClickAt(Left + c.arrowX, Top + 15);
        EXPECT_EQ(journal.Take(), std::vector<std::string>{"changed " + std::to_string(c.expected)}) << c.value;
        Root().RemoveChild(&slider);
        EXPECT_EQ(slider.GetChildCount(), 0);
    }
}

TEST_F(VolumeSliderTest, ThePinIsDrawnAtItsClampedValueAndADisabledSliderIsDarkerWithoutIt)
{
    VolumeSlider& slider = AttachedSlider(1.5f);
    EXPECT_FLOAT_EQ(slider.GetValue(), 1);
    DrawFrame();
    std::vector<uitest::DrawnQuad> pins = QuadsOf("Images/Interface/OptionDialog/SliderPin_inactive");
    ASSERT_EQ(pins.size(), 1u);
    // At the value 1 the pin's left edge is at 92 - 32 = 60.
    EXPECT_EQ(pins[0].screen.x, Left + 60);
    EXPECT_EQ(pins[0].screen.y, Top - 3);
    std::vector<uitest::DrawnQuad> bars = QuadsOf("Images/Interface/OptionDialog/SliderBar");
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_EQ(bars[0].screen.y, Top + 12);
    EXPECT_EQ(bars[0].color, Color32(255, 255, 255, 255));

    // The pin covers 60 to 92, so 70 is over it and the active picture is drawn.
    MoveMouse(Left + 70, Top + 14);
    DrawFrame();
    EXPECT_EQ(QuadsOf("Images/Interface/OptionDialog/SliderPin_active").size(), 1u);

    slider.SetDisabled(true);
    // Half of 255 is 127.5, cut to 127 in the expected colour, which is then darkened for the
    // disabled state.
    slider.alpha = 0.5f;
    DrawFrame();
    EXPECT_TRUE(QuadsOf("Images/Interface/OptionDialog/SliderPin_inactive").empty());
    EXPECT_TRUE(QuadsOf("Images/Interface/OptionDialog/SliderPin_active").empty());
    bars = QuadsOf("Images/Interface/OptionDialog/SliderBar");
    ASSERT_EQ(bars.size(), 1u);
    EXPECT_EQ(bars[0].color, Color32(255, 255, 255, 127).Darker());
}

TEST_F(VolumeSliderTest, TheCheckBoxFlipsItsTickOnAClickAndKeepsTakingTheMouse)
{
    uitest::ButtonJournal buttons;
    IconButton& box = Make<IconButton>(4, &buttons);
    box.SetPosition(500, 300);
    Root().AddChild(&box);
    EXPECT_EQ(box.GetWidth(), 42);
    EXPECT_EQ(box.GetHeight(), 45);
    // A pointer over the box would bring up an _over picture, so it is moved away first.
    MoveMouse(-100, -100);
    DrawFrame();
    EXPECT_EQ(QuadsOf("Images/Interface/CheckBox_normal").size(), 1u);

    ClickAt(520, 320);
    EXPECT_TRUE(box.IsTicked());
    EXPECT_TRUE(box.receivesMouse);
    EXPECT_EQ(buttons.Take(), (std::vector<std::string>{"down 4", "click 4", "up 4"}));
    DrawFrame();
    // The pointer still rests on the box after the click, hence the _over picture.
    EXPECT_EQ(QuadsOf("Images/Interface/CheckBox_checked_over").size(), 1u);
    ClickAt(520, 320);
    EXPECT_FALSE(box.IsTicked());
    EXPECT_EQ(buttons.Take(), (std::vector<std::string>{"down 4", "click 4", "up 4"}));

    // Outside the hit area (6, 6, 35, 35) nothing happens.
    ClickAt(502, 302);
    EXPECT_FALSE(box.IsTicked());

    // The owner ticks it without a click.
    box.SetDown(true);
    MoveMouse(-100, -100);
    DrawFrame();
    EXPECT_TRUE(box.IsTicked());
    EXPECT_EQ(QuadsOf("Images/Interface/CheckBox_checked").size(), 1u);
    // Covers both the click outside the hit area and SetDown: neither may leave a line.
    EXPECT_TRUE(buttons.Take().empty());
}

} // namespace

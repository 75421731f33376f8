// The developer's overlay drawn by the application through the recording device: the frame rate,
// the level's name, and while a level runs its next fire and its clock, then the volumes, one
// line under another.

#include "tests/Game/ui/UiTestSupport.h"

#include "Game/app/LevelsDescription.h"
#include "Game/app/PlayerProfile.h"
#include "Game/level/LevelScreen.h"

#include <map>
#include <string>
#include <vector>

namespace {

class DebugOverlayTest : public uitest::UiTest {
protected:
    DebugOverlayTest()
    {
        savedLevels = CareerLevels;
        CareerLevels.Clear();
        CareerLevels.SetCount(1);
        CareerLevels[0].name = "alpha";
        app.debugFlags.debugOverlay = true;
        app.mainMenuLoaded = true;
        app.initialized = true;
        app.SetCurrentProfile(app.FindOrAddProfile(u"Ann", nullptr));
    }
    ~DebugOverlayTest() override { CareerLevels = savedLevels; }

    // The overlay's glyphs by line: the y of the line and how many glyphs it has.
    std::map<int, int> Lines()
    {
        device.ForgetCalls();
        app.DrawDebugOverlay();
        std::map<int, int> lines;
        for (const uitest::DrawnQuad& quad : QuadsOf("Fonts/TrebuchetMSBold10"))
            if (quad.screen.x >= 36)
                ++lines[static_cast<int>(quad.screen.y)];
        return lines;
    }
    // The test font draws every character, the blank too.
    static int Glyphs(const std::string& text) { return static_cast<int>(text.size()); }

    Array<LevelDescription> savedLevels;
};

TEST_F(DebugOverlayTest, ARunningLevelAddsItsNextFireAndItsClock)
{
    std::map<int, int> lines = Lines();
    ASSERT_EQ(lines.size(), 4u) << "no level: the frame rate, the name and the volumes";

    auto* level = new LevelScreen();
    app.careerMode = true;
    level->levelClock = 125.5f;
    level->randomFireTimer = 42.4f;
    lines = Lines();
    ASSERT_EQ(lines.size(), 6u);
    std::vector<int> counts;
    for (const auto& line : lines)
        counts.push_back(line.second);
    EXPECT_EQ(lines.begin()->first - std::next(lines.begin())->first, -20) << "a line every 20 pixels";
    EXPECT_EQ(counts[1], Glyphs("Level name: alpha"));
    EXPECT_EQ(counts[2], Glyphs("Next fire: 42"));
    EXPECT_EQ(counts[3], Glyphs("Time: 02:05"));

    CareerLevels[0].fireAvailable = false;
    lines = Lines();
    counts.clear();
    for (const auto& line : lines)
        counts.push_back(line.second);
    EXPECT_EQ(counts[2], Glyphs("Next fire: NONE"));
    delete level;

    app.debugFlags.debugOverlay = false;
    EXPECT_TRUE(Lines().empty());
}

} // namespace

// The generated data set's career as the game reads it: three levels on the first world-map
// part, each opening the next with music of its own and the first without fires, and the global
// map's flags, which stand with their foot on the pin.

#include "Engine/runtime/resources/Animation.h"
#include "Game/app/LevelsDescription.h"
#include "tests/Engine/foundation/LogCapture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

TEST(CareerSampleData, ThreeLevelsOpenOneAnotherOnTheFirstMapPart)
{
    const Array<LevelDescription> saved = CareerLevels;
    CareerLevels.Clear();
    LogCapture log;
    LevelsDescription::Load((std::string(ZV_SAMPLE_DATA_DIR) + "/Levels.xml").c_str());
    EXPECT_TRUE(log.Taken().empty());
    ASSERT_EQ(CareerLevels.GetCount(), 3);
    std::set<std::string> music;
    for (int i = 0; i < 3; ++i) {
        const LevelDescription& level = CareerLevels[i];
        SCOPED_TRACE(level.name.CStr());
        EXPECT_STREQ(level.name.CStr(), ("test" + std::to_string(i + 1)).c_str());
        EXPECT_TRUE(level.mapPos.x > 0 && level.mapPos.x < 1024 && level.mapPos.y > 84 && level.mapPos.y < 768);
        EXPECT_TRUE(music.insert(level.nameMusic.CStr()).second) << "music of its own";
        EXPECT_FALSE(level.nameMusic.IsEmpty());
        EXPECT_EQ(level.fireAvailable, i > 0);
        if (i < 2) {
            ASSERT_EQ(level.unlock.GetCount(), 1);
            const std::u16string next = i == 0 ? u"test2" : u"test3";
            EXPECT_EQ(level.unlock[0], WString(next));
        } else {
            EXPECT_TRUE(level.unlock.IsEmpty());
        }
    }
    CareerLevels = saved;
}

TEST(CareerSampleData, TheMapsFlagsStandOnTheirPins)
{
    std::ifstream file(std::string(ZV_SAMPLE_DATA_DIR) + "/Animation/Interface/GlobalMap/Flags.apk",
                       std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    ASSERT_FALSE(bytes.empty());
    Animation flags;
    flags.LoadArchive(bytes.data(), bytes.size(), "Flags.apk");
    const struct {
        const char* sequence;
        Vector2 offset;
    } cases[] = {{"Complete", {-22, -82}}, {"Uncomplete", {-22, -82}}, {"Expert", {-22, -82}},
                 {"PinExpert", {-24, -78}}, {"PinOther", {-24, -78}}};
    for (const auto& c : cases) {
        const AnimationSequence* sequence = flags.FindSequence(c.sequence, false);
        ASSERT_NE(sequence, nullptr) << c.sequence;
        ASSERT_FALSE(sequence->frames.IsEmpty());
        for (const AnimationFrame& frame : sequence->frames) {
            EXPECT_EQ(frame.offset, c.offset) << c.sequence;
            // The pin's point lies inside the frame, near its foot.
            EXPECT_GT(-frame.offset.x, 0) << c.sequence;
            EXPECT_LT(-frame.offset.x, frame.rectangle.width) << c.sequence;
            EXPECT_LT(-frame.offset.y, frame.rectangle.height) << c.sequence;
            EXPECT_GT(-frame.offset.y, frame.rectangle.height * 3 / 4) << c.sequence;
        }
    }
}

} // namespace

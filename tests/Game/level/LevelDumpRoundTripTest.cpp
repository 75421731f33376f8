// Every map of the data set, played into the middle of a game, saved and restored into a fresh
// level: the restored level's state equals the saved one, and saving it again gives the same
// bytes.

#include "Engine/foundation/GameStateDump.h"
#include "Game/buildings/Building.h"
#include "tests/Game/level/LevelDumpTestSupport.h"
#include "tests/Game/support/LevelStateText.h"
#include "tools/LevelMaps.h"

namespace {

using dumptest::DumpTest;

TEST_F(DumpTest, EveryMapComesBackAsItWasSaved)
{
    for (const LevelMapFile& map : LevelMaps()) {
        SCOPED_TRACE(map.name);
        LevelScreen* playing = StartMap(map.name);
        ASSERT_NE(playing, nullptr);
        PlayMidLevel(*playing);
        playing->SaveLevelToDump();
        const std::vector<uint8_t> saved = dumptest::Bytes(playing->GetDump());
        const std::string before = gametest::LevelStateText(*playing);
        ASSERT_TRUE(playing->GetDump().SaveToFile(SavePath(map.name).c_str()));
        EXPECT_NE(playing->pendingBuildings.GetCount(), 0);
        EXPECT_TRUE(playing->IsScriptPaused());

        LevelScreen* restored = Restore(SavePath(map.name));
        ASSERT_NE(restored, nullptr);
        EXPECT_TRUE(restored->restoredFromSave);
        EXPECT_EQ(restored->GetParent(), &Root());
        EXPECT_EQ(app.currentLevel, restored);
        const std::string after = gametest::LevelStateText(*restored);
        EXPECT_EQ(gametest::FirstDifference(before, after), "");
        restored->SaveLevelToDump();
        EXPECT_EQ(dumptest::Bytes(restored->GetDump()), saved) << "a second save gives the same bytes";
    }
}

TEST_F(DumpTest, SavingTwiceWithoutChangeGivesTheSameBytes)
{
    LevelScreen* playing = StartMap("test1");
    ASSERT_NE(playing, nullptr);
    PlayMidLevel(*playing);
    playing->SaveLevelToDump();
    const std::vector<uint8_t> first = dumptest::Bytes(playing->GetDump());
    playing->SaveLevelToDump();
    EXPECT_EQ(dumptest::Bytes(playing->GetDump()), first);
}

} // namespace

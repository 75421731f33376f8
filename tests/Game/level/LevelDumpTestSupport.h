#pragma once
// What the level-dump tests share: a working folder holding the data set's maps, balance and
// decor table; a level of a map played into the middle of a game (flags, level variables, a
// trigger that fired, a script pause, arrows and rings, one ring whose entity then left, a
// waiting building, a road, a construction, a new resident, the input filter); its save.

#include "Game/level/LevelScreen.h"
#include "tests/Game/level/LevelTestSupport.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace dumptest {

std::vector<uint8_t> Bytes(const GameStateDump& dump);

// The dump's stream as a save file: the version word, then the stream.
void WriteSave(const std::string& path, const std::vector<uint8_t>& stream, uint16_t version = 23);

class DumpTest : public leveltest::LevelTest {
protected:
    DumpTest();
    ~DumpTest() override;

    // The map as the application starts it; null when it does not start.
    LevelScreen* StartMap(const std::string& name);
    // Changes that a save must carry, made the way play and the scripts make them.
    void PlayMidLevel(LevelScreen& playing);
    // The map started, played and saved: its stream.
    std::vector<uint8_t> SaveOfMap(const std::string& name);
    // The level of the save file, or null; it becomes the fixture's level.
    LevelScreen* Restore(const std::string& path);
    // Drops the fixture's level as the application would close it.
    void CloseLevel();
    std::string SavePath(const std::string& name) const;

    std::filesystem::path root;
    std::filesystem::path previous;
};

} // namespace dumptest

#pragma once
// What the global map's tests share: the interface test application with the map's pictures (three
// world-map parts of 1024 pixels, their overlays, the fog and panel pictures as small bitmaps,
// the generated data set's flag and creature animations), a career of pins along the map, a
// player, a map file of the test's own, and the map made, shown and brought to rest.

#include "Game/app/LevelsDescription.h"
#include "Game/ui/globalmap/GlobalMapScreen.h"
#include "tests/Game/ui/UiTestSupport.h"

#include <string>
#include <vector>

class PlayerProfile;

namespace maptest {

class GlobalMapTest : public uitest::UiTest {
protected:
    GlobalMapTest();
    ~GlobalMapTest() override;

    // count career levels, level i's pin at (300 + 300 i, 400).
    void Career(int count);
    // The profile "Ann", current, with that many levels won (the second at expert pace).
    PlayerProfile& Player(int completed);
    GlobalMapScreen& MakeMap();
    // Shown from the menu, with its opening fade over.
    GlobalMapScreen& ShowIdleMap();
    // The map file's text, read at the next attach; empty text: no file.
    void MapFile(const std::string& text);
    static std::string MapFileOf(const std::string& body);

    std::vector<int> PinKinds() const;
    // The owned sprites of that kind.
    std::vector<AmbientSprite*> Sprites(int kind) const;
    int DissolvingFog() const;
    // Log lines from the mark on (all with 0) that name the map file, or that report a problem.
    static size_t LogMark() { return LogCapture::Taken().size(); }
    std::vector<std::string> MapFileLines(size_t mark = 0) const;
    static std::vector<std::string> ProblemsSince(size_t mark);
    // Those since the fixture was made.
    std::vector<std::string> Problems() const { return ProblemsSince(startMark); }

    GlobalMapScreen* map = nullptr;
    size_t startMark = 0;
    std::string mapFile;
    Array<LevelDescription> savedLevels;
};

} // namespace maptest

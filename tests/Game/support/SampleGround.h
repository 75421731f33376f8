#pragma once
// Villages built in code (the frame tests' and the benchmarks') stand on test1's ground with the
// generated data set's balance and resources.

#include <memory>
#include <string>

class LevelScreen;

namespace gametest {

class GameTestApp;

// The set in `dataFolder` loaded (balance, common and in-game resources, the main menu's building
// types, and the people's packs unless a level's tenants should stay undrawn) and an empty
// playing level of the application's whole screen on test1's ground, not yet the application's
// child.
std::unique_ptr<LevelScreen> OpenSampleGround(GameTestApp& app, const std::string& dataFolder, bool humans = true);

// The level out of the application's widgets and deleted, with what it left for later.
void CloseLevel(GameTestApp& app, std::unique_ptr<LevelScreen>& level);

} // namespace gametest

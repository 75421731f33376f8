#pragma once
// The game's test application with a career of named levels, a player, a global map and a user
// folder of the test's own; the test's folder is the working folder, so that maps are read from
// its Data/Levels.

#include "Engine/foundation/Array.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Game/app/LevelsDescription.h"
#include "Game/app/MyGameApp.h"
#include "Game/app/PlayerProfile.h"
#include "Game/ui/globalmap/GlobalMapScreen.h"
#include "Platform/system/WinTimer.h"
#include "tests/Engine/foundation/LogCapture.h"
#include "tests/Game/app/TestFiles.h"
#include "tests/Game/support/GameTestApp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

class CareerAppTest : public ::testing::Test {
protected:
    CareerAppTest()
    {
        savedLevels = CareerLevels;
        savedDefault = DefaultLevelDescription;
        SetCareer(3);
        DefaultLevelDescription = LevelDescription();
        DefaultLevelDescription.name = "menu";
        root = TestFolder();
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "Data" / "Levels");
        previous = std::filesystem::current_path();
        std::filesystem::current_path(root);
        app.userDataFolder = String((root / "user").string().c_str()) + "/";
        app.productSettings = VersionSettings();
        app.initialized = true;
        app.UseAudio(&audio);
        app.GetWidgetManager()->rect = Rect(0, 0, 1024, 768);
        app.inGameLoaded = true;
        app.globalMapLoaded = true;
        app.globalMapScreen = &map;
        profile = app.FindOrAddProfile(u"Ann", nullptr);
        profile->uid = 0xABCD12;
        app.SetCurrentProfile(profile);
    }
    ~CareerAppTest() override
    {
        if (app.currentLevel)
            app.CloseLevel();
        app.GetWidgetManager()->RemoveAllChildren(false, false);
        app.GetWidgetManager()->FlushDeferredDeletes();
        app.globalMapScreen = nullptr;
        CareerLevels = savedLevels;
        DefaultLevelDescription = savedDefault;
        plat::RestoreRealClock();
        std::filesystem::current_path(previous);
    }

    // Levels "level0" .. of the career, with their pins along the map.
    static void SetCareer(int count)
    {
        CareerLevels.Clear();
        for (int i = 0; i < count; ++i) {
            LevelDescription level;
            level.name = ("level" + std::to_string(i)).c_str();
            level.mapPos = IntPoint(100 + 200 * i, 400);
            CareerLevels.Add(level);
        }
    }
    // A small map of that name: the main building on a forest.
    static void WriteMap(const std::string& name)
    {
        std::ofstream("Data/Levels/" + name + ".xml", std::ios::binary)
            << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Map decorSetting=\"Forest\">\n"
               "<Building type=\"MainBuilding\" square=\"6 6\"/>\n</Map>\n";
    }
    // The player's folder and its save of a level.
    std::filesystem::path Folder() const { return root / "user" / "00ABCD12"; }
    std::string SavePath(const std::string& level) const { return (Folder() / (level + ".sav")).string(); }
    static int Count(const std::vector<std::string>& lines, const std::string& line)
    {
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }

    gametest::GameTestApp app;
    LogCapture log;
    gametest::RecordingAudio audio;
    GlobalMapScreen map;
    PlayerProfile* profile = nullptr;
    std::filesystem::path root;
    std::filesystem::path previous;
    Array<LevelDescription> savedLevels;
    LevelDescription savedDefault;
};

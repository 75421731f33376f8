#pragma once
// The application with a career of small maps, a player and a user folder of the test's own, for
// the tests of saved games: the running level is started from its map, as the game starts it.

#include "Engine/foundation/GameStateDump.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Game/app/LevelsDescription.h"
#include "Game/app/MyGameApp.h"
#include "Game/app/PlayerProfile.h"
#include "Game/level/LevelScreen.h"
#include "Game/ui/globalmap/GlobalMapScreen.h"
#include "Platform/system/WinTimer.h"
#include "tests/Engine/foundation/LogCapture.h"
#include "tests/Game/app/TestFiles.h"
#include "tests/Game/support/GameTestApp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

class SavesTest : public ::testing::Test {
protected:
    SavesTest()
    {
        savedLevels = CareerLevels;
        savedDefault = DefaultLevelDescription;
        CareerLevels.Clear();
        for (int i = 0; i < 3; ++i) {
            LevelDescription level;
            level.name = ("level" + std::to_string(i)).c_str();
            CareerLevels.Add(level);
        }
        DefaultLevelDescription = LevelDescription();
        DefaultLevelDescription.name = "menu";
        root = TestFolder();
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "Data" / "Levels");
        previous = std::filesystem::current_path();
        std::filesystem::current_path(root);
        for (const char* name : {"level0", "level1", "level2", "menu"})
            WriteMap(name);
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
    ~SavesTest() override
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

    static void WriteMap(const std::string& name)
    {
        std::ofstream("Data/Levels/" + name + ".xml", std::ios::binary)
            << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Map decorSetting=\"Forest\">\n"
               "<Building type=\"MainBuilding\" square=\"6 6\"/>\n</Map>\n";
    }

    // Career level `index` started from its map, as the running level.
    LevelScreen& Start(int index)
    {
        if (app.currentLevel)
            app.CloseLevel();
        app.StartLevel(index, true, false, false);
        EXPECT_NE(app.currentLevel, nullptr);
        return *app.currentLevel;
    }

    std::filesystem::path Folder() const { return root / "user" / "00ABCD12"; }
    std::string SavePath(const std::string& level) const { return (Folder() / (level + ".sav")).string(); }

    static std::string Read(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }
    static void Write(const std::string& path, const std::string& bytes)
    {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
    }
    // A save file as the writer makes it: the version word, then the stream.
    static std::string SaveBytes(const GameStateDump& dump)
    {
        std::string bytes = {static_cast<char>(GameStateDump::SaveVersion & 0xFF),
                             static_cast<char>(GameStateDump::SaveVersion >> 8)};
        bytes.append(reinterpret_cast<const char*>(dump.GetBytes().GetData()),
                     static_cast<size_t>(dump.GetBytes().GetCount()));
        return bytes;
    }
    // A well-formed save whose stream is `size` bytes of a pattern that tells it from others.
    static std::string PatternSave(int size, uint8_t seed)
    {
        std::vector<uint8_t> bytes(static_cast<size_t>(size));
        for (size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<uint8_t>(seed + i * 7);
        GameStateDump dump;
        dump.Write(bytes.data(), size);
        return SaveBytes(dump);
    }
    // Whether a writer's new file for the save of `level` is left in the player's folder.
    bool NewFileLeft(const std::string& level) const
    {
        if (!std::filesystem::is_directory(Folder()))
            return false;
        for (const auto& entry : std::filesystem::directory_iterator(Folder()))
            if (entry.path().filename().string().rfind(level + ".sav.new", 0) == 0)
                return true;
        return false;
    }
    // The log lines from the `from`th on that name something in the user folder: what the saves
    // logged, without what starting a level logs.
    std::vector<std::string> UserFolderLines(size_t from = 0) const
    {
        const std::vector<std::string> all = log.Taken();
        std::vector<std::string> lines;
        for (size_t i = from; i < all.size(); ++i)
            if (all[i].find((root / "user").string()) != std::string::npos)
                lines.push_back(all[i]);
        return lines;
    }
    static int Count(const std::vector<std::string>& lines, const std::string& line)
    {
        int n = 0;
        for (const std::string& l : lines)
            n += l == line;
        return n;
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

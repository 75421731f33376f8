#pragma once
// The application with a career of small maps, a player and a user folder of the test's own, for
// the tests of saved games: the running level is started from its map, as the game starts it.

#include "Engine/foundation/GameStateDump.h"
#include "Game/level/LevelScreen.h"
#include "tests/Game/app/CareerAppFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

class SavesTest : public CareerAppTest {
protected:
    SavesTest()
    {
        for (const char* name : {"level0", "level1", "level2", "menu"})
            WriteMap(name);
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
};

#pragma once
// A small data folder made by the test, an application without window or devices whose manager
// reads from it, and a catalogue that starts empty and is forgotten again afterwards.

#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/app/ResourceCatalog.h"
#include "tests/Engine/foundation/LogCapture.h"
#include "tests/Engine/runtime/app/DeviceApp.h"
#include "tests/Engine/runtime/resources/ImageWriters.h"
#include "tests/Platform/system/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

class CatalogApp : public apptest::DeviceApp<> {
public:
    void SetLanguage(const char* value) { language = value; }
};

class CatalogTest : public testing::Test {
protected:
    void SetUp() override
    {
        ResetResourceCatalog();
        SetCatalogMemoryEfficient(false);
        Resources().SetBasePath((scratch_.Root() + "/").c_str());
    }
    void TearDown() override
    {
        ResetResourceCatalog();
        SetCatalogMemoryEfficient(false);
    }

    ResourceManager& Resources() { return *app_.GetResourceManager(); }
    int Created() { return Resources().GetCreatedCount(); }

    // A TGA file of one colour for the resource name (24-bit, or 32-bit with alpha).
    void WriteImage(const std::string& name, int width = 2, int height = 2, uint8_t value = 0x80, bool alpha = false)
    {
        testimg::TgaSpec spec;
        spec.width = width;
        spec.height = height;
        spec.depth = alpha ? 32 : 24;
        spec.data.assign(static_cast<size_t>(width * height * (alpha ? 4 : 3)), value);
        scratch_.MakeFolder(std::filesystem::path(name).parent_path().string());
        testimg::WriteFile(scratch_ / (name + ".tga"), testimg::EncodeTga(spec));
    }

    // The same image under several numbered names: prefix + "01", "02", ...
    void WriteFrames(const std::string& prefix, std::initializer_list<const char*> numbers)
    {
        for (const char* number : numbers)
            WriteImage(prefix + number);
    }

    // Log lines that name the text.
    static int LogLinesWith(const std::string& text)
    {
        int count = 0;
        for (const std::string& line : LogCapture::Taken())
            count += line.find(text) != std::string::npos;
        return count;
    }

    // Loads what the application loads before the main menu shows.
    void LoadStartUp()
    {
        LoadCommonResources(&Resources());
        LoadLoadingScreen();
        LoadBuildings(true);
        LoadHumans(true);
        LoadInGame();
        LoadMainMenuScreen();
    }

    // Every other group, as a level start loads them.
    void LoadTheRest()
    {
        LoadGlobalMapScreen();
        LoadBuildings(false);
        LoadHumans(false);
        LoadHud();
        LoadHiddenObjectScreen();
        LoadLevelEndScreen();
        LoadWidescreen();
    }

    ScratchFolder scratch_;
    CatalogApp app_;
    // After the application, which installs a log sink of its own.
    LogCapture log_;
};

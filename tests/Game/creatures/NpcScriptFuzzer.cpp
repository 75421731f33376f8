// Fuzzed bytes as an NPC's script or as a dialog line. A first byte below 128 takes the rest as
// a script (UTF-8): the lantern man of test2, on a headless application (a recording device, no
// image decoding), compiles it, the level starts and runs 100 frames with its dialog panel in the
// GUI root, then closes. Any other first byte takes the rest as a dialog line: its talk steps
// and its layout in the panel's box, with the data set's dialog font. Only crashes, hangs,
// unbounded memory and sanitizer findings are faults.

#include "Engine/foundation/TextEncoding.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Engine/runtime/resources/ResourceManager.h"
#include "Game/app/Balance.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/creatures/Npc.h"
#include "Game/effects/decor/DecorDefinition.h"
#include "Game/level/LevelScreen.h"
#include "Game/ui/hud/CharacterDialogPanel.h"
#include "tests/Engine/foundation/FuzzSeeds.h"
#include "tests/Engine/runtime/graphics/RecordingGraphics.h"
#include "tests/Game/support/GameTestApp.h"
#include "tools/BalanceFile.h"
#include "tools/DefinitionFiles.h"
#include "tools/LevelMaps.h"
#include "tools/TextTable.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

gametest::GameTestApp* app = nullptr;
graphicstest::RecordingGraphics* graphics = nullptr;
gametest::RecordingAudio* audio = nullptr;
CharacterDialogPanel* textPanel = nullptr;

void WriteText(const std::filesystem::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

WString Utf8Text(const uint8_t* data, size_t size)
{
    std::u16string text;
    size_t i = 0;
    while (i < size) {
        int used = 1;
        const char16_t c = DecodeUtf8Char(data + i, static_cast<int>(size - i), used);
        text += c;
        i += static_cast<size_t>(used > 0 ? used : 1);
    }
    return WString(text);
}

void FuzzScript(const WString& script)
{
    WidgetManager* root = app->GetWidgetManager();
    LevelScreen* level = LevelScreen::CreateFromLevelName("fuzz", *app);
    if (!level || level->npcs.GetCount() == 0)
        __builtin_trap();
    auto* npc = static_cast<Npc*>(level->npcs[0]);
    npc->LoadScript(script);
    npc->OnLevelStarted();
    for (int frame = 0; frame < 100; ++frame)
        root->Update(0.05f);
    delete level;
    root->FlushDeferredDeletes();
}

void FuzzLine(WString text)
{
    textPanel->BuildTalkScript(text, 6);
    textPanel->SetText(text, CharacterDialogPanel::TextWidth, CharacterDialogPanel::TextHeight);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    std::vector<std::string> seeds;
    for (const std::string& script : SampleNpcScripts())
        seeds.push_back(std::string(1, '\0') + script);
    for (const LocalizedRow& row : LocalizedRows()) {
        if (row.key.rfind("Dialog.", 0) == 0)
            seeds.push_back("\x80" + row.english);
    }
    PlantSeeds(*argc, *argv, seeds);

    app = new gametest::GameTestApp();
    // The dialog font from the data set, before the program moves into its own folder.
    ResourceManager& resources = *app->GetResourceManager();
    resources.SetBasePath(String(ZV_SAMPLE_DATA_DIR "/"));
    FontTrebuchetMSBold10 = resources.GetFont("Fonts/TrebuchetMSBold10");
    resources.SetBasePath("./");

    const std::filesystem::path folder = std::filesystem::path(FuzzInputPath("fuzz_npc_script")).parent_path();
    std::filesystem::create_directories(folder / "Data" / "Levels");
    std::filesystem::current_path(folder);
    WriteText("Data/BalanceSettings.xml", BalanceXml());
    WriteText("Data/Props.xml", PropsXml());
    Balance::Load("Data/BalanceSettings.xml");
    LoadDecorDefinitions("Data/Props.xml");
    for (const LevelMapFile& map : LevelMaps()) {
        if (map.name == "test2")
            WriteText("Data/Levels/fuzz.xml", map.text);
    }

    graphics = new graphicstest::RecordingGraphics(app);
    audio = new gametest::RecordingAudio();
    app->UseGraphics(graphics);
    app->UseAudio(audio);
    app->GetWidgetManager()->rect = Rect(0, 0, 1024, 768);
    textPanel = new CharacterDialogPanel(nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const WString text = Utf8Text(data + 1, size - 1);
    if (data[0] < 0x80)
        FuzzScript(text);
    else
        FuzzLine(text);
    audio->played.clear();
    graphics->ForgetCalls();
    return 0;
}

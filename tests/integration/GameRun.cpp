/*
 * Runs the whole game inside a test and lets a script play it. A GameFolder lays out a fresh game
 * directory and points the process at it, so it has to exist before the game starts and stay until
 * the run ends. ScriptedGame then calls the script from its own Update, turns script calls into
 * window input and stops a run that takes too long. The log left in the user folder is read back
 * as text afterwards, and small helpers pick problem lines and numbers out of it or find map cells
 * to click.
 */
#include "tests/integration/GameRun.h"

#include "tests/integration/SampleDataSupport.h"

#include "Engine/runtime/audio/AudioInterface.h"
#include "Engine/runtime/resources/AudioResource.h"
#include "Game/level/GridCell.h"
#include "Game/level/LevelScreen.h"
#include "Platform/graphics/GraphicsConfig.h"
#include "Platform/system/WinProcess.h"
#include "Platform/system/WinTimer.h"
#include "Platform/window/HeadlessWindow.h"
#include "Platform/window/WindowConfig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace gamerun {

void HeadlessGameTest::SetUp()
{
    plat::UseHeadlessWindowBackend();
    plat::ResetWindowLayer();
    plat::SetDesktopModeOverride({1024, 768, 32, 60});
    // The adapter is the one configured here, even where an earlier test left SDL's video running.
    plat::GetGraphicsConfig().displayFromSdl = false;
    plat::GetGraphicsConfig().adapters[0].desktopMode = {1024, 768, 60, D3DFMT_X8R8G8B8};
    plat::SetFakeClock(1000, true);
}

// These settings belong to the whole process, so they are undone for the next test. The headless
// backend itself stays chosen.
void HeadlessGameTest::TearDown()
{
    plat::RestoreRealClock();
    plat::ClearDesktopModeOverride();
    plat::ResetGraphicsConfig();
    plat::ResetWindowLayer();
}

namespace {

// A file that cannot be opened gives an empty string, not an error.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
}

} // namespace

GameFolder::GameFolder(const fs::path& folder, const Edit& editVersion)
    : root(folder)
{
    // Clears what an earlier run left here. The links under Data are removed as links; remove_all
    // does not follow them into the sample data.
    fs::remove_all(root);
    const fs::path data = root / "Data";
    fs::create_directories(data);
    const fs::path source = sampledata::DataDir();
    for (const fs::directory_entry& entry : fs::directory_iterator(source)) {
        // Version.xml is not linked because it is written below, and writing through a link would
        // change the shared sample data.
        if (entry.path().filename() != "Version.xml")
            fs::create_directory_symlink(entry.path(), data / entry.path().filename());
    }
    // The statistics report's page stands beside the data, as in the game's own folder.
    if (fs::is_directory(source.parent_path() / "html"))
        fs::copy(source.parent_path() / "html", root / "html", fs::copy_options::recursive);
    std::string version = ReadFile(source / "Version.xml");
    if (editVersion)
        version = editVersion(version);
    WriteFile(data / "Version.xml", version);
    fs::create_directories(Home());
    setenv("XDG_DATA_HOME", Home().c_str(), 1);
    // Only the path matters here: no file is created under this name.
    const std::string exe = (root / "stonevillage").string();
    plat::SetExecutablePath(exe.c_str());
}

// The folder stays on disk, so its log and profiles can be looked at until the next run clears it.
GameFolder::~GameFolder()
{
    plat::SetExecutablePath(nullptr);
    unsetenv("XDG_DATA_HOME");
}

fs::path GameFolder::UserFolder(const std::string& product) const
{
    return Home() / "ZorvatGames" / product;
}

std::string GameFolder::ReadLog(const std::string& product) const
{
    return ReadFile(UserFolder(product) / "stonevillage.log.txt");
}

// Edits the text directly, without an XML parser. An existing value is replaced; otherwise the
// attribute goes in just before the tag's end, so <product a="1"/> with name b and value 2 becomes
// <product a="1" b="2"/>. A missing element fails the test and returns the text unchanged.
std::string SetVersionAttribute(std::string xml, const std::string& element, const std::string& name,
                                const std::string& value)
{
    const size_t rootStart = xml.find("<" + element + " ");
    EXPECT_NE(rootStart, std::string::npos) << "Version.xml has no " << element << " element";
    if (rootStart == std::string::npos)
        return xml;
    const size_t rootEnd = xml.find('>', rootStart);
    // The leading space keeps the name from matching the tail of a longer attribute name.
    const std::string key = " " + name + "=\"";
    const size_t at = xml.find(key, rootStart);
    if (at != std::string::npos && at < rootEnd) {
        const size_t valueStart = at + key.size();
        const size_t valueEnd = xml.find('"', valueStart);
        return xml.replace(valueStart, valueEnd - valueStart, value);
    }
    const size_t insertAt = xml[rootEnd - 1] == '/' ? rootEnd - 1 : rootEnd;
    return xml.insert(insertAt, key + value + "\"");
}

ScriptedGame::ScriptedGame(int frameLimit, Step step, Progress progress)
    : frameLimit(frameLimit), script(std::move(step)), progress(std::move(progress))
{
    plat::GetGraphicsConfig().renderFrames = renderEveryFrame;
    // The first frame takes no time, as in a new process.
    FrameTime = 0;
}

ScriptedGame::~ScriptedGame()
{
    plat::GetGraphicsConfig().renderFrames = true;
    std::printf("the run took %d frames (limit %d), and %d more waiting for the loader\n", playedFrames, frameLimit,
                loaderFrames);
}

// Holds a reference, so the text shows the step reached when it is asked for. The variable must
// outlive the game.
ScriptedGame::Progress ScriptedGame::StepOf(const int& step)
{
    return [&step] { return "step " + std::to_string(step); };
}

// Each frame runs at most one queued action or one script call, before the game's own update.
// Frames spent waiting for the loader do not count towards the limit, since their number depends
// on the machine's speed.
void ScriptedGame::Update(float dt)
{
    ++frame;
    plat::GetGraphicsConfig().renderFrames = renderEveryFrame;
    waiting = !IsLoadingDone() || pendingLevelStart;
    if (waiting) {
        ++loaderFrames;
        // The loader's time is real: give it the processor instead of spinning frames.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } else if (++playedFrames > frameLimit && !IsQuitRequested()) {
        ADD_FAILURE() << "the run did not end within " << frameLimit << " frames"
                      << (progress ? "; it reached " + progress() : std::string());
        QuitWithCode(99);
    }
    // Queued actions hold the script back until the queue is empty. The entry is popped after its
    // call, so the function object lives while it runs.
    if (!later.empty()) {
        later.front()();
        later.pop_front();
    } else if (script && !IsQuitRequested()) {
        script(*this);
    }
    MyGameApp::Update(dt);
}

// Drawing may be switched off for the run, so it is switched on just for the capture.
void ScriptedGame::CaptureScreen(const IntRect& area, const IntPoint& size, Image& image)
{
    plat::GetGraphicsConfig().renderFrames = true;
    MyGameApp::CaptureScreen(area, size, image);
    plat::GetGraphicsConfig().renderFrames = renderEveryFrame;
}

// Takes game coordinates and turns them into window pixels. With a viewport starting at 10 and a
// scale of 0.5, x 100 becomes 10 + 200 = 210. Adding 0.5 before the cast rounds to the nearest
// pixel.
void ScriptedGame::MoveMouse(int x, int y)
{
    const IntRect& view = GetViewport();
    const Vector2& s = GetScale();
    const int cx = view.x + static_cast<int>(static_cast<float>(x) / s.x + 0.5f);
    const int cy = view.y + static_cast<int>(static_cast<float>(y) / s.y + 0.5f);
    plat::headless::MoveMouse(GetWindowHandle(), cx, cy);
}

// Spread over three frames: the move now, the press in the next Update, the release in the one
// after. The game thus updates between them, and the script is called again only in the fourth
// frame.
void ScriptedGame::Click(int x, int y)
{
    MoveMouse(x, y);
    later.push_back([this] { plat::headless::PressButton(GetWindowHandle(), 1); });
    later.push_back([this] { plat::headless::ReleaseButton(GetWindowHandle(), 1); });
}

void ScriptedGame::PressKey(int virtualKey)
{
    plat::headless::PressKey(GetWindowHandle(), virtualKey);
    plat::headless::ReleaseKey(GetWindowHandle(), virtualKey);
}

void ScriptedGame::Type(const char* utf8)
{
    plat::headless::TypeText(GetWindowHandle(), utf8);
}

void ScriptedGame::Close()
{
    plat::headless::ClickCloseBox(GetWindowHandle());
}

namespace {

// Passes everything to the game's own device and writes down the names of the sounds played.
class HearingAudio : public AudioInterface {
public:
    // Takes over the device and deletes it at the end. The list is only referenced and must
    // outlive this object.
    HearingAudio(AudioInterface* device, std::vector<std::string>& heard) : device(device), heard(heard) {}
    ~HearingAudio() override { delete device; }

    void PauseAll() override { device->PauseAll(); }
    void ResumeAll() override { device->ResumeAll(); }
    void Update(float dt) override { device->Update(dt); }
    float GetMasterVolume() override { return device->GetMasterVolume(); }
    void SetMasterVolume(float volume) override { device->SetMasterVolume(volume); }
    float GetMusicVolume() override { return device->GetMusicVolume(); }
    void SetMusicVolume(float volume) override { device->SetMusicVolume(volume); }
    void PlayMusic(Music* music, float fadeTime, int unused) override { device->PlayMusic(music, fadeTime, unused); }
    float GetSoundVolume() override { return device->GetSoundVolume(); }
    void SetSoundVolume(float volume) override { device->SetSoundVolume(volume); }
    void PlaySound(Sound* sound) override
    {
        heard.push_back(sound ? sound->GetName().CStr() : "(null)");
        device->PlaySound(sound);
    }
    // Sounds started through a channel are passed on without being written down.
    SoundChannel* CreateSoundChannel(Sound* sound) override { return device->CreateSoundChannel(sound); }
    void ReleaseAll() override { device->ReleaseAll(); }

private:
    AudioInterface* device;
    std::vector<std::string>& heard;
};

} // namespace

// Can be called repeatedly: the cast keeps the device from being wrapped twice, which would count
// each sound double. Without a device nothing happens, and a later call can still wrap it. Earlier
// sounds are not heard.
void ScriptedGame::HearSounds()
{
    if (audio && !dynamic_cast<HearingAudio*>(audio))
        audio = new HearingAudio(audio, heard);
}

int ScriptedGame::TimesHeard(const std::string& sound) const
{
    return static_cast<int>(std::count(heard.begin(), heard.end(), sound));
}

// Only the start of a line counts, and case matters.
std::vector<std::string> ProblemLines(const std::string& log)
{
    std::vector<std::string> lines;
    std::istringstream in(log);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("error: ", 0) == 0 || line.rfind("warning: ", 0) == 0 || line.rfind("WARNING: ", 0) == 0)
            lines.push_back(line);
    }
    return lines;
}

// Returns the number from the first line made of prefix, digits and suffix: "loaded 42 files" with
// "loaded " and " files" gives 42. A sign is not accepted, so -1 can only mean that no line
// matched.
long NumberInLine(const std::string& log, const std::string& prefix, const std::string& suffix)
{
    std::istringstream in(log);
    std::string line;
    while (std::getline(in, line)) {
        // The length check keeps prefix and suffix from overlapping in a short line.
        if (line.rfind(prefix, 0) != 0 || line.size() < prefix.size() + suffix.size())
            continue;
        if (line.compare(line.size() - suffix.size(), suffix.size(), suffix) != 0)
            continue;
        const std::string number = line.substr(prefix.size(), line.size() - prefix.size() - suffix.size());
        if (!number.empty() && number.find_first_not_of("0123456789") == std::string::npos)
            return std::stol(number);
    }
    return -1;
}

bool FreeLand(LevelScreen& level, int x, int y)
{
    // Must come before GetCell, so that callers can scan past the map's edge.
    if (x < 0 || y < 0 || x >= level.GetGridWidth() || y >= level.GetGridHeight())
        return false;
    const GridCell* cell = level.GetCell(x, y);
    const Vector2 at = level.GridToScreen(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
    // Clear of the HUD's bars at the top and the bottom.
    const bool inView = at.x > 60 && at.x < 964 && at.y > 140 && at.y < 620;
    return inView && cell->buildable && !cell->forbidden && !cell->notForConstruction && !cell->building &&
           !cell->IsRoad() && cell->region == 0;
}

// Adding half a cell aims at the cell's middle, not its corner. The cell is not checked against
// the grid here.
IntPoint CellPoint(LevelScreen& level, int x, int y)
{
    const Vector2 p = level.GridToScreen(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
    return IntPoint(static_cast<int>(p.x), static_cast<int>(p.y));
}

} // namespace gamerun

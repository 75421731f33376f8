#include "ShellTestSupport.h"

#include "Engine/runtime/app/DeviceFactory.h"
#include "Platform/system/WinProcess.h"
#include "Platform/system/WinTimer.h"
#include "Platform/window/WinUser.h"
#include "Platform/window/WindowConfig.h"
#include "tests/Platform/system/ScratchFolder.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace shelltest {

std::function<void()> RecordingGraphics::onPresent;
std::function<void()> RecordingAudio::onUpdate;

std::vector<std::string>& Events()
{
    static std::vector<std::string> events;
    return events;
}

std::vector<std::string> EventsStartingWith(const std::string& prefix)
{
    std::vector<std::string> picked;
    for (const std::string& e : Events()) {
        if (e.compare(0, prefix.size(), prefix) == 0)
            picked.push_back(e);
    }
    return picked;
}

namespace {

void Record(const char* format, ...) __attribute__((format(printf, 1, 2)));

void Record(const char* format, ...)
{
    char line[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof(line), format, args);
    va_end(args);
    Events().push_back(line);
}

GraphicsInterface* MakeGraphics(GameAppBase* app)
{
    Record("graphics created");
    return new RecordingGraphics(app);
}

AudioInterface* MakeAudio(GameAppBase*)
{
    Record("audio created");
    return new RecordingAudio();
}

} // namespace

RecordingGraphics::~RecordingGraphics()
{
    Record("graphics deleted");
}

void RecordingGraphics::SetMode(int width, int height, bool& windowed)
{
    Record("graphics SetMode %d %d %s", width, height, windowed ? "windowed" : "full");
}

void RecordingGraphics::BeginFrame()
{
    Record("graphics BeginFrame");
}

void RecordingGraphics::EndFrame()
{
    Record("graphics EndFrame");
}

void RecordingGraphics::Present()
{
    Record("graphics Present");
    if (onPresent)
        onPresent();
}

void RecordingGraphics::ReadBackBuffer(Image&, const IntRect& source, const IntPoint& size)
{
    Record("graphics ReadBackBuffer %d %d %d %d -> %d %d", source.x, source.y, source.width, source.height, size.x,
           size.y);
}

RecordingAudio::~RecordingAudio()
{
    Record("audio deleted");
}

void RecordingAudio::PauseAll()
{
    Record("audio PauseAll");
}

void RecordingAudio::ResumeAll()
{
    Record("audio ResumeAll");
}

void RecordingAudio::Update(float)
{
    if (onUpdate)
        onUpdate();
}

void RecordingListener::OnChar(int character)
{
    Record("input char %d", character);
}

void RecordingListener::OnKeyDown(int virtualKey)
{
    Record("input keydown %d", virtualKey);
}

void RecordingListener::OnKeyUp(int virtualKey)
{
    Record("input keyup %d", virtualKey);
}

void RecordingListener::OnMouseMove(int x, int y)
{
    Record("input move %d %d", x, y);
}

void RecordingListener::OnMouseDown(int x, int y, int button)
{
    Record("input down %d %d %d", x, y, button);
}

void RecordingListener::OnMouseUp(int x, int y, int button)
{
    Record("input up %d %d %d", x, y, button);
}

void RecordingListener::OnMouseWheel(int notches)
{
    Record("input wheel %d", notches);
}

TestApp::~TestApp()
{
    if (GetWidgetManager())
        GameAppBase::Uninitialize();
}

void TestApp::Quit()
{
    Record("app Quit");
    GameAppBase::Quit();
}

void TestApp::AfterRunLoop()
{
    Record("app AfterRunLoop");
}

void TestApp::Update(float dt)
{
    GameAppBase::Update(dt);
    if (onUpdate)
        onUpdate(dt);
}

void TestApp::SetWindowed(bool newWindowed)
{
    Record("app SetWindowed %s", newWindowed ? "windowed" : "full");
    if (!recordSetWindowedOnly)
        GameAppBase::SetWindowed(newWindowed);
}

void TestApp::Uninitialize()
{
    Record("app Uninitialize");
    GameAppBase::Uninitialize();
}

void TestApp::OnDeactivate()
{
    Record("app OnDeactivate");
}

void TestApp::OnActivate()
{
    Record("app OnActivate");
}

HCURSOR LoadTestCursor(const std::filesystem::path& folder)
{
    std::vector<uint8_t> file;
    auto put16 = [&](uint32_t v) {
        file.push_back(static_cast<uint8_t>(v));
        file.push_back(static_cast<uint8_t>(v >> 8));
    };
    auto put32 = [&](uint32_t v) {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    const uint32_t dibSize = 40 + 2 * 2 * 4 + 2 * 4;
    put16(0);  // directory: reserved, type 2 (cursor), one entry
    put16(2);
    put16(1);
    file.insert(file.end(), {2, 2, 0, 0});
    put16(0);  // hot spot
    put16(0);
    put32(dibSize);
    put32(22);
    put32(40);  // DIB header: 2 x (2 * 2), one plane, 32 bits, no compression
    put32(2);
    put32(4);
    put16(1);
    put16(32);
    for (int i = 0; i < 6; ++i)
        put32(0);
    for (int i = 0; i < 4; ++i)
        put32(0xFF336699u);
    for (int i = 0; i < 2; ++i)
        put32(0);  // AND mask rows
    const std::filesystem::path path = folder / "Test.cur";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(file.data()),
                                                 static_cast<std::streamsize>(file.size()));
    return LoadCursorFromFileA(path.c_str());
}

void ShellTest::SetUp()
{
    root_ = FreshTestFolder(ZV_TEST_SCRATCH);
    std::filesystem::create_directories(GameFolder());
    std::filesystem::create_directories(AppDataFolder());
    savedWorkingFolder_ = std::filesystem::current_path();

    if (const char* xdg = std::getenv("XDG_DATA_HOME")) {
        hadXdgDataHome_ = true;
        savedXdgDataHome_ = xdg;
    }
    setenv("XDG_DATA_HOME", AppDataFolder().c_str(), 1);
    plat::SetExecutablePath((GameFolder() / "Game").c_str());
    const char* argv[] = {"Game", "-level", "L1"};
    plat::SetProcessArguments(3, argv);
    plat::UseHeadlessWindowBackend();
    plat::ResetWindowLayer();
    SetDeviceFactory(DeviceFactory{&MakeGraphics, &MakeAudio});
    Events().clear();
    GameAppBase::FrameTime = 0;
    GameAppBase::FatalErrorShown = false;
}

void ShellTest::TearDown()
{
    RecordingGraphics::onPresent = nullptr;
    RecordingAudio::onUpdate = nullptr;
    ResetDeviceFactory();
    plat::ResetWindowLayer();
    plat::RestoreRealClock();
    plat::SetExecutablePath(nullptr);
    plat::SetProcessArguments(0, nullptr);
    if (hadXdgDataHome_)
        setenv("XDG_DATA_HOME", savedXdgDataHome_.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");
    std::filesystem::current_path(savedWorkingFolder_);
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
}

std::string ShellTest::ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

} // namespace shelltest

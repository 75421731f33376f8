#pragma once
// Stand-ins for the graphics device and the audio object that write down what the shell asks of
// them, an application that exposes its state to the tests, and a fixture that gives every
// test a fresh headless window layer, its own executable and application-data folders and the
// stand-ins as the shell's devices.

#include "Engine/runtime/app/GameAppBase.h"
#include "Engine/runtime/app/InputListener.h"
#include "Engine/runtime/audio/AudioInterface.h"
#include "Engine/runtime/graphics/GraphicsInterface.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace shelltest {

// What the stand-ins and the test application were asked to do, in order, one line each.
std::vector<std::string>& Events();
// Only the events that begin with the prefix.
std::vector<std::string> EventsStartingWith(const std::string& prefix);

class RecordingGraphics : public GraphicsInterface {
public:
    explicit RecordingGraphics(GameAppBase* app) : GraphicsInterface(app) {}
    ~RecordingGraphics() override;
    void SetMode(int width, int height, bool& windowed) override;
    void BeginFrame() override;
    void EndFrame() override;
    void Present() override;
    void ReadBackBuffer(Image& out, const IntRect& source, const IntPoint& size) override;

    // Runs inside Present: lets a test make a frame take time on the fake clock.
    static std::function<void()> onPresent;
};

class RecordingAudio : public AudioInterface {
public:
    ~RecordingAudio() override;
    void PauseAll() override;
    void ResumeAll() override;
    void Update(float dt) override;

    // Runs inside Update.
    static std::function<void()> onUpdate;
};

// An input listener that writes every call into Events() as "input <call> <args>".
class RecordingListener : public InputListener {
public:
    void OnChar(int character) override;
    void OnKeyDown(int virtualKey) override;
    void OnKeyUp(int virtualKey) override;
    void OnMouseMove(int x, int y) override;
    void OnMouseDown(int x, int y, int button) override;
    void OnMouseUp(int x, int y, int button) override;
    void OnMouseWheel(int notches) override;
};

// The application with its state open to the tests; its virtual operations write "app <name>".
class TestApp : public GameAppBase {
public:
    using GameAppBase::audioPaused;
    using GameAppBase::clientRect;
    using GameAppBase::companyName;
    using GameAppBase::inactive;
    using GameAppBase::loadingThrottle;
    using GameAppBase::minimized;
    using GameAppBase::productName;
    using GameAppBase::ResetFps;
    using GameAppBase::scale;
    using GameAppBase::startFolder;
    using GameAppBase::virtualHeight;
    using GameAppBase::virtualWidth;
    using GameAppBase::windowTitle;
    using GameAppBase::windowed;
    using GameAppBase::writeLogToGameFolder;

    // A test that never reached Uninitialize (or whose run ended in a handler) releases here.
    ~TestApp() override;

    void Quit() override;
    void AfterRunLoop() override;
    void Update(float dt) override;
    void SetWindowed(bool windowed) override;
    void Uninitialize() override;
    void OnDeactivate() override;
    void OnActivate() override;

    // Replaces the graphics device the shell made (the caller deletes the old one).
    void SetGraphicsForTest(GraphicsInterface* device) { graphics = device; }

    // Runs after the shell's Update, with the dt it received.
    std::function<void(float)> onUpdate;
    // When set, SetWindowed only records the call.
    bool recordSetWindowedOnly = false;
};

// A 2 x 2 cursor written as a .cur file into the folder and loaded through the window layer.
HCURSOR LoadTestCursor(const std::filesystem::path& folder);

// Where the fixture's files go. The executable is <root>/game/Game, the application-data folder
// <root>/appdata.
class ShellTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::filesystem::path Root() const { return root_; }
    std::filesystem::path GameFolder() const { return root_ / "game"; }
    std::filesystem::path AppDataFolder() const { return root_ / "appdata"; }
    std::filesystem::path UserDataFolder() const { return AppDataFolder() / "ZorvatGames" / "Product"; }
    static std::string ReadFile(const std::filesystem::path& path);

private:
    std::filesystem::path root_;
    std::filesystem::path savedWorkingFolder_;
    std::string savedXdgDataHome_;
    bool hadXdgDataHome_ = false;
};

} // namespace shelltest

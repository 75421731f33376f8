#pragma once
// The real game run by a test: the application object the program's entry runs, started from a
// game folder of the test's own (the generated data set, with a product file the test may
// change) and an empty user folder, driven by a script that acts before each frame's update,
// through the headless window backend on the fake clock or through SDL's offscreen driver.

#include "Engine/runtime/resources/Image.h"
#include "Game/app/MyGameApp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <chrono>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace gamerun {

// The headless window backend on a 4:3 desktop of 1024 x 768 and the fake clock: the
// full-screen game fills the desktop, so no side fillers are fetched.
class HeadlessGameTest : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
};

// A folder holding "Data": every entry of the generated set linked, "Version.xml" written from
// the generated one through the test's edit, and the report's "html" beside it. The game's
// executable is placed in it, so the game runs there; its user folder (XDG_DATA_HOME) is "home"
// beside it.
class GameFolder {
public:
    using Edit = std::function<std::string(std::string versionXml)>;
    explicit GameFolder(const std::filesystem::path& root, const Edit& editVersion = nullptr);
    ~GameFolder();
    GameFolder(const GameFolder&) = delete;
    GameFolder& operator=(const GameFolder&) = delete;

    std::filesystem::path Root() const { return root; }
    std::filesystem::path Home() const { return root / "home"; }
    // The product's user folder below home, as the game names it.
    std::filesystem::path UserFolder(const std::string& product = "StoneVillage") const;
    std::string ReadLog(const std::string& product = "StoneVillage") const;

private:
    std::filesystem::path root;
};

// Sets an attribute of the first element of that name in Version.xml ("product",
// "purchaseButton"), replacing it when present.
std::string SetVersionAttribute(std::string xml, const std::string& element, const std::string& name,
                                const std::string& value);

// The game with a script: the script runs before every update and may drive input, look at the
// screens and end the run.
class ScriptedGame : public MyGameApp {
public:
    using Step = std::function<void(ScriptedGame& game)>;
    explicit ScriptedGame(Step step) : script(std::move(step)) {}

    void Update(float dt) override;
    // Nothing while drawEveryFrame is off, except for Capture: software OpenGL is slow, and a
    // run that saves a few frames need not draw the others.
    void Draw() override;
    // The screen drawn now and read back (the client area, borders included).
    Image Capture(int width = 1024, int height = 768);

    int frame = 0;
    bool drawEveryFrame = true;
    // A run that has not ended after this many seconds of real time ends with a failure (the
    // frames run on the fake clock, the loader on the real one).
    double secondsLimit = 300;

    // Input at virtual-screen pixels, turned into the window's client pixels. The widgets see
    // a mouse move at their next update, so a click presses in the frame after its move.
    void MoveMouse(int x, int y);
    void Click(int x, int y);
    void PressKey(int virtualKey);
    void Type(const char* utf8);
    void Close();
    // From now on every sound played is written down by name in heard (the device still plays
    // it). Call it once the game has its audio device.
    void HearSounds();
    // How often the sound of that name was played since HearSounds.
    int TimesHeard(const std::string& sound) const;

    std::vector<std::string> heard;

private:
    Step script;
    bool capturing = false;
    std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
    std::deque<std::function<void()>> later;  // one per frame, before the script
};

// Log lines that begin "error: ", "warning: " or "WARNING: ".
std::vector<std::string> ProblemLines(const std::string& log);
// The number of the first line "<prefix><N><suffix>", or -1.
long NumberInLine(const std::string& log, const std::string& prefix, const std::string& suffix);

} // namespace gamerun

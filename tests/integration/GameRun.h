#pragma once
// The real game run by a test: the application object the program's entry runs, started from a
// game folder of the test's own (the generated data set, with a product file the test may
// change) and an empty user folder, driven by a script that acts before each frame's update,
// through the headless window backend on the fake clock or through SDL's offscreen driver.

#include "Engine/foundation/Vector2.h"
#include "Game/app/MyGameApp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <deque>
#include <functional>
#include <string>
#include <vector>

class LevelScreen;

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
//
// A run is bounded by its frames, never by seconds: one that has not ended after frameLimit
// frames fails, naming the step it reached. Set the limit from the game time the script needs
// (a frame is 10 ms of game time on the fake clock unless the script advances it), with room.
// Frames in which the game waits for its loader are not counted: the loader runs on the real
// clock, so their number is the machine's, not the script's. ctest's TIMEOUT ends a real hang.
//
// The game draws every frame, but the graphics device renders only the frames read back
// through CaptureScreen: the state that drawing keeps (the depth sort, what a widget laid out)
// is the same either way, and the saved pictures are the same bytes.
class ScriptedGame : public MyGameApp {
public:
    using Step = std::function<void(ScriptedGame& game)>;
    // How far the script got, for the failure of a run that ran out of frames.
    using Progress = std::function<std::string()>;
    ScriptedGame(int frameLimit, Step step, Progress progress = nullptr);
    ~ScriptedGame() override;

    // A Progress that names a script's step counter.
    static Progress StepOf(const int& step);

    void Update(float dt) override;
    void CaptureScreen(const IntRect& area, const IntPoint& size, Image& image) override;

    // Every frame so far, and those of them in which the game did not wait for its loader: the
    // second is the same in every run of a script, so pace a script by it.
    int frame = 0;
    int PlayedFrames() const { return playedFrames; }
    // Render every frame, as the game does outside tests.
    bool renderEveryFrame = false;
    // Whether the game waits for its loader in this frame: asked once at the frame's start, so
    // that the script and the frame count see the same answer all through the frame.
    bool WaitingForLoader() const { return waiting; }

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
    int frameLimit;
    int playedFrames = 0;
    int loaderFrames = 0;
    bool waiting = true;
    Step script;
    Progress progress;
    std::deque<std::function<void()>> later;  // one per frame, before the script
};

// Land of the level's cell that a building may take, clear of the HUD's bars; and the screen
// point of a cell's middle.
bool FreeLand(LevelScreen& level, int x, int y);
IntPoint CellPoint(LevelScreen& level, int x, int y);

// Log lines that begin "error: ", "warning: " or "WARNING: ".
std::vector<std::string> ProblemLines(const std::string& log);
// The number of the first line "<prefix><N><suffix>", or -1.
long NumberInLine(const std::string& log, const std::string& prefix, const std::string& suffix);

} // namespace gamerun

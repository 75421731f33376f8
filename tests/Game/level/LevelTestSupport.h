#pragma once
// What the level's tests share: the game's test application with its GUI root sized to the
// virtual screen, a level made on it, test entities that count their updates and draws and can
// act during their own update, and looped-sound channels that write down what they are told.

#include "Engine/runtime/audio/AudioInterface.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Game/level/LevelEntity.h"
#include "Game/level/LevelScreen.h"
#include "tests/Engine/foundation/LogCapture.h"
#include "tests/Game/support/GameTestApp.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace leveltest {

// A map object with a placement, counting what the level does to it.
class TestEntity : public LevelEntity {
public:
    explicit TestEntity(int kind = EntityBuilding) : LevelEntity(kind) {}
    void OnUpdate(float dt) override
    {
        ++updates;
        moved += dt;
        if (onUpdate)
            onUpdate();
    }
    void Tick(float dt) override
    {
        ticked += dt;
        if (onTick)
            onTick();
    }
    void DrawBody(Canvas& canvas) override
    {
        ++draws;
        if (onDraw)
            onDraw(canvas);
    }
    void DrawOnGround(Canvas& canvas) override
    {
        if (onGround)
            onGround(canvas);
    }
    void OnSelected() override { ++selections; }
    // The colour effect this frame would draw with; false for none.
    bool Highlight(Color32& color) { return PickHighlight(color); }
    void OnDeselected() override { ++deselections; }

    int updates = 0;
    int draws = 0;
    int selections = 0;
    int deselections = 0;
    float moved = 0;
    float ticked = 0;
    std::function<void()> onUpdate;
    std::function<void()> onTick;
    std::function<void(Canvas&)> onDraw;
    std::function<void(Canvas&)> onGround;
};

// A channel that reports its volume and whether it plays; its log outlives it.
struct ChannelLog {
    int made = 0;
    int deleted = 0;
    std::vector<std::string> sounds;
};

class TestChannel : public SoundChannel {
public:
    explicit TestChannel(ChannelLog* log) : log(log) {}
    ~TestChannel() override { ++log->deleted; }
    void Play(bool loop, bool /*restart*/) override { playing = loop; }
    void Stop() override { playing = false; }
    float GetVolume() override { return volume; }
    void SetVolume(float v) override { volume = v; }
    bool IsStopped() override { return !playing; }

    ChannelLog* log;
    bool playing = false;
    float volume = 0;
};

class ChannelAudio : public gametest::RecordingAudio {
public:
    SoundChannel* CreateSoundChannel(Sound* sound) override;
    ChannelLog log;
};

class LevelTest : public ::testing::Test {
protected:
    LevelTest();
    ~LevelTest() override;

    WidgetManager& Root() { return *app.GetWidgetManager(); }
    // A level made now, as the application makes one (its entity ids start at 0 again), held
    // open by the level variable that stops completion, since it has no goals.
    LevelScreen& MakeLevel();
    // An entity added to the level, placed at grid (x, y) with that size, on the layer.
    TestEntity& Add(float x, float y, float w, float h, int layer = 0, int kind = EntityBuilding);
    // One frame of the GUI root with the level in it, or of the level alone when detached.
    void Frame(float dt);
    // The members of a draw list, in list order, as their names.
    std::vector<std::string> ListNames(int list) const;
    std::vector<std::string> Errors() const;

    gametest::GameTestApp app;
    LogCapture log;
    ChannelAudio audio;
    std::unique_ptr<LevelScreen> level;
};

} // namespace leveltest

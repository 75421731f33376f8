#pragma once
// What the effects' tests share: the game's test application over a recording audio and a
// recording graphics device, the GUI root sized to the virtual screen, a level that is the
// application's current level (updated by each frame, outside the tree), a stage widget in the root
// for the effects, the catalogue's effect images as small
// named bitmaps and the firework sound, seeded random draws, and the quads of a drawn frame.

#include "Engine/foundation/Color.h"
#include "Engine/foundation/Rect.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "Game/level/LevelScreen.h"
#include "tests/Engine/runtime/graphics/RecordingGraphics.h"
#include "tests/Game/support/GameTestApp.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class Bitmap;

namespace effectstest {

// One quad as the device received it.
struct DrawnQuad {
    std::string texture;  // resource name or "null"
    Rect screen;          // the corners' bounding box
    Color32 color;
    int blendMode = 0;  // the mode the device had when it drew the quad
};

class EffectsTest : public ::testing::Test {
protected:
    EffectsTest();
    ~EffectsTest() override;

    WidgetManager& Root() { return *app.GetWidgetManager(); }
    // One frame: the level ticks its listeners, then the tree updates.
    void Frame(float dt)
    {
        level.Update(dt);
        Root().Update(dt);
    }
    // A named bitmap of that size, kept for the test.
    Bitmap* Image(const char* name, int width, int height);
    // Frames of dt until the total time has passed.
    void Run(float seconds, float dt);
    // The root drawn onto the recording device; its quads in drawing order.
    std::vector<DrawnQuad> DrawnQuads();
    // The level's map objects drawn onto the recording device (the level is outside the tree).
    std::vector<DrawnQuad> DrawnLevelQuads();
    // How many batches the device was sent since it last forgot its calls.
    int DrawCalls() const;
    // The quads the device has recorded, in drawing order.
    std::vector<DrawnQuad> RecordedQuads() const;
    static std::vector<DrawnQuad> Of(const std::vector<DrawnQuad>& quads, const std::string& texture);
    // What was played since the last call; forgets it.
    std::vector<std::string> TakeSounds();

    gametest::GameTestApp app;
    gametest::RecordingAudio audio;
    graphicstest::RecordingGraphics device{&app};
    std::vector<std::unique_ptr<Bitmap>> images;
    LevelScreen level;
    // The effects' parent in the tree: the level draws only its map objects' layers.
    Widget stage;
};

} // namespace effectstest

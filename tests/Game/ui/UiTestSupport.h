#pragma once
// What the interface tests share: the game's test application over a recording audio and a
// recording graphics device, the GUI root sized to the virtual screen, the catalogue handles
// the controls and screens draw and play (small bitmaps, named sounds, a font of uniform
// glyphs), widgets the test owns, and the frame, draw and mouse steps.

#include "Engine/runtime/gui/ButtonListener.h"
#include "Engine/runtime/gui/Widget.h"
#include "Engine/runtime/gui/WidgetManager.h"
#include "tests/Engine/foundation/LogCapture.h"
#include "tests/Engine/runtime/graphics/RecordingGraphics.h"
#include "tests/Engine/runtime/gui/GuiTestSupport.h"
#include "tests/Game/support/GameTestApp.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class Bitmap;
class Font;

namespace uitest {

// Every button report, one line each: "click 4", "disabled 4", "down 4", "up 4".
class ButtonJournal : public ButtonListener {
public:
    using ButtonListener::OnButtonDown;
    using ButtonListener::OnButtonUp;
    using ButtonListener::OnClick;
    using ButtonListener::OnDisabledClick;
    void OnClick(int id) override { lines.push_back("click " + std::to_string(id)); }
    void OnDisabledClick(int id) override { lines.push_back("disabled " + std::to_string(id)); }
    void OnButtonDown(int id) override { lines.push_back("down " + std::to_string(id)); }
    void OnButtonUp(int id) override { lines.push_back("up " + std::to_string(id)); }
    // The lines so far; forgets them.
    std::vector<std::string> Take();

    std::vector<std::string> lines;
};

// One textured or untextured quad as the device received it.
struct DrawnQuad {
    std::string texture;  // resource name or "null"
    Rect screen;          // the corners' bounding box
    Vector2 texel;        // the top-left corner's texel
    Color32 color;
};

class UiTest : public ::testing::Test {
protected:
    UiTest();
    ~UiTest() override;
    void TearDown() override;

    // A bitmap the test owns, named like a resource.
    Bitmap* MakeImage(const char* name, int width, int height);
    // A bitmap that the resource manager holds in the group, as if loaded from a file.
    Bitmap* AddImage(const char* name, const char* group, int width, int height);

    template <class W, class... Args>
    W& Make(Args&&... args)
    {
        auto widget = std::make_unique<W>(std::forward<Args>(args)...);
        W& made = *widget;
        owned.push_back(std::move(widget));
        return made;
    }

    WidgetManager& Root() { return *app.GetWidgetManager(); }
    // One update of the whole tree, the mouse moves of the frame first.
    void Frame(float dt);
    // Frames of dt until the total time has passed.
    void Run(float seconds, float dt = 0.01f);
    // One frame drawn through the root onto the recording device (the recording starts afresh).
    void DrawFrame();
    std::vector<DrawnQuad> Quads() const;
    // The quads of one texture, in drawing order.
    std::vector<DrawnQuad> QuadsOf(const std::string& texture) const;

    void MoveMouse(int x, int y);
    void Press(int x, int y, int button = 1);
    void Release(int x, int y, int button = 1);
    void ClickAt(int x, int y);
    void Key(int virtualKey);
    void Type(const std::u16string& text);

    // What was played since the last call; forgets it.
    std::vector<std::string> TakeSounds();
    // Log lines that report an error or a warning.
    std::vector<std::string> Complaints() const;

    gametest::GameTestApp app;
    // After the application, which sets a log sink of its own.
    LogCapture log;
    gametest::RecordingAudio audio;
    graphicstest::RecordingGraphics device{&app};
    guitest::FontFolder fonts{*app.GetResourceManager()};
    std::vector<std::unique_ptr<Bitmap>> images;
    // Declared last: gone before the application and its root.
    std::vector<std::unique_ptr<Widget>> owned;
};

// Glyph advance of the test font: every character is this wide, lines are 16 high.
constexpr int GlyphWidth = 10;
constexpr int LineHeight = 16;

} // namespace uitest

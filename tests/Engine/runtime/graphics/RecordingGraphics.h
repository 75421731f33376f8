#pragma once
// A graphics device that writes down every state call and keeps a copy of every batch it is
// handed, and an application without window whose device it is.

#include "Engine/runtime/graphics/GraphicsInterface.h"
#include "tests/Engine/runtime/app/DeviceApp.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

class Material;

namespace graphicstest {

class RecordingGraphics : public GraphicsInterface {
public:
    using GraphicsInterface::GraphicsInterface;

    // One device call. Batches are copied, since the caller reuses its arrays.
    struct Call {
        Call() = default;
        Call(std::string what, Material* first = nullptr, Material* second = nullptr)
            : text(std::move(what)), texture0(first), texture1(second)
        {
        }

        std::string text;  // e.g. "SetBlendMode 2", "DrawQuads A 3", "DrawLines 4"
        Material* texture0 = nullptr;
        Material* texture1 = nullptr;
        std::vector<QuadRecord> quads;
        std::vector<QuadRecordEx> quadsEx;
        std::vector<LineRecord> lines;
    };

    void BeginFrame() override;
    void EndFrame() override;
    void SetAlphaTest(int function, int reference) override;
    void SetBlendMode(int mode) override;
    void SetColorEffect(int code) override;
    void SetMaskTexture(Material* texture) override;
    void DrawQuads(Material* texture, int count, const QuadRecord* quads) override;
    void DrawQuadsEx(int mode, Material* texture0, Material* texture1, int count, const QuadRecordEx* quads) override;
    void DrawLines(int count, const LineRecord* lines) override;

    // Every call's text, in order.
    std::vector<std::string> Texts() const;
    // Only the draw calls' texts.
    std::vector<std::string> DrawTexts() const;
    // The draw calls themselves.
    std::vector<const Call*> Draws() const;
    void ForgetCalls() { calls.clear(); }

    std::vector<Call> calls;
    // Runs at the start of every draw call: lets a test make the device fail.
    std::function<void()> onDraw;

private:
    void Record(Call call);
};

// The application with the recording device and a 1024 x 768 virtual screen; nothing else runs.
class CanvasTestApp : public apptest::DeviceApp<RecordingGraphics> {
public:
    using GameAppBase::clientRect;
    using GameAppBase::scale;
};

// The name a recorded texture goes by: its resource name, or "null".
std::string NameOf(Material* texture);

} // namespace graphicstest

/*
 * Turns device calls into a list that tests can compare: each override builds a text from its
 * arguments, draw calls also copy their batch, and Record appends the result in call order. Texts,
 * Draws and DrawTexts are views computed from that one list whenever they are asked for. Nothing
 * is rendered, and the list grows until ForgetCalls empties it.
 */
#include "tests/Engine/runtime/graphics/RecordingGraphics.h"

#include "Engine/runtime/resources/Bitmap.h"

namespace graphicstest {

// A null texture is valid input and becomes the word "null", so untextured draws can be told apart
// in the texts.
std::string NameOf(Material* texture)
{
    return texture ? std::string(texture->GetName().CStr()) : std::string("null");
}

void RecordingGraphics::Record(Call call)
{
    calls.push_back(std::move(call));
}

void RecordingGraphics::BeginFrame()
{
    Record({"BeginFrame"});
}

void RecordingGraphics::EndFrame()
{
    Record({"EndFrame"});
}

void RecordingGraphics::SetAlphaTest(int function, int reference)
{
    Record({"SetAlphaTest " + std::to_string(function) + " " + std::to_string(reference)});
}

void RecordingGraphics::SetBlendMode(int mode)
{
    Record({"SetBlendMode " + std::to_string(mode)});
}

void RecordingGraphics::SetColorEffect(int code)
{
    Record({"SetColorEffect " + std::to_string(code)});
}

void RecordingGraphics::SetMaskTexture(Material* texture)
{
    Record({"SetMaskTexture " + NameOf(texture), texture});
}

void RecordingGraphics::DrawQuads(Material* texture, int count, const QuadRecord* quads)
{
    // The hook runs before anything is recorded, so when it throws, the failed draw leaves no
    // entry in the list.
    if (onDraw)
        onDraw();
    Call call{"DrawQuads " + NameOf(texture) + " " + std::to_string(count), texture};
    call.quads.assign(quads, quads + count);
    Record(std::move(call));
}

void RecordingGraphics::DrawQuadsEx(int mode, Material* texture0, Material* texture1, int count,
                                    const QuadRecordEx* quads)
{
    if (onDraw)
        onDraw();
    // The text carries the mode, both textures and the count, in that order: mode 1 with texture
    // A, no second texture and two quads reads "DrawQuadsEx 1 A null 2".
    Call call{"DrawQuadsEx " + std::to_string(mode) + " " + NameOf(texture0) + " " + NameOf(texture1) + " " +
                  std::to_string(count),
              texture0, texture1};
    call.quadsEx.assign(quads, quads + count);
    Record(std::move(call));
}

void RecordingGraphics::DrawLines(int count, const LineRecord* lines)
{
    if (onDraw)
        onDraw();
    Call call{"DrawLines " + std::to_string(count)};
    call.lines.assign(lines, lines + count);
    Record(std::move(call));
}

std::vector<std::string> RecordingGraphics::Texts() const
{
    std::vector<std::string> texts;
    for (const Call& call : calls)
        texts.push_back(call.text);
    return texts;
}

// The pointers refer to elements of the call list itself, so they become invalid once another call
// is recorded or the list is cleared.
std::vector<const RecordingGraphics::Call*> RecordingGraphics::Draws() const
{
    std::vector<const Call*> draws;
    for (const Call& call : calls) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test: "DrawLines 4" passes and "SetBlendMode 1" does not.
        if (call.text.rfind("Draw", 0) == 0)
            draws.push_back(&call);
    }
    return draws;
}

std::vector<std::string> RecordingGraphics::DrawTexts() const
{
    std::vector<std::string> texts;
    for (const Call* call : Draws())
        texts.push_back(call->text);
    return texts;
}

} // namespace graphicstest

/*
 * Keeps a grid of vertices in units of the drawn size and draws an image through it, cell by cell.
 * SetPreset fixes the grid and sizes the vertex array, Update advances the clock and places every
 * vertex, and Draw maps the vertices onto the destination while the texture coordinates stay
 * regular. Changing the preset leaves the clock running.
 */
#include "Game/effects/decor/GridDistortion.h"

#include "Engine/runtime/graphics/Canvas.h"

#include <cmath>
#include <numbers>

namespace {

constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;

int ClampGridSize(int cells)
{
    if (cells < 1)
        return 1;
    return cells > GridDistortion::MaxGridSize ? GridDistortion::MaxGridSize : cells;
}

} // namespace

// With a = 0.5, length 1, amplitude 0.1 and no phase or time, the cosine of pi is -1 and the
// result is 0.4. An amplitude of 0 returns a unchanged. The length must not be 0, which SetPreset
// sees to.
float DistortionWave(float a, float b, float amplitude, float frequency, float length, float phaseOffset,
                     float time)
{
    return a + std::cos(kTwoPi * (a / length + b * phaseOffset + frequency * time)) * amplitude;
}

GridDistortion::GridDistortion()
{
    SetPreset(DefaultDistortionPreset);
}

void GridDistortion::SetPresetByName(const String& name)
{
    SetPreset(FindDistortionPreset(name));
}

void GridDistortion::SetPreset(const DistortionPreset& settings)
{
    preset = settings;
    preset.gridSizeX = ClampGridSize(preset.gridSizeX);
    preset.gridSizeY = ClampGridSize(preset.gridSizeY);
    if (preset.lengthX == 0)
        preset.lengthX = 1;
    if (preset.lengthY == 0)
        preset.lengthY = 1;
    // A grid has one more vertex than cells each way: 4 x 2 cells need 5 x 3 = 15. Update and
    // VertexAt rely on this count.
    vertices.SetCount((preset.gridSizeX + 1) * (preset.gridSizeY + 1));
}

void GridDistortion::Update(float dt)
{
    time += dt;
    const DistortionPreset& p = preset;
    Vector2* vertex = vertices.GetData();
    for (int row = 0; row <= p.gridSizeY; ++row) {
        const float v = static_cast<float>(row) / static_cast<float>(p.gridSizeY);
        for (int column = 0; column <= p.gridSizeX; ++column) {
            const float u = static_cast<float>(column) / static_cast<float>(p.gridSizeX);
            vertex->x = DistortionWave(u, v, p.amplitudeX, p.frequencyX, p.lengthX, p.phaseOffsetX, time);
            // The roles of u and v swap, so each axis sways along itself and is shifted by the
            // other.
            vertex->y = DistortionWave(v, u, p.amplitudeY, p.frequencyY, p.lengthY, p.phaseOffsetY, time);
            ++vertex;
        }
    }
}

void GridDistortion::Draw(Canvas& canvas, Material* image, Color32 color, const Rect& dst, const Rect& src) const
{
    if (!image)
        return;
    const float cellWidth = src.width / static_cast<float>(preset.gridSizeX);
    const float cellHeight = src.height / static_cast<float>(preset.gridSizeY);
    // A vertex at x = 0.5 over a destination at 100, 200 wide, lands at 200.
    const auto onScreen = [&dst](const Vector2& v) {
        return Vector2(dst.x + v.x * dst.width, dst.y + v.y * dst.height);
    };
    Vector2 corners[4];
    Vector2 texels[4];
    for (int row = 0; row < preset.gridSizeY; ++row) {
        const float top = src.y + static_cast<float>(row) * cellHeight;
        const float bottom = src.y + static_cast<float>(row + 1) * cellHeight;
        for (int column = 0; column < preset.gridSizeX; ++column) {
            const float left = src.x + static_cast<float>(column) * cellWidth;
            const float right = src.x + static_cast<float>(column + 1) * cellWidth;
            // Corners and texels go in the same order: top left, bottom left, bottom right, top
            // right. Neighbouring cells share their vertices, so the picture stays joined while it
            // sways.
            corners[0] = onScreen(VertexAt(row, column));
            corners[1] = onScreen(VertexAt(row + 1, column));
            corners[2] = onScreen(VertexAt(row + 1, column + 1));
            corners[3] = onScreen(VertexAt(row, column + 1));
            texels[0] = Vector2(left, top);
            texels[1] = Vector2(left, bottom);
            texels[2] = Vector2(right, bottom);
            texels[3] = Vector2(right, top);
            canvas.AddQuad(image, corners, color, texels);
        }
    }
}

#pragma once
// Draws an image through a regular grid whose vertices sway on cosine waves, so that the
// picture ripples like heat haze, water or cloth while its texture keeps its layout. Users keep
// one as a member, pick a preset, Update it every frame and Draw it; a new distortion (or an
// unknown preset) draws the image undistorted as one cell.

#include "Engine/foundation/Array.h"
#include "Engine/foundation/Color.h"
#include "Engine/foundation/Rect.h"
#include "Engine/foundation/String.h"
#include "Engine/foundation/Vector2.h"
#include "Game/effects/decor/DistortionPreset.h"

class Canvas;
class Material;

// a + cos(2 pi (a / length + b x phaseOffset + frequency x time)) x amplitude.
float DistortionWave(float a, float b, float amplitude, float frequency, float length, float phaseOffset,
                     float time);

class GridDistortion {
public:
    // Cells each way beyond which a preset is cut: a grid is drawn quad by quad every frame.
    static constexpr int MaxGridSize = 256;

    // The default preset: one still cell.
    GridDistortion();

    void SetPresetByName(const String& name);
    // Grid sizes below 1 become 1 (above MaxGridSize, MaxGridSize) and a length of exactly 0
    // becomes 1. The vertices are placed by the next Update: callers update before they draw.
    void SetPreset(const DistortionPreset& settings);
    void Update(float dt);
    // The source rectangle of the image (in its pixels) stretched over the destination, one quad
    // per cell; nothing without an image.
    void Draw(Canvas& canvas, Material* image, Color32 color, const Rect& dst, const Rect& src) const;

    const DistortionPreset& GetPreset() const { return preset; }
    // Row after row, (gridSizeX + 1) x (gridSizeY + 1), in units of the drawn size.
    const Array<Vector2>& GetVertices() const { return vertices; }
    float GetTime() const { return time; }

private:
    const Vector2& VertexAt(int row, int column) const { return vertices[row * (preset.gridSizeX + 1) + column]; }

    DistortionPreset preset;
    Array<Vector2> vertices{32};
    float time = 0;
};

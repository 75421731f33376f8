#pragma once
// The 2-D drawing context every Draw receives. It turns images, lines, rectangles and circles
// into device primitives through its 3x3 transform and collects them into batches: consecutive
// quads of one image form one quad batch, consecutive lines one line batch. A batch goes to the
// graphics device only when the image, the blend mode, the colour effect or the kind of
// primitive changes, when a state is popped, or when the owner calls Finish. At most one batch
// is pending at any time, so primitives reach the device in the order they were drawn.
//
// Points are row vectors: x' = x m00 + y m10 + m20, y' = x m01 + y m11 + m21. Each transform
// operation puts its matrix in front of the current one, so it acts first, in the drawing's own
// coordinates. Each canvas belongs to the main thread.

#include "Engine/foundation/Array.h"
#include "Engine/foundation/Color.h"
#include "Engine/foundation/Rect.h"
#include "Engine/foundation/Vector2.h"
#include "Engine/foundation/Vector3.h"
#include "Engine/runtime/graphics/GraphicsInterface.h"

#include <cstdint>

class GameAppBase;
class Material;

// The drawing state; the stack holds copies of it.
struct CanvasState {
    int32_t alphaFunc = ALPHA_TEST_OFF;
    uint8_t alphaRef = 0;
    int32_t blendMode = BLEND_ALPHA;
    int32_t colorEffect = COLOR_EFFECT_NONE;
    // Kept with the state for its users; the draws take their colour as an argument.
    Color32 color = Color32::White(255);
    // The second colour quads carry while a colour effect is set.
    Color32 effectColor;
    // Handed to the device with every quad batch; no canvas operation changes it.
    Material* maskTexture = nullptr;
    Matrix3 transform{1, 0, 0, 0, 1, 0, 0, 0, 1};
    // Stored for the canvas's users; the canvas does not clip its drawing.
    IntRect clip;
};

class Canvas {
public:
    // Default state, the clip rectangle over the application's virtual screen, no batch.
    explicit Canvas(GameAppBase* app);
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    // Pending primitives are dropped, not drawn.
    ~Canvas();

    // Sends the pending batch to the device.
    void Finish();

    void PushState();
    // Sends what was drawn under the current state, then restores the last pushed one (also
    // when the flush throws). Every pop needs a push before it.
    void PopState();

    void SetClipRect(const IntRect& rect) { state.clip = rect; }
    void GetClipRect(IntRect& out) const { out = state.clip; }
    // Back to the whole virtual screen.
    void ResetClipRect();

    // Travels with the next batch; no flush.
    void SetAlphaTest(int function, uint8_t reference);
    // A change flushes first.
    void SetBlendMode(int mode);
    void SetColorEffect(int code);
    int GetColorEffect() const { return state.colorEffect; }
    // Later quads carry the new colour; no flush.
    void SetEffectColor(Color32 color) { state.effectColor = color; }

    void ResetTransform();
    void SetTransform(const Matrix3& transform) { state.transform = transform; }
    void GetTransform(Matrix3& out) const { out = state.transform; }
    void Translate(float dx, float dy);
    void Scale(float sx, float sy);
    // Positive angles turn clockwise on the screen (y grows downwards).
    void Rotate(float degrees);
    void ScaleAbout(float sx, float sy, float px, float py);
    void RotateAbout(float degrees, float px, float py);

    // The whole image with its top-left corner at (x, y); nothing for a null image.
    void DrawImage(Material* image, float x, float y);
    void DrawImageColored(Material* image, float x, float y, Color32 color);
    // The source part of the image (in image pixels) into dest. A null image gives an
    // untextured rectangle in the colour.
    void DrawImageRect(Material* image, const Rect& source, const Rect& dest);
    void DrawImageRectColored(Material* image, const Rect& source, const Rect& dest, Color32 color);
    // The whole image over the rectangle; a null image fills it with the colour.
    void DrawImageStretched(Material* image, float x, float y, float width, float height, Color32 color);
    // The image in `local` turned by the angle about the origin, then moved by (x, y). These
    // turn the other way from Rotate: a positive angle turns counter-clockwise on the screen.
    // A null image draws nothing, except in DrawImageRectRotated and
    // DrawImageRectRotatedColored, which then draw an untextured quad.
    void DrawImageRotated(Material* image, const Rect& local, float x, float y, float degrees);
    void DrawImageRectRotated(Material* image, const Rect& source, const Rect& local, float x, float y,
                              float degrees);
    void DrawImageRotatedColored(Material* image, const Rect& local, float x, float y, float degrees,
                                 Color32 color);
    void DrawImageRectRotatedColored(Material* image, const Rect& source, const Rect& local, float x, float y,
                                     float degrees, Color32 color);
    // The whole image centred on (x, y).
    void DrawImageRotatedCentered(Material* image, float x, float y, float degrees, Color32 color);
    // Two images combined by the device's two-texture mode (0 crossfade by the colour's alpha,
    // 1 alpha mask), drawn at once outside the batches. DrawImageMasked draws nothing when
    // either image is null.
    void DrawImageMasked(Material* image, Material* second, int mode, float x, float y, Color32 color);
    void DrawImageRectMasked(Material* image, Material* second, int mode, const Rect& imageSource,
                             const Rect& secondSource, const Rect& dest, Color32 color);

    void DrawLine(const Vector2& from, const Vector2& to, Color32 color);
    void DrawLineXY(float x0, float y0, float x1, float y1, Color32 color);
    // The outline: four lines clockwise from the top-left corner.
    void DrawRect(const Rect& rect, Color32 color);
    // An outline whose segments stray at most 0.3 units from the true circle; a radius of 0.5
    // or less draws nothing.
    void DrawCircle(const Vector2& centre, float radius, Color32 color);

    // The quad core, also used for text. Corners run top-left, bottom-left, bottom-right,
    // top-right in drawing coordinates; texels are image pixels. An image of width or height
    // 0 adds nothing; a null image gives an untextured quad.
    void AddQuad(Material* image, const Vector2 corners[4], Color32 color, const Vector2 texels[4]);

private:
    // Puts m in front of the current transform.
    void PreMultiply(const Matrix3& m);
    // Inline: every corner of every glyph passes through here.
    Vector2 Transform(const Vector2& p) const
    {
        const Matrix3& m = state.transform;
        return Vector2(p.x * m.m00 + p.y * m.m10 + m.m20, p.x * m.m01 + p.y * m.m11 + m.m21);
    }
    GraphicsInterface* Device() const;

    GameAppBase* app;
    Array<QuadRecord> quads;
    Array<LineRecord> lines;
    Array<CanvasState> stateStack;
    CanvasState state;
    // The image of the pending quad batch; null for untextured quads.
    Material* batchTexture = nullptr;
};

// Pushes the canvas state for a scope and pops it when the scope ends, also by an exception.
// A null canvas does nothing. While an exception leaves the scope, a failure of the pop's flush
// is dropped so that the first exception goes on alone.
class CanvasStateGuard {
public:
    explicit CanvasStateGuard(Canvas* canvas);
    ~CanvasStateGuard() noexcept(false);
    CanvasStateGuard(const CanvasStateGuard&) = delete;
    CanvasStateGuard& operator=(const CanvasStateGuard&) = delete;

private:
    Canvas* canvas;
    int exceptionsAtEntry;
};

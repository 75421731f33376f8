/*
 * Collects 2D quads and lines into batches and hands them to the graphics device as late as
 * possible. The image calls funnel into AddQuad and the outline calls into DrawLine; both
 * transform their points at once, so a later change of transform leaves pending primitives alone.
 * Finish submits a batch with the blend mode and effect current at that moment, which is why
 * changing either flushes first. Quads and lines flush each other, so screen order follows call
 * order. PushState and PopState, or a CanvasStateGuard, bracket temporary state.
 */
#include "Engine/runtime/graphics/Canvas.h"

#include "Engine/foundation/Exception.h"
#include "Engine/foundation/MathUtils.h"
#include "Engine/runtime/app/GameAppBase.h"
#include "Engine/runtime/resources/Bitmap.h"

#include <cmath>
#include <exception>

namespace {

// Beyond this the sagitta rule asks for more segments than single precision can place apart.
constexpr float kMaxCircleSegments = 16384.0f;

// a x b for row vectors: a acts first.
Matrix3 Multiply(const Matrix3& a, const Matrix3& b)
{
    return Matrix3(a.m00 * b.m00 + a.m01 * b.m10 + a.m02 * b.m20, a.m00 * b.m01 + a.m01 * b.m11 + a.m02 * b.m21,
                   a.m00 * b.m02 + a.m01 * b.m12 + a.m02 * b.m22, a.m10 * b.m00 + a.m11 * b.m10 + a.m12 * b.m20,
                   a.m10 * b.m01 + a.m11 * b.m11 + a.m12 * b.m21, a.m10 * b.m02 + a.m11 * b.m12 + a.m12 * b.m22,
                   a.m20 * b.m00 + a.m21 * b.m10 + a.m22 * b.m20, a.m20 * b.m01 + a.m21 * b.m11 + a.m22 * b.m21,
                   a.m20 * b.m02 + a.m21 * b.m12 + a.m22 * b.m22);
}

Matrix3 Identity()
{
    return Matrix3(1, 0, 0, 0, 1, 0, 0, 0, 1);
}

Matrix3 Translation(float dx, float dy)
{
    return Matrix3(1, 0, 0, 0, 1, 0, dx, dy, 1);
}

Matrix3 Scaling(float sx, float sy)
{
    return Matrix3(sx, 0, 0, 0, sy, 0, 0, 0, 1);
}

// M moved to act about (px, py): translation(-p) x M x translation(p).
Matrix3 About(const Matrix3& m, float px, float py)
{
    // The pivot stays put: scaling by 2 about (10, 0) takes x = 15 to 5, then 10, then 20, while x
    // = 10 comes back to 10.
    return Multiply(Multiply(Translation(-px, -py), m), Translation(px, py));
}

// Corners of a rectangle in quad order: top-left, bottom-left, bottom-right, top-right.
void RectCorners(const Rect& r, Vector2 out[4])
{
    out[0] = Vector2(r.x, r.y);
    out[1] = Vector2(r.x, r.y + r.height);
    out[2] = Vector2(r.x + r.width, r.y + r.height);
    out[3] = Vector2(r.x + r.width, r.y);
}

Rect WholeImage(Material* image)
{
    // A null image gives an empty rectangle, so callers that accept untextured quads can pass it
    // straight on.
    if (!image)
        return Rect();
    return Rect(0, 0, static_cast<float>(image->GetWidth()), static_cast<float>(image->GetHeight()));
}

const Color32 kWhite = Color32::White(255);

} // namespace

Canvas::Canvas(GameAppBase* application) : app(application), quads(64), lines(64), stateStack(32)
{
    // Room for the first primitives before any growth.
    quads.SetCount(64);
    quads.Clear();
    lines.SetCount(32);
    lines.Clear();
    ResetClipRect();
}

// Does not flush: primitives still batched here are dropped, so Finish has to run before the
// canvas goes away.
Canvas::~Canvas() = default;

GraphicsInterface* Canvas::Device() const
{
    return app ? app->GetGraphics() : nullptr;
}

void Canvas::Finish()
{
    try {
        GraphicsInterface* device = Device();
        if (!quads.IsEmpty()) {
            if (device) {
                device->SetAlphaTest(state.alphaFunc, state.alphaRef);
                device->SetBlendMode(state.blendMode);
                device->SetColorEffect(state.colorEffect);
                device->SetMaskTexture(state.maskTexture);
                device->DrawQuads(batchTexture, quads.GetCount(), quads.GetData());
            }
            // Cleared without a device too, or the batch would keep growing while there is nothing
            // to draw on.
            quads.Clear();
        }
        if (!lines.IsEmpty()) {
            if (device)
                device->DrawLines(lines.GetCount(), lines.GetData());
            lines.Clear();
        }
    }
    ZV_CATCH_TRACE("Canvas::Finish")
}

void Canvas::PushState()
{
    // No flush is needed, since saving a copy leaves the current state as it was.
    stateStack.Add(state);
}

void Canvas::PopState()
{
    try {
        // Pending quads belong to the state about to be replaced, so they are submitted before it
        // changes.
        Finish();
    } catch (...) {
        // The saved state comes back even when the flush fails, which keeps pushes and pops
        // balanced for the outer scopes.
        if (!stateStack.IsEmpty())
            state = stateStack.Pop();
        throw;
    }
    if (!stateStack.IsEmpty())
        state = stateStack.Pop();
}

void Canvas::ResetClipRect()
{
    state.clip = app ? IntRect(0, 0, app->GetVirtualWidth(), app->GetVirtualHeight()) : IntRect();
}

void Canvas::SetAlphaTest(int function, uint8_t reference)
{
    state.alphaFunc = function;
    state.alphaRef = reference;
}

void Canvas::SetBlendMode(int mode)
{
    // Setting the same mode again must not split the batch.
    if (mode == state.blendMode)
        return;
    // Finish reads state.blendMode, so it has to run before the new mode is stored.
    Finish();
    state.blendMode = mode;
}

void Canvas::SetColorEffect(int code)
{
    if (code == state.colorEffect)
        return;
    Finish();
    state.colorEffect = code;
}

void Canvas::PreMultiply(const Matrix3& m)
{
    // The new matrix acts on points before the existing transform. After Translate(10, 0) and then
    // Scale(2, 2), the point (1, 0) is scaled to (2, 0) and then moved to (12, 0).
    state.transform = Multiply(m, state.transform);
}

void Canvas::ResetTransform()
{
    state.transform = Identity();
}

void Canvas::Translate(float dx, float dy)
{
    PreMultiply(Translation(dx, dy));
}

void Canvas::Scale(float sx, float sy)
{
    PreMultiply(Scaling(sx, sy));
}

void Canvas::Rotate(float degrees)
{
    PreMultiply(Matrix3::MakeRotation(DegToRad(degrees)));
}

void Canvas::ScaleAbout(float sx, float sy, float px, float py)
{
    // A pivot at the origin makes both translations identities, so two matrix products are saved.
    if (px == 0 && py == 0)
        Scale(sx, sy);
    else
        PreMultiply(About(Scaling(sx, sy), px, py));
}

void Canvas::RotateAbout(float degrees, float px, float py)
{
    if (px == 0 && py == 0)
        Rotate(degrees);
    else
        PreMultiply(About(Matrix3::MakeRotation(DegToRad(degrees)), px, py));
}

void Canvas::AddQuad(Material* image, const Vector2 corners[4], Color32 color, const Vector2 texels[4])
{
    // Lines pending count as another batch: they go first so the order on screen is kept.
    if (image != batchTexture || !lines.IsEmpty()) {
        // Finish draws with batchTexture, so the old batch must go out before the texture is
        // replaced.
        Finish();
        batchTexture = image;
    }
    // An image without area has no texels to show and adds no record. A null image passes this
    // test and becomes an untextured quad.
    if (image && (image->GetWidth() <= 0 || image->GetHeight() <= 0))
        return;
    // Written in place: the batch runs to thousands of quads a frame.
    const int index = quads.GetCount();
    quads.SetCount(index + 1);
    QuadRecord& record = quads[index];
    for (int k = 0; k < 4; ++k) {
        record.corners[k] = Transform(corners[k]);
        record.texels[k] = texels[k];
    }
    record.color = color;
    // The effect colour travels with each quad, so it can vary inside a batch. Without an effect
    // the field is left unwritten; SetColorEffect flushes on a change, so quads from before and
    // after it do not share a batch.
    if (state.colorEffect != COLOR_EFFECT_NONE)
        record.effectColor = state.effectColor;
}

void Canvas::DrawImage(Material* image, float x, float y)
{
    DrawImageColored(image, x, y, kWhite);
}

void Canvas::DrawImageColored(Material* image, float x, float y, Color32 color)
{
    // The destination size comes from the image, so a null image leaves nothing to draw.
    if (!image)
        return;
    const Rect source = WholeImage(image);
    DrawImageRectColored(image, source, Rect(x, y, source.width, source.height), color);
}

void Canvas::DrawImageRect(Material* image, const Rect& source, const Rect& dest)
{
    DrawImageRectColored(image, source, dest, kWhite);
}

void Canvas::DrawImageRectColored(Material* image, const Rect& source, const Rect& dest, Color32 color)
{
    Vector2 corners[4];
    Vector2 texels[4];
    // Both rectangles use the same corner order, which pairs each destination corner with its
    // texel. Differing sizes stretch the image, and texels are in image pixels, not in 0 to 1.
    RectCorners(dest, corners);
    RectCorners(source, texels);
    AddQuad(image, corners, color, texels);
}

void Canvas::DrawImageStretched(Material* image, float x, float y, float width, float height, Color32 color)
{
    // A null image is accepted here because the caller gives the size; it ends up as an untextured
    // quad in the given colour.
    DrawImageRectColored(image, WholeImage(image), Rect(x, y, width, height), color);
}

void Canvas::DrawImageRotated(Material* image, const Rect& local, float x, float y, float degrees)
{
    DrawImageRotatedColored(image, local, x, y, degrees, kWhite);
}

void Canvas::DrawImageRectRotated(Material* image, const Rect& source, const Rect& local, float x, float y,
                                  float degrees)
{
    DrawImageRectRotatedColored(image, source, local, x, y, degrees, kWhite);
}

void Canvas::DrawImageRotatedColored(Material* image, const Rect& local, float x, float y, float degrees,
                                     Color32 color)
{
    if (!image)
        return;
    DrawImageRectRotatedColored(image, WholeImage(image), local, x, y, degrees, color);
}

void Canvas::DrawImageRectRotatedColored(Material* image, const Rect& source, const Rect& local, float x, float y,
                                         float degrees, Color32 color)
{
    const float a = DegToRad(degrees);
    const float c = std::cos(a);
    const float s = std::sin(a);
    Vector2 corners[4];
    Vector2 texels[4];
    RectCorners(local, corners);
    RectCorners(source, texels);
    // Rotates about the local origin, then moves that origin to (x, y); the canvas transform
    // follows in AddQuad. Positive angles turn counterclockwise on the screen, where y grows
    // downwards: at 90 degrees and position (100, 50), the local corner (10, 0) lands on (100,
    // 40).
    for (Vector2& p : corners)
        p = Vector2(p.x * c + p.y * s + x, -p.x * s + p.y * c + y);
    AddQuad(image, corners, color, texels);
}

void Canvas::DrawImageRotatedCentered(Material* image, float x, float y, float degrees, Color32 color)
{
    if (!image)
        return;
    const Rect whole = WholeImage(image);
    // Centring the rectangle on the local origin makes the image turn about its middle: a 64 x 32
    // image gets the local rectangle (-32, -16, 64, 32).
    const Rect local(-whole.width / 2, -whole.height / 2, whole.width, whole.height);
    DrawImageRectRotatedColored(image, whole, local, x, y, degrees, color);
}

void Canvas::DrawImageMasked(Material* image, Material* second, int mode, float x, float y, Color32 color)
{
    if (!image || !second)
        return;
    const Rect imageSource = WholeImage(image);
    // The destination takes the first image's size; the second image is stretched over the same
    // area.
    const Rect dest(x, y, imageSource.width, imageSource.height);
    DrawImageRectMasked(image, second, mode, imageSource, WholeImage(second), dest, color);
}

void Canvas::DrawImageRectMasked(Material* image, Material* second, int mode, const Rect& imageSource,
                                 const Rect& secondSource, const Rect& dest, Color32 color)
{
    // This quad goes to the device at once instead of joining a batch, so everything drawn earlier
    // must be submitted first.
    Finish();
    QuadRecordEx record;
    RectCorners(dest, record.corners);
    for (Vector2& p : record.corners)
        p = Transform(p);
    RectCorners(imageSource, record.texels0);
    RectCorners(secondSource, record.texels1);
    record.color = color;
    record.effectColor = state.effectColor;
    if (GraphicsInterface* device = Device()) {
        device->SetBlendMode(state.blendMode);
        device->SetColorEffect(state.colorEffect);
        device->DrawQuadsEx(mode, image, second, 1, &record);
    }
}

void Canvas::DrawLine(const Vector2& from, const Vector2& to, Color32 color)
{
    // Quads pending, textured or not, go first so the order on screen is kept.
    if (!quads.IsEmpty())
        Finish();
    // No quad is pending any more, so the texture can be dropped without affecting a batch.
    batchTexture = nullptr;
    LineRecord record;
    record.from = Transform(from);
    record.to = Transform(to);
    record.fromColor = color;
    record.toColor = color;
    lines.Add(record);
}

void Canvas::DrawLineXY(float x0, float y0, float x1, float y1, Color32 color)
{
    DrawLine(Vector2(x0, y0), Vector2(x1, y1), color);
}

void Canvas::DrawRect(const Rect& rect, Color32 color)
{
    Vector2 corners[4];
    RectCorners(rect, corners);
    // Clockwise on the screen: top-left, top-right, bottom-right, bottom-left.
    DrawLine(corners[0], corners[3], color);
    DrawLine(corners[3], corners[2], color);
    DrawLine(corners[2], corners[1], color);
    DrawLine(corners[1], corners[0], color);
}

void Canvas::DrawCircle(const Vector2& centre, float radius, Color32 color)
{
    // The negated comparison also turns away a NaN radius.
    if (!(radius > 0.5f) || !std::isfinite(radius))
        return;
    const float pi = 3.14159265f;
    // Picks the segment count that keeps the chord's middle about 0.3 from the true arc. For
    // radius 10 the cosine is 0.97, the half angle about 0.2456 and the quotient about 12.8, which
    // truncates to 12 segments.
    float quotient = pi / std::acos(1.0f - 0.3f / radius);
    // Huge radii round the cosine to 1 and the quotient to infinity.
    if (!(quotient < kMaxCircleSegments))
        quotient = kMaxCircleSegments;
    // Small circles would otherwise degenerate: radius 0.6 gives a quotient of about 3 and is
    // raised to 4.
    const int n = Max(static_cast<int>(quotient), 4);
    const Vector2 first(centre.x + radius, centre.y);
    Vector2 previous = first;
    for (int k = 1; k < n; ++k) {
        const float angle = 2.0f * pi * static_cast<float>(k) / static_cast<float>(n);
        const Vector2 next(centre.x + radius * std::cos(angle), centre.y + radius * std::sin(angle));
        DrawLine(previous, next, color);
        previous = next;
    }
    // Closes on the stored first point rather than a computed one, so rounding cannot leave a gap.
    // This is the last of the n segments.
    DrawLine(previous, first, color);
}

CanvasStateGuard::CanvasStateGuard(Canvas* c) : canvas(c), exceptionsAtEntry(std::uncaught_exceptions())
{
    if (canvas)
        canvas->PushState();
}

// May throw, so that a failed flush reaches the caller when the scope ends normally.
CanvasStateGuard::~CanvasStateGuard() noexcept(false)
{
    if (!canvas)
        return;
    // An unchanged count means no new exception is unwinding this scope. Comparing with the count
    // at entry, not with zero, keeps this right for a guard created while another exception is
    // already in flight.
    if (std::uncaught_exceptions() == exceptionsAtEntry) {
        canvas->PopState();
        return;
    }
    // A second exception escaping during unwinding would end the program. PopState has restored
    // the saved state before it throws, so swallowing the exception still leaves the stack
    // balanced.
    try {
        canvas->PopState();
    } catch (...) {
        // The exception already leaving the scope is the one that counts.
    }
}

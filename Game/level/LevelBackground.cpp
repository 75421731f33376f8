/*
 * Draws the level's ground, its animated water and the moving streams of two levels. OnUpdate
 * advances time, which scrolls the streams, while the water tiles take their frame from the
 * level's waterfallClock. OnDraw paints the opaque ground, and DrawGround later lays water, ground
 * and streams over what the level has drawn in between. The stream strips of DrawGround all end in
 * DrawFlowingStream, which wraps the scroll and draws additively.
 */
#include "Game/level/LevelBackground.h"

#include "Engine/foundation/MathUtils.h"
#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/graphics/GraphicsInterface.h"
#include "Engine/runtime/resources/Animation.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Game/app/Balance.h"
#include "Game/app/LevelsDescription.h"
#include "Game/app/MyGameApp.h"
#include "Game/app/ResourceCatalog.h"
#include "Game/level/LevelScreen.h"

#include <cmath>

ZV_IMPLEMENT_CLASS(LevelBackground, Widget)

namespace {

// The streams of the two river levels and the row at which level "9"'s turned streams start.
struct StreamStrip {
    Rect area;
    float speed;
    bool edge;
};

constexpr int StreamBrightnessLevel1 = 112;
constexpr int StreamBrightnessLevel9 = 125;

// Each strip is listed twice: a plain pass at 70 pixels a second and an edged pass at 91. Both are
// added to the picture, so the different speeds and the sideways shift keep the two from moving as
// one.
const StreamStrip Level1Streams[] = {
    {{0, 0, 225, 132}, 70, false},
    {{0, 0, 225, 132}, 70 * 1.3f, true},
    {{285, 0, 102, 135}, 70, false},
    {{285, 0, 102, 135}, 70 * 1.3f, true},
};
const StreamStrip Level9Streams[] = {
    {{322, 494, 215, 275}, 70, false},
    {{322, 494, 215, 275}, 70 * 1.3f, true},
};
const Vector2 Level9TurnedStreams[] = {{974, 100}, {737, 197}, {500, 294}, {263, 391}};
constexpr float Level9StreamDegrees = 292;

bool IsLevel(const char* name)
{
    return MyGameApp::Instance && MyGameApp::Instance->GetCurrentLevelDescription().name.Equals(name);
}

} // namespace

// A 64 x 64 frame at (0, 0) gives the source (1, 1, 62, 62). The outputs may already be written
// when the result is false, for a frame two pixels wide for instance, so use them only on true.
bool WaterFrame(float clock, Bitmap*& texture, Rect& source)
{
    Animation* water = ResInGame.fxWater;
    if (!water || water->GetSequences().IsEmpty())
        return false;
    const AnimationFrame* frame = water->GetSequences()[0]->GetFrameAt(clock, true);
    if (!frame || !frame->texture)
        return false;
    const IntRect& r = frame->rectangle;
    source = Rect(static_cast<float>(r.x + 1), static_cast<float>(r.y + 1), static_cast<float>(r.width - 2),
                  static_cast<float>(r.height - 2));
    texture = frame->texture;
    return source.width >= 1 && source.height >= 1;
}

LevelBackground::LevelBackground(LevelScreen* level) : level(level)
{
    receivesMouse = false;
}

LevelBackground::~LevelBackground() = default;

void LevelBackground::OnUpdate(float dt)
{
    Widget::OnUpdate(dt);
    time += dt;
}

void LevelBackground::OnDetached()
{
    RemoveAllChildren(true, true);
    Widget::OnDetached();
}

// Tiles start at the widget's top left corner and the last ones may overhang: a width of 1024 with
// tiles of 300 gives ceil(3.41) = 4 columns. The size test keeps a zero or tiny tile from dividing
// by zero or asking for a huge number of draws.
template <class DrawTile>
void LevelBackground::Tile(float tw, float th, DrawTile draw) const
{
    if (tw < 1 || th < 1)
        return;
    const int columns = static_cast<int>(std::ceil(rect.width / tw));
    const int rows = static_cast<int>(std::ceil(rect.height / th));
    for (int j = 0; j < rows; ++j) {
        for (int i = 0; i < columns; ++i)
            draw(Rect(static_cast<float>(i) * tw, static_cast<float>(j) * th, tw, th));
    }
}

void LevelBackground::OnDraw(Canvas& canvas)
{
    canvas.PushState();
    // The scale runs from 1 at factor 0 to HiddenObjectMaxZoom at factor 1, about the level's zoom
    // centre.
    if (level && level->zoomFactor > 0) {
        const float s = 1 + level->zoomFactor * (Balance::HiddenObjectMaxZoom - 1);
        canvas.ScaleAbout(s, s, level->zoomCentre.x, level->zoomCentre.y);
    }
    Bitmap* ground = level ? level->groundImage : nullptr;
    if (!ground) {
        // This early exit has to undo the push above, or the zoom would leak into later drawing.
        canvas.PopState();
        return;
    }
    // The inner state confines BLEND_NONE to the ground, which is drawn without regard to its
    // alpha.
    canvas.PushState();
    canvas.SetBlendMode(BLEND_NONE);
    Tile(static_cast<float>(ground->GetWidth()), static_cast<float>(ground->GetHeight()),
         [&](const Rect& tile) { canvas.DrawImage(ground, tile.x, tile.y); });
    canvas.PopState();
    if (IsLevel("9")) {
        if (Bitmap* stream = ResInGame.waterfallWater) {
            canvas.PushState();
            canvas.SetBlendMode(BLEND_ADDITIVE);
            const Color32 colour(level->ambientColor, 125);
            const float w = static_cast<float>(stream->GetWidth()), h = static_cast<float>(stream->GetHeight());
            const Rect dest(322, 494, 215, 275);
            // The source slides upwards while the destination stays put, so the water seems to run
            // down, at 70 and 91 pixels a second.
            canvas.DrawImageRectColored(stream, Rect(0, -70 * time, w, h), dest, colour);
            canvas.DrawImageRectColored(stream, Rect(0, -70 * 1.3f * time, w, h), dest, colour);
            canvas.PopState();
        }
        canvas.DrawImage(level->waterfallImage, 322, 494);
    }
    canvas.PopState();
}

// Reads level without a null test; DrawGround has made that test before calling.
void LevelBackground::DrawWater(Canvas& canvas)
{
    Bitmap* texture = nullptr;
    Rect source;
    if (!WaterFrame(level->waterfallClock, texture, source))
        return;
    const bool level9 = IsLevel("9");
    if (!level->splayFound) {
        canvas.PushState();
        canvas.SetBlendMode(BLEND_ALPHA);
        // A value that is not finite counts as opaque, and the rest is clamped before the
        // conversion to a byte: 0.5 gives 127.
        const float waterAlpha = std::isfinite(level->waterAlpha) ? ClampFloat(level->waterAlpha, 0, 1) : 1.0f;
        const Color32 colour = Color32::White(static_cast<int>(waterAlpha * 255));
        if (!level9)
            Tile(source.width, source.height,
                 [&](const Rect& tile) { canvas.DrawImageRectColored(texture, source, tile, colour); });
        canvas.PopState();
    }
    Bitmap* stream = ResInGame.waterfallWater;
    if (!level9 || !stream)
        return;
    const float w = static_cast<float>(stream->GetWidth()), h = static_cast<float>(stream->GetHeight());
    // The first pass scrolls all four turned strips at 25 pixels a second, the second at 31.25
    // with the edge shifted.
    for (int k = 0; k < 2; ++k) {
        for (const Vector2& p : Level9TurnedStreams)
            DrawFlowingStream(canvas, Rect(p.x, p.y, w, h), Level9StreamDegrees, StreamBrightnessLevel9,
                              time * 25 * (1 + 0.25f * static_cast<float>(k)), k == 1);
    }
}

// The ground is drawn again only when water went down first; otherwise the one from OnDraw stands.
// The streams are drawn in either case.
void LevelBackground::DrawGround(Canvas& canvas)
{
    Bitmap* ground = level ? level->groundImage : nullptr;
    if (level && level->waterfallFlag && ResInGame.fxWater) {
        DrawWater(canvas);
        if (ground)
            Tile(static_cast<float>(ground->GetWidth()), static_cast<float>(ground->GetHeight()),
                 [&](const Rect& tile) { canvas.DrawImage(ground, tile.x, tile.y); });
    }
    DrawLevelStreams(canvas);
}

void LevelBackground::DrawLevelStreams(Canvas& canvas)
{
    const bool level1 = IsLevel("1");
    if (!level1 && !IsLevel("9"))
        return;
    const int brightness = level1 ? StreamBrightnessLevel1 : StreamBrightnessLevel9;
    if (level1) {
        for (const StreamStrip& s : Level1Streams)
            DrawFlowingStream(canvas, s.area, 0, brightness, time * s.speed, s.edge);
    } else {
        for (const StreamStrip& s : Level9Streams)
            DrawFlowingStream(canvas, s.area, 0, brightness, time * s.speed, s.edge);
    }
    if (level)
        canvas.DrawImage(level->waterfallImage, level1 ? 0.0f : 322.0f, level1 ? 0.0f : 494.0f);
}

// The pieces are placed relative to the area's centre, about which the canvas turns them.
// Brightness is cut to a byte, so it must be within 0..255.
void LevelBackground::DrawFlowingStream(Canvas& canvas, Rect area, float degrees, int brightness, float scroll,
                                        bool edge)
{
    Bitmap* stream = ResInGame.waterfallWater;
    // The strip's height divides the scroll: without it there is nothing to wrap.
    if (!stream || !(area.height > 0) || !std::isfinite(scroll))
        return;
    canvas.PushState();
    canvas.SetBlendMode(BLEND_ADDITIVE);
    const uint8_t c = static_cast<uint8_t>(brightness);
    const Color32 colour(c, c, c, 255);
    const float w = area.width, h = area.height;
    const float big = static_cast<float>(stream->GetWidth());
    // Wraps the scroll into one strip height, for negative values too: with h 132 and a scroll of
    // 300, l is 300 - 2 * 132 = 36. The top 36 rows then show source rows 96 to 132, and rows 0 to
    // 96 follow below, so the picture moves down without a gap.
    const float l = scroll - h * std::floor(scroll / h);
    const float cx = area.x + w / 2, cy = area.y + h / 2;
    auto piece = [&](const Rect& source, const Rect& local) {
        canvas.DrawImageRectRotatedColored(stream, source, local, cx, cy, degrees, colour);
    };
    float b = w, bx = -w / 2;
    // The left 20 pixels come from the picture's right end and the rest starts at its column 0,
    // which shifts the pattern 20 pixels to the right. The area must be wider than 20.
    if (edge) {
        piece(Rect(big - 20, h - l, 20, l), Rect(-w / 2, -h / 2, 20, l));
        piece(Rect(big - 20, 0, 20, h - l), Rect(-w / 2, -h / 2 + l, 20, h - l));
        b = w - 20;
        bx = -w / 2 + 20;
    }
    piece(Rect(0, h - l, b, l), Rect(bx, -h / 2, b, l));
    piece(Rect(0, 0, b, h - l), Rect(bx, -h / 2 + l, b, h - l));
    canvas.PopState();
}

#pragma once
// The ground below the level map. Attached right below the level, it draws the ground opaque
// under everything (and level "9"'s lower waterfall strips); the level calls DrawGround between
// its lowest draw list and the rest, which lays the water and the ground with its alpha over
// that list, so what lies in the water shows only where the ground is transparent.

#include "Engine/foundation/Rect.h"
#include "Engine/runtime/gui/Widget.h"

class Bitmap;
class LevelScreen;

// A tile of the water animation at the clock: the frame's rectangle less one pixel all round,
// whose seams would otherwise show. False when there is no such frame or it leaves nothing to
// tile (the level's water and the global map's sea alike).
bool WaterFrame(float clock, Bitmap*& texture, Rect& source);

class LevelBackground : public Widget {
    ZV_DECLARE_CLASS(LevelBackground)

public:
    explicit LevelBackground(LevelScreen* level);
    ~LevelBackground() override;

    void OnUpdate(float dt) override;
    void OnDraw(Canvas& canvas) override;
    void OnDetached() override;

    // Water, the ground with its alpha, then the streams and waterfall picture of levels "1"
    // and "9"; only from the level's own drawing.
    void DrawGround(Canvas& canvas);
    // One scrolling strip of the stream picture turned by degrees about the area's centre.
    void DrawFlowingStream(Canvas& canvas, Rect area, float degrees, int brightness, float scroll, bool edge);

    LevelScreen* level;
    float time = 0;

private:
    // The image in tiles of tw x th over the widget, each drawn by draw(tile).
    template <class DrawTile>
    void Tile(float tw, float th, DrawTile draw) const;
    void DrawWater(Canvas& canvas);
    void DrawLevelStreams(Canvas& canvas);
};

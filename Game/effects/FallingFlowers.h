#pragma once
// The won level's overlay: the screen darkens a little and, for a result within the expert
// time, fifty flower heads rain down across it, spinning, one after another, and come back from
// the top (and from the other side) when they leave, until the level takes the overlay away. The
// letterbox side borders darken with the screen.

#include "Engine/foundation/Rect.h"
#include "Engine/runtime/gui/Widget.h"
#include "Game/app/SideBorderPainter.h"

struct FallingFlower {
    float vx = 0;  // pixels per second; y grows downward
    float vy = 0;
    float x = 0;  // centre
    float y = 0;
    float rotation = 0;  // degrees
    float rotationSpeed = 0;
    bool active = false;  // released
    Rect source;          // the flower's cell of the sheet
};

class FallingFlowers : public Widget, public SideBorderPainter {
public:
    static constexpr int FlowerCount = 50;

    // dimOnly: only the darkening shows (the flowers still move, unseen).
    explicit FallingFlowers(bool dimOnly);
    // Leaves its parent and the painter list.
    ~FallingFlowers() override;

    // What the level passes when it is won: flowers only for a play time within an expert time.
    static bool DimsOnlyFor(float playTime, float expertTime);

    void OnUpdate(float dt) override;
    void OnDraw(Canvas& canvas) override;
    // Joins the side-border painters and lays the flowers out anew above the screen.
    void OnAttached() override;
    void OnDetached() override;
    void DrawSideBorders(Canvas& canvas, const IntRect& left, const IntRect& right) override;

    bool wrapping = true;
    bool dimOnly;
    FallingFlower flowers[FlowerCount];
    float dim = 0;  // 0..1

private:
    void LayOut();
    void Wrap(FallingFlower& flower) const;
    int DimAlpha() const;
};

/*
 * Moves a fixed array of flowers as a chain: LayOut, run at each attach, parks them all above the
 * screen with only the first active, and OnUpdate releases the next one when the one before it has
 * fallen far enough. The same update raises dim, from which OnDraw and DrawSideBorders take one
 * common alpha, so screen and borders darken in step. Attaching registers the overlay with the
 * application as a border painter; detaching and destruction both withdraw it.
 */
#include "Game/effects/FallingFlowers.h"

#include "Engine/foundation/MathUtils.h"
#include "Engine/runtime/graphics/Canvas.h"
#include "Engine/runtime/resources/Bitmap.h"
#include "Game/app/MyGameApp.h"
#include "Game/app/ResourceCatalog.h"

#include <cmath>

namespace {

constexpr float CellSize = 60;
// A flower leaves when the one before it has fallen a fiftieth of the screen's height.
constexpr float ReleaseGap = 15.36f;
constexpr int DimStrength = 50;

void Fill(Canvas& canvas, const Rect& area, int alpha)
{
    if (area.width > 0 && area.height > 0)
        canvas.DrawImageRectColored(nullptr, Rect(), area, Color32::Black(alpha));
}

} // namespace

FallingFlowers::FallingFlowers(bool onlyDim) : dimOnly(onlyDim)
{
    receivesMouse = false;
    if (MyGameApp* app = MyGameApp::Instance)
        SetSize(static_cast<float>(app->GetVirtualWidth()), static_cast<float>(app->GetVirtualHeight()));
    else
        SetSize(1024, 768);
}

FallingFlowers::~FallingFlowers()
{
    if (parent)
        parent->RemoveChild(this);
    if (MyGameApp::Instance)
        MyGameApp::Instance->RemoveSideBorderPainter(this);
}

// True means no flowers. An expert time of 0 or less counts as none set, and a play time exactly
// equal to the expert time still earns the flowers.
bool FallingFlowers::DimsOnlyFor(float playTime, float expertTime)
{
    return expertTime <= 0 || playTime > expertTime;
}

void FallingFlowers::OnAttached()
{
    if (MyGameApp::Instance)
        MyGameApp::Instance->AddSideBorderPainter(this);
    LayOut();
}

void FallingFlowers::OnDetached()
{
    if (MyGameApp::Instance)
        MyGameApp::Instance->RemoveSideBorderPainter(this);
}

void FallingFlowers::LayOut()
{
    for (FallingFlower& flower : flowers) {
        flower.active = false;
        flower.y = -CellSize;
        flower.x = RandomFloat(0, GetWidth());
        const float speed = RandomFloat(100, 200);
        // With y growing downward, 60 to 120 degrees is a fall within 30 degrees of straight down,
        // so vy is positive for every flower and the release chain cannot stall.
        const float angle = DegToRad(RandomFloat(60, 120));
        flower.vx = std::cos(angle) * speed;
        flower.vy = std::sin(angle) * speed;
        const float row = static_cast<float>(RandomInt(2));
        const float column = static_cast<float>(RandomInt(4));
        flower.source = Rect(CellSize * column, CellSize * row, CellSize, CellSize);
        flower.rotation = RandomFloat(0, 360);
        flower.rotationSpeed = RandomFloat(100, 200);
        if (!(Random() > 0.5f))
            flower.rotationSpeed = -flower.rotationSpeed;
    }
    wrapping = true;
    flowers[0].active = true;
}

void FallingFlowers::Wrap(FallingFlower& flower) const
{
    const float w = GetWidth(), h = GetHeight();
    if (flower.y >= h + CellSize) {
        // Puts the flower just above the top edge: on a screen 768 high, one at 828 goes to -60.
        // Subtracting keeps any overshoot, and the new x varies its path.
        flower.y -= h + 2 * CellSize;
        flower.x = RandomFloat(0, w);
    } else if (flower.x < -CellSize && flower.vx < 0) {
        // The sideways wraps also ask for the direction of travel, so a flower set down beyond one
        // edge is not sent straight back.
        flower.x += w + 2 * CellSize;
    } else if (flower.x > w + CellSize && flower.vx > 0) {
        flower.x -= w + 2 * CellSize;
    }
}

void FallingFlowers::OnUpdate(float dt)
{
    // Going from last to first means a flower released in this update starts to move only in the
    // next one.
    for (int i = FlowerCount - 1; i >= 0; --i) {
        FallingFlower& flower = flowers[i];
        if (!flower.active)
            continue;
        flower.x += flower.vx * dt;
        flower.y += flower.vy * dt;
        // Parked flowers sit at -60, so the next one is released once this one reaches -44.64. The
        // test comes before Wrap, which would throw the y back.
        if (i + 1 < FlowerCount && flower.y - flowers[i + 1].y >= ReleaseGap)
            flowers[i + 1].active = true;
        if (wrapping)
            Wrap(flower);
        flower.rotation += flower.rotationSpeed * dt;
    }
    dim = MinFloat(dim + dt, 1);
}

int FallingFlowers::DimAlpha() const
{
    // Full dimming, reached after one second, is an alpha of 50 out of 255.
    return static_cast<int>(dim * DimStrength);
}

void FallingFlowers::OnDraw(Canvas& canvas)
{
    Fill(canvas, Rect(0, 0, GetWidth(), GetHeight()), DimAlpha());
    Bitmap* sheet = ResLevelEndScreen.flowers;
    if (dimOnly || !sheet)
        return;
    for (const FallingFlower& flower : flowers) {
        if (!flower.active)
            continue;
        const float w = flower.source.width, h = flower.source.height;
        canvas.PushState();
        canvas.RotateAbout(flower.rotation, flower.x, flower.y);
        canvas.DrawImageRect(sheet, flower.source, Rect(flower.x - w / 2, flower.y - h / 2, w, h));
        canvas.PopState();
    }
}

void FallingFlowers::DrawSideBorders(Canvas& canvas, const IntRect& left, const IntRect& right)
{
    Fill(canvas, Rect(left), DimAlpha());
    Fill(canvas, Rect(right), DimAlpha());
}

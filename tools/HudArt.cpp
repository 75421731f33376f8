/*
 * Paints the pictures of the in-game HUD from plates, ellipses and polygons, and lists them in one
 * table that pairs a resource name, size and format with a painter. The painters share one
 * signature, so a single painter can serve several rows and vary its drawing by the raster's size
 * or by the name. Several use fixed coordinates that hold only for the size in their row, so the
 * two have to change together. The colours at the top are shared to make the separate pieces look
 * like one panel.
 */
#include "tools/HudArt.h"

#include <cmath>

namespace {

const Rgba kLine = MakeRgba(52, 34, 20);
const Rgba kStoneTop = MakeRgba(150, 126, 96);
const Rgba kStoneBottom = MakeRgba(96, 76, 56);
const Rgba kPocket = MakeRgba(46, 32, 22, 230);
const Rgba kGold = MakeRgba(236, 190, 70);

// Alternates outer and inner radius around the centre, starting at -90 degrees, which is straight
// up because y grows downwards. Five points give ten vertices, 36 degrees apart.
Polygon Star(double cx, double cy, double outer, double inner, int points)
{
    Polygon p;
    for (int i = 0; i < points * 2; ++i) {
        const double a = -M_PI / 2 + i * M_PI / points;
        const double r = i % 2 == 0 ? outer : inner;
        p.push_back(cx + r * std::cos(a));
        p.push_back(cy + r * std::sin(a));
    }
    return p;
}

// Top strip: a stone band with dark pockets under the gold (444..600), wood
// (700..810) and food (840..950) counters. Bottom strip: a low band along the
// screen's bottom edge, raised behind the menu button and the goals panel.
void HudAtlas(Raster& r, const std::string&, LabelPainter&)
{
    Plate(r, 0, 0, 1024, 52, 10, kStoneTop, kStoneBottom, kLine);
    for (const auto& [x, w] : {std::pair<double, double>{444, 156}, {700, 112}, {840, 112}})
        r.FillRoundRect(x, 6, w, 38, 8, kPocket);
    // Row where the bottom strip's part of the atlas begins. The three plates below start at
    // different heights but end together at 225, the atlas height: 163 + 62, 155 + 70 and 103 +
    // 122.
    const double bottom = 63;
    Plate(r, 0, bottom + 100, 1024, 62, 12, kStoneTop, kStoneBottom, kLine);
    // The raised parts come after the low band so that they lie over it.
    Plate(r, 0, bottom + 100 - 8, 160, 70, 12, kStoneTop, kStoneBottom, kLine);
    Plate(r, 650, bottom + 40, 374, 122, 16, kStoneTop, kStoneBottom, kLine);
    r.FillRoundRect(662, bottom + 52, 356, 6, 3, MakeRgba(0, 0, 0, 70));
}

// Four 144 x 42 frames from the top: normal, pressed, disabled, hover; the
// plate covers the hit area (10, 4, 130, 38).
void MenuButton(Raster& r, const std::string&, LabelPainter&)
{
    const Rgba tops[4] = {MakeRgba(70, 140, 112), MakeRgba(44, 96, 76), MakeRgba(128, 128, 122), MakeRgba(104, 190, 152)};
    for (int k = 0; k < 4; ++k) {
        // Each state is painted on a raster of its own and then pasted, so its coordinates stay
        // relative to the frame and nothing spills into the next one.
        Raster frame(144, 42);
        Plate(frame, 8, 2, 134, 39, 10, tops[k], WithAlpha(kStoneBottom, 255), kLine, k != 1);
        r.Paste(frame, 0, k * 42);
    }
}

// Four columns of 40 x 20 (speeds 0.25, 1, 2, 4: one to four arrows) and four
// states down (normal, pressed, disabled, hover).
void GameSpeedButtons(Raster& r, const std::string&, LabelPainter&)
{
    const Rgba states[4] = {MakeRgba(120, 100, 70), MakeRgba(70, 130, 60), MakeRgba(110, 110, 110), MakeRgba(170, 150, 100)};
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            const double x = column * 40, y = row * 20;
            // The plate is inset by one pixel, which keeps neighbouring buttons in the sheet
            // apart. The last argument differs for the pressed row alone, as in MenuButton.
            Plate(r, x + 1, y + 1, 38, 18, 5, states[row], WithAlpha(states[row], 200), kLine, row != 1);
            const int arrows = column + 1;
            // Arrows are 7 pixels apart, so half the run is 3.5 per arrow. Four arrows start at x
            // + 6 and the last tip reaches x + 33; a single one starts at x + 16.5.
            const double start = x + 20 - arrows * 3.5;
            for (int i = 0; i < arrows; ++i) {
                const double ax = start + i * 7;
                r.FillPolygon({ax, y + 5, ax + 6, y + 10, ax, y + 15}, MakeRgba(255, 244, 200));
            }
        }
    }
}

// A dial of day and dusk halves with a pointer from the centre straight up:
// the HUD turns the whole picture about its centre.
void DayDial(Raster& r, const std::string&, LabelPainter&)
{
    // The disc is centred in the 106 pixel square with 3 pixels to spare, so it stays inside the
    // picture at every angle.
    r.FillEllipse(53, 53, 50, 50, kLine);
    r.FillEllipse(53, 53, 47, 47, MakeRgba(250, 214, 110));
    // Tints the lower half for dusk. The radius test matches the face ellipse of 47, leaving the
    // dark rim untouched.
    for (int y = 53; y < 106; ++y)
        for (int x = 0; x < 106; ++x)
            if (std::hypot(x - 53.0, y - 53.0) < 47)
                r.Blend(x, y, MakeRgba(60, 70, 140), 0.8);
    // The tip is 45 pixels from the centre, just inside the face.
    r.FillPolygon({49, 53, 53, 8, 57, 53}, MakeRgba(170, 30, 20));
    // Drawn last to cover the pointer's base.
    r.FillEllipse(53, 53, 6, 6, kLine);
}

// The ornament behind the dial, round about the star's place (26, 29).
void ExpertTop(Raster& r, const std::string&, LabelPainter&)
{
    r.FillEllipse(27, 29, 28, 28, kLine);
    r.FillEllipse(27, 29, 25, 25, kStoneTop);
    // Starts at 52, above the disc's lower edge at 57, so the two shapes join without a gap.
    Plate(r, 2, 52, 34, 36, 8, kStoneTop, kStoneBottom, kLine);
}

void ExpertBottom(Raster& r, const std::string&, LabelPainter&)
{
    Plate(r, 1, 1, r.Width() - 2, r.Height() - 2, 10, kStoneTop, kStoneBottom, kLine);
    // The pocket is 26 pixels wide, the same as ExpertBarFull and its head; change the three
    // widths together.
    r.FillRoundRect(3, 15, 26, 214, 6, kPocket);
}

void ExpertFull(Raster& r, const std::string&, LabelPainter&)
{
    // Fills the raster to its edges without a rim, since frame and pocket are part of
    // ExpertBottom.
    r.VerticalGradient(0, 0, r.Width(), r.Height(), MakeRgba(255, 220, 90), MakeRgba(200, 120, 30));
}

void ExpertHead(Raster& r, const std::string&, LabelPainter&)
{
    r.FillRoundRect(0, 0, r.Width(), r.Height(), 4, MakeRgba(255, 250, 200));
}

// Serves both the 48 pixel star and the 12 pixel one by scaling with the width, and takes the
// picture to be square. The gold star is slightly smaller than the dark one beneath, which leaves
// an outline.
void StarPicture(Raster& r, const std::string&, LabelPainter&)
{
    const double c = r.Width() / 2.0;
    r.FillPolygon(Grown(Star(c, c, c - 1, c * 0.45, 5), 1.5), kLine);
    r.FillPolygon(Star(c, c, c - 2, c * 0.42, 5), kGold);
}

// The side pieces continue the strips into the borders of a wide window.
void WidePiece(Raster& r, const std::string& name, LabelPainter&)
{
    // Of the names in the table, ExpertBarEmpty_Top_wide alone contains "Top"; the two HudBottom
    // pieces take the other branch.
    const bool top = name.find("Top") != std::string::npos;
    // The plate runs 20 pixels past both sides, so its rounded ends fall outside the picture and
    // the strip meets its neighbours with straight edges. Height, radius and colours repeat those
    // of the strips in HudAtlas, and the lower one sits 100 rows down, as it does there below row
    // 63.
    if (top)
        Plate(r, -20, 0, r.Width() + 40, 52, 10, kStoneTop, kStoneBottom, kLine);
    else
        Plate(r, -20, 100, r.Width() + 40, 62, 12, kStoneTop, kStoneBottom, kLine);
}

void GoalButton(Raster& r, const std::string&, LabelPainter&)
{
    Plate(r, 2, 4, 108, 102, 14, MakeRgba(120, 92, 60), MakeRgba(70, 50, 34), kLine);
    // A translucent shade over the plate's lower half, set in 6 pixels from its sides.
    r.FillRoundRect(8, 58, 96, 40, 8, MakeRgba(0, 0, 0, 90));
}

void GoalTip(Raster& r, const std::string&, LabelPainter&)
{
    Plate(r, 1, 1, r.Width() - 2, r.Height() - 2, 14, MakeRgba(250, 236, 200), MakeRgba(226, 204, 160), kLine);
}

// The tooltips write into (11, 14, width - 22, 47).
void TipBackground(Raster& r, const std::string&, LabelPainter&)
{
    // Uses the same paper colours as GoalTip. At the smallest width, 160, the text area spans 11
    // to 149 across and 14 to 61 down, inside the 76 pixel height.
    Plate(r, 1, 1, r.Width() - 2, r.Height() - 2, 12, MakeRgba(250, 236, 200), MakeRgba(226, 204, 160), kLine);
}

// Picks the motif by the first word found in the name. A name that matches none gets the chest,
// which is how GoalIcon_Chest reaches its picture, so a new goal needs a branch of its own before
// the last one.
void GoalIcon(Raster& r, const std::string& name, LabelPainter&)
{
    const double w = r.Width(), h = r.Height();
    if (name.find("Humans") != std::string::npos) {
        for (int i = 0; i < 3; ++i) {
            // Figures stand at 22, 48 and 74, centred on the 96 pixel width.
            const double x = 22 + i * 26;
            r.FillEllipse(x, 22, 9, 9, MakeRgba(230, 180, 130));
            r.FillRoundRect(x - 11, 33, 22, 32, 8, MakeRgba(150, 90, 40));
        }
    } else if (name.find("Enemy") != std::string::npos) {
        r.FillEllipse(w / 2, h / 2, 30, 28, MakeRgba(110, 70, 50));
        r.FillEllipse(w / 2 - 10, h / 2 - 6, 5, 5, MakeRgba(255, 40, 20));
        r.FillEllipse(w / 2 + 10, h / 2 - 6, 5, 5, MakeRgba(255, 40, 20));
    } else if (name.find("Wish") != std::string::npos) {
        r.FillEllipse(w / 2, h / 2 - 4, 32, 24, MakeRgba(255, 255, 255));
        r.FillPolygon({w / 2 - 10, h / 2 + 14, w / 2 - 20, h - 4, w / 2 + 4, h / 2 + 18}, MakeRgba(255, 255, 255));
        // The star goes on after the white bubble and its tail, at the bubble's centre.
        r.FillPolygon(Star(w / 2, h / 2 - 4, 16, 7, 5), kGold);
    } else if (name.find("Forest") != std::string::npos) {
        for (int i = 0; i < 3; ++i) {
            const double x = 20 + i * 28;
            // The trunk comes first so that the crown, reaching down to 54, hides its top. Crowns
            // are 32 wide at a spacing of 28, so neighbours overlap by 4 pixels at the base.
            r.FillRect(static_cast<int>(x) - 3, 50, 6, 18, MakeRgba(110, 70, 30));
            r.FillPolygon({x - 16, 54, x, 6, x + 16, 54}, MakeRgba(40, 130, 50));
        }
    } else {
        Plate(r, 14, 22, w - 28, h - 30, 6, MakeRgba(170, 110, 50), MakeRgba(110, 64, 30), kLine);
        // The gold band has the same left edge and width as the chest plate.
        r.FillRect(14, 34, static_cast<int>(w) - 28, 5, kGold);
    }
}

} // namespace

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference.
const std::vector<DesignedArt>& HudArt()
{
    using F = ImageFormat;
    // Sheet sizes are frame size times count: four 42 pixel rows for the menu button, four columns
    // of 40 and four rows of 20 for the speed buttons.
    static const std::vector<DesignedArt> table = {
        {"Images/Hud/Hud", 1024, 225, F::PngRgba, HudAtlas},
        {"Images/Hud/MenuButton", 144, 4 * 42, F::PngRgba, MenuButton},
        {"Images/Hud/GameSpeedButtons", 160, 80, F::PngRgba, GameSpeedButtons},
        {"Images/Hud/DayProgressBarFull", 106, 106, F::PngRgba, DayDial},
        {"Images/Hud/ExpertBarEmpty_Top", 84, 90, F::PngRgba, ExpertTop},
        {"Images/Hud/ExpertBarEmpty_Bottom", 32, 270, F::PngRgba, ExpertBottom},
        {"Images/Hud/ExpertBarFull", 26, 212, F::PngRgba, ExpertFull},
        {"Images/Hud/ExpertBarFull_Head", 26, 8, F::PngRgba, ExpertHead},
        {"Images/Hud/ExpertStar", 48, 48, F::PngRgba, StarPicture},
        {"Images/Hud/ExpertBarEmpty_Top_wide", 192, 62, F::PngRgba, WidePiece},
        {"Images/Hud/HudBottom_wideLeft", 192, 162, F::PngRgba, WidePiece},
        {"Images/Hud/HudBottom_wideRight", 192, 162, F::PngRgba, WidePiece},
        {"Images/Hud/GoalButton", 112, 108, F::PngRgba, GoalButton},
        {"Images/Hud/GoalTip", 340, 70, F::PngRgba, GoalTip},
        {"Images/Hud/GoalStar", 12, 12, F::PngRgba, StarPicture},
        {"Images/Hud/GoalIcon_EnemySavage", 96, 72, F::PngRgba, GoalIcon},
        {"Images/Hud/GoalIcon_Humans", 96, 72, F::PngRgba, GoalIcon},
        {"Images/Hud/GoalIcon_WishAny", 96, 72, F::PngRgba, GoalIcon},
        {"Images/Hud/GoalIcon_Forest", 96, 72, F::PngRgba, GoalIcon},
        {"Images/Hud/GoalIcon_Chest", 96, 72, F::PngRgba, GoalIcon},
        {"Images/Hud/ConstructionTipSmall", 160, 76, F::PngRgba, TipBackground},
        {"Images/Hud/ConstructionTipMedium", 220, 76, F::PngRgba, TipBackground},
    };
    return table;
}

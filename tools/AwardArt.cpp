#include "tools/AwardArt.h"

#include <cmath>
#include <string>

#include "tools/GlyphRasterizer.h"

namespace {

const Rgba kLine = MakeRgba(52, 34, 20);
const Rgba kRim = MakeRgba(200, 160, 96);

// The pop-up's rectangle inside the dialog pictures, and where its icon rests.
constexpr double kRectX = 25, kRectY = 35, kRectW = 349, kRectH = 161;
constexpr double kIconX = kRectX + 81, kIconY = kRectY + 82;

// A stone frame round the dark panel, with a lit well where the icon rests
// and a darker band on the right where the caption and the text go.
void AwardDialog(Raster& r, Rgba panelTop, Rgba panelBottom, Rgba well)
{
    // The frame stops a little below the panel: the click hint goes 15 pixels under the panel,
    // over the darkened screen.
    const double w = r.Width(), h = kRectY + kRectH + 14;
    r.FillRoundRect(6, 12, w - 8, h - 14, 30, MakeRgba(0, 0, 0, 70));
    Plate(r, 2, 6, w - 6, h - 10, 28, MakeRgba(176, 164, 142), MakeRgba(116, 104, 88), kLine);
    for (const auto& [x, y] : {std::pair<double, double>{16, 20}, {w - 20, 20}, {16, h - 16}, {w - 20, h - 16}}) {
        r.FillEllipse(x, y, 6, 6, kLine);
        r.FillEllipse(x, y, 4.5, 4.5, MakeRgba(214, 170, 90));
    }
    r.FillRoundRect(kRectX - 3, kRectY - 3, kRectW + 6, kRectH + 6, 10, kLine);
    Plate(r, kRectX - 1, kRectY - 1, kRectW + 2, kRectH + 2, 8, panelTop, panelBottom, kRim, false);
    r.FillEllipse(kIconX, kIconY, 62, 62, kLine);
    r.FillEllipse(kIconX, kIconY, 60, 60, MakeRgba(30, 22, 16));
    r.RadialGlow(kIconX, kIconY, 58, well);
    r.FillRoundRect(kRectX + 147 - 4, kRectY + 86, 192 + 8, 66, 8, MakeRgba(0, 0, 0, 60));
}

void TrophyDialog(Raster& r, const std::string&, LabelPainter&)
{
    AwardDialog(r, MakeRgba(66, 48, 32), MakeRgba(38, 28, 20), MakeRgba(255, 214, 120, 170));
}

// The new-item dialog has a seat for the item's action icon in its corner.
void NewItemDialog(Raster& r, const std::string&, LabelPainter&)
{
    AwardDialog(r, MakeRgba(40, 58, 44), MakeRgba(24, 36, 28), MakeRgba(170, 255, 150, 150));
    r.FillEllipse(kRectX + 26, kRectY + 29, 27, 27, kLine);
    r.FillEllipse(kRectX + 26, kRectY + 29, 25, 25, MakeRgba(214, 170, 90));
    r.FillEllipse(kRectX + 26, kRectY + 29, 21, 21, MakeRgba(60, 44, 30));
}

// The plate over the dialog's top edge, with the award's title word; the
// pop-up writes its own caption below it.
void CaptionPlate(Raster& r, const std::string& name, LabelPainter& labels)
{
    const double w = r.Width(), h = r.Height();
    r.FillPolygon({0, h * 0.3, 22, h * 0.5, 0, h * 0.8, 30, h * 0.85, 30, h * 0.2}, kLine);
    r.FillPolygon({w, h * 0.3, w - 22, h * 0.5, w, h * 0.8, w - 30, h * 0.85, w - 30, h * 0.2}, kLine);
    r.FillRoundRect(14, 2, w - 28, h - 4, 12, kLine);
    Plate(r, 16, 4, w - 32, h - 8, 10, MakeRgba(156, 100, 52), MakeRgba(96, 60, 30), MakeRgba(230, 190, 120));
    const char* text = IsRussianName(name) ? "Награда!" : "Well done!";
    labels.Draw(r, text, 24, 6, static_cast<int>(w) - 48, static_cast<int>(h) - 12, MakeRgba(255, 222, 120),
                MakeRgba(50, 30, 12));
}

// The halo, drawn four times larger over the screen with the dialog's
// opacity: a soft warm light, gone at its rim.
void Halo(Raster& r, const std::string&, LabelPainter&)
{
    r.RadialGlow(r.Width() / 2.0, r.Height() / 2.0, r.Width() / 2.0, MakeRgba(255, 236, 170, 110));
}

// One burst of rays; the pop-up turns ten of them about the icon. They are
// added to the screen with their colour taken whole, so the light's fall-off
// is in the colour itself.
void Rays(Raster& r, const std::string&, LabelPainter&)
{
    const double c = r.Width() / 2.0, length = r.Width() / 2.0 - 2;
    for (int k = 0; k < 6; ++k) {
        const double a = k * M_PI / 3 + (k % 2) * 0.2, spread = k % 2 ? 0.05 : 0.09;
        const double reach = length * (k % 2 ? 0.75 : 1.0);
        r.FillPolygon({c, c, c + std::cos(a - spread) * reach, c + std::sin(a - spread) * reach,
                       c + std::cos(a) * (reach + 2), c + std::sin(a) * (reach + 2), c + std::cos(a + spread) * reach,
                       c + std::sin(a + spread) * reach},
                      MakeRgba(255, 244, 190, 70));
    }
    r.RadialGlow(c, c, length * 0.45, MakeRgba(255, 250, 220, 140));
    r.PremultiplyAlpha();
}

// An item on a round seat in its own colour, its name written across it.
void ItemPicture(Raster& r, const std::string& name, LabelPainter& labels)
{
    const std::string item = name.substr(name.rfind("Item") + 4);
    unsigned hash = 0;
    for (char ch : item)
        hash = hash * 31 + static_cast<unsigned char>(ch);
    const double w = r.Width(), h = r.Height(), hue = hash % 360;
    r.FillEllipse(w / 2, h / 2 + 3, w / 2 - 6, h / 2 - 8, MakeRgba(0, 0, 0, 60));
    r.FillEllipse(w / 2, h / 2, w / 2 - 6, h / 2 - 8, kLine);
    r.FillEllipse(w / 2, h / 2, w / 2 - 8, h / 2 - 10, FromHsv(hue, 0.55, 0.85));
    r.FillEllipse(w / 2 - 10, h / 2 - 14, 12, 8, MakeRgba(255, 255, 255, 90));
    labels.Draw(r, item, 6, static_cast<int>(h / 3), static_cast<int>(w - 12), static_cast<int>(h / 3),
                MakeRgba(255, 255, 255), kLine);
}

} // namespace

const std::vector<DesignedArt>& AwardArt()
{
    static const std::vector<DesignedArt> table = [] {
        std::vector<DesignedArt> t = {
            {"Images/Interface/Trophies/ReceiveDialog", 400, 230, ImageFormat::PngRgba, TrophyDialog},
            {"Images/Interface/NewItemDialog/Dialog", 400, 230, ImageFormat::PngRgba, NewItemDialog},
            {"Images/Interface/NewItemDialog/Caption", 230, 44, ImageFormat::PngRgba, CaptionPlate},
            {"Images/Interface/NewItemDialog/Glow", 128, 128, ImageFormat::PngRgba, Halo},
            {"Images/Interface/NewItemDialog/Glow2", 256, 256, ImageFormat::PngRgba, Rays},
        };
        for (const char* item : {"Boots", "RecipesBook", "Extinguisher", "Egg", "Saw", "KitchenSpoon", "WineBottle",
                                 "Duck", "Parfume", "Calculator", "Thermos", "Fireworks", "Whell", "Drill", "Mask",
                                 "Watch", "Glove", "Binoculars", "Magnifier", "Shovel", "Axe", "GoldStatuette"})
            t.push_back({std::string("Images/Interface/NewItemDialog/Item") + item, 96, 96, ImageFormat::PngRgba,
                         ItemPicture});
        return t;
    }();
    return table;
}

/*
 * Draws heaps of food, gold and wood, and the frames of a chest, from overlapping ellipses,
 * rectangles and polygons. Piles pairs each heap's image name with a painter; the painter reads
 * the heap's size from the last digit of that name and gives Heap a lambda that draws one piece.
 * The chest takes another path: PaintChestFrame turns a frame number into a lid opening and a
 * glint position for Chest. Later shapes cover earlier ones, so the order of the drawing calls is
 * the depth order.
 */
#include "tools/PileArt.h"

#include <cmath>

namespace {

// The centre is half of the 50 pixel picture; the base lies two pixels below the anchor's row 37,
// so the heap surrounds the anchor's foot.
constexpr double kCentreX = 25, kBaseY = 39;

// Pieces placed from the bottom row up, the rows narrowing: a heap of `count` pieces whose
// width and height grow with the index.
template <class Piece>
void Heap(Raster& r, int index, double pieceW, double pieceH, Piece piece)
{
    // Index 0 gives 2 rows on a width of 14, index 4 gives 6 rows on a width of 40, which with its
    // shadow still fits the 50 pixel picture.
    const int rows = 2 + index;
    const double width = 14 + 6.5 * index;
    r.FillEllipse(kCentreX, kBaseY, width / 2 + 3, 3 + index * 0.6, MakeRgba(0, 0, 0, 70));
    int n = 0;
    for (int row = 0; row < rows; ++row) {
        // The extra 0.5 keeps the top row from shrinking to nothing: with 2 rows on 14 pixels the
        // widths are 14 and 8.4.
        const double rowW = width * (1.0 - static_cast<double>(row) / (rows + 0.5));
        // Pieces may overlap by about a fifth. Widths 14 and 8.4 with 7 pixel pieces give 2 and 1
        // across; the minimum of 1 keeps a narrow row from being empty and the division below from
        // failing.
        const int across = std::max(1, static_cast<int>(rowW / (pieceW * 0.8)));
        // A row rises by only 0.62 of a piece's height, so it partly covers the row beneath and
        // leaves no gaps between them.
        const double y = kBaseY - pieceH * 0.5 - row * pieceH * 0.62;
        for (int i = 0; i < across; ++i) {
            // Adding 0.5 puts each piece in the middle of its share of the row; odd rows shift
            // sideways so that pieces don't stack in columns.
            const double x = kCentreX - rowW / 2 + rowW * (i + 0.5) / across + ((row % 2) ? pieceW * 0.2 : 0);
            piece(r, x, y, n++);
        }
    }
}

void FoodPile(Raster& r, const std::string& name, LabelPainter&)
{
    // The name must end in a digit, as the names made in Piles do.
    const int index = name.back() - '0';
    Heap(r, index, 7, 7, [](Raster& t, double x, double y, int n) {
        // The counter runs on through the whole heap, so the three colours keep cycling from one
        // row to the next.
        const Rgba fruit = n % 3 == 0 ? MakeRgba(214, 52, 40) : n % 3 == 1 ? MakeRgba(236, 140, 36) : MakeRgba(150, 190, 50);
        t.FillEllipse(x, y, 4.2, 3.8, MakeRgba(60, 24, 12));
        t.FillEllipse(x, y, 3.6, 3.2, fruit);
        t.FillEllipse(x - 1.2, y - 1.2, 1.1, 0.9, MakeRgba(255, 240, 210, 200));
        t.FillRect(static_cast<int>(x), static_cast<int>(y - 4.5), 1, 2, MakeRgba(80, 50, 20));
    });
}

void GoldPile(Raster& r, const std::string& name, LabelPainter&)
{
    const int index = name.back() - '0';
    Heap(r, index, 7, 6, [](Raster& t, double x, double y, int n) {
        // Runs through -1.5, -0.5, 0.5 and 1.5, which moves one corner of the nugget by at most
        // 0.45 pixels and keeps neighbours from looking identical.
        const double tilt = (n % 4) - 1.5;
        const std::vector<double> nugget = {x - 4, y + 2, x - 2.5, y - 2.5 + tilt * 0.3, x + 1.5, y - 3,
                                            x + 4, y - 0.5, x + 3, y + 2.5, x - 1, y + 3};
        t.FillPolygon(Grown(nugget, 0.8), MakeRgba(110, 70, 10));
        FillPolygonGradient(t, nugget, MakeRgba(255, 232, 110), MakeRgba(200, 140, 20));
        t.FillEllipse(x - 0.8, y - 1.2, 1.2, 0.8, MakeRgba(255, 255, 230, 230));
    });
}

void WoodPile(Raster& r, const std::string& name, LabelPainter&)
{
    const int index = name.back() - '0';
    Heap(r, index, 9, 5, [](Raster& t, double x, double y, int) {
        t.FillRoundRect(x - 5.5, y - 2.6, 11, 5.2, 2.4, MakeRgba(70, 40, 18));
        t.FillRoundRect(x - 5, y - 2.1, 10, 4.2, 2, MakeRgba(150, 96, 48));
        // Three shrinking ellipses on the right end make the sawn face: bark, pale wood and core.
        t.FillEllipse(x + 4.6, y, 2.1, 2.4, MakeRgba(70, 40, 18));
        t.FillEllipse(x + 4.6, y, 1.6, 1.9, MakeRgba(222, 184, 120));
        t.FillEllipse(x + 4.6, y, 0.6, 0.7, MakeRgba(150, 96, 48));
    });
}

std::vector<DesignedArt> Piles()
{
    std::vector<DesignedArt> list;
    for (int i = 0; i <= 4; ++i) {
        const std::string n = std::to_string(i);
        list.push_back({"Images/Items/Pack/Food" + n, 50, 50, ImageFormat::PngRgba, FoodPile});
        list.push_back({"Images/Items/Pack/Gold" + n, 50, 50, ImageFormat::PngRgba, GoldPile});
        list.push_back({"Images/Items/Pack/Wood" + n, 50, 50, ImageFormat::PngRgba, WoodPile});
    }
    return list;
}

const Rgba kIron = MakeRgba(70, 66, 70);
const Rgba kDark = MakeRgba(44, 26, 14);

// The chest's box with its bands, standing on `foot`; `lid` 0 closed .. 1 wide open.
void Chest(Raster& r, double cx, double foot, double lid, bool treasure, double glint)
{
    const double w = 40, h = 22, top = foot - h;
    r.FillEllipse(cx, foot, w / 2 + 3, 3.5, MakeRgba(0, 0, 0, 80));
    // The open lid stands behind the box, leaning back as it opens.
    const double lidH = 14;
    if (lid > 0) {
        // At half open the lid's far edge is 7 pixels above the box and 3 pixels wider on either
        // side.
        const double back = top - lidH * lid, lean = 6 * lid;
        const std::vector<double> open = {cx - w / 2, top, cx - w / 2 - lean, back, cx + w / 2 + lean, back,
                                          cx + w / 2, top};
        r.FillPolygon(Grown(open, 1.2), kDark);
        FillPolygonGradient(r, open, MakeRgba(120, 72, 34), MakeRgba(160, 100, 50));
        r.FillRect(static_cast<int>(cx - 2), static_cast<int>(back), 4, static_cast<int>(top - back), kIron);
        r.FillEllipse(cx, top - 1, w / 2 - 2, 4, treasure ? MakeRgba(90, 60, 20) : MakeRgba(30, 18, 10));
        if (treasure) {
            for (int i = 0; i < 7; ++i)
                r.FillEllipse(cx - 14 + i * 4.6, top - 2 + (i % 2), 3, 2.4, MakeRgba(250, 206, 60));
            // The glint travels from 12 pixels left of the centre at 0 to 12 pixels right of it at
            // 1.
            const double gx = cx - 12 + 24 * glint;
            r.RadialGlow(gx, top - 4, 7, MakeRgba(255, 255, 220, 220));
        }
    }
    // The box is painted after the lid and the treasure, so its front hides their lower parts and
    // the coins seem to lie inside.
    r.FillRoundRect(cx - w / 2 - 1, top - 1, w + 2, h + 2, 4, kDark);
    r.VerticalGradient(static_cast<int>(cx - w / 2), static_cast<int>(top), static_cast<int>(w), static_cast<int>(h),
                       MakeRgba(170, 108, 52), MakeRgba(112, 66, 30));
    for (double bx : {cx - w / 2 + 5, cx + w / 2 - 8})
        r.FillRect(static_cast<int>(bx), static_cast<int>(top), 3, static_cast<int>(h), kIron);
    if (lid <= 0) {
        // Closed: the rounded lid sits on the box with the lock in front.
        r.FillEllipse(cx, top, w / 2 + 1, 8, kDark);
        r.FillEllipse(cx, top, w / 2, 7, MakeRgba(150, 94, 44));
        r.FillRect(static_cast<int>(cx - w / 2), static_cast<int>(top), static_cast<int>(w), 2, kDark);
    }
    r.FillRoundRect(cx - 3.5, top + 2, 7, 8, 2, MakeRgba(220, 180, 60));
    r.FillEllipse(cx, top + 6, 1.2, 1.6, kDark);
}

} // namespace

const std::vector<DesignedArt>& PileArt()
{
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    static const std::vector<DesignedArt> list = Piles();
    return list;
}

bool PaintChestFrame(Raster& strip, const std::string& pack, const std::string& sequence, int ox, int w, int h,
                     int frame, int frames)
{
    // Returns before anything is drawn, so the strip is untouched for another pack.
    if (pack != "Animation/Items/Chest_New")
        return false;
    // The first frame gives 0 and the last gives 1; a single frame counts as fully open and avoids
    // dividing by zero.
    const double t = frames > 1 ? static_cast<double>(frame) / (frames - 1) : 1.0;
    const double cx = ox + w / 2.0, foot = h - 4;
    // "Open" shows the treasure only past the halfway point: of five frames, the last two have it.
    // "Idle_Open" divides by the full frame count instead, so four frames put the glint at 0,
    // 0.25, 0.5 and 0.75 and the loop doesn't repeat an end position.
    if (sequence == "Open")
        Chest(strip, cx, foot, t, t > 0.5, 0.5);
    else if (sequence == "Idle_Open")
        Chest(strip, cx, foot, 1, true, frames > 1 ? static_cast<double>(frame) / frames : 0.5);
    else
        Chest(strip, cx, foot, 1, false, 0);
    return true;
}

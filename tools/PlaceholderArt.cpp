/*
 * Paints a labelled placeholder picture for an image, working from its name and its plan.
 * PaintPlaceholder makes a raster of the planned size, picks one painter by the plan's style and,
 * for formats without alpha, lays the result on an opaque ground. The painters read words in the
 * name to choose colours, season and state, and seed their random numbers from the name or its
 * trailing number, so related images can match. Islands is the shared piece: map parts, water
 * masks and callers of ForEachIsland get the same land from the same part number.
 */
#include "tools/PlaceholderArt.h"

#include <algorithm>
#include <cmath>

#include "tools/BuildingArt.h"
#include "tools/DesignedArt.h"
#include "tools/GlyphRasterizer.h"
#include "tools/Random.h"

// Without a slash rfind gives npos, and adding 1 wraps to 0, so the whole name comes back.
std::string ShortName(const std::string& name) { return name.substr(name.rfind('/') + 1); }

// Both the size and an alpha channel are needed: a large opaque picture is no overlay. Glow's
// drawing depends on this answer.
bool IsOverlay(const ImagePlan& plan)
{
    return FormatHasAlpha(plan.format) && plan.width >= 1024 && plan.height >= 768;
}

namespace {

const Rgba kInk = MakeRgba(255, 255, 255);
const Rgba kInkOutline = MakeRgba(20, 20, 30, 230);

bool Contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// Button and state images share the hue of their base name.
std::string BaseName(const std::string& name)
{
    // The first match wins, so the double suffixes must stay ahead of "_over": "Play_normal_over"
    // becomes "Play", where "_over" first would leave "Play_normal". The comparison is
    // case-sensitive, hence the two spellings. A name that is nothing but a suffix stays whole.
    for (const char* suffix : {"_normal_over", "_checked_over", "_normal", "_pressed", "_over", "_disabled",
                               "_checked", "_active", "_inactive", "_Normal", "_Pressed", "_Over", "_Disabled"}) {
        const std::string s(suffix);
        if (name.size() > s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0)
            return name.substr(0, name.size() - s.size());
    }
    return name;
}

// Gives whole degrees below 360. The folder is part of the hashed text, so equal file names in
// different folders can differ in hue.
double HueOf(const std::string& name) { return static_cast<double>(HashName(BaseName(name)) % 360); }

std::string LabelOf(const std::string& name)
{
    std::string label = ShortName(name);
    // Comparing rfind at position 0 with 0 tests for a prefix only. The mark tells the localized
    // picture from its counterpart of the same short name.
    if (name.rfind("Local/russian/", 0) == 0)
        label += " \xD1\x80\xD1\x83\xD1\x81"; // "рус"
    return label;
}

void Label(Raster& r, LabelPainter& labels, const std::string& text, int x, int y, int w, int h)
{
    labels.Draw(r, text, x, y, w, h, kInk, kInkOutline);
}

void CornerLabel(Raster& r, LabelPainter& labels, const std::string& text)
{
    // The label takes a quarter of the width and stays 8 pixels off the right and bottom edges.
    const int w = r.Width() / 4, h = 20;
    Label(r, labels, text, r.Width() - w - 8, r.Height() - h - 8, w, h);
}

void Screen(Raster& r, const std::string& name, double hue, LabelPainter& labels)
{
    const int w = r.Width(), h = r.Height();
    // The sky fills the upper two thirds. The ground takes the remainder rather than h / 3,
    // because rounding would leave a gap: a height of 800 splits into 533 and 267, while 800 / 3
    // is 266.
    r.VerticalGradient(0, 0, w, h * 2 / 3, FromHsv(hue, 0.45, 0.95), FromHsv(hue + 20, 0.25, 1.0));
    r.VerticalGradient(0, h * 2 / 3, w, h - h * 2 / 3, FromHsv(100, 0.55, 0.7), FromHsv(90, 0.6, 0.45));
    Random rng(HashName(name));
    for (int i = 0; i < 5; ++i) {
        // The values are drawn in this order for each hill; an added or moved draw changes all the
        // hills after it.
        const double cx = rng.Unit() * w, rx = (0.2 + rng.Unit() * 0.3) * w, ry = (0.08 + rng.Unit() * 0.1) * h;
        // The centre lies slightly below the horizon, so a hill rises above it and its lower part
        // blends into the ground.
        r.FillEllipse(cx, h * 2.0 / 3 + ry * 0.3, rx, ry, FromHsv(105 + 20 * rng.Unit(), 0.5, 0.55));
    }
    r.FillEllipse(w * 0.8, h * 0.18, std::min(w, h) * 0.08, std::min(w, h) * 0.08, MakeRgba(255, 240, 170));
    Label(r, labels, LabelOf(name), w / 10, h / 3, w * 8 / 10, h / 4);
}

void Panel(Raster& r, const std::string& name, double hue, LabelPainter& labels)
{
    const int w = r.Width(), h = r.Height();
    // Going by the shorter side keeps the corners in proportion on long, thin panels.
    const double radius = std::min(w, h) / 6.0;
    r.FillRoundRect(0, 0, w, h, radius, FromHsv(hue, 0.45, 0.45, 235));
    r.FillRoundRect(w * 0.04, h * 0.06, w * 0.92, h * 0.88, radius * 0.8, FromHsv(hue, 0.3, 0.7, 220));
    // The frame is stroked after both fills so that they can't cover it.
    r.StrokeRoundRect(0, 0, w, h, radius, std::max(2.0, std::min(w, h) / 30.0), FromHsv(hue, 0.6, 0.25));
    Label(r, labels, LabelOf(name), w / 10, h / 8, w * 8 / 10, h * 3 / 4);
}

void Button(Raster& r, const std::string& name, double hue, LabelPainter& labels)
{
    const int w = r.Width(), h = r.Height();
    double value = 0.75, saturation = 0.6;
    // The fragments leave out the first letter to match both "_over" and "_Over". Later tests
    // override earlier ones, so a disabled button is grey whatever else its name says.
    if (Contains(name, "ver"))
        value = 0.95;
    if (Contains(name, "ressed"))
        value = 0.5;
    if (Contains(name, "isabled") || Contains(name, "inactive"))
        saturation = 0.0, value = 0.55;
    const double radius = std::min(w, h) / 2.0;
    // A darker shape of full size goes first and the body is inset by 2 pixels, which leaves a
    // rim: a value of 0.75 gives a rim of 0.45.
    r.FillRoundRect(0, 0, w, h, radius, FromHsv(hue, saturation, value * 0.6));
    r.FillRoundRect(2, 2, w - 4, h - 4, radius - 2, FromHsv(hue, saturation, value));
    r.FillRoundRect(w * 0.1, h * 0.1, w * 0.8, h * 0.35, radius * 0.5, MakeRgba(255, 255, 255, 50));
    // The tick is drawn before the label, so the text stays readable across it.
    if (Contains(name, "checked"))
        r.FillPolygon({w * 0.2, h * 0.5, w * 0.4, h * 0.75, w * 0.8, h * 0.2, w * 0.4, h * 0.6}, MakeRgba(30, 140, 30));
    Label(r, labels, LabelOf(name), w / 12, h / 8, w * 10 / 12, h * 3 / 4);
}

void Icon(Raster& r, const std::string& name, double hue, LabelPainter& labels)
{
    const int w = r.Width(), h = r.Height();
    r.FillEllipse(w / 2.0, h / 2.0, w / 2.0, h / 2.0, FromHsv(hue, 0.6, 0.4));
    // The rim is a sixteenth of the size but at least 1.5 pixels: 4 pixels on a 64 pixel icon, 1.5
    // on a 16 pixel one, where a sixteenth would hardly show.
    r.FillEllipse(w / 2.0, h / 2.0, w / 2.0 - std::max(1.5, w / 16.0), h / 2.0 - std::max(1.5, h / 16.0),
                  FromHsv(hue, 0.55, 0.85));
    Label(r, labels, LabelOf(name), w / 10, h / 6, w * 8 / 10, h * 2 / 3);
}

void Caption(Raster& r, const std::string& name, double hue, LabelPainter& labels)
{
    const int w = r.Width(), h = r.Height();
    // The plate is largely transparent because the text is the picture here; the hue goes into the
    // letters instead of the usual white.
    r.FillRoundRect(w * 0.05, h * 0.2, w * 0.9, h * 0.6, h * 0.3, FromHsv(hue, 0.5, 0.6, 110));
    labels.Draw(r, LabelOf(name), 0, 0, w, h, FromHsv(hue, 0.25, 1.0), kInkOutline);
}

void Bar(Raster& r, const std::string& name, double hue, LabelPainter& labels, bool vertical)
{
    const int w = r.Width(), h = r.Height();
    // An empty bar keeps the hue of its name but loses nearly all colour and brightness, so it can
    // be told from the full one.
    const bool empty = Contains(name, "Empty");
    r.FillRoundRect(0, 0, w, h, std::min(w, h) / 2.0, FromHsv(hue, empty ? 0.1 : 0.7, empty ? 0.3 : 0.9));
    r.StrokeRoundRect(0, 0, w, h, std::min(w, h) / 2.0, 1.5, FromHsv(hue, 0.5, 0.2));
    // Text would not fit across an upright bar or one thinner than 12 pixels.
    if (vertical || std::min(w, h) < 12)
        return;
    Label(r, labels, LabelOf(name), 2, 1, w - 4, h - 2);
}

void Particle(Raster& r, const std::string& name, LabelPainter& labels)
{
    const int w = r.Width(), h = r.Height();
    // The blob is set pixel by pixel on its own raster and then laid over the target.
    Raster blob(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Distances are measured from pixel centres and scaled by each half size, so the rim
            // is at 1 in both directions and a non-square picture gets an oval.
            const double dx = (x + 0.5 - w / 2.0) / (w / 2.0), dy = (y + 0.5 - h / 2.0) / (h / 2.0);
            const double d = std::sqrt(dx * dx + dy * dy);
            // The square makes the edge fade softly: alpha is near 255 in the middle, 63 halfway
            // out and 0 at the rim.
            if (d < 1)
                blob.At(x, y) = MakeRgba(255, 255, 255, static_cast<int>(255 * (1 - d) * (1 - d)));
        }
    r.Over(blob, 0, 0);
    // Grey text, since the usual white would vanish on the white blob.
    if (w >= 48 && h >= 48)
        labels.Draw(r, LabelOf(name), 0, h / 3, w, h / 3, MakeRgba(90, 90, 90), {});
}

void Glow(Raster& r, const std::string& name, double hue, LabelPainter& labels, bool overlay)
{
    const int w = r.Width(), h = r.Height();
    Random rng(HashName(name));
    // An overlay gets scattered glows and a small label in the corner, where other glows have one
    // centred light with the text on it.
    if (overlay) { // a few soft highlights
        for (int i = 0; i < 6; ++i)
            r.RadialGlow(rng.Unit() * w, rng.Unit() * h, 80 + rng.Unit() * 140, FromHsv(hue + 40 * rng.Unit(), 0.3, 1.0, 200));
        CornerLabel(r, labels, LabelOf(name));
        return;
    }
    r.RadialGlow(w / 2.0, h / 2.0, std::max(w, h) / 2.0, FromHsv(hue, 0.35, 1.0, 230));
    if (w >= 48 && h >= 32)
        Label(r, labels, LabelOf(name), w / 6, h / 3, w * 2 / 3, h / 3);
}

void Diamond(Raster& r, const std::string& name, double hue, LabelPainter& labels)
{
    const double w = r.Width(), h = r.Height();
    const bool red = Contains(name, "Red"), green = Contains(name, "Green"), yellow = Contains(name, "Yellow");
    // A colour word in the name beats the hashed hue, so the picture agrees with its name; red is
    // tested first, then green, then yellow.
    const Rgba edge = red ? MakeRgba(230, 40, 40) : green ? MakeRgba(40, 210, 60) : yellow ? MakeRgba(240, 220, 40)
                                                                                    : FromHsv(hue, 0.6, 0.8);
    r.FillPolygon({w / 2, 0, w, h / 2, w / 2, h, 0, h / 2}, WithAlpha(edge, 230));
    r.FillPolygon({w / 2, 3, w - 6, h / 2, w / 2, h - 3, 6, h / 2}, WithAlpha(edge, 70));
    if (w >= 64)
        Label(r, labels, LabelOf(name), static_cast<int>(w / 4), static_cast<int>(h / 4), static_cast<int>(w / 2),
              static_cast<int>(h / 2));
}

void Strip(Raster& r, const std::string& name, double hue, int cells, int rows, LabelPainter& labels)
{
    // The minimum of 1 avoids dividing by zero when there are no rows; the loop then draws
    // nothing. The cell count has no such guard and must be at least 1. Cells have whole pixel
    // widths, so 100 pixels in 3 cells gives 33 each and leaves one column unpainted.
    const int cw = r.Width() / cells, h = r.Height() / std::max(rows, 1);
    for (int row = 0; row < rows; ++row)
        for (int i = 0; i < cells; ++i) {
            // Numbers run on from row to row: with 4 cells, the second row starts at index 4,
            // labelled 5, with the hue turned by 100 degrees.
            const int number = row * cells + i;
            const Rgba c = FromHsv(hue + number * 25, 0.55, 0.85);
            const int y = row * h;
            r.FillRoundRect(i * cw + 1, y + 1, cw - 2, h - 2, std::min(cw, h) / 5.0, c);
            labels.Draw(r, std::to_string(number + 1), i * cw, y, cw, h / 2, kInk, kInkOutline);
            // Narrower cells show only their number.
            if (cw >= 24)
                labels.Draw(r, ShortName(name), i * cw + 2, y + h / 2, cw - 4, h / 2 - 2, kInk, kInkOutline);
        }
}

// The footprint of the image's building type as the grid draws its cells, and the footprint's
// centre, where the type's balance origin lies.
struct Ground
{
    // Holds x and y in turn for the four corners, in picture pixels, ready for FillPolygon.
    std::vector<double> polygon;
    double cx, cy, halfWidth;
};

Ground GroundOf(const std::string& name)
{
    const int type = BuildingTypeOfImage(name);
    // An image without a known type borrows the footprint of type 1. An index past the end of the
    // table throws from at().
    const BuildingTypeArt& t = BuildingTypes().at(static_cast<size_t>(type < 0 ? 1 : type));
    const BuildingGeometry g = BuildingImageGeometry(t);
    const double x0 = g.groundX, y0 = g.groundY, w = t.footprintW, h = t.footprintH;
    Ground ground;
    // The corners go round the outline: start, along the first axis, then along the second, and
    // back by the first. Another order would cross the sides.
    ground.polygon = {x0, y0, x0 + GridAx * w, y0 + GridAy * w, x0 + GridAx * w + GridBx * h,
                      y0 + GridAy * w + GridBy * h, x0 + GridBx * h, y0 + GridBy * h};
    ground.cx = g.originX;
    ground.cy = g.originY;
    // Half the distance between the left and right corners, given that the second grid axis runs
    // to the left and so has a negative x step.
    ground.halfWidth = (GridAx * w - GridBx * h) / 2.0;
    return ground;
}

void Building(Raster& r, const std::string& name, double hue, LabelPainter& labels)
{
    const double w = r.Width();
    const Ground ground = GroundOf(name);
    const bool winter = Contains(name, "Winter/"), fall = Contains(name, "Fall/");
    const bool construction = Contains(name, "Construction/"), burnt = Contains(name, "BurnOut");
    const bool gray = Contains(name, "gray") || Contains(name, "Gray");
    r.FillPolygon(ground.polygon, MakeRgba(110, 85, 50, 200));
    // Burnt goes before grey for the walls, but the season goes before burnt for the roof, so a
    // burnt building in winter has dark walls under snow.
    const Rgba wall = burnt ? MakeRgba(50, 45, 40) : gray ? MakeRgba(140, 140, 140) : FromHsv(hue, 0.35, 0.8);
    const Rgba roof = winter ? MakeRgba(245, 250, 255) : fall ? MakeRgba(220, 120, 40)
                      : burnt ? MakeRgba(30, 25, 20) : FromHsv(hue + 180, 0.55, 0.6);
    // The body stands on the footprint's centre.
    const double bw = ground.halfWidth * 1.1, bx = ground.cx - bw / 2;
    // The height follows the room above the footprint's centre, with a minimum of 16 pixels. For a
    // centre at row 100 the walls span rows 45 to 100 and the roof's tip is at row 5.
    const double bh = std::max(16.0, ground.cy * 0.55), by = ground.cy - bh;
    if (construction) {
        // Four posts stand at the thirds of the width, shifted by 2 to centre their 4 pixels. They
        // start 0.3 of the wall height above the beam, and the factor 1.3 brings them down to the
        // ground.
        for (int i = 0; i < 4; ++i)
            r.FillRect(static_cast<int>(bx + i * bw / 3) - 2, static_cast<int>(by - bh * 0.3), 4,
                       static_cast<int>(bh * 1.3), MakeRgba(150, 100, 50));
        r.FillRect(static_cast<int>(bx), static_cast<int>(by), static_cast<int>(bw), 4, MakeRgba(150, 100, 50));
    } else {
        r.FillRect(static_cast<int>(bx), static_cast<int>(by), static_cast<int>(bw), static_cast<int>(bh), wall);
        // The eaves stick out by 6 percent of the picture's width on both sides; the tip is held
        // at row 2 or lower so that a tall roof isn't cut off.
        r.FillPolygon({bx - w * 0.06, by, ground.cx, std::max(2.0, by - ground.cy * 0.4), bx + bw + w * 0.06, by}, roof);
        r.FillRect(static_cast<int>(ground.cx - bw * 0.08), static_cast<int>(by + bh * 0.4), static_cast<int>(bw * 0.16),
                   static_cast<int>(bh * 0.6), MakeRgba(60, 40, 25));
    }
    // "Images/Constructions/<type>/<rest>" is labelled "<type> <rest>".
    const size_t typeEnd = name.find('/', std::string("Images/Constructions/").size());
    const std::string label = ShortName(name.substr(0, typeEnd)) + " " + name.substr(typeEnd + 1);
    Label(r, labels, label, static_cast<int>(bx), static_cast<int>(by), static_cast<int>(bw), static_cast<int>(bh * 0.8));
}

void Tree(Raster& r, const std::string& name, double hue, LabelPainter& labels)
{
    const double w = r.Width();
    const Ground ground = GroundOf(name);
    const bool winter = Contains(name, "Winter/"), fall = Contains(name, "Fall/");
    r.FillPolygon(ground.polygon, MakeRgba(0, 0, 0, 70));
    // For a centre at row 100 the trunk spans rows 55 to 100 and the crown about rows 3 to 63, so
    // the crown hides the trunk's upper end.
    const double trunkH = ground.cy * 0.45;
    r.FillRect(static_cast<int>(ground.cx - w * 0.05), static_cast<int>(ground.cy - trunkH), static_cast<int>(w * 0.1),
               static_cast<int>(trunkH), MakeRgba(110, 70, 35));
    // Dividing the hue by 8 keeps it between 90 and 135 degrees: trees differ from each other but
    // stay green.
    const Rgba crown = winter ? MakeRgba(235, 245, 255) : fall ? MakeRgba(225, 130, 40) : FromHsv(90 + hue / 8, 0.65, 0.6);
    r.FillEllipse(ground.cx, (ground.cy - trunkH) * 0.6, w * 0.4, (ground.cy - trunkH) * 0.55, crown);
    // The label needs the tree's own folder, so a season or animation folder is stripped first:
    // "Oak/Winter/1" and "Oak/1" both read "Oak 1".
    std::string folder = name.substr(0, name.rfind('/'));
    if (Contains(name, "Winter/") || Contains(name, "Fall/") || Contains(name, "Animation/"))
        folder = folder.substr(0, folder.rfind('/'));
    Label(r, labels, ShortName(folder) + " " + ShortName(name), 2, static_cast<int>(ground.cy * 0.15),
          static_cast<int>(w) - 4, static_cast<int>(ground.cy * 0.35));
}

// Islands of one world-map part; the water mask of the same part draws the
// same islands, so the combined picture is transparent exactly on the sea.
template <class Draw>
void Islands(int part, int w, int h, Draw draw)
{
    // The seed depends on the part alone, and all positions and radii are fractions of the size,
    // so pictures of different sizes show the same islands in the same places. Changing the number
    // or order of the draws moves the land in the map, the mask and for callers of ForEachIsland
    // alike.
    Random rng(1000 + part);
    for (int i = 0; i < 7; ++i) {
        const double cx = rng.Unit() * w, cy = h * (0.15 + rng.Unit() * 0.7);
        const double rx = w * (0.08 + rng.Unit() * 0.12), ry = h * (0.08 + rng.Unit() * 0.12);
        draw(cx, cy, rx, ry);
    }
}

void MapPart(Raster& r, const std::string& name, double /*hue*/, LabelPainter& labels)
{
    // The overlay of a part ends in the same number as the plain picture, and so gets the same
    // islands in other colours.
    const int w = r.Width(), h = r.Height(), part = TrailingNumber(name);
    // The overlay shows the land of the regions won: ripe, golden fields.
    const bool overlay = Contains(name, "Overlay");
    r.VerticalGradient(0, 0, w, h, MakeRgba(40, 110, 180), MakeRgba(20, 70, 140));
    Islands(part, w, h, [&](double cx, double cy, double rx, double ry) {
        // The larger ellipse matches the one in the water mask exactly; the smaller one only
        // shades the inside and may change freely.
        r.FillEllipse(cx, cy, rx, ry, overlay ? MakeRgba(176, 168, 60) : MakeRgba(90, 160, 70));
        r.FillEllipse(cx, cy, rx * 0.7, ry * 0.7, overlay ? MakeRgba(214, 196, 84) : MakeRgba(120, 180, 80));
    });
    Label(r, labels, ShortName(name), w / 4, h / 20, w / 2, h / 8);
}

void Mask(Raster& r, const std::string& name, LabelPainter& labels)
{
    const int w = r.Width(), h = r.Height();
    r.Fill(MakeRgba(0, 0, 0));
    // The land is white on black, the same ellipses that MapPart fills. The trailing number must
    // therefore be the map part's.
    if (Contains(name, "WaterMask")) {
        Islands(TrailingNumber(name), w, h, [&](double cx, double cy, double rx, double ry) {
            r.FillEllipse(cx, cy, rx, ry, MakeRgba(255, 255, 255));
        });
    } else if (Contains(name, "Regions")) {
        // The different base number gives the region spots a random sequence of their own, apart
        // from the islands'.
        Random rng(2000 + TrailingNumber(name));
        for (int i = 0; i < 4; ++i)
            r.FillEllipse(rng.Unit() * w, rng.Unit() * h, w * 0.15, h * 0.15, MakeRgba(160, 160, 160));
    } else { // a building's hit mask: its body
        r.FillRect(w / 5, h / 4, w * 3 / 5, h / 2, MakeRgba(255, 255, 255));
    }
    labels.Draw(r, ShortName(name), 0, h - h / 8, w, h / 8, MakeRgba(128, 128, 128), {});
}

// The loading panel: the frame with a full bar in rows 0..91, the empty bar in
// rows 92..127, both 463 x 36 from column 22, so that drawing the empty bar's
// right part over the full one shows the progress. The white percentage is
// written across the bar: both bars are deep enough in colour for it.
void ProgressBar(Raster& r)
{
    // All positions are fixed pixels for a picture of 512 x 128; unlike the other painters, this
    // one doesn't scale with the raster.
    r.FillRoundRect(0, 0, 512, 92, 20, MakeRgba(90, 60, 30, 240));
    r.StrokeRoundRect(0, 0, 512, 92, 20, 3, MakeRgba(40, 25, 10));
    r.FillRoundRect(22, 33, 463, 36, 12, MakeRgba(212, 118, 34));
    // The highlight starts at 22 + 12, where the rounded corner ends, and is 463 - 24 wide. Were
    // it longer, bits of it would show past the corners of the empty bar drawn over it.
    r.FillRoundRect(34, 35, 439, 10, 5, MakeRgba(255, 200, 120, 110)); // inside the empty bar's corners
    r.FillRoundRect(22, 92, 463, 36, 12, MakeRgba(50, 35, 20));
}

void Cloud(Raster& r, const std::string& name, LabelPainter& labels)
{
    const int w = r.Width(), h = r.Height();
    Random rng(HashName(name));
    // The puffs are translucent, so the cloud gets denser where they overlap and stays thin at its
    // edges.
    for (int i = 0; i < 9; ++i) {
        const double cx = w * (0.2 + 0.6 * rng.Unit()), cy = h * (0.35 + 0.3 * rng.Unit());
        r.FillEllipse(cx, cy, w * (0.12 + 0.1 * rng.Unit()), h * (0.2 + 0.12 * rng.Unit()), MakeRgba(255, 255, 255, 110));
    }
    labels.Draw(r, LabelOf(name), w / 4, h / 3, w / 2, h / 3, MakeRgba(120, 130, 150), {});
}

void Arrow(Raster& r, const std::string& name, double hue, LabelPainter& labels)
{
    const double w = r.Width(), h = r.Height();
    // Both shapes are a shaft of 40 percent thickness that meets a head of full width halfway
    // along.
    if (Contains(name, "Scroll")) // points right
        r.FillPolygon({0, h * 0.3, w * 0.5, h * 0.3, w * 0.5, 0, w, h / 2, w * 0.5, h, w * 0.5, h * 0.7, 0, h * 0.7},
                      FromHsv(hue, 0.7, 0.9));
    else // points down
        r.FillPolygon({w * 0.3, 0, w * 0.7, 0, w * 0.7, h * 0.5, w, h * 0.5, w / 2, h, 0, h * 0.5, w * 0.3, h * 0.5},
                      FromHsv(hue, 0.7, 0.9));
    // The text sits between 20 and 50 percent of the height, which is inside the shaft of an arrow
    // that points down.
    if (w >= 48)
        Label(r, labels, LabelOf(name), 0, static_cast<int>(h * 0.2), static_cast<int>(w), static_cast<int>(h * 0.3));
}

// A blinking light: one soft glow per cell, dim to bright.
void GlowStrip(Raster& r, int cells)
{
    const int cw = r.Width() / cells, h = r.Height();
    for (int i = 0; i < cells; ++i) {
        // The level climbs from 0 to 1 over the strip: three cells get a glow alpha of 90, 172 and
        // 255. A single cell is shown at full brightness, which also avoids dividing by zero.
        const double level = cells > 1 ? static_cast<double>(i) / (cells - 1) : 1.0;
        r.RadialGlow(i * cw + cw / 2.0, h / 2.0, std::min(cw, h) / 2.0, MakeRgba(255, 250, 170, 90 + static_cast<int>(165 * level)));
        r.FillEllipse(i * cw + cw / 2.0, h / 2.0, 2 + level, 2 + level, MakeRgba(255, 255, 230));
    }
}

// A print's frames side by side: plain ground, snow, tropic sand. In each frame the right foot's
// print fills the left half and the left foot's the right half; the right one is the wider, with
// three toes to the left one's two, so a mirrored half shows.
void Footprints(Raster& r)
{
    const int frames = 3;
    // A fractional frame width keeps the prints centred when the picture's width is not a multiple
    // of 3.
    const double fw = static_cast<double>(r.Width()) / frames, h = r.Height();
    const Rgba shades[frames] = {MakeRgba(70, 50, 35, 220), MakeRgba(150, 170, 200, 220), MakeRgba(170, 120, 60, 220)};
    for (int f = 0; f < frames; ++f) {
        const double left = f * fw, half = fw / 2;
        for (int foot = 0; foot < 2; ++foot) {
            const bool right = foot == 0;
            // In a frame 60 wide the right foot is centred at 15 with a half width of 10.8, the
            // left at 45 with 7.8, so neither crosses the middle.
            const double cx = left + half * foot + half / 2, width = right ? half * 0.36 : half * 0.26;
            r.FillEllipse(cx, h * 0.62, width, h * 0.26, shades[f]);
            const int toes = right ? 3 : 2;
            // Subtracting half the toe span centres the row: three toes sit at -1, 0 and 1 steps,
            // two at -0.5 and 0.5.
            for (int t = 0; t < toes; ++t)
                r.FillEllipse(cx + (t - (toes - 1) / 2.0) * width * 0.7, h * 0.22, width * 0.28, h * 0.09, shades[f]);
        }
    }
}

} // namespace

// Gives painters elsewhere the islands that MapPart and Mask draw, so land drawn through it lines
// up with both for the same part number.
void ForEachIsland(int part, int width, int height,
                   const std::function<void(double cx, double cy, double rx, double ry)>& draw)
{
    Islands(part, width, height, draw);
}

Raster PaintPlaceholder(const std::string& name, const ImagePlan& plan, LabelPainter& labels)
{
    // The painters draw on this one raster, and what they leave unpainted keeps its initial colour
    // until the format is checked at the end.
    Raster r(plan.width, plan.height);
    // Computed once for all styles; painters whose colours are fixed don't take it.
    const double hue = HueOf(name);
    switch (plan.style) {
    case ArtStyle::Screen: Screen(r, name, hue, labels); break;
    case ArtStyle::Panel: Panel(r, name, hue, labels); break;
    case ArtStyle::Button: Button(r, name, hue, labels); break;
    case ArtStyle::Icon: Icon(r, name, hue, labels); break;
    case ArtStyle::Caption: Caption(r, name, hue, labels); break;
    case ArtStyle::Bar: Bar(r, name, hue, labels, false); break;
    case ArtStyle::VerticalBar: Bar(r, name, hue, labels, true); break;
    case ArtStyle::Particle: Particle(r, name, labels); break;
    case ArtStyle::Glow: Glow(r, name, hue, labels, IsOverlay(plan)); break;
    case ArtStyle::Diamond: Diamond(r, name, hue, labels); break;
    case ArtStyle::Strip: Strip(r, name, hue, plan.cells, plan.rows, labels); break;
    case ArtStyle::Building: Building(r, name, hue, labels); break;
    case ArtStyle::Tree: Tree(r, name, hue, labels); break;
    case ArtStyle::MapPart: MapPart(r, name, hue, labels); break;
    case ArtStyle::Mask: Mask(r, name, labels); break;
    case ArtStyle::ProgressBar: ProgressBar(r); break;
    case ArtStyle::Cloud: Cloud(r, name, labels); break;
    case ArtStyle::Arrow: Arrow(r, name, hue, labels); break;
    case ArtStyle::GlowStrip: GlowStrip(r, plan.cells); break;
    case ArtStyle::Footprints: Footprints(r); break;
    case ArtStyle::Designed: FindDesignedArt(name)->paint(r, name, labels); break;
    }
    // Opaque formats get an opaque picture: what has no alpha shows on a
    // dark ground rather than on undefined colour.
    if (!FormatHasAlpha(plan.format)) {
        // Masks get pure black, so that their unpainted area reads the same as the background Mask
        // fills in. The ground must go under the finished picture, since the painters leave soft,
        // partly transparent edges.
        Raster ground(r.Width(), r.Height(), plan.style == ArtStyle::Mask ? MakeRgba(0, 0, 0) : MakeRgba(40, 40, 48));
        ground.Over(r, 0, 0);
        return ground;
    }
    return r;
}

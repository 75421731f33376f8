/*
 * Draws the dialog panel's pictures and lists them in one table that pairs each name and size with
 * a drawing function. Portrait paints a whole character, while Mood and Talk paint only the
 * changed part of the face on a picture of the same size; they line up because all three place the
 * features by the same face constants. A drawing function gets just the raster, the resource name
 * and the label painter, so it reads the character, mood or talk frame back out of the name.
 * CharacterImageNames filters the same table, so a new character row reaches both lists.
 */
#include "tools/CharacterArt.h"

#include <array>
#include <cmath>

#include "tools/GlyphRasterizer.h"

namespace {

constexpr int kPortraitWidth = 165;
constexpr int kPortraitHeight = 260;
// The face every portrait and every picture over it share.
constexpr double kFaceX = 82, kFaceY = 100, kFaceRadius = 44;
// The eyes lie either side of the face's middle, at x 82 - 16 = 66 and 82 + 16 = 98. Portrait and
// Mood both use these values, so a change here moves the eyes and their closed lids together.
constexpr double kEyeY = 90, kEyeDx = 16, kEyeRadius = 6;
constexpr double kMouthY = 122;

const Rgba kLine = MakeRgba(52, 34, 20);
const Rgba kSkin = MakeRgba(226, 180, 132);
const Rgba kMouth = MakeRgba(120, 40, 36);
const Rgba kCloud = MakeRgba(255, 250, 232);

// One row yields a portrait and, if asked for, mood and talk pictures: with moods and six talk
// frames that is 1 + 5 + 6 = 12 images.
struct Character
{
    // Serves both as the folder in the resource name and as the label painted on the portrait, so
    // a change here changes paths as well.
    const char* name;
    Rgba clothes;
    bool moods;    // Sad, Happy, Smile, Wonder and ClosedEyes
    // Pictures are numbered from 1 to this value, and 0 makes none. Talk reads a single digit, so
    // the value must stay at 9 or below.
    int talkFrames;
};

// The global map and the scenes speak with the first four; the sample maps' NPCs are the rest.
const Character kCharacters[] = {
    {"Hero", MakeRgba(70, 120, 190), true, 6},
    {"Rainbow", MakeRgba(200, 90, 150), true, 6},
    {"BullSpear", MakeRgba(150, 80, 40), false, 0},
    {"HeadFamily2", MakeRgba(110, 140, 60), true, 6},
    {"oldmanLantern", MakeRgba(120, 110, 90), false, 3},
    {"farmer", MakeRgba(170, 150, 60), true, 6},
    {"shamanStone", MakeRgba(90, 90, 130), true, 6},
};

// Each word is both a file name and the key Mood compares with; a word added here without a branch
// there gives a bare patch of skin over the mouth.
const char* const kMoods[] = {"Sad", "Happy", "Smile", "Wonder", "ClosedEyes"};

// Matches the name with a slash on both sides, so that a part of a longer folder name doesn't
// count. "Images/Characters/Unknown" has no slash after its last part and gives null, which
// Portrait paints as the grey figure.
const Character* CharacterOf(const std::string& name)
{
    for (const Character& c : kCharacters)
        if (name.find(std::string("/") + c.name + "/") != std::string::npos)
            return &c;
    return nullptr;
}

// A curved stroke from (x0, y0) to (x2, y2) through the pull of (cx, cy).
void Arc(Raster& r, double x0, double y0, double cx, double cy, double x2, double y2, double width, Rgba c)
{
    r.FillPolygon(CurvedBand(x0, y0, cx, cy, x2, y2, width, width), c);
}

void Portrait(Raster& r, const std::string& name, LabelPainter& labels)
{
    const Character* who = CharacterOf(name);
    const bool unknown = who == nullptr;
    const Rgba clothes = unknown ? MakeRgba(120, 120, 120) : who->clothes;
    Plate(r, 4, 4, r.Width() - 8, r.Height() - 8, 14, MakeRgba(236, 222, 190), MakeRgba(196, 176, 140), kLine, false);
    // Shoulders and body, then the head.
    r.FillRoundRect(22, 150, 121, 110, 40, clothes);
    // Two pixels larger than the face drawn over it, so that a dark rim stays visible.
    r.FillEllipse(kFaceX, kFaceY, kFaceRadius + 2, kFaceRadius + 2, kLine);
    r.FillEllipse(kFaceX, kFaceY, kFaceRadius, kFaceRadius, unknown ? MakeRgba(150, 150, 150) : kSkin);
    r.FillEllipse(kFaceX, kFaceY - 34, 40, 16, WithAlpha(clothes, 230));
    if (unknown) {
        labels.Draw(r, "?", 0, 60, r.Width(), 80, MakeRgba(255, 255, 255), kLine);
    } else {
        for (double side : {-1.0, 1.0}) {
            r.FillEllipse(kFaceX + side * kEyeDx, kEyeY, kEyeRadius, kEyeRadius, MakeRgba(255, 255, 255));
            r.FillEllipse(kFaceX + side * kEyeDx, kEyeY, 3, 3, kLine);
        }
        Arc(r, kFaceX - 12, kMouthY, kFaceX, kMouthY + 3, kFaceX + 12, kMouthY, 3, kMouth);
    }
    const std::string label = unknown ? "Unknown" : who->name;
    labels.Draw(r, label, 8, 214, r.Width() - 16, 36, MakeRgba(255, 240, 200), kLine);
}

// Clears the resting mouth so that the new one stands alone.
void SkinOverMouth(Raster& r) { r.FillEllipse(kFaceX, kMouthY + 2, 16, 9, kSkin); }

void Mood(Raster& r, const std::string& name, LabelPainter&)
{
    const std::string picture = name.substr(name.rfind('/') + 1);
    auto is = [&picture](const char* mood) { return picture == mood; };
    if (is("ClosedEyes")) {
        for (double side : {-1.0, 1.0}) {
            // One pixel larger than the eye, so that no white of the portrait's open eye shows
            // round the lid.
            r.FillEllipse(kFaceX + side * kEyeDx, kEyeY, kEyeRadius + 1, kEyeRadius + 1, kSkin);
            Arc(r, kFaceX + side * kEyeDx - 6, kEyeY, kFaceX + side * kEyeDx, kEyeY + 3, kFaceX + side * kEyeDx + 6,
                kEyeY, 2, kLine);
        }
        // Leaves before the mouth is touched, so the portrait's own mouth keeps showing under
        // closed eyes.
        return;
    }
    SkinOverMouth(r);
    if (is("Sad")) {
        // Y grows downwards: the ends lie at 127 and the pull at 116, which turns the corners of
        // the mouth down.
        Arc(r, kFaceX - 13, kMouthY + 5, kFaceX, kMouthY - 6, kFaceX + 13, kMouthY + 5, 3, kMouth);
        for (double side : {-1.0, 1.0})
            Arc(r, kFaceX + side * 24, kEyeY - 14, kFaceX + side * 16, kEyeY - 16, kFaceX + side * 8, kEyeY - 10, 2, kLine);
    } else if (is("Happy") || is("Smile")) {
        for (double side : {-1.0, 1.0})
            r.FillEllipse(kFaceX + side * 26, kMouthY - 6, 7, 4, MakeRgba(236, 130, 120, 150));
    }
    // A second chain, because Happy and Smile share the cheeks above but not the mouth. Sad
    // already has its mouth and matches nothing here.
    if (is("Happy")) {
        r.FillPolygon(CurvedBand(kFaceX - 15, kMouthY - 2, kFaceX, kMouthY + 16, kFaceX + 15, kMouthY - 2, 4, 4, 8), kMouth);
    } else if (is("Smile")) {
        Arc(r, kFaceX - 15, kMouthY - 3, kFaceX, kMouthY + 10, kFaceX + 15, kMouthY - 3, 3, kMouth);
    } else if (is("Wonder")) {
        r.FillEllipse(kFaceX, kMouthY + 2, 6, 8, kMouth);
        for (double side : {-1.0, 1.0})
            Arc(r, kFaceX + side * 24, kEyeY - 14, kFaceX + side * 16, kEyeY - 22, kFaceX + side * 8, kEyeY - 14, 2, kLine);
    }
}

// Talk frame n opens the mouth a little more or less.
void Talk(Raster& r, const std::string& name, LabelPainter&)
{
    const size_t at = name.rfind("Talk");
    const int frame = at == std::string::npos ? 1 : name[at + 4] - '0';
    SkinOverMouth(r);
    // Half the mouth's height. Frames 1 to 6 give 5.25, 8.5, 2.75, 6, 9.25 and 3.5, so
    // neighbouring frames differ clearly and no two are alike.
    const double open = 2 + (frame % 3) * 3 + frame / 4.0;
    r.FillEllipse(kFaceX, kMouthY + 2, 9 + frame % 2 * 2, open, kMouth);
}

// The text box (330 x 115) lies at (70, 26); the tail leaves the bottom left.
void DialogCloud(Raster& r, const std::string&, LabelPainter&)
{
    const Polygon tail = {74, 118, 104, 134, 6, 164};
    r.FillPolygon(Grown(tail, 2.5), kLine);
    // Every outline goes down before any fill, so that the fills wipe out the lines where the
    // ellipses overlap and one common contour remains.
    for (const auto& [x, y, rx, ry] : {std::array<double, 4>{235, 84, 188, 70}, {110, 60, 60, 46}, {360, 60, 62, 46},
                                         {160, 118, 70, 40}, {310, 118, 70, 40}, {235, 30, 90, 30}}) {
        r.FillEllipse(x, y, rx + 2.5, ry + 2.5, kLine);
    }
    // The same ellipses without the 2.5 margin. Both lists must stay equal, or the contour becomes
    // uneven.
    for (const auto& [x, y, rx, ry] : {std::array<double, 4>{235, 84, 188, 70}, {110, 60, 60, 46}, {360, 60, 62, 46},
                                         {160, 118, 70, 40}, {310, 118, 70, 40}, {235, 30, 90, 30}}) {
        r.FillEllipse(x, y, rx, ry, kCloud);
    }
    // Filled last, to cover the cloud's outline where the tail joins it.
    r.FillPolygon(tail, kCloud);
}

// The outer edge carries a pin on the side away from the screen's middle.
void Frame(Raster& r, const std::string& name, LabelPainter&)
{
    const bool right = name.find("FrameRight") != std::string::npos;
    r.StrokeRoundRect(2, 2, r.Width() - 4, r.Height() - 4, 14, 5, MakeRgba(150, 100, 50));
    r.StrokeRoundRect(2, 2, r.Width() - 4, r.Height() - 4, 14, 1.5, kLine);
    const double pinX = right ? r.Width() - 6.0 : 6.0;
    for (double y : {40.0, 130.0, 220.0}) {
        r.FillEllipse(pinX, y, 5, 5, kLine);
        r.FillEllipse(pinX, y, 3.5, 3.5, MakeRgba(214, 170, 90));
    }
}

void WaitingPoint(Raster& r, const std::string&, LabelPainter&)
{
    r.FillEllipse(5, 5, 4.8, 4.8, kLine);
    r.FillEllipse(5, 5, 3.5, 3.5, MakeRgba(0, 109, 171));
}

std::string Folder(const Character& c) { return std::string("Images/Characters/") + c.name + "/"; }

} // namespace

const std::vector<DesignedArt>& CharacterArt()
{
    // Built on the first call and kept, so the returned reference stays valid for later callers.
    static const std::vector<DesignedArt> table = [] {
        std::vector<DesignedArt> t = {
            {"Images/Characters/DialogCloud", 434, 170, ImageFormat::PngRgba, DialogCloud},
            {"Images/Characters/FrameLeft", kPortraitWidth, kPortraitHeight, ImageFormat::PngRgba, Frame},
            {"Images/Characters/FrameRight", kPortraitWidth, kPortraitHeight, ImageFormat::PngRgba, Frame},
            {"Images/Characters/WaitingPoint", 10, 10, ImageFormat::PngRgba, WaitingPoint},
            {"Images/Characters/Unknown", kPortraitWidth, kPortraitHeight, ImageFormat::PngRgba, Portrait},
        };
        for (const Character& c : kCharacters) {
            t.push_back({Folder(c) + "Portrait", kPortraitWidth, kPortraitHeight, ImageFormat::PngRgba, Portrait});
            for (const char* mood : kMoods)
                if (c.moods)
                    t.push_back({Folder(c) + mood, kPortraitWidth, kPortraitHeight, ImageFormat::PngRgba, Mood});
            for (int n = 1; n <= c.talkFrames; ++n)
                t.push_back({Folder(c) + "Talk" + std::to_string(n), kPortraitWidth, kPortraitHeight,
                             ImageFormat::PngRgba, Talk});
        }
        return t;
    }();
    return table;
}

std::vector<std::string> CharacterImageNames()
{
    std::vector<std::string> names;
    // The prefix is 18 characters long, so a slash found from there on means a picture in a
    // character's own folder. That leaves out the cloud, the frames and the dot, but also Unknown,
    // which is therefore added by hand: 65 character pictures and 1 make 66 names.
    for (const DesignedArt& art : CharacterArt())
        if (art.name.rfind("Images/Characters/", 0) == 0 && art.name.find('/', 18) != std::string::npos)
            names.push_back(art.name);
    names.push_back("Images/Characters/Unknown");
    return names;
}

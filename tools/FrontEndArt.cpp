/*
 * Draws interface pictures and scenes out of plain shapes, gradients and text. The function at the
 * end returns a table pairing an output name, a size and a format with a painter, which is given a
 * raster and the picture's name. Painters shared by several entries read that name to choose a
 * state, a number or a label, so renaming an entry can change its picture. Later shapes cover
 * earlier ones, so the order of calls inside a painter matters. Many coordinates are fixed, so a
 * table size and its painter's numbers must change together.
 */
#include "tools/FrontEndArt.h"

#include <cmath>
#include <string>

#include "tools/GlyphRasterizer.h"

namespace {

const Rgba kLine = MakeRgba(52, 34, 20);
const Rgba kRim = MakeRgba(200, 160, 96);
const Rgba kPale = MakeRgba(246, 255, 183);

// Framed around the 350 x 306 panel, which the game places 25 pixels right
// of the picture's left edge and 38 below its top.
void OptionsDialog(Raster& r, const std::string&, LabelPainter&)
{
    const double w = r.Width(), h = r.Height();
    // The shadow goes down first and sits lower and further right than the plate, so a thin strip
    // of it stays visible there.
    r.FillRoundRect(6, 12, w - 8, h - 14, 34, MakeRgba(0, 0, 0, 70));
    Plate(r, 2, 6, w - 6, h - 10, 32, MakeRgba(176, 164, 142), MakeRgba(116, 104, 88), kLine);
    // Spans 22 to 378 across while the plate after it spans 24 to 376, which leaves a dark ring 2
    // pixels wide around the sunken area.
    r.FillRoundRect(25 - 3, 38 - 3, 350 + 6, 306 + 6, 10, kLine);
    Plate(r, 24, 37, 352, 308, 8, MakeRgba(66, 48, 32), MakeRgba(38, 28, 20), kRim, false);
    // Grooves under the slider rows and the check box.
    for (int row : {73 + 38 + 8, 124 + 38 + 8})
        r.FillRoundRect(25 + 180, row, 150, 14, 7, MakeRgba(20, 14, 10, 150));
}

void OptionsCaption(Raster& r, const std::string& name, LabelPainter& labels)
{
    // The language comes from the picture's name, so one painter can serve both versions of the
    // caption.
    const char* text = IsRussianName(name) ? "Настройки" : "Options";
    labels.Draw(r, text, 0, 0, r.Width(), r.Height(), MakeRgba(255, 222, 120), MakeRgba(50, 30, 12));
}

void SliderBar(Raster& r, const std::string&, LabelPainter&)
{
    // Three layers, each inset one pixel further: outline, body, then a 2 pixel highlight along
    // the top.
    r.FillRoundRect(0, 0, r.Width(), r.Height(), 4, kLine);
    r.FillRoundRect(1, 1, r.Width() - 2, r.Height() - 2, 3, MakeRgba(150, 120, 80));
    r.FillRoundRect(2, 2, r.Width() - 4, 2, 1, MakeRgba(210, 180, 130));
}

// A stone knob, lit while grabbed or hovered.
void SliderPin(Raster& r, const std::string& name, LabelPainter&)
{
    // The underscore matters: "SliderPin_inactive" contains "active" but not "_active".
    const bool active = name.find("_active") != std::string::npos;
    const double cx = r.Width() / 2.0, cy = r.Height() / 2.0;
    // Painted before the knob, which hides the middle of the glow and leaves a halo. In a 32 pixel
    // wide picture the radius of 16 just reaches the sides.
    if (active)
        r.RadialGlow(cx, cy, 16, MakeRgba(255, 240, 150, 160));
    r.FillEllipse(cx, cy, 11, 13, kLine);
    r.FillEllipse(cx, cy, 9.5, 11.5, active ? MakeRgba(236, 196, 110) : MakeRgba(170, 150, 120));
    r.FillEllipse(cx - 3, cy - 4, 3, 3, MakeRgba(255, 255, 255, 120));
}

// Two columns (down, up) of four 40 x 40 states from the top: normal,
// pressed, disabled, hover; each arrow fills the hit area (7, 5, 26, 24).
void SliderButtons(Raster& r, const std::string&, LabelPainter&)
{
    // Indexed by the state's row, so the order must stay that of the rows in the picture.
    const Rgba fills[4] = {MakeRgba(70, 140, 112), MakeRgba(40, 92, 74), MakeRgba(120, 120, 116),
                           MakeRgba(110, 200, 160)};
    for (int column = 0; column < 2; ++column)
        for (int state = 0; state < 4; ++state) {
            const double x = column * 40, y = state * 40;
            r.FillRoundRect(x + 7, y + 5, 26, 24, 6, kLine);
            r.FillRoundRect(x + 8, y + 6, 24, 22, 5, fills[state]);
            // The columns mirror each other inside the 40 pixel cell: the left arrow has its tip
            // at 12 and back at 26, the right one its tip at 28 and back at 14.
            const double tip = column == 0 ? x + 12 : x + 28, back = column == 0 ? x + 26 : x + 14;
            r.FillPolygon({tip, y + 17, back, y + 10, back, y + 24}, state == 2 ? MakeRgba(180, 180, 176) : kPale);
        }
}

// The box fills the hit area (6, 6, 35, 35); ticked pictures carry a green
// tick that overflows the box, hovered ones a glow.
void CheckBox(Raster& r, const std::string& name, LabelPainter&)
{
    // The search is case-sensitive, so the "Check" in "CheckBox" does not count and
    // "CheckBox_normal" stays unticked.
    const bool ticked = name.find("checked") != std::string::npos;
    const bool over = name.find("_over") != std::string::npos;
    if (over)
        r.RadialGlow(23, 23, 22, MakeRgba(255, 240, 150, 150));
    r.FillRoundRect(6, 6, 30, 30, 5, kLine);
    r.FillRoundRect(8, 8, 26, 26, 4, MakeRgba(236, 222, 186));
    if (ticked) {
        // The dark tick is the outline of the lighter one drawn over it. Its tip reaches x 40 and
        // y 4, past the box's right edge at 36 and top at 6.
        r.FillPolygon({10, 20, 16, 15, 21, 24, 35, 4, 40, 9, 21, 34}, MakeRgba(20, 110, 30));
        r.FillPolygon({12, 20, 16, 17, 21, 27, 35, 7, 37, 9, 21, 31}, MakeRgba(70, 190, 60));
    }
}

// A parchment strip: the subtitles are drawn on it in black.
void VideoDialog(Raster& r, const std::string&, LabelPainter&)
{
    r.VerticalGradient(0, 0, r.Width(), r.Height(), MakeRgba(236, 220, 176, 235), MakeRgba(206, 184, 136, 235));
    r.FillRect(0, 0, r.Width(), 3, MakeRgba(120, 86, 44));
    r.FillRect(0, r.Height() - 2, r.Width(), 2, MakeRgba(120, 86, 44));
}

// Takes the last digit in the name and nothing before it: "Screenshot3" gives 3, but a name ending
// in 12 would give 2. A name without digits gives 0.
int Number(const std::string& name)
{
    const size_t digit = name.find_last_of("0123456789");
    return digit == std::string::npos ? 0 : name[digit] - '0';
}

// A village in miniature: sky, hills and huts, a different light on each.
void Screenshot(Raster& r, const std::string& name, LabelPainter& labels)
{
    const int n = Number(name);
    const double w = r.Width(), h = r.Height();
    r.VerticalGradient(0, 0, r.Width(), r.Height(), FromHsv(200 + 25 * n, 0.5, 0.9), FromHsv(90 + 10 * n, 0.6, 0.55));
    r.FillEllipse(w * 0.3, h * 1.05, w * 0.6, h * 0.45, FromHsv(100 + 8 * n, 0.6, 0.45));
    // Picture n gets n + 2 huts, spread so that the first stands at 20 and the last at w - 20. For
    // n = 1 and a width of 190 the step is 75, giving 20, 95 and 170. The divisor is 1 even when
    // the name holds no digit.
    for (int i = 0; i < 2 + n; ++i) {
        const double x = 20 + i * (w - 40) / (1 + n), y = h * 0.62;
        r.FillRect(static_cast<int>(x), static_cast<int>(y), 22, 16, MakeRgba(150, 100, 60));
        r.FillPolygon({x - 4, y, x + 11, y - 14, x + 26, y}, MakeRgba(200, 170, 90));
    }
    r.StrokeRoundRect(1, 1, w - 2, h - 2, 4, 2, kLine);
    labels.Draw(r, "Screenshot " + std::to_string(n), 0, 4, r.Width(), 28, MakeRgba(255, 255, 255), MakeRgba(0, 0, 0, 200));
}

// One comics picture: a scene of its own colour with its name, wide for the
// last one, which pans.
void ComicsStill(Raster& r, const std::string& name, LabelPainter& labels)
{
    // The hash picks one of ten hues from 20 to 353 in steps of 37, so two names can share a hue.
    const double hue = 20 + 37 * static_cast<double>(std::hash<std::string>{}(name) % 10);
    const double w = r.Width(), h = r.Height();
    r.VerticalGradient(0, 0, r.Width(), r.Height(), FromHsv(hue, 0.45, 0.95), FromHsv(hue + 40, 0.6, 0.45));
    for (int i = 0; i < 7; ++i)
        r.FillEllipse(w * (0.1 + 0.14 * i), h * (0.75 + 0.04 * (i % 3)), w * 0.12, h * 0.2, FromHsv(hue + 90, 0.5, 0.4));
    r.FillEllipse(w * 0.8, h * 0.2, 40, 40, MakeRgba(255, 236, 150));
    // Drops the folder: "Video/Scene3" becomes "Scene3". Without a slash, npos + 1 wraps to 0 and
    // the whole name is kept.
    const std::string label = name.substr(name.find('/') + 1);
    // Repeats the label across the picture while a full 300 pixel box still fits. At 800 wide the
    // step is 300 and labels start at 0 and 300; at 1440 it is 480 and they start at 0, 480 and
    // 960.
    for (double x = 0; x + 300 <= w; x += std::max(300.0, w / 3))
        labels.Draw(r, label, static_cast<int>(x), static_cast<int>(h / 2 - 30), 300, 60, MakeRgba(255, 255, 255),
                    MakeRgba(0, 0, 0, 220));
}

} // namespace

const std::vector<DesignedArt>& FrontEndArt()
{
    using F = ImageFormat;
    // Built once, on the first call, so the returned reference stays valid for later callers.
    static const std::vector<DesignedArt> table = [] {
        std::vector<DesignedArt> t = {
            {"Images/Interface/OptionDialog/Dialog", 400, 380, F::PngRgba, OptionsDialog},
            {"Images/Interface/OptionDialog/Caption", 260, 44, F::PngRgba, OptionsCaption},
            {"Images/Interface/OptionDialog/SliderBar", 92, 8, F::PngRgba, SliderBar},
            {"Images/Interface/OptionDialog/SliderPin_active", 32, 34, F::PngRgba, SliderPin},
            {"Images/Interface/OptionDialog/SliderPin_inactive", 32, 34, F::PngRgba, SliderPin},
            {"Images/Interface/OptionDialog/SliderButtons", 80, 160, F::PngRgba, SliderButtons},
            {"Images/Interface/CheckBox_normal", 42, 45, F::PngRgba, CheckBox},
            {"Images/Interface/CheckBox_checked", 42, 45, F::PngRgba, CheckBox},
            {"Images/Interface/CheckBox_normal_over", 42, 45, F::PngRgba, CheckBox},
            {"Images/Interface/CheckBox_checked_over", 42, 45, F::PngRgba, CheckBox},
            {"Images/Interface/Video_Dialog", 1024, 72, F::PngRgba, VideoDialog},
        };
        // The number appended here is what the painter reads back to vary light and huts, so it
        // must stay a single digit.
        for (int i = 1; i <= 4; ++i)
            t.push_back({"Images/Interface/NagScreen/Screenshot" + std::to_string(i), 190, 140, F::PngRgb, Screenshot});
        for (const char* still : {"Scene1-1", "Scene1-2", "Scene1.5", "Scene2-1", "Scene2-2", "Scene3", "Scene4", "Scene5"})
            t.push_back({std::string("Video/") + still, 800, 560, F::Jpeg, ComicsStill});
        t.push_back({"Video/Scene6", 1440, 560, F::Jpeg, ComicsStill});
        return t;
    }();
    return table;
}

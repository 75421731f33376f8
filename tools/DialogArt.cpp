#include "tools/DialogArt.h"

#include "tools/GlyphRasterizer.h"

namespace {

const Rgba kLine = MakeRgba(52, 34, 20);
const Rgba kRim = MakeRgba(200, 160, 96);

// A stone frame filling the picture, with the dark panel the dialog writes
// on at (px, py, pw, ph): the game draws the picture at the panel's corner
// minus (px, py).
void Frame(Raster& r, double px, double py, double pw, double ph)
{
    const double w = r.Width(), h = r.Height();
    r.FillRoundRect(6, 12, w - 8, h - 14, 34, MakeRgba(0, 0, 0, 70));
    Plate(r, 2, 6, w - 6, h - 10, 32, MakeRgba(176, 164, 142), MakeRgba(116, 104, 88), kLine);
    for (const auto& [x, y] : {std::pair<double, double>{16, 20}, {w - 20, 20}, {16, h - 16}, {w - 20, h - 16}}) {
        r.FillEllipse(x, y, 6, 6, kLine);
        r.FillEllipse(x, y, 4.5, 4.5, MakeRgba(214, 170, 90));
    }
    r.FillRoundRect(px - 3, py - 3, pw + 6, ph + 6, 10, kLine);
    Plate(r, px - 1, py - 1, pw + 2, ph + 2, 8, MakeRgba(66, 48, 32), MakeRgba(38, 28, 20), kRim, false);
}

// Framed around the 404 x 153 panel at (311, 287).
void QuestionDialog(Raster& r, const std::string&, LabelPainter&) { Frame(r, 27, 37, 404, 153); }

// Framed around the 422 x 346 panel at (296, 161), with a well behind the
// list of up to six 30-pixel lines from panel row 73.
void ProfilesDialog(Raster& r, const std::string&, LabelPainter&)
{
    Frame(r, 22, 39, 422, 346);
    r.FillRoundRect(22 + 19, 39 + 69, 383, 188, 10, MakeRgba(20, 14, 10, 150));
    r.StrokeRoundRect(22 + 19, 39 + 69, 383, 188, 10, 1.5, WithAlpha(kRim, 150));
}

void ProfileSelected(Raster& r, const std::string&, LabelPainter&)
{
    Plate(r, 1, 1, r.Width() - 2, r.Height() - 2, 10, MakeRgba(236, 176, 80, 220), MakeRgba(190, 126, 48, 220),
          MakeRgba(120, 70, 30, 230));
}

void ProfileOver(Raster& r, const std::string&, LabelPainter&)
{
    r.FillRoundRect(1, 1, r.Width() - 2, r.Height() - 2, 10, MakeRgba(255, 240, 190, 60));
    r.StrokeRoundRect(1, 1, r.Width() - 2, r.Height() - 2, 10, 1.5, MakeRgba(255, 230, 160, 150));
}

// Four frames of 144 x 61 from the top: normal, pressed, disabled, hover.
// Each plate covers the hit area (8, 20, 126, 41) where the caption goes;
// the hover frame lights the space above it.
void IlluminateButton(Raster& r, const std::string&, LabelPainter&)
{
    struct State
    {
        Rgba top, bottom;
        bool sunk, glow;
    };
    const State states[4] = {
        {MakeRgba(70, 140, 112), MakeRgba(40, 92, 74), false, false},
        {MakeRgba(44, 96, 76), MakeRgba(28, 64, 52), true, false},
        {MakeRgba(128, 128, 122), MakeRgba(92, 92, 88), false, false},
        {MakeRgba(104, 190, 152), MakeRgba(58, 130, 102), false, true},
    };
    const int height = r.Height() / 4;
    for (int k = 0; k < 4; ++k) {
        const State& s = states[k];
        Raster frame(r.Width(), height); // no glow spills into the next frame
        if (s.glow)
            frame.RadialGlow(frame.Width() / 2.0, 38, 70, MakeRgba(255, 240, 150, 170));
        // Four pixels round the hit area, with corners that still cover it.
        Plate(frame, 3, 15, 138, 46, 6, s.top, s.bottom, kLine, !s.sunk);
        if (s.sunk)
            frame.FillRoundRect(7, 19, 128, 7, 3.5, MakeRgba(0, 0, 0, 80));
        r.Paste(frame, 0, k * height);
    }
}

// The name field, drawn 8 pixels left of the edit box and 2 below its top.
void TextBox(Raster& r, const std::string&, LabelPainter&)
{
    r.FillRoundRect(0, 0, r.Width(), r.Height(), 12, kLine);
    Plate(r, 1, 1, r.Width() - 2, r.Height() - 2, 11, MakeRgba(38, 28, 20), MakeRgba(58, 44, 32), kRim, false);
    r.FillRoundRect(5, 4, r.Width() - 10, 5, 2.5, MakeRgba(0, 0, 0, 70));
}

void TextBoxCursor(Raster& r, const std::string&, LabelPainter&) { r.Fill(MakeRgba(247, 255, 182)); }

void Caption(Raster& r, const std::string& name, LabelPainter& labels)
{
    const bool russian = IsRussianName(name);
    const bool nameCaption = name.find("EnterNameCaption") != std::string::npos;
    const char* text = nameCaption ? (russian ? "Введите своё имя" : "Enter your name") : (russian ? "Игроки" : "Players");
    labels.Draw(r, text, 0, 0, r.Width(), r.Height(), MakeRgba(255, 222, 120), MakeRgba(50, 30, 12));
}

} // namespace

const std::vector<DesignedArt>& DialogArt()
{
    static const std::vector<DesignedArt> table = {
        {"Images/Interface/QuestionDialog", 458, 227, ImageFormat::PngRgba, QuestionDialog},
        {"Images/Interface/OptionDialog/IlluminateButton", 144, 4 * 61, ImageFormat::PngRgba, IlluminateButton},
        {"Images/Interface/TextBox", 340, 40, ImageFormat::PngRgba, TextBox},
        {"Images/Interface/TextBoxCursor", 4, 24, ImageFormat::PngRgb, TextBoxCursor},
        {"Images/Interface/EnterNameCaption", 320, 32, ImageFormat::PngRgba, Caption},
        {"Images/Interface/Profiles/Dialog", 466, 424, ImageFormat::PngRgba, ProfilesDialog},
        {"Images/Interface/Profiles/Caption", 300, 40, ImageFormat::PngRgba, Caption},
        {"Images/Interface/Profiles/Profile_selected", 375, 30, ImageFormat::PngRgba, ProfileSelected},
        {"Images/Interface/Profiles/Profile_over", 375, 30, ImageFormat::PngRgba, ProfileOver},
    };
    return table;
}
